// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise window's life: activation, the message for an invalid choice, BACK and every
// other way of closing, what closing frees, and the forced restart.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <fstream>
#include <sstream>

namespace quental {
namespace {

constexpr int W = 1024;
constexpr int H = 700;
constexpr Rgb Maroon{128, 0, 0};
const std::string NotActivated = "<not activated>";

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(QUENTAL_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An exercise window over a fixture course, 1024 x 700, without a main window.
class OpenedWindow {
  public:
    explicit OpenedWindow(const std::string& course, int baseFontSize = 16) {
        form = new ExerciseWindow(program_);
        UseCourse(course);
        program_.BaseFontSize = baseFontSize;
        test::RecordedErrors().clear();
        form->resize(W, H);
    }
    ~OpenedWindow() {
        if (form->isVisible()) {
            form->close();
        }
        delete form;
    }
    void UseCourse(const std::string& course) {
        dir_.WriteRaw("quental.txt", Fixture(course));
        program_.DataDir = dir_.Path();
        form->St().ExerciseFileName = dir_.Path() + "quental.txt";
    }
    // Shows the window for the exercise and waits until its activation has run.
    bool Open(int block, int exercise) {
        form->St().CurrentBlock = block;
        form->St().CurrentExercise = exercise;
        form->titleLabel->SetCaption(NotActivated);
        form->show();
        // The activation reads the course away from the window's thread: waited for too.
        return test::WaitFor([this] {
            return form->titleLabel->Caption() != NotActivated && !form->Opening();
        });
    }
    void Back() { QTest::mouseClick(form->backButton, Qt::LeftButton); }
    // Clicks the redo button and waits until the exercise has been read again.
    bool Redo() {
        QTest::mouseClick(form->redoButton, Qt::LeftButton);
        return test::WaitFor([this] { return !form->Opening(); });
    }
    bool Invalid() const {
        return form->titleLabel->Caption() == "Sorry, You have chosen an invalid block:";
    }
    // The labels standing on the window, designed ones included.
    int LabelCount() const {
        return static_cast<int>(form->Client()->findChildren<Label*>().size());
    }

    ProgramState program_; // what the window is given
    ExerciseWindow* form;

  private:
    test::TempDir dir_;
};

TEST(ExerciseWindow, InvalidChoiceShowsTwoMaroonLinesCentredAndBackCloses) {
    struct Case {
        int base;
        int size; // Round(1.5 x base), halves to even
    };
    for (const Case c : {Case{9, 14}, Case{12, 18}, Case{16, 24}}) {
        SCOPED_TRACE(c.base);
        OpenedWindow w("lifecycle_course.txt", c.base);
        ASSERT_TRUE(w.Open(2, 7));
        ExerciseWindow& f = *w.form;
        EXPECT_EQ(f.titleLabel->Caption(), "Sorry, You have chosen an invalid block:");
        EXPECT_EQ(f.exampleLabel->Caption(), "exercise # 7 in block # 2");
        for (Label* l : {f.titleLabel, f.exampleLabel}) {
            EXPECT_TRUE(l->Visible());
            EXPECT_FALSE(l->WordWrap());
            EXPECT_EQ(l->FontColour(), Maroon);
            EXPECT_EQ(l->FontSize(), c.size);
            EXPECT_EQ(l->Width(), l->TextWidth()); // one line, sized to its text
            EXPECT_EQ(l->Left(), Round((W - l->Width()) / 2.0));
        }
        EXPECT_EQ(f.titleLabel->Top(), Round(H / 3.0));
        EXPECT_EQ(f.exampleLabel->Top(), f.titleLabel->Top() + 2 * f.titleLabel->Height());
        // exampleLabel has lost its aqua background for good.
        EXPECT_FALSE(f.exampleLabel->autoFillBackground());
        // Nothing of an exercise is set up.
        EXPECT_FALSE(f.answerBox->Visible());
        EXPECT_FALSE(f.hintButton->Visible());
        EXPECT_FALSE(f.exampleCaption->Visible());
        EXPECT_TRUE(f.backButton->Visible());
        w.Back();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(test::RecordedErrors().empty());
    }
}

// Every rule of a valid exercise broken on its own, the limits of the tables exceeded by
// one, and the end of the file met too early: the message, never a crash, and BACK leaves.
TEST(ExerciseWindow, EveryBrokenRuleGivesTheInvalidChoiceMessage) {
    struct Case {
        std::string course;
        int exercise;
        std::string heading; // empty: refused
        std::string what;
    };
    const std::string file = "lifecycle_invalid.txt";
    const std::vector<Case> cases = {
        {file, 1, "", "no type tag"},
        {file, 2, "", "type tag written Type#"},
        {file, 3, "", "type 41"},
        {file, 4, "", "no ("},
        {file, 5, "", "no )"},
        {file, 6, "", "type 4 without a field tag"},
        {file, 7, "", "type 4 with seven fields"},
        {file, 8, "", "type 4 with one field"},
        {file, 9, "", "a blank line between title and first item"},
        {file, 10, "", "an example followed by no item"},
        {file, 11, "", "type 6 without its sub-exercise line"},
        {file, 12, "", "type 7 list line holding Block"},
        {file, 13, "", "a count below 0"},
        {file, 14, "", "22 items"},
        {file, 15, "", "11 sections"},
        {file, 16, "", "41 words in a type-5 answer"},
        {file, 17, "", "41 words on the two type-8 lines"},
        {file, 18, "A sound exercise", "a sound exercise"},
        {file, 19, "Twenty-one items", "21 items"},
        // A type tag beyond 8 names no screen: refused, no longer a heading with BACK alone.
        {file, 20, "", "type 12"},
        {file, 21, "", "no header"},
        {"lifecycle_header_last.txt", 1, "First", "the exercise before it"},
        {"lifecycle_header_last.txt", 2, "", "header on the last line"},
        {"lifecycle_header_next_to_last.txt", 2, "", "header on the next-to-last line"},
        {"lifecycle_example_last.txt", 1, "", "example on the last line"},
        {"lifecycle_subnumber_last.txt", 1, "", "sub-exercise line on the last line"},
        {"lifecycle_list_to_end.txt", 1, "", "type-7 list running to the end"},
        {"lifecycle_tags.txt", 1, "The chosen one", "block 1 behind block 11 and exercise 12"},
    };
    OpenedWindow w(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.course + ": " + c.what);
        w.UseCourse(c.course);
        ASSERT_TRUE(w.Open(1, c.exercise));
        if (c.heading.empty()) {
            EXPECT_TRUE(w.Invalid());
            EXPECT_EQ(w.form->exampleLabel->Caption(),
                      "exercise # " + IntToStr(c.exercise) + " in block # 1");
        } else {
            EXPECT_EQ(w.form->titleLabel->Caption(), c.heading);
        }
        EXPECT_TRUE(test::RecordedErrors().empty());
        ASSERT_TRUE(w.form->backButton->Visible());
        w.Back();
        EXPECT_FALSE(w.form->isVisible());
    }
}

TEST(ExerciseWindow, ACountThatIsNoNumberIsReportedAndBackStillLeaves) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 6));
    ASSERT_EQ(test::RecordedErrors().size(), 1u);
    EXPECT_EQ(test::RecordedErrors()[0], "'x' is not a valid integer value");
    EXPECT_FALSE(w.Invalid());
    EXPECT_EQ(w.form->titleLabel->Caption(), "");
    EXPECT_FALSE(w.form->answerBox->Visible());
    ASSERT_TRUE(w.form->backButton->Visible());
    w.Back();
    EXPECT_FALSE(w.form->isVisible());
}

TEST(ExerciseWindow, ActivationEmptiesTheMemoAndPlacesBack) {
    OpenedWindow w("lifecycle_course.txt");
    w.form->memo->AddLine("left from before");
    ASSERT_TRUE(w.Open(1, 7));
    EXPECT_EQ(w.form->memo->Text(), "");
    EXPECT_EQ(w.form->backButton->Width(), 128);
    EXPECT_EQ(w.form->backButton->Top(), 569);  // 700 / 8 x 6.5 = 568.75
    EXPECT_EQ(w.form->backButton->Left(), 832); // 1024 / 8 x 6.5
    EXPECT_EQ(w.form->St().WordPanelCount, 0);
}

// After an exercise that ended in a forced redo and was closed from the title bar (BACK
// hidden, the redo button shown) and had no example (exampleLabel hidden), an invalid choice still
// shows both lines, can be left by BACK, and offers no redo of the other exercise.
TEST(ExerciseWindow, InvalidChoiceAfterAForcedRedoCanBeLeftByBack) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 7));
    EXPECT_FALSE(w.form->exampleLabel->Visible());
    w.form->redoButton->SetVisible(true);
    w.form->backButton->SetVisible(false);
    w.form->close();
    ASSERT_FALSE(w.form->isVisible());

    ASSERT_TRUE(w.Open(2, 7));
    EXPECT_TRUE(w.Invalid());
    EXPECT_TRUE(w.form->exampleLabel->Visible());
    EXPECT_EQ(w.form->exampleLabel->Caption(), "exercise # 7 in block # 2");
    EXPECT_FALSE(w.form->redoButton->Visible());
    ASSERT_TRUE(w.form->backButton->Visible());
    w.Back();
    EXPECT_FALSE(w.form->isVisible());
}

TEST(ExerciseWindow, TypeFourFieldsAreMadeKeptByARedoAndFreedOnClose) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 2));
    QPointer<LineEdit> f2 = test::Child<LineEdit>(w.form, "fieldBox2");
    QPointer<LineEdit> f3 = test::Child<LineEdit>(w.form, "fieldBox3");
    ASSERT_TRUE(f2);
    ASSERT_TRUE(f3);
    EXPECT_EQ(test::Child<LineEdit>(w.form, "fieldBox4"), nullptr);
    EXPECT_EQ(f2->parentWidget(), w.form->Client());
    EXPECT_TRUE(f2->Visible());
    EXPECT_TRUE(f3->Visible());
    EXPECT_EQ(w.form->Controls().fieldBox[2], f2.data());
    EXPECT_EQ(w.form->Controls().fieldBox[3], f3.data());

    // The redo button, as the marking shows it after a failed attempt.
    w.form->redoButton->SetVisible(true);
    ASSERT_TRUE(w.Redo());
    EXPECT_EQ(test::Child<LineEdit>(w.form, "fieldBox2"), f2.data());
    EXPECT_EQ(test::Child<LineEdit>(w.form, "fieldBox3"), f3.data());
    EXPECT_TRUE(f2->Visible());
    EXPECT_EQ(w.form->St().ItemCount, 2);

    w.Back();
    EXPECT_TRUE(f2.isNull());
    EXPECT_TRUE(f3.isNull());
    for (int i = MinSubField; i <= MaxSubField; ++i) {
        EXPECT_TRUE(w.form->Controls().fieldBox[i].isNull()) << i;
    }
    // Opening it again makes them anew.
    ASSERT_TRUE(w.Open(1, 2));
    EXPECT_NE(test::Child<LineEdit>(w.form, "fieldBox3"), nullptr);
}

TEST(ExerciseWindow, ClosingBeforeAnyAnswerFreesNoLabel) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 7));
    ASSERT_EQ(w.form->St().CurrentItem, 1);
    const int before = w.LabelCount();
    w.Back();
    EXPECT_EQ(w.LabelCount(), before);
    for (Label* l :
         {w.form->titleLabel, w.form->exampleLabel, w.form->exampleCaption, w.form->arrowLabel,
          w.form->wrongLabel, w.form->resultLabel, w.form->noteLabel}) {
        EXPECT_EQ(test::Child<Label>(w.form, l->Name()), l);
    }
}

// The record line of each answered item is a number, prompt and answer label (and a tail for
// types 3, 6, 7) in the slots of the item. Closing frees exactly those and empties the slots.
TEST(ExerciseWindow, ClosingMidExerciseFreesTheRecordLabelsMadeSoFar) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 7));
    const int designed = w.LabelCount();
    std::vector<QPointer<Label>> made;
    ExerciseControls& c = w.form->Controls();
    for (int i = 1; i <= 1; ++i) { // the first of two items answered
        for (auto* table : {&c.numberLabel, &c.promptLabel, &c.answerLabel}) {
            auto* l = new Label(w.form->Client(), "Record" + IntToStr(i));
            (*table)[i] = l;
            made.emplace_back(l);
        }
    }
    w.form->St().CurrentItem = 2;
    w.Back();
    for (const auto& l : made) {
        EXPECT_TRUE(l.isNull());
    }
    EXPECT_EQ(w.LabelCount(), designed);
    for (int i = 1; i <= MaxItems; ++i) {
        EXPECT_TRUE(c.numberLabel[i].isNull() && c.promptLabel[i].isNull() &&
                    c.answerLabel[i].isNull() && c.tailLabel[i].isNull())
            << i;
    }
}

// The panels standing on the window whose names begin with Prefix.
int PanelsNamed(ExerciseWindow* form, const std::string& prefix) {
    int n = 0;
    for (const Panel* p : form->Client()->findChildren<Panel*>()) {
        n += p->Name().rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

TEST(ExerciseWindow, ClosingASynonymExerciseFreesBothRowsOfPanels) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 5));
    ASSERT_EQ(w.form->St().WordPanelCount, 3);
    EXPECT_EQ(PanelsNamed(w.form, "wordPanel"), 3);
    EXPECT_EQ(PanelsNamed(w.form, "partnerPanel"), 3);

    // A redo builds them again, the old ones gone.
    w.form->redoButton->SetVisible(true);
    ASSERT_TRUE(w.Redo());
    EXPECT_EQ(w.form->St().WordPanelCount, 3);
    EXPECT_EQ(PanelsNamed(w.form, "wordPanel"), 3);
    EXPECT_EQ(PanelsNamed(w.form, "partnerPanel"), 3);

    w.Back();
    EXPECT_EQ(PanelsNamed(w.form, "wordPanel"), 0);
    EXPECT_EQ(PanelsNamed(w.form, "partnerPanel"), 0);
    for (int i = 1; i <= MaxWordPanels; ++i) {
        EXPECT_TRUE(w.form->Controls().wordPanel[i].isNull()) << i;
    }
    EXPECT_TRUE(w.form->nest->isHidden());
}

// The exercise is read away from the window's thread, under a busy cursor. BACK meanwhile
// closes the window and drops the reading: nothing of it comes onto the closed window, and
// the next opening shows its own exercise.
TEST(ExerciseWindow, BackWhileTheExerciseIsReadDropsTheReading) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 1));
    ASSERT_TRUE(w.form->answerBox->Visible());
    w.form->redoButton->SetVisible(true);
    QTest::mouseClick(w.form->redoButton, Qt::LeftButton);
    ASSERT_TRUE(w.form->Opening());
    EXPECT_EQ(w.form->cursor().shape(), Qt::BusyCursor);
    w.Back();
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_FALSE(w.form->Opening());
    EXPECT_EQ(w.form->cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(test::WaitFor([&w] { return w.form->ReadingsEnded(); }));
    QCoreApplication::processEvents(); // a result the reading left is handed over now, or never
    EXPECT_FALSE(w.form->answerBox->Visible());
    EXPECT_EQ(w.form->titleLabel->Caption(), "");
    EXPECT_TRUE(test::RecordedErrors().empty());

    ASSERT_TRUE(w.Open(1, 3));
    EXPECT_EQ(w.form->titleLabel->Caption(), "Use a phrase from the list.");
    EXPECT_EQ(w.form->cursor().shape(), Qt::ArrowCursor);
}

TEST(ExerciseWindow, EscapeClosesLikeBack) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 2));
    QPointer<LineEdit> field = test::Child<LineEdit>(w.form, "fieldBox2");
    ASSERT_TRUE(field);
    QTest::keyClick(w.form, Qt::Key_Escape);
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_TRUE(field.isNull());
    EXPECT_FALSE(w.form->answerBox->Visible());
}

TEST(ExerciseWindow, TypeSevenRedoFillsTheListAgain) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 3));
    const std::vector<std::string> list = {"a lot of", "at home"};
    EXPECT_EQ(w.form->memo->Lines(), list);
    EXPECT_TRUE(w.form->memo->Visible());
    w.form->memo->DeleteLine(0); // struck during the attempt
    w.form->redoButton->SetVisible(true);
    ASSERT_TRUE(w.Redo());
    EXPECT_EQ(w.form->memo->Lines(), list);
    EXPECT_EQ(w.form->titleLabel->Caption(), "Use a phrase from the list.");
    EXPECT_FALSE(w.form->redoButton->Visible());
    EXPECT_EQ(w.form->St().ItemCount, 2);
}

TEST(ExerciseWindow, RedoOfATypeOneExerciseStartsAgainAtItsFirstItem) {
    OpenedWindow w("lifecycle_course.txt");
    ASSERT_TRUE(w.Open(1, 1));
    w.form->St().CurrentItem = 3;
    w.form->St().MistakeCount = 2;
    auto* l = new Label(w.form->Client(), "Record1");
    w.form->Controls().numberLabel[1] = l;
    QPointer<Label> record(l);
    w.form->redoButton->SetVisible(true);
    w.form->backButton->SetVisible(false);
    ASSERT_TRUE(w.Redo());
    EXPECT_TRUE(record.isNull());
    EXPECT_EQ(w.form->St().CurrentItem, 1);
    EXPECT_EQ(w.form->St().MistakeCount, 0);
    EXPECT_EQ(w.form->St().ItemCount, 2);
    EXPECT_EQ(w.form->titleLabel->Caption(), "Put the sentences into the past tense.");
    EXPECT_TRUE(w.form->exampleCaption->Visible());
    EXPECT_TRUE(w.form->backButton->Visible());
}

TEST(ExerciseWindow, ACountBeyondTheFormatGivesTheInvalidChoiceMessage) {
    // The marking would otherwise loop over every count up to 2^31 - 1.
    OpenedWindow w("lifecycle_huge_count.txt");
    ASSERT_TRUE(w.Open(1, 1));
    EXPECT_TRUE(w.Invalid());
    EXPECT_FALSE(w.form->answerBox->Visible());
    w.Back();
    ASSERT_TRUE(w.Open(1, 2));
    EXPECT_FALSE(w.Invalid());
    EXPECT_TRUE(test::RecordedErrors().empty());
}

} // namespace
} // namespace quental
