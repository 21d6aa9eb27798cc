// SPDX-License-Identifier: GPL-3.0-or-later
// The synonym pairs worked through the exercise window: words dragged onto their rows,
// HINT and "check" clicked, and the colours, places and state the learner is left with.
#include "window/word_panels.h"
#include "word_panels_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quental {
namespace {

constexpr Rgb Lavender{200, 200, 255};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Pink{255, 219, 219};

// The window is 1024 x 700: the centre line is at 512.
constexpr int WordLeft = 514;
constexpr int PartnerRight = 510;

// big small / large little: wordPanel1 big, wordPanel2 small, partnerPanel3 large, partnerPanel4
// little.
class SynonymsWindow : public test::WordPanelWindow {
  protected:
    void SetUp() override {
        test::RecordedErrors().clear();
        OpenSynonyms("big small", "large little");
        ASSERT_EQ(State().WordPanelCount, 2);
        ASSERT_TRUE(WordPanelAt(4));
    }

    void TearDown() override {
        EXPECT_TRUE(test::RecordedErrors().empty())
            << (test::RecordedErrors().empty() ? "" : test::RecordedErrors().front());
        test::WordPanelWindow::TearDown();
    }

    Panel* WordPanelAt(int k) { return Controls().wordPanel[k]; }
    void ClickCheck() { QTest::mouseClick(Form().checkButton, Qt::LeftButton); }
    void ClickHint() { QTest::mouseClick(Form().hintButton, Qt::LeftButton); }

    // Drags both words of pair I onto pair row Row.
    void DragPairToRow(int i, int row) {
        const int top = State().SynonymRows.Top(row);
        Drag(WordPanelAt(i), Client(), QPoint(300, top + 3));
        Drag(WordPanelAt(2 + i), Client(), QPoint(600, top + 3));
    }
};

TEST_F(SynonymsWindow, HintPutsEveryPairOnItsRowAndCheckingThemIsRight) {
    ExerciseState& st = State();
    ClickHint();
    EXPECT_TRUE(st.HintUsed);
    EXPECT_FALSE(Form().wrongLabel->Visible());
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        Panel* first = WordPanelAt(i);
        Panel* second = WordPanelAt(2 + i);
        EXPECT_EQ(first->Colour(), Lavender);
        EXPECT_EQ(second->Colour(), Lavender);
        EXPECT_EQ(first->Top(), st.SynonymRows.Top(i));
        EXPECT_EQ(second->Top(), first->Top());
        EXPECT_EQ(first->Left(), WordLeft);
        EXPECT_EQ(second->Right(), PartnerRight) << "ends two pixels left of the centre line";
    }

    ClickCheck();
    EXPECT_FALSE(Form().wrongLabel->Visible());
    EXPECT_EQ(st.MistakeCount, 0);
    EXPECT_TRUE(st.HintUsed) << "the result forces a redo";
    EXPECT_EQ(Form().resultLabel->Caption(), "DIY! (do it yourself!)");
    EXPECT_TRUE(Form().redoButton->Visible());
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(WordPanelAt(k)->Colour(), White);
        EXPECT_FALSE(AutomaticDrag(WordPanelAt(k))) << "no more dragging";
        EXPECT_TRUE(WordPanelAt(k)->Visible()) << "the pairs stay on the window";
        EXPECT_TRUE(WordPanelAt(k)->Enabled()) << "and stay readable";
    }
}

TEST_F(SynonymsWindow, PairsDraggedOntoTheirRowsAreRightAndThenStayPut) {
    ExerciseState& st = State();
    DragPairToRow(1, 2);
    DragPairToRow(2, 5);
    ASSERT_EQ(WordPanelAt(1)->Left(), WordLeft);
    ASSERT_EQ(WordPanelAt(4)->Right(), PartnerRight);
    ClickCheck();
    EXPECT_FALSE(Form().wrongLabel->Visible());
    EXPECT_EQ(st.MistakeCount, 0);
    EXPECT_FALSE(st.HintUsed);
    EXPECT_EQ(Form().resultLabel->Caption(), "VERY WELL");
    EXPECT_FALSE(Form().redoButton->Visible());

    // A finished pair can no longer be dragged away.
    const Rect before = Place(WordPanelAt(1));
    Drag(WordPanelAt(1), Client(), QPoint(200, 400));
    EXPECT_EQ(Place(WordPanelAt(1)), before);
}

TEST_F(SynonymsWindow, APairOnePixelOffIsWrong) {
    struct Case {
        const char* what;
        int panel; // 1..4
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"first word one pixel right of its place", 2, 1, 0},
        {"first word one pixel left, over the centre rule", 2, -1, 0},
        {"partner one pixel left of its place", 4, -1, 0},
        {"partner one pixel lower than its word", 3, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        State().MistakeCount = 0;
        ClickHint();
        Panel* moved = WordPanelAt(c.panel);
        moved->move(moved->Left() + c.dx, moved->Top() + c.dy);
        ClickCheck();
        EXPECT_TRUE(Form().wrongLabel->Visible());
        EXPECT_EQ(State().MistakeCount, 1);
        EXPECT_TRUE(AutomaticDrag(WordPanelAt(1))) << "dragging stays on";
    }
}

TEST_F(SynonymsWindow, WrongPairsTurnPinkOnlyFromTheThirdFailedCheck) {
    ExerciseState& st = State();
    ClickHint();
    WordPanelAt(2)->move(WordLeft + 1, WordPanelAt(2)->Top());

    for (int check = 1; check <= 2; ++check) {
        SCOPED_TRACE(check);
        ClickCheck();
        EXPECT_TRUE(Form().wrongLabel->Visible());
        EXPECT_EQ(st.MistakeCount, check);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(WordPanelAt(k)->Colour(), White) << k;
        }
    }
    ClickCheck();
    EXPECT_EQ(st.MistakeCount, 3);
    EXPECT_EQ(WordPanelAt(1)->Colour(), White);
    EXPECT_EQ(WordPanelAt(3)->Colour(), White);
    EXPECT_EQ(WordPanelAt(2)->Colour(), Pink);
    EXPECT_EQ(WordPanelAt(4)->Colour(), Pink);

    // Dragged onto a row of their own at last: the check passes and the colours go back to
    // white.
    DragPairToRow(2, 7);
    ASSERT_EQ(WordPanelAt(2)->Left(), WordLeft);
    ASSERT_EQ(WordPanelAt(4)->Top(), WordPanelAt(2)->Top());
    ClickCheck();
    EXPECT_FALSE(Form().wrongLabel->Visible());
    EXPECT_EQ(st.MistakeCount, 3);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(WordPanelAt(k)->Colour(), White) << k;
        EXPECT_FALSE(AutomaticDrag(WordPanelAt(k))) << k;
    }
}

TEST_F(SynonymsWindow, AWordWithoutItsPartnerIsNeverARightPair) {
    // The loader refuses a second word line with fewer words; should a partner be missing
    // all the same, neither the hint nor the check reaches for it.
    FreeControl(Controls().wordPanel[4]);
    ExerciseState& st = State();
    ClickHint();
    EXPECT_EQ(WordPanelAt(2)->Left(), WordLeft);
    EXPECT_EQ(WordPanelAt(2)->Top(), st.SynonymRows.Top(2));
    EXPECT_EQ(WordPanelAt(3)->Top(), WordPanelAt(1)->Top());
    ClickCheck();
    EXPECT_TRUE(Form().wrongLabel->Visible());
    EXPECT_EQ(st.MistakeCount, 1);
    EXPECT_EQ(WordPanelAt(1)->Colour(), White);
    EXPECT_EQ(WordPanelAt(2)->Colour(), White);
    ClickCheck();
    ClickCheck();
    EXPECT_EQ(WordPanelAt(2)->Colour(), Pink);
    EXPECT_EQ(WordPanelAt(1)->Colour(), White);
    EXPECT_TRUE(AutomaticDrag(WordPanelAt(1)));
}

} // namespace
} // namespace quental

namespace quental {
namespace {

TEST_F(SynonymsWindow, AWordPickedUpBeforeARightCheckNoLongerMoves) {
    ExerciseState& st = State();
    ClickHint();
    // A press on a word picks it up; released over itself it stays where it is.
    QTest::mousePress(WordPanelAt(1), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(WordPanelAt(1), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(st.DragSource, 1);
    ClickCheck();
    ASSERT_EQ(Form().resultLabel->Caption(), "DIY! (do it yourself!)");
    const QRect before = WordPanelAt(1)->geometry();
    ClickFreeSpot(QPoint(40, Form().H() - 40));
    EXPECT_EQ(WordPanelAt(1)->geometry(), before)
        << "the result's pairs stay where they were checked";
    EXPECT_EQ(st.DragSource, 0);
}

} // namespace
} // namespace quental
