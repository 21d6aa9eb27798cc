// "BLOCK RESULTS": the 80 x 25 text grid and the previous marks written into the real window.
#include "app/program_state.h"
#include "results/results_window.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "window_driver.h"

#include <gtest/gtest.h>

namespace quental {
namespace {

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back("line " + IntToStr(i));
    }
    return lines;
}

std::vector<std::string> GridText(const TextGrid& grid) {
    return {grid.Lines().begin(), grid.Lines().end()};
}

TEST(TextGrid, ScrollsUpByOneLineWhenALineIsEndedOnTheLastRow) {
    struct Case {
        int written;
        int firstShown; // number of the line on the top row
        int cursorRow;
    };
    // 24 lines leave the cursor on the 25th row; ending the 25th line there loses the top line.
    for (const Case c : {Case{1, 1, 1}, {24, 1, 24}, {25, 2, 24}, {26, 3, 24}, {60, 37, 24}}) {
        SCOPED_TRACE(c.written);
        TextGrid grid;
        for (const auto& line : Numbered(c.written)) {
            grid.WriteLine(line);
        }
        const std::vector<std::string> shown = GridText(grid);
        ASSERT_EQ(shown.size(), 25u);
        EXPECT_EQ(shown[0], "line " + IntToStr(c.firstShown));
        EXPECT_EQ(shown[static_cast<std::size_t>(c.cursorRow - 1)], "line " + IntToStr(c.written));
        EXPECT_EQ(shown[static_cast<std::size_t>(c.cursorRow)], "");
        EXPECT_EQ(grid.CursorRow(), c.cursorRow);
    }
}

TEST(TextGrid, WrapsALongLineAtEightyColumns) {
    TextGrid grid;
    const std::string longLine = std::string(80, 'a') + "bcdef";
    grid.WriteLine(longLine);
    grid.WriteLine("next");
    EXPECT_EQ(grid.Lines()[0], std::string(80, 'a'));
    EXPECT_EQ(grid.Lines()[1], "bcdef");
    EXPECT_EQ(grid.Lines()[2], "next");
    EXPECT_EQ(grid.CursorRow(), 3);
}

class ResultsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_.DataDir = dir_.Path();
        program_.UserName = "Ann";
    }
    void Users(const std::vector<std::string>& lines) const { dir_.Write("qu_users.txt", lines); }
    std::string Shown() const {
        return results_.Window() != nullptr ? results_.Window()->ShownText() : "(no window)";
    }

    test::TempDir dir_;
    ProgramState program_;
    BlockResults results_;
};

TEST_F(ResultsWindowTest, TheReportListsTheMarksInExerciseOrder) {
    results_.SetPlace(100, 120, 500, 300);
    Users({"**Bob*", "BL2##ex2#1#", "**Ann*", "BL1##ex1#1#", "BL2##ex3#4#ex1#5#"});
    results_.WriteMarksReport(program_, 2);
    ResultsWindowT* w = results_.Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle(), "BLOCK RESULTS");
    EXPECT_EQ(w->size(), QSize(500, 300));
    EXPECT_EQ(Shown(), "YOUR PREVIOUS MARKS (Block 2)\nexercise 1: 5\nexercise 3: 4");

    // Closed, the window is gone; the next line opens it anew, empty.
    results_.Close();
    EXPECT_EQ(results_.Window(), nullptr);
    results_.WriteLine("fresh");
    EXPECT_EQ(Shown(), "fresh");
}

TEST_F(ResultsWindowTest, NothingIsShownWithoutAReport) {
    struct Case {
        std::string what;
        std::string userName;
        std::vector<std::string> users;
    };
    const Case cases[] = {
        {"completed block", "Ann", {"**Ann*", "bl2##^4^"}},
        {"no block line", "Ann", {"**Ann*", "BL1##ex1#5#", "BL22##ex1#5#"}},
        {"nobody chosen", "", {"**Ann*", "BL2##ex1#5#"}},
        {"user not in the file", "Anna", {"**Ann*", "BL2##ex1#5#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program_.UserName = c.userName;
        Users(c.users);
        results_.WriteMarksReport(program_, 2);
        EXPECT_EQ(results_.Window(), nullptr);
        EXPECT_EQ(program_.UserName, c.userName);
    }
}

TEST_F(ResultsWindowTest, ExercisesAboveFiftyAreNotReported) {
    Users({"**Ann*", "BL2##ex51#3#ex50#2#ex127#1#"});
    results_.WriteMarksReport(program_, 2);
    EXPECT_EQ(Shown(), "YOUR PREVIOUS MARKS (Block 2)\nexercise 50: 2");
}

TEST_F(ResultsWindowTest, TwentyFiveMarksScrollTheHeadingOut) {
    std::string line = "BL3##";
    for (int i = 1; i <= 25; ++i) {
        line += "ex" + IntToStr(i) + "#" + IntToStr(i % 5 + 1) + "#";
    }
    Users({"**Ann*", line});
    results_.WriteMarksReport(program_, 3);
    ASSERT_NE(results_.Window(), nullptr);
    const std::vector<std::string> grid = GridText(results_.Window()->Grid());
    // 26 lines written: the heading and the line of exercise 1 are gone.
    EXPECT_EQ(grid.front(), "exercise 2: 3");
    EXPECT_EQ(grid[23], "exercise 25: 1");
    EXPECT_EQ(grid[24], "");
    EXPECT_EQ(Shown().find("YOUR PREVIOUS MARKS"), std::string::npos);
}

} // namespace
} // namespace quental
