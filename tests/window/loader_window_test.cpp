// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise window's side of the loader: the heading and example on the screen, the shared
// controls, the per-type set-up, and the items read from where the screen set-up stopped.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quental {
namespace {

// Every expected position below is worked out from this width and height with the same formulas
// the tests write out, e.g. the title width Round(1024 / 15 x 14) = Round(955.73) = 956.
constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 700;
// Written into the title before show(), so the wait can tell when activation has replaced it; any
// caption the loader sets, the invalid-choice message included, differs from it.
const std::string NotOpenedCaption = "<not activated>";

// An exercise window over tests/data/lifecycle_course.txt, opened on one exercise of block 1.
class OpenedExercise {
  public:
    // Copies the fixture into a temporary directory as quental.txt, points both the program state
    // and the exercise state at it, then shows the window; opened records whether the wait
    // succeeded, and every test asserts it before looking at anything else.
    explicit OpenedExercise(int exercise, int baseFontSize = 16) {
        // Binary mode hands the fixture's bytes, line endings included, to the loader unchanged.
        std::ifstream in(std::string(QUENTAL_TEST_DATA) + "/lifecycle_course.txt",
                         std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        dir_.WriteRaw("quental.txt", s.str());
        program_.DataDir = dir_.Path();
        program_.BaseFontSize = baseFontSize;
        // Cleared before the window is made, so a test that expects no error sees only what this
        // window recorded.
        test::RecordedErrors().clear();
        form = new ExerciseWindow(program_);
        form->St().ExerciseFileName = dir_.Path() + "quental.txt";
        form->St().CurrentBlock = 1;
        form->St().CurrentExercise = exercise;
        // The size is set before show() because the activation lays the controls out from the
        // window's width and height.
        form->resize(WindowWidth, WindowHeight);
        form->titleLabel->SetCaption(NotOpenedCaption);
        form->show();
        // The activation reads the course away from the window's thread: waited for too.
        opened = test::WaitFor([this] {
            // The caption alone is not enough: the reading may still be running, so Opening() must
            // have turned false as well before the test looks at the state.
            return form->titleLabel->Caption() != NotOpenedCaption && !form->Opening();
        });
    }
    // Closes only a window still visible, so its close handling runs before delete; a test that
    // already clicked BACK has closed it.
    ~OpenedExercise() {
        if (form->isVisible()) {
            form->close();
        }
        delete form;
    }
    // Lets a test write f->titleLabel as though f were the window.
    ExerciseWindow* operator->() const { return form; }
    // Width of Caption in the font of a control, as the hidden helper label measures it.
    static int Measured(const QFont& font, const std::string& caption) {
        // A standalone label given the control's font measures the caption as the window does, so
        // expected widths such as Round(Measured x 1.2) follow the font in use and hold no fixed
        // number.
        Label probe;
        probe.setFont(font);
        probe.SetCaption(caption);
        return probe.Width();
    }

    ProgramState program_; // what the window is given
    ExerciseWindow* form;
    bool opened = false;

  private:
    // A member, so the pinning is in force from before the constructor body runs, which covers the
    // activation read started by show(), until the object is destroyed.
    test::PinnedRandom fileOrder_{std::vector<int>{}}; // every exchange draws 0: no change
    // The window is deleted in the destructor body, before this directory is destroyed, so the
    // window never outlives its course file.
    test::TempDir dir_;
};

TEST(LoaderWindow, HeadingAndExampleStandWhereTheSetUpPutsThem) {
    OpenedExercise f(1);
    ASSERT_TRUE(f.opened);
    Label* l1 = f->titleLabel;
    EXPECT_EQ(l1->Caption(), "Put the sentences into the past tense.");
    EXPECT_EQ(l1->FontColour(), (Rgb{255, 0, 128}));
    EXPECT_EQ(l1->FontSize(), 18);
    EXPECT_TRUE(l1->WordWrap());
    // The title spans 14 fifteenths of the window: 1024 / 15 x 14 = 955.73, rounded to 956.
    EXPECT_EQ(l1->Width(), Round(WindowWidth / 15.0 * 14)); // 956
    // Centred: Round((1024 - 956) / 2) = 34.
    EXPECT_EQ(l1->Left(), Round((WindowWidth - l1->Width()) / 2.0));
    // Round(700 / 25) = 28.
    EXPECT_EQ(l1->Top(), Round(WindowHeight / 25.0));
    // The heading may wrap, so its height is the wrapped height at its own width, not one line.
    EXPECT_EQ(l1->Height(), l1->WrappedHeight(l1->Width()));

    Label* l2 = f->exampleLabel;
    Label* l3 = f->exampleCaption;
    // Compared with its leading space and two trailing spaces exactly as the loader keeps them.
    EXPECT_EQ(l2->Caption(), " I go home. / I went home.  ");
    EXPECT_TRUE(l2->Visible());
    EXPECT_TRUE(l3->Visible());
    EXPECT_EQ(l3->Caption(), "example:");
    for (Label* l : {l2, l3}) {
        EXPECT_EQ(l->FontColour(), (Rgb{0, 64, 128}));
    }
    EXPECT_TRUE(l3->font().bold());
    EXPECT_TRUE(l3->font().underline());
    // Round(1024 / 25) = Round(40.96) = 41.
    EXPECT_EQ(l3->Left(), Round(WindowWidth / 25.0));
    // The example line starts 7 px (700 / 100) below the heading's bottom.
    EXPECT_EQ(l3->Top(), Round(l1->Bottom() + WindowHeight / 100.0));
    EXPECT_EQ(l2->Left(), l3->Right() + 4);
    EXPECT_EQ(l2->Top(), l3->Top());
    // The example fills the width from 4 px right of its caption to 30 px short of the window's
    // right edge.
    EXPECT_EQ(l2->Width(), WindowWidth - l2->Left() - 30);
    EXPECT_TRUE(l2->WordWrap());
    // LayoutY is where the items begin: the example's bottom plus Round(700 / 30) = Round(23.33) =
    // 23.
    EXPECT_EQ(f->St().LayoutY, l2->Bottom() + Round(WindowHeight / 30.0));
    EXPECT_TRUE(f->St().HasExample);
    EXPECT_TRUE(f->backButton->Visible());
}

TEST(LoaderWindow, WithoutAnExampleTheItemsStartUnderTheHeading) {
    OpenedExercise f(7);
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(f->titleLabel->Caption(), "Without an example");
    EXPECT_FALSE(f->exampleLabel->Visible());
    EXPECT_FALSE(f->exampleCaption->Visible());
    // With no example the same 23 px gap is taken from the heading's bottom.
    EXPECT_EQ(f->St().LayoutY, f->titleLabel->Bottom() + Round(WindowHeight / 30.0));
}

TEST(LoaderWindow, SharedControlsAreSizedThroughTheHelper) {
    OpenedExercise f(1);
    ASSERT_TRUE(f.opened);
    // The HINT button is 1.2 times the measured width of its caption.
    EXPECT_EQ(f->hintButton->Width(),
              Round(OpenedExercise::Measured(f->hintButton->font(), "HINT") * 1.2));
    EXPECT_EQ(f->hintButton->Height(), f->promptBox->Height());
    EXPECT_EQ(f->wrongLabel->FontColour(), (Rgb{255, 0, 0}));
    // Type 1: the prompt box looks like text on the window.
    EXPECT_EQ(f->promptBox->Colour(), (Rgb{f->palette().color(QPalette::Window).red(),
                                       f->palette().color(QPalette::Window).green(),
                                       f->palette().color(QPalette::Window).blue()}));

    Label* mark = f->resultLabel;
    EXPECT_EQ(mark->FontColour(), (Rgb{255, 0, 128}));
    EXPECT_EQ(mark->FontSize(), 18);
    EXPECT_EQ(mark->Caption(), "");
    EXPECT_FALSE(mark->Visible());
    // The result mark shares BACK's top and is three quarters of its height.
    EXPECT_EQ(mark->Top(), f->backButton->Top());
    EXPECT_EQ(mark->Height(), Round(f->backButton->Height() * 0.75));

    Button* redo = f->redoButton;
    EXPECT_FALSE(redo->Visible());
    EXPECT_EQ(redo->font().pixelSize(), mark->font().pixelSize());
    EXPECT_EQ(redo->Width(), Round(OpenedExercise::Measured(redo->font(), redo->Caption()) * 1.2));
    EXPECT_EQ(redo->Left(), Round((WindowWidth - redo->Width()) / 2.0));
    // The redo button starts half the mark's height below the mark's top, centred across the
    // window.
    EXPECT_EQ(redo->Top(), mark->Top() + Round(mark->Height() * 0.5));
}

TEST(LoaderWindow, TypeSevenListStandsOnTheRightWithTheListLines) {
    OpenedExercise f(3);
    ASSERT_TRUE(f.opened);
    Memo* memo = f->memo;
    EXPECT_TRUE(memo->Visible());
    // Left = Round(768 - 25.6) = Round(742.4) = 742; top and height are Round(233.33) = 233, width
    // 256.
    EXPECT_EQ(memo->Left(), Round(WindowWidth / 4.0 * 3 - WindowWidth / 40.0));
    EXPECT_EQ(memo->Top(), Round(WindowHeight / 3.0));
    EXPECT_EQ(memo->Width(), Round(WindowWidth / 4.0));
    EXPECT_EQ(memo->Height(), Round(WindowHeight / 3.0));
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"a lot of", "at home"}));
    EXPECT_EQ(f->St().SubCount, 1); // the strike number
    EXPECT_EQ(f->St().ItemCount, 2);
}

// The items are read from the line after the example, the one the screen set-up stopped at.
TEST(LoaderWindow, ItemsAreReadFromWhereTheScreenSetUpStopped) {
    OpenedExercise f(4);
    ASSERT_TRUE(f.opened);
    ASSERT_EQ(f->St().ItemCount, 3);
    EXPECT_EQ(f->St().ItemPrompt[1], "Ann plays the piano.");
    EXPECT_EQ(f->St().ItemPrompt[2], "They live in Rome.");
    // The stars around a stored answer are kept as they stand in the course file.
    EXPECT_EQ(f->St().ItemAnswer[3], "*How old is she?*");
    EXPECT_EQ(f->St().CurrentItem, 1);
    EXPECT_EQ(f->St().MistakeCount, 0);
    // The number of exercises in block 1 as the fixture gives it.
    EXPECT_EQ(f->St().BlockExerciseCount, 8);
}

TEST(LoaderWindow, TypeFourReadsEachFieldAnswerLine) {
    OpenedExercise f(2);
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(f->St().SubCount, 3);
    ASSERT_EQ(f->St().ItemCount, 2);
    EXPECT_EQ(f->St().ItemPrompt[1], "How old is Tom?");
    // The answers of one item's fields are held as one string, each answer between stars and the
    // answers divided and enclosed by ^.
    EXPECT_EQ(f->St().ItemSubAnswers[1], "^*Tom is ten years old.*^*Ten.*^");
    EXPECT_EQ(f->St().ItemSubAnswers[2], "^*She is at home.*^*At home.*^");
}

TEST(LoaderWindow, SynonymButtonsStackAboveBack) {
    OpenedExercise f(5);
    ASSERT_TRUE(f.opened);
    Button* check = f->checkButton;
    Button* hint = f->hintButton;
    EXPECT_TRUE(check->Visible());
    EXPECT_TRUE(hint->Visible());
    EXPECT_EQ(check->Width(), Round(OpenedExercise::Measured(check->font(), "check") * 1.2));
    EXPECT_EQ(check->Height(), hint->Height());
    EXPECT_EQ(check->Left(), f->backButton->Left());
    // CHECK stands two of its own heights above BACK, HINT 3 px above CHECK, and the hidden wrong
    // label 3 px above HINT, all on BACK's left edge.
    EXPECT_EQ(check->Top(), f->backButton->Top() - 2 * check->Height());
    EXPECT_EQ(hint->Left(), f->backButton->Left());
    EXPECT_EQ(hint->Top(), check->Top() - hint->Height() - 3);
    EXPECT_FALSE(f->wrongLabel->Visible());
    EXPECT_EQ(f->wrongLabel->Left(), f->backButton->Left());
    EXPECT_EQ(f->wrongLabel->Top(), hint->Top() - f->wrongLabel->Height() - 3);
    EXPECT_FALSE(f->noteLabel->Visible());
    // After loading a synonym exercise no item is counted yet, while the current item is already
    // 1.
    EXPECT_EQ(f->St().ItemCount, 0);
    EXPECT_EQ(f->St().CurrentItem, 1);
    EXPECT_FALSE(f->St().HintUsed);
}

// Sections numbered from 2: the section numbered 1 is missing, so nothing could be shown (it
// used to open on the heading and BACK alone): the choice is refused, and BACK leaves.
TEST(LoaderWindow, SectionsNumberedWithAGapAreRefusedAndBackLeaves) {
    OpenedExercise f(8);
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(f->titleLabel->Caption(), "Sorry, You have chosen an invalid block:");
    // No sub-item is counted for the refused exercise.
    EXPECT_EQ(f->St().SubItemTotal, 0);
    // The refusal is shown on the window only; it records no error.
    EXPECT_TRUE(test::RecordedErrors().empty());
    // Clicking BACK on the refusal closes the window like on any exercise.
    QTest::mouseClick(f->backButton, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
}

} // namespace
} // namespace quental
