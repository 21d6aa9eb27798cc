// SPDX-License-Identifier: GPL-3.0-or-later
// "BLOCK RESULTS": the 80 x 25 text grid and the previous marks written into the real window.
#include "app/program_state.h"
#include "layout/results_place.h"
#include "platform/controls.h"
#include "results/results_window.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "window_driver.h"

#include <QGuiApplication>
#include <QWindow>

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
    ResultsWindow* w = results_.Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle(), "BLOCK RESULTS");
    // The whole grid is shown.
    EXPECT_EQ(w->size(), ResultsWindow::GridSize(w->GridFontPixels()));
    EXPECT_EQ(Shown(), "YOUR PREVIOUS MARKS (Block 2)\nexercise 1: 5\nexercise 3: 4");

    // Closed, the window goes from the screen; the next line shows it again, empty.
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

namespace quental {
namespace {

// A fixed-pitch font as the window measures it: an advance of 0.6 and a line of 1.15 of its
// pixel size, rounded, and the 4 pixels of the grid's margins.
TextSize MonospaceGrid(int pixels) {
    return {static_cast<int>(pixels * 0.6 + 0.5) * TextGrid::Columns + 4,
            static_cast<int>(pixels * 1.15 + 0.5) * TextGrid::Rows + 4};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

TEST(ResultsPlace, TheWholeGridAtTheLargestFontThatKeepsTheButtonClear) {
    struct Case {
        int width, height;
        int wantedPixels;   // the font size of the program's text on that screen
        Rect button;        // the button the learner presses next
        int expectedPixels; // the font the window gets
    };
    // BACK (and the redo button) where the exercise window puts them on these screens.
    for (const Case c : {Case{800, 600, 16, {650, 487, 100, 35}, 15},
                         {1366, 768, 27, {1110, 624, 171, 65}, 22},
                         {1920, 1080, 27, {1560, 877, 240, 65}, 27},
                         {1920, 1080, 27, {399, 668, 1300, 41}, 22}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ResultsPlaceInput in;
        in.available = {0, 0, c.width, c.height};
        in.preferred = {c.width / 3, c.height / 3, c.width / 3, c.height / 3};
        in.frameTop = 24;
        in.frameLeft = in.frameRight = in.frameBottom = 1;
        in.keepClear = {c.button};
        in.largestPixels = c.wantedPixels;
        in.gridSize = MonospaceGrid;
        const ResultsPlace place = PlaceResultsWindow(in);
        EXPECT_EQ(place.fontPixels, c.expectedPixels);
        const TextSize grid = MonospaceGrid(place.fontPixels);
        // The whole grid, and the frame, on the screen.
        EXPECT_EQ(place.client.width, grid.width);
        EXPECT_EQ(place.client.height, grid.height);
        const Rect outer{place.client.left - 1, place.client.top - 24, grid.width + 2, grid.height + 25};
        EXPECT_GE(outer.left, 0);
        EXPECT_GE(outer.top, 0);
        EXPECT_LE(outer.Right(), c.width);
        EXPECT_LE(outer.Bottom(), c.height);
        EXPECT_FALSE(Overlap(outer, c.button));
        // One pixel more and the grid fits nowhere on the screen clear of the button.
        if (place.fontPixels < c.wantedPixels) {
            const TextSize larger = MonospaceGrid(place.fontPixels + 1);
            const int w = larger.width + 2;
            const int h = larger.height + 25;
            bool clearSpot = false;
            for (int top = 0; top + h <= c.height && !clearSpot; ++top) {
                for (int left = 0; left + w <= c.width && !clearSpot; ++left) {
                    clearSpot = !Overlap({left, top, w, h}, c.button);
                }
            }
            EXPECT_FALSE(clearSpot);
        }
    }
}

TEST(ResultsPlace, ControlsBesidesTheButtonAreKeptClearOnlyWhileTheyCanBe) {
    ResultsPlaceInput in;
    in.available = {0, 0, 800, 600};
    in.preferred = {266, 200, 266, 250};
    in.largestPixels = 16;
    in.gridSize = MonospaceGrid;
    // CHOSEN at the bottom, a band of boxes across the middle: no grid of 8 pixels or more
    // fits clear of both, so the window keeps CHOSEN clear at the largest font that allows it
    // (16 pixels would be wider than the screen).
    in.keepClear = {{300, 520, 200, 40}, {0, 150, 800, 200}};
    const ResultsPlace place = PlaceResultsWindow(in);
    EXPECT_FALSE(Overlap(place.client, in.keepClear[0]));
    EXPECT_EQ(place.fontPixels, 15);
    // A narrower band leaves room below it: the smaller font that keeps both clear.
    in.keepClear = {{300, 520, 200, 40}, {0, 150, 800, 60}};
    const ResultsPlace both = PlaceResultsWindow(in);
    EXPECT_FALSE(Overlap(both.client, in.keepClear[0]));
    EXPECT_FALSE(Overlap(both.client, in.keepClear[1]));
    EXPECT_EQ(both.fontPixels, 10);
    // Nothing to keep clear: the largest font, centred on the place aimed at where it fits.
    in.keepClear.clear();
    const ResultsPlace free = PlaceResultsWindow(in);
    EXPECT_EQ(free.fontPixels, 15);
    EXPECT_NEAR(free.client.left + free.client.width / 2, 399, 8);
}

// Where the window system places the window (a Wayland compositor), it centres it on the
// window it stands for: the font is the largest whose window, frame and all, standing there
// keeps the button clear.
TEST(ResultsPlace, CentredByTheWindowSystemTheWindowKeepsTheButtonClearAtTheLargestFont) {
    struct Case {
        int width, height;
        int wantedPixels;
        Rect button;
        int expectedPixels;
    };
    for (const Case c : {Case{800, 600, 16, {650, 487, 100, 35}, 11},
                         {1366, 768, 27, {1110, 624, 171, 65}, 17},
                         {1920, 1080, 27, {1560, 877, 240, 65}, 24},
                         // no button under any grid that fits: the largest font that fits
                         {1920, 1080, 27, {0, 0, 10, 10}, 27}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ResultsPlaceInput in;
        in.available = {0, 0, c.width, c.height};
        in.preferred = in.available; // the maximized exercise window
        in.centredByWindowSystem = true;
        in.frameTop = 40;
        in.frameLeft = in.frameRight = in.frameBottom = 4;
        in.keepClear = {c.button};
        in.largestPixels = c.wantedPixels;
        in.gridSize = MonospaceGrid;
        const ResultsPlace place = PlaceResultsWindow(in);
        EXPECT_EQ(place.fontPixels, c.expectedPixels);
        // The window where the window system puts it: centred, clear of the button.
        const auto centred = [&](int pixels) {
            const TextSize grid = MonospaceGrid(pixels);
            const int w = grid.width + 8;
            const int h = grid.height + 44;
            return Rect{(c.width - w) / 2, (c.height - h) / 2, w, h};
        };
        const Rect outer = centred(place.fontPixels);
        EXPECT_FALSE(Overlap(outer, c.button));
        EXPECT_EQ(place.client.width, outer.width - 8);
        EXPECT_EQ(place.client.height, outer.height - 44);
        EXPECT_NEAR(place.client.left - 4, outer.left, 1);
        EXPECT_NEAR(place.client.top - 40, outer.top, 1);
        // One pixel more and the centred window would cover the button.
        if (place.fontPixels < c.wantedPixels) {
            EXPECT_TRUE(Overlap(centred(place.fontPixels + 1), c.button));
        }
    }
}

TEST(ResultsPlace, AScreenTooSmallForAnyFontGetsTheSmallestInsideIt) {
    ResultsPlaceInput in;
    in.available = {0, 0, 320, 200};
    in.preferred = {0, 0, 320, 200};
    in.gridSize = MonospaceGrid;
    in.keepClear = {{0, 0, 320, 200}};
    const ResultsPlace place = PlaceResultsWindow(in);
    EXPECT_EQ(place.fontPixels, in.smallestPixels);
    EXPECT_GE(place.client.left, 0);
    EXPECT_LE(place.client.Right(), 320);
    EXPECT_LE(place.client.Bottom(), 200);
}

// The window itself: the grid's font follows the main window's, the window holds the whole
// grid, and Escape closes it, keeping its text, and gives the keys back to the window beneath.
TEST(ResultsWindowKeys, EscapeClosesTheWindowAndTheGridIsShownWhole) {
    QWidget main;
    main.setFont(ProgramFontPixels(16, true));
    main.resize(400, 300);
    main.show();
    BlockResults results(&main);
    results.WriteLine("Up and down they go,");
    ResultsWindow* w = results.Window();
    ASSERT_NE(w, nullptr);
    const QSize grid = ResultsWindow::GridSize(w->GridFontPixels());
    EXPECT_EQ(w->size(), grid);
    EXPECT_LE(w->GridFontPixels(), 16);
    // A second riddle goes into the same window.
    results.WriteLine("but never move...");
    EXPECT_EQ(results.Window(), w);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(test::WaitFor([&] { return results.Window() == nullptr; }));
    // Closed, it keeps its text: the riddle after a redo comes in the same window, in front,
    // below the first.
    results.WriteLine("The second riddle.");
    ASSERT_EQ(results.Window(), w);
    EXPECT_EQ(w->ShownText(), "Up and down they go,\nbut never move...\nThe second riddle.");
    EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == w; }));
    // The chooser's closing discards it.
    results.Close();
    EXPECT_EQ(results.Window(), nullptr);
    results.WriteLine("A new start.");
    ASSERT_NE(results.Window(), nullptr);
    EXPECT_EQ(results.Window()->ShownText(), "A new start.");
}

// Where the compositor decides which window has the keys (Wayland), the main window coming back
// after BACK may be given them only after the riddle was brought in front (sway gives a newly
// mapped window the keys): the riddle asks for them once more then. A learner who pressed a key
// or a button first keeps the main window, as does one who goes to it later.
TEST(ResultsWindowKeys, WhereTheCompositorGivesTheMainWindowTheKeysLateTheRiddleTakesThemBack) {
    struct Case {
        const char* name;
        bool learnerActsFirst;
    };
    for (const Case c : {Case{"the main window given the keys late", false},
                         Case{"a key pressed in the riddle before", true}}) {
        SCOPED_TRACE(c.name);
        QWidget main;
        main.resize(400, 300);
        main.show();
        BlockResults results(&main);
        results.SetWindowSystem({.placesWindows = false, .minimizes = false});
        results.WriteLine("Up and down they go,");
        ResultsWindow* w = results.Window();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(
            test::WaitFor([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }));
        test::HandlePending();
        // Back from the exercise: brought in front again above the main window.
        results.KeepInFront();
        test::HandlePending();
        ASSERT_EQ(QGuiApplication::focusWindow(), w->windowHandle());
        if (c.learnerActsFirst) {
            QTest::keyClick(w, Qt::Key_Down);
        }
        // Every window that gets the keys from now on, in turn.
        std::vector<QWindow*> keys;
        QObject recording; // the connection goes with it, whichever way the case ends
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &recording,
                         [&keys](QWindow* now) { keys.push_back(now); });
        // As the compositor gives the main window the keys (the window itself is asked:
        // QWidget's activateWindow() asks nothing while a window above it has them).
        QWindow* mainWindow = main.windowHandle();
        mainWindow->requestActivate();
        ASSERT_TRUE(test::WaitFor([&] { return !keys.empty(); }));
        test::HandlePending();
        EXPECT_EQ(keys.front(), mainWindow);
        if (c.learnerActsFirst) {
            EXPECT_EQ(keys, std::vector<QWindow*>{mainWindow});
        } else {
            ASSERT_EQ(keys.back(), w->windowHandle())
                << "the riddle did not ask for the keys again";
            keys.clear();
            mainWindow->requestActivate();
            ASSERT_TRUE(test::WaitFor([&] { return !keys.empty(); }));
            test::HandlePending();
            EXPECT_EQ(keys, std::vector<QWindow*>{mainWindow});
        }
        EXPECT_TRUE(w->isVisible());
    }
}

} // namespace
} // namespace quental
