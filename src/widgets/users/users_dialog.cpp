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
    client_ = ScrolledClient::Create(this);
    client_->Area()->viewport()->setAutoFillBackground(false);
    // The keyboard focus goes to the name field as before, never to the scroll area.
    client_->Area()->setFocusPolicy(Qt::NoFocus);

    // Nothing is measured before the dialog is on screen: that would start the font system
    // first. The labels get their captions unmeasured, at a fixed size Qt does not adjust
    // when showing them; the activation sizes them in the dialog's font. The name field, whose
    // text is laid out as soon as it exists, is made by the activation too.
    const auto label = [this](const char* name, const char* caption) {
        auto* l = new Label(client_, name);
        l->setText(ToUnicode(caption));
        l->resize(l->size());
        return l;
    };
    helper = label("helper", "helper");
    helper->SetVisible(false);
    Label1 = label("Label1", "Introduce yourself please");
    Label2 = label("Label2", "(esp. if your are not the only one using me)");
    Label2->SetVisible(false);
    Button1 = new Button(client_, "Button1", "START EXERCISING");
    Button1->setDefault(false);
    Button1->setAutoDefault(false);
    Button1->SetVisible(false);
    Button1->OnClick = [this] { Button1Click(); };
}

void UsersDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, [this] { RunHandler([this] { FormActivate(); }); });
    }
}

void UsersDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    client_->Area()->setGeometry(rect());
    client_->Fit();
}

void UsersDialog::closeEvent(QCloseEvent* e) {
    FormClose();
    QDialog::closeEvent(e);
}

void UsersDialog::done(int r) {
    // Every way of closing the dialog (START EXERCISING, Enter on the prompt, the title
    // bar, Escape) destroys the rows first.
    FormClose();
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
    helper->setFont(font);
    helper->SetCaption(caption);
    return helper->Width();
}

int UsersDialog::TextHeight(const QFont& font, const std::string& caption) {
    helper->setFont(font);
    helper->SetCaption(caption);
    return helper->Height();
}

void UsersDialog::FitToMainWindow(QSize mainSize) {
    // Once the learner has chosen, the greeting stays as it was laid out.
    if (Button1->Visible()) {
        return;
    }
    const QSize fitted(Round(0.75 * mainSize.width()), Round(0.75 * mainSize.height()));
    if (fitted == size()) {
        return;
    }
    resize(fitted);
    if (listed_) {
        PlaceTitle();
        for (int i = 1; i <= UserCount && i <= MaxUserRows; ++i) {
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

void UsersDialog::FormActivate() {
    if (ownerSize_) {
        // The main window's size as it is laid out: the maximized size it is about to be
        // granted, when the window manager has not granted it yet.
        setFont(ownerFont_);
        FitToMainWindow(*ownerSize_);
    } else {
        setFont(ProgramFont(program_.BaseFontSize, true));
    }
    Edit1 = new LineEdit(client_, "Edit1");
    // The field has no caption of its own; the title above it asks for the name.
    Edit1->setAccessibleName(QStringLiteral("your name"));
    Edit1->SetText(NewUserPrompt);
    Edit1->OnKeyDown = [this](int key) { Edit1KeyDown(key); };
    Edit1->show();
    Edit1->setFocus();
    for (Label* l : {helper, Label1, Label2}) {
        l->AdjustToCaption();
    }
    EnsureUsersFileExists(program_.UsersPlace());
    CreateUserRows();
    ListUsers();
}

void UsersDialog::CreateUserRows() {
    const int base = program_.BaseFontSize;
    for (int i = 1; i <= MaxUserRows; ++i) {
        auto* panel = new Panel(client_);
        panel->SetColour({255, 176, 176});
        panel->SetBevels(Panel::Bevel::Raised, Panel::Bevel::Lowered, 1);
        panel->SetVisible(false);
        UserPanels[static_cast<std::size_t>(i)] = panel;

        auto* thatsMe = new Button(client_, "ThatsMe" + IntToStr(i), "That's me!");
        thatsMe->SetHeight(base + TextHeight(thatsMe->font(), "That's me!"));
        thatsMe->SetWidth(2 * base + TextWidth(thatsMe->font(), "That's me!"));
        thatsMe->setAutoDefault(false);
        thatsMe->OnClick = [this, i] { ThatsMeButtonClick(i); };
        thatsMe->SetVisible(false);
        ThatsMeButtons[static_cast<std::size_t>(i)] = thatsMe;

        auto* erase = new Button(client_, "Delete" + IntToStr(i), "Erase this user");
        erase->SetHeight(thatsMe->Height());
        erase->SetWidth(2 * base + TextWidth(erase->font(), "Erase this user"));
        erase->setAutoDefault(false);
        erase->OnClick = [this, i] { ButtonDeleteClick(i); };
        erase->SetVisible(false);
        DeleteButtons[static_cast<std::size_t>(i)] = erase;
    }
    Edit1->SetText(NewUserPrompt);
}

void UsersDialog::PlaceTitle() {
    Label1->SetFontSize(program_.BaseFontSize + 2);
    Label1->SetLeft(Round(W() / 2.0 - Label1->Width() / 2.0));
    Label1->SetTop(Round(H() / 50.0));
}

void UsersDialog::ListUsers() {
    PlaceTitle();

    UserCount = 0;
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

    if (UserCount > TooManyUsersLimit) {
        Edit1->SetColour({255, 219, 219});
        Edit1->SetText(TooManyUsersText);
        Edit1->SetEnabled(false);
    } else {
        Label2->SetVisible(true);
        Edit1->selectAll();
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
    if (UserCount > 0) {
        const Panel* last = UserPanels[static_cast<std::size_t>(std::min(UserCount, MaxUserRows))];
        Edit1->SetTop(Round(last->Top() + 2.5 * last->Height()));
    } else {
        Edit1->SetTop(Label1->Top() + 3 * Label1->Height());
    }
    Edit1->SetWidth(Round(W() / 2.0));
    Edit1->SetLeft(Round(W() / 20.0));

    if (UserCount > TooManyUsersLimit) {
        Edit1->SetWidth(TextWidth(Edit1->font(), TooManyUsersText) + 10);
    } else {
        Label2->SetFontSize(base - 1);
        Label2->SetTop(Edit1->Bottom());
        Label2->SetLeft(Round(Edit1->Left() + Edit1->Width() / 2.0 - Label2->Width() / 2.0));
    }
}

void UsersDialog::AddUserRow(const std::string& line) {
    // The dialog has ten rows; further users in a file made by hand are not listed.
    if (UserCount >= MaxUserRows) {
        return;
    }
    UserCount = UserCount + 1;
    const int n = UserCount;
    UserHeaders[static_cast<std::size_t>(n)] = line;
    Panel* panel = UserPanels[static_cast<std::size_t>(n)];
    panel->SetCaption(HeaderName(line));
    panel->SetVisible(true);
    ThatsMeButtons[static_cast<std::size_t>(n)]->SetVisible(true);
    DeleteButtons[static_cast<std::size_t>(n)]->SetVisible(true);
    PlaceRow(n);
}

void UsersDialog::PlaceRow(int n) {
    const int base = program_.BaseFontSize;
    Panel* panel = UserPanels[static_cast<std::size_t>(n)];
    const std::string name = panel->Caption();
    if (n == 1) {
        panel->SetTop(Label1->Top() + 3 * Label1->Height());
    } else {
        const Panel* above = UserPanels[static_cast<std::size_t>(n - 1)];
        panel->SetTop(Round(above->Top() + 2.5 * above->Height()));
    }
    panel->SetWidth(2 * base + TextWidth(panel->font(), name));
    // The name whole, descenders too, inside the bevels.
    panel->SetHeight(Panel::HeightForText(panel->font(), panel->BevelsWidth()));
    panel->SetLeft(Round(W() / 20.0));

    Button* thatsMe = ThatsMeButtons[static_cast<std::size_t>(n)];
    thatsMe->SetTop(Round(panel->Top() + panel->Height() / 2.0 - thatsMe->Height() / 2.0));
    thatsMe->SetLeft(panel->Right() + 5);
    Button* erase = DeleteButtons[static_cast<std::size_t>(n)];
    erase->SetTop(thatsMe->Top());
    erase->SetLeft(thatsMe->Right() + 3);
}

void UsersDialog::HideUserRows() {
    for (int i = 1; i <= UserCount && i <= MaxUserRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        UserPanels[k]->SetVisible(false);
        ThatsMeButtons[k]->SetVisible(false);
        DeleteButtons[k]->SetVisible(false);
    }
}

void UsersDialog::Edit1KeyDown(int key) {
    if (key != VkReturn) {
        return;
    }
    // The name is written as one header line the program can find again: line breaks, other
    // control characters and stars are dropped, and a long name is cut to fit the line.
    const std::string text = Edit1->Text();
    const std::string name = SanitisedUserName(text);
    if (text == NewUserPrompt || name.empty()) {
        Button1Click();
        return;
    }
    AddUserToFile(program_.UsersPlace(), name);
    Greet(NewUserHeader(name));
}

void UsersDialog::ThatsMeButtonClick(int n) {
    const std::string& header = UserHeaders[static_cast<std::size_t>(n)];
    if (const auto mark = ChooseUserInFile(program_.UsersPlace(), header)) {
        program_.LastMark = *mark;
    }
    Greet(header);
}

void UsersDialog::ButtonDeleteClick(int n) {
    EraseUserInFile(program_.UsersPlace(), UserHeaders[static_cast<std::size_t>(n)]);
    HideUserRows();
    ListUsers();
    Edit1->SetEnabled(true);
    Edit1->SetText(NewUserPrompt);
    Edit1->setFocus();
}

void UsersDialog::Greet(const std::string& header) {
    const std::string name = HeaderName(header);
    HideUserRows();
    Edit1->SetVisible(false);
    if (name == NewUserPrompt || name.empty()) {
        return;
    }
    const int base = program_.BaseFontSize;
    Label1->SetCaption("GOOD DAY, " + name + "!");
    Label1->SetFontColour({255, 0, 0});
    Label1->SetLeft(Round(W() / 2.0 - Label1->Width() / 2.0));
    Label1->SetTop(Round(H() / 3.0));

    Label2->SetCaption("Thank you, " + name + "...");
    Label2->SetLeft(Round(W() / 2.0 - Label2->Width() / 2.0));
    Label2->SetTop(Round(H() / 4.0));

    Button1->SetFontBold(true);
    Button1->SetWidth(2 * base + TextWidth(Button1->font(), Button1->Caption()));
    Button1->SetLeft(Round((W() - Button1->Width()) / 2.0));
    Button1->SetTop(Round(0.75 * H()));
    Button1->SetVisible(true);
    Button1->setDefault(true);
    // The row that held the focus is gone: START EXERCISING takes it.
    Button1->setFocus();

    // Marks are recorded under the header chosen, byte for byte.
    program_.ChooseLearner(header);

    helper->SetVisible(true);
    helper->SetCaption(" I am happy to exercise you! ");
    Randomize();
    const int r = Random(5);
    const std::string& lastMark = program_.LastMark;
    if (lastMark == "5") {
        helper->SetCaption(r == 4 ? "You are my hero (honestly)!" : "You are my best student!");
    }
    if ((lastMark == "1" || lastMark == "2" || lastMark == "3") && r == 2) {
        helper->SetCaption("Last time you weren't very smart, eh?");
    }
    helper->CopyFontOf(*Label1);
    helper->AdjustToCaption();
    helper->SetTop(Label1->Bottom() + 2);
    helper->SetLeft(Round((W() - helper->Width()) / 2.0));
    client_->Fit();
}

void UsersDialog::Button1Click() {
    accept();
}

void UsersDialog::FormClose() {
    for (int i = 1; i <= MaxUserRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        delete ThatsMeButtons[k];
        delete DeleteButtons[k];
        delete UserPanels[k];
        ThatsMeButtons[k] = nullptr;
        DeleteButtons[k] = nullptr;
        UserPanels[k] = nullptr;
    }
}

} // namespace quental
