// SPDX-License-Identifier: GPL-3.0-or-later
// The life of the exercise window: activation, the message for an invalid choice, closing
// and the forced restart of an exercise.
#include "platform/application.h"
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "session/exercise_session.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

namespace quental {

namespace {

// Steps shared by activation and redo: the screen set-up, then loading and presenting by type.
void SetUpAndLoad(ExerciseWindow& form) {
    form.SetUpExerciseScreen();
    form.BindExerciseHandlers(form.St().ExerciseType);
    switch (form.St().ExerciseType) {
    case 6:
        form.LoadSubExercises();
        break;
    case 8:
        form.SetUpSynonymExercise();
        break;
    default:
        form.LoadItems();
        break;
    }
}

// Frees every record label that exists. The slots hold only the labels of the exercise on
// screen (each close and redo empties them all), so these are exactly the labels made so
// far, including a record line that an error left half-written on the current item.
void FreeRecordLabels(ExerciseState& st, ExerciseControls& c) {
    st.FirstAnswerHinted = false;
    for (int i = 1; i <= MaxItems; ++i) {
        FreeControl(c.numberLabel[i]);
        FreeControl(c.promptLabel[i]);
        FreeControl(c.answerLabel[i]);
        FreeControl(c.tailLabel[i]);
    }
}

// Frees every word panel that exists ("wordPanel" panels and, for type 8, the "partnerPanel" panels
// after them), and the spare panels of earlier items.
void FreeWordPanels(ExerciseControls& c) {
    for (int i = 1; i <= MaxWordPanels; ++i) {
        FreeControl(c.wordPanel[i]);
    }
    for (QPointer<Panel>& spare : c.sparePanels) {
        FreeControl(spare);
    }
    c.sparePanels.clear();
}

void FreeAnswerFields(ExerciseControls& c) {
    for (int i = MinSubField; i <= MaxSubField; ++i) {
        FreeControl(c.fieldBox[i]);
    }
}

} // namespace

void ExerciseWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window restored by the window system is no new showing: nothing is loaded again.
    if (!e->spontaneous() && !activationPending_) {
        StartSpeech();
        activationPending_ = true;
        // Runs once per showing, after the window has been given its size.
        QTimer::singleShot(0, this, [this] {
            activationPending_ = false;
            RunHandler([this] { OnActivate(); });
        });
    }
}

// Every way of closing ends in reject(): BACK and the title bar send a close event, which the
// dialog turns into reject(), and Escape calls it directly. OnClose runs there once, before
// the window is hidden and the modal showing ends.
void ExerciseWindow::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
}

void ExerciseWindow::reject() {
    OnClose();
    QDialog::reject();
}

void ExerciseWindow::OnActivate() {
    ExerciseState& st = St();
    if (OnOpening) {
        OnOpening();
    }
    memo->clear();
    QFont f = font();
    f.setPixelSize(PointsToPixels(program_.BaseFontSize));
    setFont(f);
    st.WordPanelCount = 0;
    titleLabel->SetCaption("");
    exampleLabel->SetCaption("");
    exampleCaption->SetVisible(false);

    backButton->SetWidth(Round(W() / 8.0));
    backButton->SetHeight(backHeight > 0 ? backHeight : backButton->Height());
    backButton->SetTop(Round(H() / 8.0 * 6.5));
    backButton->SetLeft(Round(W() / 8.0 * 6.5));
    backDesignTop_ = backButton->Top();
    // Whatever the last exercise ended with, this one can be left by BACK, and its redo
    // button, which would restart that other exercise, is gone.
    backButton->SetVisible(true);
    redoButton->SetVisible(false);

    // Reading a huge course takes a while: the window stands as it is now (its background
    // and BACK, nothing of the exercise before) until the exercise is on screen.
    OpenExercise(true, [this](const OpenOutcome& opened) {
        if (!opened.valid) {
            ShowInvalidExercise();
            return;
        }
        if (St().ExerciseType == 4) {
            CreateAnswerFields();
        }
        SetUpAndLoad(*this);
    });
}

void ExerciseWindow::CreateAnswerFields() {
    ExerciseControls& c = Controls();
    FreeAnswerFields(Controls());
    for (int i = MinSubField; i <= MaxSubField; ++i) {
        St().FieldHinted[i] = false;
    }
    for (int i = MinSubField; i <= St().SubCount && i <= MaxSubField; ++i) {
        auto* e = new LineEdit(Client(), "fieldBox" + IntToStr(i));
        e->SetVisible(false);
        e->setAccessibleName(QStringLiteral("answer %1").arg(i));
        c.fieldBox[i] = e;
    }
    // Tab goes from the answer box over the fields in their order.
    QWidget* before = answerBox;
    for (int i = MinSubField; i <= St().SubCount && i <= MaxSubField; ++i) {
        if (LineEdit* e = c.fieldBox[i]) {
            setTabOrder(before, e);
            before = e;
        }
    }
    setTabOrder(before, memo);
}

void ExerciseWindow::ShowInvalidExercise() {
    const ExerciseState& st = St();
    const int size = Round(program_.BaseFontSize * 1.5);
    titleLabel->SetWordWrap(false);
    titleLabel->SetCaption("Sorry, You have chosen an invalid block:");
    titleLabel->SetFontColour({128, 0, 0});
    titleLabel->SetFontSize(size);
    titleLabel->SetLeft(Round((W() - titleLabel->Width()) / 2.0));
    titleLabel->SetTop(Round(H() / 3.0));
    titleLabel->SetVisible(true);

    exampleLabel->SetWordWrap(false);
    exampleLabel->SetCaption("exercise # " + IntToStr(st.CurrentExercise) + " in block # " +
                       IntToStr(st.CurrentBlock));
    exampleLabel->SetFontSize(size);
    exampleLabel->SetFontColour({128, 0, 0});
    exampleLabel->SetColour(titleLabel->Colour());
    exampleLabel->setAutoFillBackground(false);
    exampleLabel->SetLeft(Round((W() - exampleLabel->Width()) / 2.0));
    exampleLabel->SetTop(titleLabel->Top() + 2 * titleLabel->Height());
    exampleLabel->SetVisible(true);
}

void ExerciseWindow::OnBack() {
    close();
}

void ExerciseWindow::OnClose() {
    // An exercise still being read is dropped.
    openJob_.Stop();
    onScreen_ = false;
    unsetCursor();
    ExerciseState& st = St();
    if (st.ExerciseType == 6) {
        st.CurrentItem = st.CurrentItem + 1;
    }
    FreeRecordLabels(St(), Controls());
    promptBox->SetVisible(false);
    answerBox->SetVisible(false);
    // The answer fields go whatever type the screen was set up for: a header whose first "#"
    // is not the type tag's could have them made for type 4 and shown as another type.
    FreeAnswerFields(Controls());
    for (QWidget* w : std::initializer_list<QWidget*>{arrowLabel, nest, memo, hintButton,
                                                      checkButton, noteLabel, sayButton}) {
        w->hide();
    }
    FreeWordPanels(Controls());
    if (OnClosed) {
        OnClosed();
    }
}

void ExerciseWindow::OnRedo() {
    ExerciseState& st = St();
    sayButton->SetVisible(false);
    memo->clear();
    FreeRecordLabels(St(), Controls());
    titleLabel->SetCaption("");
    exampleLabel->SetCaption("");
    exampleCaption->SetVisible(false);
    if (st.ExerciseType == 5 || st.ExerciseType == 8) {
        FreeWordPanels(Controls());
        st.WordPanelCount = 0;
    }
    // A type-7 exercise is checked again, which puts its list into the memo again; the others
    // are read as they were checked.
    OpenExercise(st.ExerciseType == 7, [this](const OpenOutcome&) { SetUpAndLoad(*this); });
}

} // namespace quental
