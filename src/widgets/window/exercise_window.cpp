#include "window/exercise_window.h"

#include "exercise/exercise_state.h"
#include "platform/scrolled_client.h"
#include "session/exercise_session.h"
#include "window/exercise_controls.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace quental {

ExerciseWindow::~ExerciseWindow() = default;

ExerciseState& ExerciseWindow::St() {
    return session_->State();
}

ExerciseWindow::ExerciseWindow(const ProgramState& program)
    : program_(program), session_(std::make_unique<ExerciseSession>()) {
    setObjectName(QStringLiteral("ExerciseWindow"));
    setWindowTitle(QStringLiteral("QUENTAL"));
    setFont(ProgramFontPixels(DesignFontPixels, true));
    setModal(true);

    // A control placed beyond the right or bottom edge stays reachable by scrolling.
    auto* client = ScrolledClient::Create(this);
    client_ = client;
    scroll_ = client->Area();
    // The scroll area is no stop of its own: the keys go only to controls the learner sees.
    scroll_->setFocusPolicy(Qt::NoFocus);
    client_->setAcceptDrops(true);

    auto label = [this](const std::string& name, const std::string& caption, bool visible) {
        auto* l = new Label(client_, name);
        l->SetCaption(caption);
        l->SetVisible(visible);
        return l;
    };
    Label1 = label("Label1", "Label1", true);
    Label1->SetCentred(true);
    Label2 = label("Label2", "Label2", true);
    Label2->SetColour({0, 255, 255});
    Label3 = label("Label3", "example:", false);
    Label3->SetColour({0, 255, 255});
    helper = label("helper", "helper", false);
    Label4 = label("Label4", "--->", false);
    NoLabel = label("NoLabel", "NO !", false);
    MarkLabel = label("MarkLabel", "", true);
    ExtraInfo = label("ExtraInfo", "ExtraInfo", false);

    Button1 = new Button(client_, "Button1", "BACK");
    Button1->SetMnemonic('B');

    NestPanel = new Panel(client_, "NestPanel");
    NestPanel->SetBevels(Panel::Bevel::Lowered, Panel::Bevel::Lowered, 1);
    NestPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    NestPanel->setFont(ProgramFontPixels(12, true));
    NestPanel->setAcceptDrops(true);
    NestPanel->resize(NestDesignWidth, NestDesignHeight);
    NestPanel->SetVisible(false);

    Edit1 = new LineEdit(client_, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->SetVisible(false);
    Edit2 = new LineEdit(client_, "Edit2");
    Edit2->SetVisible(false);
    // What assistive technology announces for the fields, which have no caption of their own.
    Edit1->setAccessibleName(QStringLiteral("prompt"));
    Edit2->setAccessibleName(QStringLiteral("answer"));

    // HINT is pressed by Alt+H. It is no Tab stop of its own (the word exercises put it on
    // their chain of words and buttons): in the typed exercises Enter answers, and a Tab too
    // many followed by Enter would give the answer away.
    HintButton = new Button(client_, "HintButton", "HINT");
    HintButton->SetMnemonic('H');
    HintButton->setFocusPolicy(Qt::NoFocus);
    HintButton->SetVisible(false);
    MarkButton = new Button(client_, "MarkButton", "YOU MUST REDO THIS EXERCISE");
    MarkButton->SetMnemonic('R');
    MarkButton->SetVisible(false);
    CheckButton = new Button(client_, "CheckButton", "check");
    CheckButton->SetMnemonic('c');
    CheckButton->SetVisible(false);

    Memo1 = new Memo(client_, "Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->SetVisible(false);
    Memo1->setAccessibleName(QStringLiteral("answer"));
    // Tab goes as the controls are read: the answer, its list or memo, check, BACK, the redo
    // button (the type-4 fields come after the answer box when they are made).
    setTabOrder(Edit2, Memo1);
    setTabOrder(Memo1, CheckButton);
    setTabOrder(CheckButton, Button1);
    setTabOrder(Button1, MarkButton);
    BindHandlers();
}

QWidget* ExerciseWindow::NextButton() const {
    return MarkButton->Visible() ? static_cast<QWidget*>(MarkButton)
                                 : static_cast<QWidget*>(Button1);
}

// What the learner's presses, clicks and keys do is bound here only. The controls made with
// the window keep their handlers; HINT, check and the answer fields take those of the type of
// the exercise being set up.
void ExerciseWindow::BindHandlers() {
    Button1->OnClick = [this] { Button1Click(); };
    MarkButton->OnClick = [this] { MarkButtonClick(); };
    Memo1->OnKeyDown = [this](int key) { Memo1KeyDown(key); };
    // A press on the nest places the word panel picked up there.
    NestPanel->OnMouseDown = [this](int x, int y) { NestPanelMouseDown(x, y); };
}

void ExerciseWindow::BindExerciseHandlers(int exerciseType) {
    HintButton->OnClick = [this] { HintButtonClick(); };
    CheckButton->OnClick = nullptr;
    Memo1->OnCtrlEnter = nullptr;
    // Type 7 shows its phrase list in the memo, to be read; type 6 takes its answer there.
    Memo1->SetReadOnlyList(exerciseType == 7);
    Memo1->setAccessibleName(exerciseType == 7 ? QStringLiteral("phrase list")
                                               : QStringLiteral("answer"));
    Edit2->OnKeyDown = [this](int key) { Edit2KeyDown(key); };
    switch (exerciseType) {
    case 4:
        Edit2->OnKeyDown = [this](int key) { MultiEditKeyDown(Edit2, key); };
        for (int k = MinSubField; k <= MaxSubField; ++k) {
            if (LineEdit* e = Controls().SubEdit[k]) {
                e->OnKeyDown = [this, e](int key) { MultiEditKeyDown(e, key); };
            }
        }
        break;
    case 5:
        HintButton->OnClick = [this] { WordPanelHintOnClick(); };
        CheckButton->OnClick = [this] { CheckButtonClick(); };
        break;
    case 6:
        HintButton->OnClick = [this] { MemoHintClick(); };
        CheckButton->OnClick = [this] { MemoCheckClick(); };
        // Ctrl+Enter checks, as in any multi-line answer box; Enter starts a new line.
        Memo1->OnCtrlEnter = [this] {
            if (CheckButton->Visible()) {
                MemoCheckClick();
            }
        };
        break;
    case 8:
        HintButton->OnClick = [this] { SinonymsHintClick(); };
        CheckButton->OnClick = [this] { SinonymsCheckClick(); };
        break;
    default:
        break;
    }
}

void ExerciseWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    scroll_->setGeometry(rect());
    static_cast<ScrolledClient*>(client_)->Fit();
}

void ExerciseWindow::ScrollTo(int y) {
    static_cast<ScrolledClient*>(client_)->Fit();
    scroll_->verticalScrollBar()->setValue(y);
}

void ExerciseWindow::ScrollHome() {
    ScrollTo(0);
    scroll_->horizontalScrollBar()->setValue(0);
}

int ExerciseWindow::ScrollPosition() const { return scroll_->verticalScrollBar()->value(); }

int ExerciseWindow::HorizontalScrollPosition() const { return scroll_->horizontalScrollBar()->value(); }

TextSize ExerciseWindow::CaptionSize(const QFont& font, const std::string& caption) {
    helper->setFont(font);
    helper->SetWordWrap(false);
    helper->SetCaption(caption);
    return {helper->Width(), helper->Height()};
}

} // namespace quental
