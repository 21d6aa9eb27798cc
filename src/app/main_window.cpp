/*
 * Builds and runs the main window. The constructor makes every control, most of them hidden. The
 * first showing waits for the maximized size, then runs FormActivate once: it sizes the font from
 * W(), settles the data folder, shows the users dialog (Form3) modally and frees it, lays the
 * window out and looks for the course files. A missing file hides the spin edits and shows the
 * emergency panel instead, so StartChooser runs only when both files are there.
 */
#include "app/main_window.h"

#include "app/data_dir.h"
#include "app/forms.h"
#include "app/program_state.h"
#include "app/results_window.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "users/users_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace quental {

// Steps by the width's band: 799 gives 9, 800 through 999 give 12, 1024 gives 16, and 1250 or more
// gives 20.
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

// Joins the missing names with ", " and cuts the last separator: both missing gives "quental.txt,
// bivbx11.dll". An empty Second is never looked for. Nothing missing gives an empty string, which
// CheckRequiredFiles takes as success.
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

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" QUENTAL: version 0"));
    setFont(ProgramFontPixels(13, true));

    Label1 = new TLabel(this, "Label1");
    Label1->SetCaption("CHOOSE YOUR EXERCISES");
    Label1->SetVisible(false);
    Spin1num = new TLabel(this, "Spin1num");
    Spin1num->SetCaption("#");
    Spin1num->SetVisible(false);
    Spin2num = new TLabel(this, "Spin2num");
    Spin2num->SetCaption("#");
    Spin2num->SetVisible(false);
    Spin1Label = new TLabel(this, "Spin1Label");
    Spin1Label->SetCaption("BLOCK");
    Spin1Label->move(80, 104);
    Spin2Label = new TLabel(this, "Spin2Label");
    Spin2Label->SetCaption("EXERCISE");
    Spin2Label->move(184, 104);

    EmergencyPanel = new TPanel(this, "EmergencyPanel");
    EmergencyPanel->SetColour({250, 183, 116});
    EmergencyPanel->SetBevels(TPanel::Bevel::None, TPanel::Bevel::Raised, 5);
    EmergencyPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    EmergencyPanel->SetVisible(false);
    EmergencyLabel1 = new TLabel(EmergencyPanel, "EmergencyLabel1");
    EmergencyLabel1->SetCentred(true);
    EmergencyLabel1->SetCaption("CAN'T FIND A FILE:");
    EmergencyLabel2 = new TLabel(EmergencyPanel, "EmergencyLabel2");
    EmergencyLabel3 = new TLabel(EmergencyPanel, "EmergencyLabel3");
    EmergencyLabel3->SetCaption("press EXIT");
    EmergencyFolderLabel = new TLabel(EmergencyPanel, "EmergencyFolderLabel");

    Button1 = new TButton(this, "Button1", "EXIT");
    Button1->SetVisible(false);
    Button1->OnClick = [this] { Button1Click(); };
    Button2 = new TButton(this, "Button2", "CHOSEN");
    Button2->SetVisible(false);
    Button2->setDefault(true);
    Button2->OnClick = [this] { SpinEdit1DblClick(); };

    const std::string hint = "Double Click or CHOSEN to start the Block";
    SpinEdit1 = new TSpinEdit(this, "SpinEdit1");
    SpinEdit2 = new TSpinEdit(this, "SpinEdit2");
    for (TSpinEdit* s : {SpinEdit1, SpinEdit2}) {
        s->SetVisible(false);
        s->setToolTip(QString::fromStdString(hint));
        QPalette p = s->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        s->setPalette(p);
        s->OnDblClick = [this] { SpinEdit1DblClick(); };
    }
    SpinEdit1->OnChange = [this] { SpinEdit1Change(); };
    SpinEdit2->OnChange = [this] { SpinEdit2Change(); };
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // activated_ makes the start-up sequence run on the first showing only; a later show after
    // being hidden does nothing.
    if (!activated_) {
        activated_ = true;
        // The start-up sequence needs the maximized size: the window manager may grant it a
        // moment after the window is shown, so wait for it (a second at most).
        auto* timer = new QTimer(this);
        // The counter lives on the heap, shared through the captured pointer, because the lambda
        // is not mutable and each tick must add to the same count.
        auto waited = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, this, [this, timer, waited] {
            *waited += 20;
            const QScreen* s = screen();
            // A window that is not maximized, or has no screen, needs no wait; otherwise it counts
            // as sized at nine tenths of the available width, e.g. 1728 of 1920.
            const bool sized = !isMaximized() || s == nullptr ||
                               width() >= s->availableGeometry().width() * 9 / 10;
            // After 50 ticks of 20 ms the sequence runs anyway, at whatever size the window has.
            if (sized || *waited >= 1000) {
                timer->stop();
                timer->deleteLater();
                RunHandler([this] { FormActivate(); });
            }
        });
        timer->start(20);
    }
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    // A focused button takes Enter itself; elsewhere in the main window Enter presses
    // CHOSEN, the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // A hidden or disabled focused button is passed over; with CHOSEN hidden too, Enter goes
        // on to QWidget like any other key.
        if (focused != nullptr && focused->isVisible() && focused->isEnabled()) {
            focused->click();
            return;
        }
        if (Button2->isVisible()) {
            Button2->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void TForm1::closeEvent(QCloseEvent* e) {
    // Closing the main window ends the program: the results window goes with it.
    QWidget::closeEvent(e);
    if (e->isAccepted()) {
        CloseResultsWindow();
    }
}

void TForm1::FormActivate() {
    ProgramState& p = Program();
    p.BaseFontSize = BaseFontSizeForWidth(W());
    QFont f = font();
    f.setPixelSize(PointsToPixels(p.BaseFontSize));
    setFont(f);
    for (TLabel* l : {Label1, Spin1num, Spin2num, Spin1Label, Spin2Label, EmergencyLabel1,
                      EmergencyLabel2, EmergencyLabel3, EmergencyFolderLabel}) {
        l->AdjustToCaption();
    }

    p.DataDir = SettleDataDir(p.DataDirArgument);

    // The users file is bound by name (Program().UsersFile()); nothing is opened yet.
    Forms& forms = AppForms();
    // Form3 may already exist if CreateForms ran; otherwise it is made here for its one showing.
    if (forms.Form3 == nullptr) {
        forms.Form3 = new TForm3();
    }
    forms.Form3->exec();
    // Deleted after its modal run and the pointer cleared, so nothing holds a dangling Form3.
    delete forms.Form3;
    forms.Form3 = nullptr;
    p.UsersFileOpen = false;

    LayoutMainWindow();
    CheckRequiredFiles("quental.txt", "bivbx11.dll");
    // CheckRequiredFiles hides SpinEdit1 when a file is missing, so the chooser starts only when
    // both files are present.
    if (SpinEdit1->Visible()) {
        StartChooser();
    }
}

void TForm1::Button1Click() { close(); }

void TForm1::LayoutMainWindow() {
    const int base = Program().BaseFontSize;
    Label1->SetFontSize(Round(1.5 * base));
    Label1->SetFontColour({255, 0, 128});
    Label1->SetLeft(Round((W() - Label1->Width()) / 2.0));
    Label1->SetTop(Round(H() / 10.0));
    Label1->SetVisible(true);

    Spin1num->SetVisible(true);
    SpinEdit1->SetVisible(true);

    // Buttons are an eighth of W() wide and 1.5 label heights tall, at 6.5/8 of H() down; EXIT
    // sits at 6.5/8 across and CHOSEN at 0.5/8, e.g. with W() 1280 EXIT's left is 1040 and
    // CHOSEN's is 80.
    Button1->SetWidth(Round(W() / 8.0));
    Button1->SetHeight(Round(1.5 * Label1->Height()));
    Button1->SetTop(Round(H() / 8.0 * 6.5));
    Button1->SetLeft(Round(W() / 8.0 * 6.5));

    Button2->SetWidth(Button1->Width());
    Button2->SetHeight(Button1->Height());
    Button2->SetTop(Button1->Top());
    Button2->SetLeft(Round(W() / 8.0 * 0.5));

    Button1->SetVisible(true);
    Button2->SetVisible(true);
    // CHOSEN, the default button, holds the keyboard first: Enter opens the chosen exercise,
    // and Tab leads on to EXIT.
    Button2->setFocus();
}

void TForm1::CheckRequiredFiles(const std::string& first, const std::string& second) {
    const std::string missing = MissingFiles(Program().DataDir, first, second);
    if (missing.empty()) {
        return;
    }
    // The heading is disabled rather than hidden, and both spin edits are hidden, which is what
    // keeps FormActivate from starting the chooser.
    Label1->SetEnabled(false);
    SpinEdit1->SetVisible(false);
    SpinEdit2->SetVisible(false);
    ShowEmergencyPanel(missing);
}

void TForm1::ShowEmergencyPanel(const std::string& missing) {
    EmergencyLabel2->SetCaption(missing);
    // The panel starts at twice the wider of the first two labels, e.g. 200 and 150 give 400.
    int width = EmergencyLabel1->Width();
    if (EmergencyLabel2->Width() > width) {
        width = EmergencyLabel2->Width();
    }
    width *= 2;
    // The folder looked in, under the list; a long path widens the panel up to the window.
    // The path's bytes are UTF-8 on this system; the label shows code page 1251 text.
    const QString folder = QString::fromStdString(Program().DataDir);
    EmergencyFolderLabel->SetCaption(FromUnicode(QStringLiteral("in ") + folder));
    const int h = EmergencyLabel1->Height();
    // A folder line wider than that gets one label height of margin on each side, capped at W():
    // folder 500 and height 20 give 540.
    if (EmergencyFolderLabel->Width() + 2 * h > width) {
        width = std::min(EmergencyFolderLabel->Width() + 2 * h, W());
    }
    EmergencyPanel->SetWidth(width);
    for (TLabel* l : {EmergencyLabel1, EmergencyLabel2, EmergencyFolderLabel, EmergencyLabel3}) {
        l->SetLeft(Round(width / 2.0 - l->Width() / 2.0));
    }
    EmergencyPanel->SetLeft(Round((W() - width) / 2.0));
    EmergencyPanel->SetTop(Round(H() / 3.0));
    EmergencyPanel->SetHeight(10 * h);
    EmergencyLabel1->SetTop(h);
    EmergencyLabel2->SetTop(3 * h);
    EmergencyFolderLabel->SetTop(5 * h);
    EmergencyLabel3->SetTop(8 * h);
    EmergencyPanel->SetVisible(true);
}

} // namespace quental
