// The life of the exercise window: activation, the message for an invalid choice, closing
// and the forced restart of an exercise.
#include "app/forms.h"
#include "app/main_window.h"
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

namespace quental {

namespace {

// Frees the record labels of items 1..Last.
void FreeRecordLabels(int last) {
    ExerciseControls& c = Controls();
    // Last is clamped to the table size, and a Last of 0 or less frees nothing. Slot 0 is never
    // touched.
    for (int i = 1; i <= last && i <= MaxItems; ++i) {
        FreeControl(c.NumberLabel[i]);
        FreeControl(c.PromptLabel[i]);
        FreeControl(c.AnswerLabel[i]);
        FreeControl(c.TailLabel[i]);
    }
}

// Frees word panels 1..last, clamped to MaxWordPanels. Callers pass twice the count for type 8.
void FreeWordPanels(int last) {
    ExerciseControls& c = Controls();
    for (int i = 1; i <= last && i <= MaxWordPanels; ++i) {
        FreeControl(c.WordPanel[i]);
    }
}

} // namespace

void TForm2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The flag queues only one activation when several show events come before the zero-delay
    // timer fires. It is cleared before FormActivate runs, so a later showing queues its own.
    if (!activationPending_) {
        activationPending_ = true;
        // Runs once per showing, when the window has its maximized size.
        QTimer::singleShot(0, this, [this] {
            activationPending_ = false;
            FormActivate();
        });
    }
}

void TForm2::closeEvent(QCloseEvent* e) {
    // Teardown runs before the base close. Since reject and Button1Click both go through close(),
    // each way out frees the exercise controls and maximizes the main window.
    FormClose();
    QDialog::closeEvent(e);
}

void TForm2::reject() {
    // Escape and the title bar's close command close the window like BACK.
    close();
}

void TForm2::FormActivate() {
    ExerciseState& st = State();
    TForm1* form1 = AppForms().Form1;
    if (form1 != nullptr) {
        form1->showMinimized();
    }
    Memo1->Clear();
    QFont f = font();
    f.setPixelSize(PointsToPixels(Program().BaseFontSize));
    setFont(f);
    // Reset so that closing and marking free only the panels this showing creates.
    st.WordPanelCount = 0;
    Label1->SetCaption("");
    Label2->SetCaption("");
    Label3->SetVisible(false);

    // At 1024 by 700, BACK is 128 wide, with left 832 and top Round(568.75) = 569.
    Button1->SetWidth(Round(W() / 8.0));
    Button1->SetHeight(form1 != nullptr ? form1->Button1->Height() : Button1->Height());
    Button1->SetTop(Round(H() / 8.0 * 6.5));
    Button1->SetLeft(Round(W() / 8.0 * 6.5));

    // An invalid choice shows the message and returns before any exercise control is built.
    if (!ValidateExercise()) {
        ShowInvalidExercise();
        return;
    }
    if (st.ExerciseType == 4) {
        CreateAnswerFields();
    }
    SetUpExerciseScreen();
    if (st.ExerciseType == 6) {
        LoadSubExercises();
    } else if (st.ExerciseType == 8) {
        SetUpSynonymExercise();
    } else {
        LoadItems();
    }
}

void TForm2::CreateAnswerFields() {
    ExerciseControls& c = Controls();
    // Any edit left in a slot is freed first, so a new showing replaces it. Each new edit starts
    // hidden and passes itself to MultiEditKeyDown.
    for (int i = 2; i <= State().SubCount && i <= MaxSubField; ++i) {
        FreeControl(c.SubEdit[i]);
        auto* e = new TEdit(Client(), "Edits4" + IntToStr(i));
        e->SetVisible(false);
        e->OnKeyDown = [this, e](int key) { MultiEditKeyDown(e, key); };
        c.SubEdit[i] = e;
    }
}

void TForm2::ShowInvalidExercise() {
    const ExerciseState& st = State();
    // Both lines use 1.5 times the base font, so 16 gives 24. Each is centred from its own width:
    // a 400-wide line in a 1024-wide window gets left 312.
    const int size = Round(Program().BaseFontSize * 1.5);
    Label1->SetWordWrap(false);
    Label1->SetCaption("Sorry, You have chosen an invalid block:");
    Label1->SetFontColour({128, 0, 0});
    Label1->SetFontSize(size);
    Label1->SetLeft(Round((W() - Label1->Width()) / 2.0));
    Label1->SetTop(Round(H() / 3.0));
    Label1->SetVisible(true);

    Label2->SetWordWrap(false);
    Label2->SetCaption("exercise # " + IntToStr(st.CurrentExercise) + " in block # " +
                       IntToStr(st.CurrentBlock));
    Label2->SetFontSize(size);
    Label2->SetFontColour({128, 0, 0});
    Label2->SetColour(Label1->Colour());
    Label2->setAutoFillBackground(false);
    Label2->SetLeft(Round((W() - Label2->Width()) / 2.0));
    Label2->SetTop(Label1->Top() + 2 * Label1->Height());
    Label2->SetVisible(true);
}

void TForm2::Button1Click() { close(); }

void TForm2::FormClose() {
    ExerciseState& st = State();
    ExerciseControls& c = Controls();
    // Type 6 counts the current item as done. With CurrentItem 3, type 6 frees labels 1..3 and
    // other types free 1..2.
    if (st.ExerciseType == 6) {
        st.CurrentItem = st.CurrentItem + 1;
    }
    FreeRecordLabels(st.CurrentItem - 1);
    Edit1->SetVisible(false);
    Edit2->SetVisible(false);
    if (st.ExerciseType == 4) {
        // Every slot from MinSubField to MaxSubField is freed.
        for (int i = MinSubField; i <= MaxSubField; ++i) {
            FreeControl(c.SubEdit[i]);
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, NestPanel, Memo1, HintButton,
                                                      CheckButton, ExtraInfo}) {
        w->hide();
    }
    // Type 8 keeps one panel per word line, so 5 words free slots 1..10.
    FreeWordPanels(st.ExerciseType == 8 ? 2 * st.WordPanelCount : st.WordPanelCount);
    if (TForm1* form1 = AppForms().Form1) {
        form1->showMaximized();
    }
}

void TForm2::MarkButtonClick() {
    // Restarts in the open window: clearing as closing does, then the setup branch of activation
    // without rebuilding type 4's fields. Word panels are freed only for types 5 and 8. Type 7 is
    // validated again, and its result is ignored.
    ExerciseState& st = State();
    Memo1->Clear();
    FreeRecordLabels(st.ExerciseType == 6 ? st.SubItemTotal : st.ItemCount);
    Label1->SetCaption("");
    Label2->SetCaption("");
    Label3->SetVisible(false);
    if (st.ExerciseType == 5) {
        FreeWordPanels(st.WordPanelCount);
        st.WordPanelCount = 0;
    } else if (st.ExerciseType == 8) {
        FreeWordPanels(2 * st.WordPanelCount);
        st.WordPanelCount = 0;
    }
    if (st.ExerciseType == 7) {
        ValidateExercise();
    }
    SetUpExerciseScreen();
    if (st.ExerciseType == 6) {
        LoadSubExercises();
    } else if (st.ExerciseType == 8) {
        SetUpSynonymExercise();
    } else {
        LoadItems();
    }
}

} // namespace quental
