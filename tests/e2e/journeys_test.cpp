// SPDX-License-Identifier: GPL-3.0-or-later
// Learners' journeys through the whole program: the users dialog at start, the chooser, an
// exercise worked with real keys, clicks and drags, the results window, and the users file
// as it stands afterwards.
#include "program_driver.h"

namespace quental {
namespace {

using test::Answer;
using test::Click;
using test::ClickArrow;
using test::PressEnter;
using test::ProgramRun;
using test::Retype;

const Rgb Maroon{128, 0, 0};

TEST(Journey, ANewLearnerWorksATypeTwoExerciseGoesBackAndSeesTheReport) {
    // Each journey that works exercise items holds a PinnedRandom with an empty list for the whole
    // test; the invalid-exercise and missing-library journeys do without one.
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    // With only the course name given, no users fixture is supplied, so the dialog opens with no
    // learners, as userCount 0 confirms.
    run.Prepare("e2e_course.txt");
    run.Start([](UsersDialog& d) {
        EXPECT_EQ(d.userCount, 0);
        EXPECT_EQ(d.nameBox->Text(), NewUserPrompt);
        // Typing replaces the selected prompt.
        QTest::keyClicks(d.nameBox, "Kate");
        // Enter accepts the typed name: the title greets her, the name box hides and the start
        // button appears in its place.
        PressEnter(d.nameBox);
        EXPECT_EQ(d.titleLabel->Caption(), "GOOD DAY, Kate!");
        EXPECT_FALSE(d.nameBox->Visible());
        EXPECT_TRUE(d.startButton->Visible());
        Click(d.startButton);
    });
    EXPECT_EQ(run.Main().Program().UserName, "Kate");
    // A learner with no marks leaves only her header line in the users file, the name between "**"
    // and "*".
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Kate*"}));
    // The chooser: block 1, exercise 1, and no report for a learner without marks.
    ASSERT_TRUE(run.Main().blockBox->Visible());
    EXPECT_EQ(run.Main().blockBox->Value(), 1);
    EXPECT_EQ(run.Main().exerciseBox->Value(), 1);
    // Block 1 offers three exercises here and block 2 offers two, so the exercise box's maximum
    // follows the block chosen.
    EXPECT_EQ(run.Main().exerciseBox->MaxValue(), 3);
    EXPECT_EQ(run.ResultsText(), "");

    // Choose opens the chosen exercise and runs the lambda against its window; Back inside the
    // lambda returns control to the chooser.
    run.Choose([](ExerciseWindow& f) {
        ExerciseControls& c = test::Controls();
        EXPECT_EQ(f.St().ExerciseType, 2);
        EXPECT_TRUE(f.answerBox->Visible());
        // Item 1: wrong twice, then right; the record shows the answer in red.
        Answer(f, "goed");
        EXPECT_TRUE(f.wrongLabel->Visible());
        // A wrong answer turns the answer box red, and the record for item 1 keeps that colour
        // even after the right answer.
        EXPECT_EQ(f.answerBox->FontColour(), Red);
        Answer(f, "gone");
        EXPECT_TRUE(f.wrongLabel->Visible());
        Answer(f, "went");
        EXPECT_FALSE(f.wrongLabel->Visible());
        // Record labels are indexed from 1 by item number, so answerLabel[1] is the first item's
        // line.
        ASSERT_TRUE(c.answerLabel[1]);
        EXPECT_EQ(c.answerLabel[1]->Caption(), "went");
        EXPECT_EQ(c.answerLabel[1]->FontColour(), Red);
        // Item 2: the hint fills the box in the hint colour; Enter takes it.
        Click(f.hintButton);
        EXPECT_EQ(f.answerBox->Text(), "saw");
        EXPECT_EQ(f.answerBox->FontColour(), HintColour);
        PressEnter(f.answerBox);
        ASSERT_TRUE(c.answerLabel[2]);
        // An item taken from the hint is recorded in the hint colour, which keeps it apart from
        // items answered wrongly first (red) and first-try answers (WindowText).
        EXPECT_EQ(c.answerLabel[2]->FontColour(), HintColour);
        // The other eight right at the first try.
        for (const char* a : {"took", "came", "wrote", "spoke", "drank", "swam", "sang"}) {
            Answer(f, a);
        }
        // The result stays hidden until the tenth item is answered.
        EXPECT_FALSE(f.resultLabel->Visible());
        Answer(f, "RANG"); // case does not matter
        ASSERT_TRUE(c.answerLabel[10]);
        EXPECT_EQ(c.answerLabel[10]->FontColour(), WindowText);
        EXPECT_EQ(test::RecordLines(), 10);
        // Two of ten items counted: the grade for one mistake in five.
        EXPECT_TRUE(f.resultLabel->Visible());
        // This caption goes with the mark 4 that Back writes to the users file: 2 counted items in
        // 10 is one in five.
        EXPECT_EQ(f.resultLabel->Caption(), "WELL, WELL...");
        EXPECT_FALSE(f.answerBox->Visible());
        EXPECT_FALSE(f.hintButton->Visible());
        // Redo is hidden for this grade, unlike TERRIBLE, so Back is the only way on.
        EXPECT_FALSE(f.redoButton->Visible());
        ASSERT_TRUE(f.backButton->Visible());
        Click(f.backButton); // BACK
    });
    EXPECT_FALSE(run.Exercise().isVisible());
    EXPECT_TRUE(run.Main().isVisible());
    // Back appends a block line after her header, "BL1##ex1#4#": block 1, then exercise 1 with
    // mark 4.
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Kate*", "BL1##ex1#4#"}));

    // Block 2 holds no marks of hers: no report; back in block 1 the report shows the mark.
    ClickArrow(run.Main().blockBox, true);
    EXPECT_EQ(run.Main().blockBox->Value(), 2);
    EXPECT_EQ(run.Main().chosen.CurrentBlock, 2);
    EXPECT_EQ(run.Main().exerciseBox->MaxValue(), 2);
    EXPECT_EQ(run.ResultsText(), "");
    ClickArrow(run.Main().blockBox, false);
    EXPECT_EQ(run.Main().blockBox->Value(), 1);
    // The report is a header naming the block, then one line per marked exercise in the form
    // "exercise N: mark".
    EXPECT_EQ(run.ResultsText(), "YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4");
    // No error was recorded at any point in the journey.
    EXPECT_TRUE(test::RecordedErrors().empty());
}

TEST(Journey, AReturningLearnerCompletesABlockAndEarnsTheRiddle) {
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    // The second argument true keeps the library file in place (the last journey passes false),
    // and the third supplies two learners with marks.
    run.Prepare("e2e_course.txt", true, test::Fixture("e2e_users.txt"));
    run.Start([](UsersDialog& d) {
        // ASSERT rather than EXPECT, since both panels are read by index 1 and 2 just below.
        ASSERT_EQ(d.userCount, 2);
        EXPECT_EQ(d.userPanels[1]->Caption(), "Ann");
        EXPECT_EQ(d.userPanels[2]->Caption(), "Bob");
        Click(ProgramRun::RowButton(d, "Ann", true));
        EXPECT_EQ(d.titleLabel->Caption(), "GOOD DAY, Ann!");
        Click(d.startButton);
    });
    EXPECT_EQ(run.Main().Program().UserName, "Ann");
    // LastMark is the last mark in her section, the 4 for exercise 2.
    EXPECT_EQ(run.Main().Program().LastMark, "4");
    // Her section has moved to the end of the file.
    EXPECT_EQ(run.UsersLines(),
              (std::vector<std::string>{"**Bob*", "BL1##ex1#3#", "**Ann*", "BL1##ex1#5#ex2#4#"}));
    EXPECT_EQ(run.ResultsText(),
              "YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 5\nexercise 2: 4");

    // Two steps up from exercise 1 reach exercise 3, the one she has not yet marked.
    ClickArrow(run.Main().exerciseBox, true);
    ClickArrow(run.Main().exerciseBox, true);
    EXPECT_EQ(run.Main().exerciseBox->Value(), 3);
    run.Choose([&run](ExerciseWindow& f) {
        // CHOSEN closed the report.
        EXPECT_EQ(run.ShownResults(), nullptr);
        EXPECT_EQ(f.St().CurrentExercise, 3);
        Answer(f, "am");
        Answer(f, "are");
        EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
        EXPECT_TRUE(f.backButton->Visible());
        Click(f.backButton);
    });
    // Marks 5, 4 and 5: the block mark 5 earns the riddle with its answer.
    EXPECT_EQ(run.ResultsText(), "CLEVER QUESTION:............\n"
                                         "You see it about in field\n"
                                         "   and town,\n"
                                         "It doesn\x92t get up,\n"
                                         "But often  falls down.\n"
                                         "\n\n\n"
                                         "---------------------------------------\n"
                                         "SILLY ANSWER: RAIN\n"
                                         "---------------------------------------");
    // The finished block's line is rewritten as "bl1##^5^", lower-case with the block mark alone,
    // and Bob's section is left as it was.
    EXPECT_EQ(run.UsersLines(),
              (std::vector<std::string>{"**Bob*", "BL1##ex1#3#", "**Ann*", "bl1##^5^"}));
    // A completed block reports nothing any more.
    ClickArrow(run.Main().blockBox, true);
    ClickArrow(run.Main().blockBox, false);
    EXPECT_EQ(run.ResultsText(), "");
    EXPECT_TRUE(test::RecordedErrors().empty());
}

TEST(Journey, AWordOrderExerciseIsSolvedByDraggingTheWords) {
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    run.Prepare("e2e_course.txt");
    // NewLearner stands in for the typing, Enter and Start steps of the first journey.
    run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Tom"); });
    // One step up selects exercise 2 of block 1, the word-order exercise.
    ClickArrow(run.Main().exerciseBox, true);
    run.Choose([](ExerciseWindow& f) {
        ASSERT_EQ(f.St().ExerciseType, 5);
        Panel* go = test::PanelCaptioned("Go");
        Panel* home = test::PanelCaptioned("home");
        Panel* now = test::PanelCaptioned("now");
        ASSERT_TRUE(go && home && now);
        ASSERT_TRUE(f.nest->Visible());
        ASSERT_TRUE(f.checkButton->Visible());
        // Drop points a quarter of the nest apart keep the words in order; with a nest 400 wide
        // the step is 100, and the panels land at x 10, 110 and 210.
        const int step = f.nest->Width() / 4;
        // First in a wrong order: "home Go now."
        test::DragPanel(home, f.nest, {10, 5});
        test::DragPanel(go, f.nest, {10 + step, 5});
        test::DragPanel(now, f.nest, {10 + 2 * step, 5});
        // A dropped panel keeps the offset it was dropped at, measured from the nest's left edge.
        EXPECT_EQ(home->Left(), f.nest->Left() + 10);
        Click(f.checkButton);
        EXPECT_TRUE(f.wrongLabel->Visible());
        EXPECT_FALSE(f.resultLabel->Visible());
        // "Go" and "home" change places.
        test::DragPanel(go, f.nest, {5, 5});
        test::DragPanel(home, f.nest, {10 + step, 5});
        Click(f.checkButton);
        EXPECT_FALSE(f.wrongLabel->Visible());
        EXPECT_EQ(test::PanelCaptioned("Go"), nullptr); // the panels are gone
        ASSERT_TRUE(test::Controls().answerLabel[1]);
        EXPECT_EQ(test::Controls().answerLabel[1]->Caption(), "Go home now.");
        // Unlike the answer-box item of the first journey, the earlier wrong check leaves this
        // record in the plain colour, and the mark written below is 5.
        EXPECT_EQ(test::Controls().answerLabel[1]->FontColour(), WindowText);
        EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
        Click(f.backButton);
    });
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Tom*", "BL1##ex2#5#"}));
}

// Empties the memo and types Lines into it, Enter between them.
void TypeMemo(ExerciseWindow& f, const std::vector<std::string>& lines) {
    // Select-all and Delete clear earlier text, so a second call replaces the memo rather than
    // appending to it.
    QTest::keyClick(f.memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.memo, Qt::Key_Delete);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Return goes only between lines, so the last line has no line break after it.
        if (i > 0) {
            QTest::keyClick(f.memo, Qt::Key_Return);
        }
        QTest::keyClicks(f.memo, QString::fromStdString(lines[i]));
    }
}

TEST(Journey, ARewritingExerciseTakesALineBrokenMidSentence) {
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    run.Prepare("e2e_course.txt");
    run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Lea"); });
    // Two steps up reach block 3, whose first exercise is the rewriting one.
    ClickArrow(run.Main().blockBox, true);
    ClickArrow(run.Main().blockBox, true);
    EXPECT_EQ(run.Main().blockBox->Value(), 3);
    run.Choose([](ExerciseWindow& f) {
        ASSERT_EQ(f.St().ExerciseType, 6);
        ASSERT_TRUE(f.memo->Visible());
        // A word too many: wrong, the memo turns red.
        TypeMemo(f, {"She is here.", "He is there too."});
        Click(f.checkButton);
        EXPECT_TRUE(f.wrongLabel->Visible());
        EXPECT_EQ(f.memo->FontColour(), Red);
        EXPECT_TRUE(f.memo->Visible());
        // The same sentences with the line broken in the middle of the first one.
        TypeMemo(f, {"She is", "here. He is there."});
        // Two lines are shown, so the break typed in the middle of the first sentence is really
        // there when the check runs.
        EXPECT_EQ(f.memo->ShownLines().size(), 2u);
        Click(f.checkButton);
        EXPECT_FALSE(f.wrongLabel->Visible());
        EXPECT_FALSE(f.memo->Visible());
        EXPECT_EQ(test::RecordLines(), 2);
        ASSERT_TRUE(test::Controls().answerLabel[1]);
        // A rewriting item solved is recorded in green, where the word-order journey recorded
        // WindowText.
        EXPECT_EQ(test::Controls().answerLabel[1]->FontColour(), Green);
        EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
        ASSERT_TRUE(f.backButton->Visible());
        Click(f.backButton);
    });
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Lea*", "BL3##ex1#5#"}));
    EXPECT_TRUE(test::RecordedErrors().empty());
}

// Pairs are made by dropping the right-hand word of each pair at centre+100 and its partner at
// centre-200 on the same row.
TEST(Journey, SynonymsArePairedByDraggingTheWordsOntoRows) {
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    run.Prepare("e2e_course.txt");
    run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Sam"); });
    ClickArrow(run.Main().blockBox, true);
    ClickArrow(run.Main().blockBox, true);
    // Block 3, exercise 2 is the synonym exercise.
    ClickArrow(run.Main().exerciseBox, true);
    run.Choose([](ExerciseWindow& f) {
        ASSERT_EQ(f.St().ExerciseType, 8);
        Panel* big = test::PanelCaptioned("big");
        Panel* small = test::PanelCaptioned("small");
        Panel* large = test::PanelCaptioned("large");
        Panel* little = test::PanelCaptioned("little");
        ASSERT_TRUE(big && small && large && little);
        const int centre = f.W() / 2;
        // The pair rows stand below the words.
        const int row1 = f.St().SynonymRows.Top(1);
        // Rows 1 and 4 take the two pairs; row 6 is used below only as a parking place.
        const int row2 = f.St().SynonymRows.Top(4);
        ASSERT_GT(row1, big->Bottom());
        // Crossed pairs first (a check now would count a mistake).
        test::DragPanel(big, f.Client(), {centre + 100, row1 + 3});
        test::DragPanel(little, f.Client(), {centre - 200, row1 + 3});
        test::DragPanel(small, f.Client(), {centre + 100, row2 + 3});
        test::DragPanel(large, f.Client(), {centre - 200, row2 + 3});
        // Panels dropped on the same row share its top, whatever order they are dropped in.
        EXPECT_EQ(big->Top(), little->Top());
        // The partners change rows.
        test::DragPanel(little, f.Client(), {centre - 200, f.St().SynonymRows.Top(6) + 3});
        test::DragPanel(large, f.Client(), {centre - 200, row1 + 3});
        test::DragPanel(little, f.Client(), {centre - 200, row2 + 3});
        EXPECT_EQ(big->Top(), large->Top());
        EXPECT_EQ(small->Top(), little->Top());
        // The left-hand partner ends up fully left of its pair, with no overlap.
        EXPECT_LT(large->Right(), big->Left());
        Click(f.checkButton);
        EXPECT_FALSE(f.wrongLabel->Visible());
        EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
        EXPECT_FALSE(f.redoButton->Visible());
        ASSERT_TRUE(f.backButton->Visible());
        Click(f.backButton);
    });
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Sam*", "BL3##ex2#5#"}));
    EXPECT_TRUE(test::RecordedErrors().empty());
}

TEST(Journey, TerribleForcesARedoFromTheFirstItem) {
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    run.Prepare("e2e_course.txt");
    run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Max"); });
    // Two steps up reach exercise 3 of block 1, the two-item exercise the returning learner also
    // worked.
    ClickArrow(run.Main().exerciseBox, true);
    ClickArrow(run.Main().exerciseBox, true);
    std::vector<std::string> afterTerrible;
    run.Choose([&](ExerciseWindow& f) {
        EXPECT_EQ(f.promptBox->Text(), "I ___ a student.");
        // Both items taken from the hint: both count.
        for (int i = 0; i < 2; ++i) {
            Click(f.hintButton);
            PressEnter(f.answerBox);
        }
        EXPECT_EQ(f.resultLabel->Caption(), "TERRIBLE !");
        EXPECT_TRUE(f.redoButton->Visible());
        EXPECT_EQ(f.redoButton->Caption(), "YOU MUST REDO THIS EXERCISE");
        // With Back hidden, redoing is the only way on from this grade.
        EXPECT_FALSE(f.backButton->Visible());
        // The users file is read before the redo, when it already holds mark 1 for the failed
        // attempt.
        afterTerrible = ReadAllLines(run.Main().Program().UsersFile(), false);
        Click(f.redoButton);
        // Later checks must wait until the window has finished opening again, or they would see
        // the old screen.
        ASSERT_TRUE(test::WaitFor([&f] { return !f.Opening(); })); // the course is read again
        // Item 1 again, on a clean screen.
        EXPECT_EQ(f.St().CurrentItem, 1);
        EXPECT_EQ(test::RecordLines(), 0);
        EXPECT_TRUE(f.answerBox->Visible());
        EXPECT_EQ(f.promptBox->Text(), "I ___ a student.");
        Answer(f, "am");
        Answer(f, "are");
        EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
        EXPECT_FALSE(f.redoButton->Visible());
        ASSERT_TRUE(f.backButton->Visible());
        Click(f.backButton);
    });
    EXPECT_EQ(afterTerrible, (std::vector<std::string>{"**Max*", "BL1##ex3#1#"}));
    // The redo's mark 5 replaces the 1 in the same block line instead of adding a second entry.
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Max*", "BL1##ex3#5#"}));
}

TEST(Journey, AnInvalidExerciseChosenFromTheSpinBoxesShowsTheMessageAndBackLeaves) {
    ProgramRun run;
    run.Prepare("e2e_course.txt");
    run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Ida"); });
    ClickArrow(run.Main().blockBox, true);
    ClickArrow(run.Main().exerciseBox, true);
    // Block 2 admits a second exercise in the spin box, yet the course has no valid exercise
    // there.
    EXPECT_EQ(run.Main().exerciseBox->Value(), 2);
    run.Choose([](ExerciseWindow& f) {
        EXPECT_TRUE(f.titleLabel->Visible());
        EXPECT_EQ(f.titleLabel->Caption(), "Sorry, You have chosen an invalid block:");
        // The invalid-block title and the line naming the exercise and block are both drawn in
        // maroon.
        EXPECT_EQ(f.titleLabel->FontColour(), Maroon);
        EXPECT_EQ(f.exampleLabel->Caption(), "exercise # 2 in block # 2");
        EXPECT_EQ(f.exampleLabel->FontColour(), Maroon);
        EXPECT_FALSE(f.hintButton->Visible());
        EXPECT_FALSE(f.answerBox->Visible());
        ASSERT_TRUE(f.backButton->Visible());
        Click(f.backButton);
    });
    EXPECT_TRUE(run.Main().isVisible());
    // Nothing was recorded, and the chooser goes on.
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Ida*"}));
    ClickArrow(run.Main().exerciseBox, false);
    // After Back the chooser still answers the spin boxes, and stepping down sets the current
    // exercise to 1.
    EXPECT_EQ(run.Main().chosen.CurrentExercise, 1);
    EXPECT_TRUE(test::RecordedErrors().empty());
}

TEST(Journey, StartingWithoutTheLibraryFileShowsTheEmergencyPanelAndExitCloses) {
    ProgramRun run;
    // false leaves the library file out, so the main window opens its emergency panel instead of
    // the chooser.
    run.Prepare("e2e_course.txt", false);
    run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Eve"); });
    MainWindow& m = run.Main();
    EXPECT_TRUE(m.emergencyPanel->Visible());
    EXPECT_EQ(m.missingTitleLabel->Caption(), "CAN'T FIND A FILE:");
    // The panel names the missing file.
    EXPECT_EQ(m.missingFilesLabel->Caption(), "bivbx11.dll");
    EXPECT_EQ(m.pressExitLabel->Caption(), "press EXIT");
    EXPECT_FALSE(m.blockBox->Visible());
    EXPECT_FALSE(m.exerciseBox->Visible());
    EXPECT_EQ(run.ResultsText(), "");
    // The learner's header is written before the missing file is found, so Eve still appears in
    // the users file.
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Eve*"}));
    ASSERT_TRUE(m.exitButton->Visible());
    EXPECT_EQ(m.exitButton->Caption(), "EXIT");
    // EXIT closes the main window.
    Click(m.exitButton);
    EXPECT_FALSE(m.isVisible());
}

} // namespace
} // namespace quental
