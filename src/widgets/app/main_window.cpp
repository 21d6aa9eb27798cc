// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/help_text.h"
#include "platform/help_window.h"

#include "app/data_dir.h"
#include "app/program_state.h"
#include "results/results_window.h"
#include "platform/application.h"
#include "platform/qt_text.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "users/users_dialog.h"
#include "window/exercise_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace quental {

int BaseFontSizeForWidth(int width) {
    if (width < 800) {
        return 9;
    }
    if (width < 1000) {
        return 12;
    }
    if (width < 1250) {
        return 16;
    }
    return 20;
}

std::string MissingFiles(const std::string& dataDir, const std::string& first,
                         const std::string& second) {
    std::string missing;
    if (!FileExists(dataDir + first)) {
        missing += first + ", ";
    }
    if (!second.empty() && !FileExists(dataDir + second)) {
        missing += second + ", ";
    }
    if (!missing.empty()) {
        missing.resize(missing.size() - 2);
    }
    return missing;
}

MainWindow::~MainWindow() {
    delete usersDialog_.data();
}

ExerciseWindow& MainWindow::EnsureExerciseWindow() {
    if (exerciseWindow_ == nullptr) {
        ownExerciseWindow_ = std::make_unique<ExerciseWindow>(program_);
        exerciseWindow_ = ownExerciseWindow_.get();
    }
    return *exerciseWindow_;
}

MainWindow::MainWindow(ProgramState& program) : program_(program) {
    setObjectName(QStringLiteral("MainWindow"));
    // F1 opens the help from every window of the program.
    qApp->installEventFilter(this);
    setWindowTitle(QStringLiteral(" QUENTAL: version 0"));
    setFont(ProgramFontPixels(DesignFontPixels, true));

    // Nothing is measured before the window is on screen: that would start the font system
    // first. The labels get their captions unmeasured, at a fixed size that Qt does not adjust
    // when showing them, and the first activation sizes them all in the window's final font;
    // the spin boxes, whose edit fields lay their text out at once, are made then too, and
    // with them EXIT and CHOSEN, which nobody sees before the chooser.
    const auto label = [](QWidget* parent, const char* name, const char* caption) {
        auto* l = new Label(parent, name);
        l->setText(ToUnicode(caption));
        l->resize(l->size());
        return l;
    };
    titleLabel = label(this, "titleLabel", "CHOOSE YOUR EXERCISES");
    titleLabel->SetVisible(false);
    blockNumberSign = label(this, "blockNumberSign", "#");
    blockNumberSign->SetVisible(false);
    exerciseNumberSign = label(this, "exerciseNumberSign", "#");
    exerciseNumberSign->SetVisible(false);
    blockLabel = label(this, "blockLabel", "BLOCK");
    blockLabel->move(80, 104);
    exerciseLabel = label(this, "exerciseLabel", "EXERCISE");
    exerciseLabel->move(184, 104);

    emergencyPanel = new Panel(this, "emergencyPanel");
    emergencyPanel->SetColour({250, 183, 116});
    emergencyPanel->SetBevels(Panel::Bevel::None, Panel::Bevel::Raised, 5);
    emergencyPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    emergencyPanel->SetVisible(false);
    missingTitleLabel = label(emergencyPanel, "missingTitleLabel", "CAN'T FIND A FILE:");
    missingTitleLabel->SetCentred(true);
    missingFilesLabel = label(emergencyPanel, "missingFilesLabel", "");
    pressExitLabel = label(emergencyPanel, "pressExitLabel", "press EXIT");
    missingFolderLabel = label(emergencyPanel, "missingFolderLabel", "");
}

void MainWindow::CreateChooserControls() {
    if (blockBox != nullptr) {
        return;
    }
    // Made in the order they stand in, one above the other: the buttons above the emergency
    // panel, the spin boxes above the buttons.
    exitButton = new Button(this, "exitButton", "EXIT");
    exitButton->SetVisible(false);
    exitButton->OnClick = [this] { OnExit(); };
    chosenButton = new Button(this, "chosenButton", "CHOSEN");
    chosenButton->SetVisible(false);
    chosenButton->setDefault(true);
    chosenButton->OnClick = [this] { OnChosen(); };
    const std::string hint = "Double Click or CHOSEN to start the Block";
    blockBox = new SpinBox(this, "blockBox");
    exerciseBox = new SpinBox(this, "exerciseBox");
    for (SpinBox* s : {blockBox, exerciseBox}) {
        s->SetVisible(false);
        s->setToolTip(QString::fromStdString(hint));
        QPalette p = s->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        s->setPalette(p);
        s->OnDblClick = [this] { OnChosen(); };
    }
    blockBox->OnChange = [this] { OnBlockChange(); };
    exerciseBox->OnChange = [this] { OnExerciseChange(); };
    // The chooser is worked by keys too: Tab goes in reading order over the two boxes, CHOSEN
    // and EXIT, and round again (CHOSEN, which holds the keyboard first, leads to EXIT). A box
    // with the focus steps with Up and Down as after a click, and Enter in it is CHOSEN.
    blockBox->setFocusPolicy(Qt::StrongFocus);
    exerciseBox->setFocusPolicy(Qt::StrongFocus);
    blockBox->setAccessibleName(QStringLiteral("block"));
    exerciseBox->setAccessibleName(QStringLiteral("exercise"));
    // The tooltip speaks to the mouse; a screen reader is told the keys.
    blockBox->setAccessibleDescription(
        QStringLiteral("Up and Down choose the block, Home and End the first and the last; "
                       "Enter starts the exercise"));
    exerciseBox->setAccessibleDescription(
        QStringLiteral("Up and Down choose the exercise, Home and End the first and the last; "
                       "Enter starts it"));
    setTabOrder(chosenButton, exitButton);
    setTabOrder(exitButton, blockBox);
    setTabOrder(blockBox, exerciseBox);
}

void MainWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!activated_) {
        activated_ = true;
        // A maximized window will get the screen's available area, which the window manager
        // grants a moment after the window is shown. The font and the users dialog follow
        // from that size; the chooser, laid out for the granted size, waits for the resize or
        // state change that brings it, or a second without it.
        expectedSize_ = (windowState() & Qt::WindowMaximized) && screen() != nullptr
                            ? screen()->availableGeometry().size()
                            : size();
        program_.BaseFontSize = BaseFontSizeForWidth(expectedSize_.width());
        waitingForSize_ = true;
        StartWhenSized(false);
        // The users dialog is asked for in the next turn of the event loop: the main window's
        // map request, which Qt sends right after this event, goes first, and the dialog's
        // follows in the same batch without waiting for the window manager's answer. The
        // window manager maps them in that order and keeps the dialog, transient for the
        // main window, in front of it.
        QTimer::singleShot(0, this, [this] { StartUsersDialog(); });
        QTimer::singleShot(1000, this, [this] { StartWhenSized(true); });
    }
}

void MainWindow::StartUsersDialog() {
    if (usersStarted_) {
        return;
    }
    usersStarted_ = true;
    RunHandler([this] { OnActivate(); });
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    StartWhenSized(false);
    if (chooserShown_ && blockBox != nullptr && blockBox->Visible() && size() != laidOutSize_ &&
        !relayoutPending_) {
        relayoutPending_ = true;
        QTimer::singleShot(0, this, [this] {
            relayoutPending_ = false;
            RunHandler([this] { RelayoutChooser(); });
        });
    }
}

void MainWindow::RelayoutChooser() {
    if (size() == laidOutSize_ || isMinimized()) {
        return;
    }
    QWidget* keys = focusWidget();
    program_.BaseFontSize = BaseFontSizeForWidth(W());
    SetFontForBase(program_.BaseFontSize);
    for (Label* l : {titleLabel, blockNumberSign, exerciseNumberSign, blockLabel, exerciseLabel}) {
        l->AdjustToCaption();
    }
    LayoutMainWindow();
    PlaceChooserBoxes();
    if (keys != nullptr && keys != focusWidget()) {
        keys->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        StartWhenSized(false);
    }
}

QSize MainWindow::LayoutSize() const {
    return waitingForSize_ ? expectedSize_ : size();
}

void MainWindow::StartWhenSized(bool anyway) {
    if (!waitingForSize_) {
        return;
    }
    const QScreen* s = screen();
    const bool sized = !isMaximized() || s == nullptr ||
                       width() >= s->availableGeometry().width() * 9 / 10;
    if (!sized && !anyway) {
        return;
    }
    waitingForSize_ = false;
    // The users dialog, when it is open, takes its size from the granted size.
    if (UsersDialog* dialog = usersDialog_.data()) {
        dialog->FitToMainWindow(size());
    }
    if (usersDone_) {
        QTimer::singleShot(0, this, [this] { RunHandler([this] { ShowChooser(); }); });
    }
}

void MainWindow::SetFontForBase(int baseFontSize) {
    QFont f = font();
    f.setPixelSize(PointsToPixels(baseFontSize));
    setFont(f);
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    // A focused button takes Enter itself; elsewhere in the main window Enter presses
    // CHOSEN, the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused != nullptr && focused->isVisible() && focused->isEnabled()) {
            focused->click();
            return;
        }
        if (chosenButton != nullptr && chosenButton->isVisible()) {
            chosenButton->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Closing the main window ends the program: the results window goes with it.
    QWidget::closeEvent(e);
    if (e->isAccepted()) {
        results_.Close();
    }
}

void MainWindow::OnActivate() {
    ProgramState& p = program_;
    // The chooser's controls exist whatever happens in the sequence; they are made when the
    // chooser is laid out, since the spin boxes' edit fields lay text out as soon as they exist.
    try {
        p.DataDir = SettleDataDir(p.DataDirArgument);
    } catch (...) {
        CreateChooserControls();
        SetFontForBase(p.BaseFontSize);
        throw;
    }

    // The users file is bound by name (the program state's UsersFile()); nothing is opened yet.
    if (!usersDialog_) {
        usersDialog_ = new UsersDialog(program_);
    }
    UsersDialog* dialog = usersDialog_.data();
    // The dialog stands for the main window (kept in front of it) even before the window
    // manager has made the main window active.
    dialog->winId();
    if (dialog->windowHandle() != nullptr && windowHandle() != nullptr) {
        dialog->windowHandle()->setTransientParent(windowHandle());
    }
    // When the dialog closes, the sequence goes on from the event loop, after the dialog's
    // own handler has ended.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        usersDialog_ = nullptr;
        dialog->deleteLater();
        usersDone_ = true;
        if (!waitingForSize_) {
            QTimer::singleShot(0, this, [this] { RunHandler([this] { ShowChooser(); }); });
        }
    });
    // The dialog is given the main window's laid-out size and the font it is about to take.
    QFont ownerFont = font();
    ownerFont.setPixelSize(PointsToPixels(p.BaseFontSize));
    dialog->SetOwnerLook(LayoutSize(), ownerFont);
    // Sized before it is mapped, so that the window manager places it once at its size.
    dialog->FitToMainWindow(LayoutSize());
    dialog->open();
    // The window takes its font once the dialog is on its way to the screen (setting it makes
    // the labels measure their captions, which starts the font system), and before its own
    // first paint, which waits for its exposure: no text is shaped in the design font.
    SetFontForBase(p.BaseFontSize);
}

void MainWindow::ShowChooser() {
    if (chooserShown_) {
        return;
    }
    chooserShown_ = true;
    ProgramState& p = program_;
    // The granted width may call for another font than the expected one.
    p.BaseFontSize = BaseFontSizeForWidth(W());
    SetFontForBase(p.BaseFontSize);
    CreateChooserControls();
    for (Label* l : {titleLabel, blockNumberSign, exerciseNumberSign, blockLabel, exerciseLabel,
                     missingTitleLabel, missingFilesLabel, pressExitLabel, missingFolderLabel}) {
        l->AdjustToCaption();
    }
    LayoutMainWindow();
    CheckRequiredFiles("quental.txt", "bivbx11.dll");
    if (blockBox->Visible()) {
        StartChooser();
    }
}

void MainWindow::OnExit() { close(); }

void MainWindow::LayoutMainWindow() {
    const int base = program_.BaseFontSize;
    titleLabel->SetFontSize(Round(1.5 * base));
    titleLabel->SetFontColour({255, 0, 128});
    titleLabel->SetLeft(Round((W() - titleLabel->Width()) / 2.0));
    titleLabel->SetTop(Round(H() / 10.0));
    titleLabel->SetVisible(true);

    blockNumberSign->SetVisible(true);
    blockBox->SetVisible(true);

    exitButton->SetWidth(Round(W() / 8.0));
    exitButton->SetHeight(Round(1.5 * titleLabel->Height()));
    exitButton->SetTop(Round(H() / 8.0 * 6.5));
    exitButton->SetLeft(Round(W() / 8.0 * 6.5));

    chosenButton->SetWidth(exitButton->Width());
    chosenButton->SetHeight(exitButton->Height());
    chosenButton->SetTop(exitButton->Top());
    chosenButton->SetLeft(Round(W() / 8.0 * 0.5));

    exitButton->SetVisible(true);
    chosenButton->SetVisible(true);
    // CHOSEN, the default button, holds the keyboard first: Enter opens the chosen exercise,
    // and Tab leads on to EXIT.
    chosenButton->setFocus();
}

void MainWindow::CheckRequiredFiles(const std::string& first, const std::string& second) {
    const std::string missing = MissingFiles(program_.DataDir, first, second);
    if (missing.empty()) {
        return;
    }
    titleLabel->SetEnabled(false);
    blockBox->SetVisible(false);
    exerciseBox->SetVisible(false);
    ShowEmergencyPanel(missing);
}

void MainWindow::ShowEmergencyPanel(const std::string& missing) {
    missingFilesLabel->SetCaption(missing);
    int width = missingTitleLabel->Width();
    if (missingFilesLabel->Width() > width) {
        width = missingFilesLabel->Width();
    }
    width *= 2;
    // The folder looked in, under the list; a long path widens the panel up to the window.
    // The path's bytes are UTF-8 on this system; the label shows code page 1251 text.
    const QString folder = QString::fromStdString(program_.DataDir);
    missingFolderLabel->SetCaption(FromUnicode(QStringLiteral("in ") + folder));
    const int h = missingTitleLabel->Height();
    if (missingFolderLabel->Width() + 2 * h > width) {
        width = std::min(missingFolderLabel->Width() + 2 * h, W());
    }
    emergencyPanel->SetWidth(width);
    for (Label* l : {missingTitleLabel, missingFilesLabel, missingFolderLabel, pressExitLabel}) {
        l->SetLeft(Round(width / 2.0 - l->Width() / 2.0));
    }
    emergencyPanel->SetLeft(Round((W() - width) / 2.0));
    emergencyPanel->SetTop(Round(H() / 3.0));
    emergencyPanel->SetHeight(10 * h);
    missingTitleLabel->SetTop(h);
    missingFilesLabel->SetTop(3 * h);
    missingFolderLabel->SetTop(5 * h);
    pressExitLabel->SetTop(8 * h);
    emergencyPanel->SetVisible(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            auto* widget = qobject_cast<QWidget*>(watched);
            ShowHelp(widget != nullptr ? widget->window() : QApplication::activeWindow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void MainWindow::ShowHelp(QWidget* from) {
    if (from == nullptr || dynamic_cast<HelpWindow*>(from) != nullptr) {
        return;
    }
    HelpTopic topic = HelpTopic::Chooser;
    if (dynamic_cast<UsersDialog*>(from) != nullptr) {
        topic = HelpTopic::Users;
    } else if (dynamic_cast<ExerciseWindow*>(from) != nullptr) {
        topic = HelpTopic::Exercise;
    } else if (dynamic_cast<ResultsWindow*>(from) != nullptr) {
        topic = HelpTopic::Results;
    }
    const HelpFacts facts{program_.DataDir, program_.ExerciseFile(), program_.UsersFile()};
    delete help_.data();
    // The text is ASCII but for the paths, which are the file system's UTF-8.
    help_ = new HelpWindow(from, QString::fromLatin1(HelpTitle),
                           QString::fromStdString(HelpText(topic, facts)));
    help_->show();
    help_->raise();
    help_->activateWindow();
}

} // namespace quental
