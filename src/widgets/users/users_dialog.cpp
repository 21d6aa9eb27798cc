// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/users_dialog.h"

#include "app/program_state.h"
#include "platform/application.h"
#include "platform/qt_text.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/scrolled_client.h"
#include "users/users_file.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <exception>

namespace quental {

// The controls run the handlers bound below inside RunHandler: an error they raise is reported
// there and never unwinds through Qt's event and signal code, which is not made for exceptions.
UsersDialog::UsersDialog(ProgramState& program) : program_(program) {
    setObjectName(QStringLiteral("UsersDialog"));
    setWindowTitle(QStringLiteral("My Users"));
    setModal(true);
    resize(808, 573);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 176, 176));
    setPalette(p);
    setAutoFillBackground(true);
    // A scroll area only when the rows and the name field do not fit (a small screen, many
    // learners); it takes no keyboard focus, which goes to the name field as before.
    client_ = ScrolledClient::CreateScrollingWhenNeeded(this);

    // Nothing is measured before the dialog is on screen: that would start the font system
    // first. The labels get their captions unmeasured, at a fixed size Qt does not adjust
    // when showing them; the activation sizes them in the dialog's font. The name field, whose
    // text is laid out as soon as it exists, is made by the activation too, the rows as the
    // learners are listed, and START EXERCISING by the greeting.
    const auto label = [this](const char* name, const char* caption) {
        auto* l = new Label(client_, name);
        l->setText(ToUnicode(caption));
        l->resize(l->size());
        return l;
    };
    cheerLabel = label("cheerLabel", "cheerLabel");
    cheerLabel->SetVisible(false);
    titleLabel = label("titleLabel", "Introduce yourself please");
    remarkLabel = label("remarkLabel", "(esp. if your are not the only one using me)");
    remarkLabel->SetVisible(false);
}

void UsersDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, [this] { RunHandler([this] { OnActivate(); }); });
    }
}

void UsersDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    client_->CoverWindow();
}

void UsersDialog::closeEvent(QCloseEvent* e) {
    OnClose();
    QDialog::closeEvent(e);
}

void UsersDialog::done(int r) {
    // Every way of closing the dialog (START EXERCISING, Enter on the prompt, the title
    // bar, Escape) destroys the rows first.
    OnClose();
    QDialog::done(r);
}

void UsersDialog::keyPressEvent(QKeyEvent* e) {
    // Escape would close the dialog unnoticed and start a run in which nothing is recorded;
    // the dialog closes only by START EXERCISING, Enter on the prompt or an empty field, or
    // the window's close command.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    // A focused button takes Enter as a click: "That's me!", "Erase this user" and START
    // EXERCISING are pressed by keys too. (Enter in the name field is the field's own.)
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused != nullptr && focused->isVisible() && focused->isEnabled()) {
            e->accept();
            focused->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

int UsersDialog::TextWidth(const QFont& font, const std::string& caption) {
    cheerLabel->setFont(font);
    cheerLabel->SetCaption(caption);
    return cheerLabel->Width();
}

int UsersDialog::TextHeight(const QFont& font, const std::string& caption) {
    cheerLabel->setFont(font);
    cheerLabel->SetCaption(caption);
    return cheerLabel->Height();
}

void UsersDialog::FitToMainWindow(QSize mainSize) {
    // Once the learner has chosen, the greeting stays as it was laid out.
    if (startButton != nullptr && startButton->Visible()) {
        return;
    }
    const QSize fitted(Round(0.75 * mainSize.width()), Round(0.75 * mainSize.height()));
    if (fitted == size()) {
        return;
    }
    resize(fitted);
    if (listed_) {
        PlaceTitle();
        for (int i = 1; i <= userCount && i <= MaxUserRows; ++i) {
            PlaceRow(i);
        }
        PlaceField();
        client_->Fit();
    }
}

void UsersDialog::SetOwnerLook(QSize ownerSize, const QFont& ownerFont) {
    ownerSize_ = ownerSize;
    ownerFont_ = ownerFont;
}

void UsersDialog::OnActivate() {
    if (ownerSize_) {
        // The main window's size as it is laid out: the maximized size it is about to be
        // granted, when the window manager has not granted it yet.
        setFont(ownerFont_);
        FitToMainWindow(*ownerSize_);
    } else {
        setFont(ProgramFont(program_.BaseFontSize, true));
    }
    nameBox = new LineEdit(client_, "nameBox");
    // The field has no caption of its own; the title above it asks for the name.
    nameBox->setAccessibleName(QStringLiteral("your name"));
    nameBox->SetText(NewUserPrompt);
    nameBox->OnKeyDown = [this](int key) { OnNameKey(key); };
    nameBox->show();
    nameBox->setFocus();
    for (Label* l : {cheerLabel, titleLabel, remarkLabel}) {
        l->AdjustToCaption();
    }
    EnsureUsersFileExists(program_.UsersPlace());
    ListUsers();
}

void UsersDialog::CreateUserRow(int i) {
    const auto k = static_cast<std::size_t>(i);
    if (userPanels[k] != nullptr) {
        return;
    }
    const int base = program_.BaseFontSize;
    auto* panel = new Panel(client_);
    panel->SetColour({255, 176, 176});
    panel->SetBevels(Panel::Bevel::Raised, Panel::Bevel::Lowered, 1);
    panel->SetVisible(false);
    userPanels[k] = panel;

    auto* thatsMe = new Button(client_, "thatsMeButton" + IntToStr(i), "That's me!");
    thatsMe->SetHeight(base + TextHeight(thatsMe->font(), "That's me!"));
    thatsMe->SetWidth(2 * base + TextWidth(thatsMe->font(), "That's me!"));
    thatsMe->setAutoDefault(false);
    thatsMe->OnClick = [this, i] { OnThatsMe(i); };
    thatsMe->SetVisible(false);
    thatsMeButtons[k] = thatsMe;

    auto* erase = new Button(client_, "eraseButton" + IntToStr(i), "Erase this user");
    erase->SetHeight(thatsMe->Height());
    erase->SetWidth(2 * base + TextWidth(erase->font(), "Erase this user"));
    erase->setAutoDefault(false);
    erase->OnClick = [this, i] { OnErase(i); };
    erase->SetVisible(false);
    eraseButtons[k] = erase;
}

void UsersDialog::PlaceTitle() {
    titleLabel->SetFontSize(program_.BaseFontSize + 2);
    titleLabel->SetLeft(Round(W() / 2.0 - titleLabel->Width() / 2.0));
    titleLabel->SetTop(Round(H() / 50.0));
}

void UsersDialog::ListUsers() {
    PlaceTitle();

    userCount = 0;
    // When the file cannot be read the dialog is still laid out, with no rows, so the name
    // field holds its prompt ready to be typed over; the error is reported afterwards.
    std::exception_ptr failure;
    try {
        // Only the headers the rows show are kept, however large the file.
        for (const auto& header : ReadUserHeaders(program_.UsersPlace(), static_cast<std::size_t>(MaxUserRows))) {
            AddUserRow(header);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (userCount > TooManyUsersLimit) {
        nameBox->SetColour({255, 219, 219});
        nameBox->SetText(TooManyUsersText);
        nameBox->SetEnabled(false);
    } else {
        remarkLabel->SetVisible(true);
        nameBox->selectAll();
    }
    PlaceField();
    listed_ = true;
    client_->Fit();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void UsersDialog::PlaceField() {
    const int base = program_.BaseFontSize;
    if (userCount > 0) {
        const Panel* last = userPanels[static_cast<std::size_t>(std::min(userCount, MaxUserRows))];
        nameBox->SetTop(Round(last->Top() + 2.5 * last->Height()));
    } else {
        nameBox->SetTop(titleLabel->Top() + 3 * titleLabel->Height());
    }
    nameBox->SetWidth(Round(W() / 2.0));
    nameBox->SetLeft(Round(W() / 20.0));

    if (userCount > TooManyUsersLimit) {
        nameBox->SetWidth(TextWidth(nameBox->font(), TooManyUsersText) + 10);
    } else {
        remarkLabel->SetFontSize(base - 1);
        remarkLabel->SetTop(nameBox->Bottom());
        remarkLabel->SetLeft(
            Round(nameBox->Left() + nameBox->Width() / 2.0 - remarkLabel->Width() / 2.0));
    }
}

void UsersDialog::AddUserRow(const std::string& line) {
    // The dialog has ten rows; further users in a file made by hand are not listed.
    if (userCount >= MaxUserRows) {
        return;
    }
    userCount = userCount + 1;
    const int n = userCount;
    userHeaders[static_cast<std::size_t>(n)] = line;
    CreateUserRow(n);
    Panel* panel = userPanels[static_cast<std::size_t>(n)];
    panel->SetCaption(HeaderName(line));
    panel->SetVisible(true);
    thatsMeButtons[static_cast<std::size_t>(n)]->SetVisible(true);
    eraseButtons[static_cast<std::size_t>(n)]->SetVisible(true);
    PlaceRow(n);
}

void UsersDialog::PlaceRow(int n) {
    const int base = program_.BaseFontSize;
    Panel* panel = userPanels[static_cast<std::size_t>(n)];
    const std::string name = panel->Caption();
    if (n == 1) {
        panel->SetTop(titleLabel->Top() + 3 * titleLabel->Height());
    } else {
        const Panel* above = userPanels[static_cast<std::size_t>(n - 1)];
        panel->SetTop(Round(above->Top() + 2.5 * above->Height()));
    }
    panel->SetWidth(2 * base + TextWidth(panel->font(), name));
    // The name whole, descenders too, inside the bevels.
    panel->SetHeight(Panel::HeightForText(panel->font(), panel->BevelsWidth()));
    panel->SetLeft(Round(W() / 20.0));

    Button* thatsMe = thatsMeButtons[static_cast<std::size_t>(n)];
    thatsMe->SetTop(Round(panel->Top() + panel->Height() / 2.0 - thatsMe->Height() / 2.0));
    thatsMe->SetLeft(panel->Right() + 5);
    Button* erase = eraseButtons[static_cast<std::size_t>(n)];
    erase->SetTop(thatsMe->Top());
    erase->SetLeft(thatsMe->Right() + 3);
}

void UsersDialog::HideUserRows() {
    for (int i = 1; i <= userCount && i <= MaxUserRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        userPanels[k]->SetVisible(false);
        thatsMeButtons[k]->SetVisible(false);
        eraseButtons[k]->SetVisible(false);
    }
}

void UsersDialog::OnNameKey(int key) {
    if (key != VkReturn) {
        return;
    }
    // The name is written as one header line the program can find again: line breaks, other
    // control characters and stars are dropped, and a long name is cut to fit the line.
    const std::string text = nameBox->Text();
    const std::string name = SanitisedUserName(text);
    if (text == NewUserPrompt || name.empty()) {
        OnStart();
        return;
    }
    // A name already in the file chooses that learner, as its row would: no second header.
    const TypedUser user = ChooseOrAddTypedUserInFile(program_.UsersPlace(), name);
    if (user.lastMark) {
        program_.LastMark = *user.lastMark;
    }
    Greet(user.header);
}

void UsersDialog::OnThatsMe(int n) {
    const std::string& header = userHeaders[static_cast<std::size_t>(n)];
    if (const auto mark = ChooseUserInFile(program_.UsersPlace(), header)) {
        program_.LastMark = *mark;
    }
    Greet(header);
}

void UsersDialog::OnErase(int n) {
    EraseUserInFile(program_.UsersPlace(), userHeaders[static_cast<std::size_t>(n)]);
    HideUserRows();
    ListUsers();
    nameBox->SetEnabled(true);
    nameBox->SetText(NewUserPrompt);
    nameBox->setFocus();
}

void UsersDialog::Greet(const std::string& header) {
    const std::string name = HeaderName(header);
    HideUserRows();
    nameBox->SetVisible(false);
    if (name == NewUserPrompt || name.empty()) {
        return;
    }
    const int base = program_.BaseFontSize;
    titleLabel->SetCaption("GOOD DAY, " + name + "!");
    titleLabel->SetFontColour({255, 0, 0});
    titleLabel->SetLeft(Round(W() / 2.0 - titleLabel->Width() / 2.0));
    titleLabel->SetTop(Round(H() / 3.0));

    remarkLabel->SetCaption("Thank you, " + name + "...");
    remarkLabel->SetLeft(Round(W() / 2.0 - remarkLabel->Width() / 2.0));
    remarkLabel->SetTop(Round(H() / 4.0));

    if (startButton == nullptr) {
        startButton = new Button(client_, "startButton", "START EXERCISING");
        startButton->setAutoDefault(false);
        startButton->OnClick = [this] { OnStart(); };
    }
    startButton->SetFontBold(true);
    startButton->SetWidth(2 * base + TextWidth(startButton->font(), startButton->Caption()));
    startButton->SetLeft(Round((W() - startButton->Width()) / 2.0));
    startButton->SetTop(Round(0.75 * H()));
    startButton->SetVisible(true);
    startButton->setDefault(true);
    // The row that held the focus is gone: START EXERCISING takes it.
    startButton->setFocus();

    // Marks are recorded under the header chosen, byte for byte.
    program_.ChooseLearner(header);

    cheerLabel->SetVisible(true);
    cheerLabel->SetCaption(" I am happy to exercise you! ");
    Randomize();
    const int r = Random(5);
    const std::string& lastMark = program_.LastMark;
    if (lastMark == "5") {
        cheerLabel->SetCaption(r == 4 ? "You are my hero (honestly)!" : "You are my best student!");
    }
    if ((lastMark == "1" || lastMark == "2" || lastMark == "3") && r == 2) {
        cheerLabel->SetCaption("Last time you weren't very smart, eh?");
    }
    cheerLabel->CopyFontOf(*titleLabel);
    cheerLabel->AdjustToCaption();
    cheerLabel->SetTop(titleLabel->Bottom() + 2);
    cheerLabel->SetLeft(Round((W() - cheerLabel->Width()) / 2.0));
    client_->Fit();
}

void UsersDialog::OnStart() {
    accept();
}

void UsersDialog::OnClose() {
    for (int i = 1; i <= MaxUserRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        delete thatsMeButtons[k];
        delete eraseButtons[k];
        delete userPanels[k];
        thatsMeButtons[k] = nullptr;
        eraseButtons[k] = nullptr;
        userPanels[k] = nullptr;
    }
}

} // namespace quental
