// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/presentation_layout.h"
#include "layout/word_panel_layout.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace quental {
namespace {

// Only the window width and the prompt width vary between cases. The other sizes are fixed: layout
// top 120, boxes 24 high, arrow label 30 by 16 and hint button 50 by 24.
PairItemInput PairInput(int windowWidth, int promptWidth) {
    PairItemInput in;
    in.windowWidth = windowWidth;
    in.layoutY = 120;
    in.promptBoxHeight = 24;
    in.promptWidth = promptWidth;
    in.arrowLabel = {30, 16};
    in.hintButton = {50, 24};
    in.answerBoxHeight = 24;
    return in;
}

TEST(PresentPairItemLayout, ALongPromptOnANarrowWindowPutsTheAnswerBoxOnTheRowBelow) {
    struct Case {
        int windowWidth;
        int promptWidth;
    };
    // Each pair lies at or below the wide threshold shown further on; for example, 405 is the last
    // narrow width for a prompt of 100.
    const Case cases[] = {{640, 500}, {640, 2000}, {760, 250}, {405, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "W " << c.windowWidth << " P " << c.promptWidth);
        const PairItemLayout l = PresentPairItemLayout(PairInput(c.windowWidth, c.promptWidth));
        EXPECT_FALSE(l.wide);
        // The prompt box starts 12 pixels below LayoutY, and the answer box sits directly under
        // it.
        EXPECT_EQ(l.promptBox.top, 120 + 12);
        EXPECT_EQ(l.arrowLabel.top, l.promptBox.top);
        EXPECT_EQ(l.answerBox.top, l.promptBox.Bottom());
        EXPECT_EQ(l.hintButton.top, l.answerBox.top);
        EXPECT_EQ(l.answerBox.left, l.promptBox.left);
        // Everything stays between W/40 and 39/40 of W.
        const double lo = c.windowWidth / 40.0;
        const double hi = c.windowWidth / 40.0 * 39;
        for (const Rect& r : {l.promptBox, l.arrowLabel, l.answerBox, l.hintButton}) {
            EXPECT_GE(r.left, lo - 0.5);
            EXPECT_LE(r.Right(), hi + 0.5);
        }
        EXPECT_EQ(l.wrongLabelTop, l.answerBox.Bottom());
        // The scroll position is LayoutY plus two box heights, one for each row.
        EXPECT_EQ(l.scrollY, 2 * 24 + 120);
    }
}

TEST(PresentPairItemLayout, NarrowWidthsFollowThePromptUntilTheWindowLimitsThem) {
    // W = 760, P = 250: promptBox Round(312.5) = 312 (halves to even), answerBox Round(312 + 125).
    const PairItemLayout fit = PresentPairItemLayout(PairInput(760, 250));
    // Left 19 is Round(760 / 40), the same margin that bounds every box.
    EXPECT_EQ(fit.promptBox, (Rect{19, 132, 312, 24}));
    // The arrow stands 10 pixels right of the prompt box, whose right edge is 19 + 312.
    EXPECT_EQ(fit.arrowLabel.left, 331 + 10);
    EXPECT_EQ(fit.answerBox, (Rect{19, 156, 437, 24}));
    EXPECT_EQ(fit.hintButton.left, 19 + 437 + 3);
    // W = 640, P = 500: both boxes cut to the window.
    const PairItemLayout cut = PresentPairItemLayout(PairInput(640, 500));
    // With W = 640 the margins are 16 and 624, leaving 608 pixels. Each box is that room less a
    // fixed amount.
    EXPECT_EQ(cut.promptBox.width, 608 - 45);
    EXPECT_EQ(cut.answerBox.width, 608 - 55);
}

TEST(PresentPairItemLayout, AShortPromptOnAWideWindowSharesOneRowWithEqualMargins) {
    struct Case {
        int windowWidth;
        int promptWidth;
        int margin;
    };
    // Wide from W > 2.5P + A + 2B + 25: 406 is the first wide width for P = 100.
    const Case cases[] = {{1000, 100, 66}, {406, 100, 7}, {1280, 300, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "W " << c.windowWidth << " P " << c.promptWidth);
        const PairItemLayout l = PresentPairItemLayout(PairInput(c.windowWidth, c.promptWidth));
        EXPECT_TRUE(l.wide);
        EXPECT_EQ(l.margin, c.margin);
        EXPECT_EQ(l.promptBox.left, 2 * c.margin);
        // The margin pads the prompt on both sides and also separates the prompt box, the arrow
        // and the answer box.
        EXPECT_EQ(l.promptBox.width, c.promptWidth + 2 * c.margin);
        EXPECT_EQ(l.arrowLabel.left - l.promptBox.Right(), c.margin);
        EXPECT_EQ(l.answerBox.left - l.arrowLabel.Right(), c.margin);
        EXPECT_EQ(l.hintButton.left, l.answerBox.Right() + 3);
        for (const Rect& r : {l.arrowLabel, l.answerBox, l.hintButton}) {
            EXPECT_EQ(r.top, l.promptBox.top);
        }
        EXPECT_LE(l.hintButton.Right(), c.windowWidth);
    }
}

TEST(PresentPairItemLayout, FieldsStackBelowTheAnswerBoxAndTheNoteTakesTheHintPlace) {
    PairItemInput in = PairInput(1000, 100);
    // A sub count of 3 gives two field boxes, one fewer than the count. Each is as wide as the
    // answer box and starts 1 pixel below the box above it.
    in.subCount = 3;
    in.note = TextSize{80, 16};
    const PairItemLayout l = PresentPairItemLayout(in);
    ASSERT_EQ(l.fieldBoxes.size(), 2u);
    EXPECT_EQ(l.fieldBoxes[0],
              (Rect{l.answerBox.left, l.answerBox.Bottom() + 1, l.answerBox.width, 24}));
    EXPECT_EQ(l.fieldBoxes[1].top, l.fieldBoxes[0].Bottom() + 1);
    EXPECT_EQ(l.wrongLabelTop, l.fieldBoxes[1].Bottom());
    EXPECT_EQ(l.wrongLabelLeft, l.answerBox.left + l.answerBox.width / 2);
    ASSERT_TRUE(l.noteLabel.has_value());
    // The note takes the hint button's place 3 pixels right of the answer box, and the hint moves
    // 5 pixels beyond the note.
    EXPECT_EQ(*l.noteLabel, (Rect{l.answerBox.Right() + 3, l.answerBox.top, 80, 16}));
    EXPECT_EQ(l.hintButton.left, l.noteLabel->Right() + 5);
}

TEST(PresentEditItemLayout, ATypeSevenAnswerBoxNeverReachesIntoTheList) {
    ExerciseScreenInput screen;
    screen.windowWidth = 1024;
    screen.windowHeight = 768;
    screen.exerciseType = 7;
    const ExerciseScreenLayout s = SetUpExerciseScreenLayout(screen);
    ASSERT_TRUE(s.memo.has_value());
    // The type 7 list's left edge is the limit that every case must stay clear of.
    const int listLeft = s.memo->left;

    struct Case {
        int promptWidth;
        std::optional<TextSize> note;
    };
    const Case cases[] = {{40, std::nullopt},      {300, std::nullopt},
                          {900, std::nullopt},     {5000, std::nullopt},
                          {40, TextSize{200, 16}}, {900, TextSize{200, 16}},
                          {5000, TextSize{60, 16}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.promptWidth << " note " << c.note.has_value());
        EditItemInput in;
        in.windowWidth = 1024;
        in.layoutY = 200;
        in.baseFontSize = 12;
        in.promptWidth = c.promptWidth;
        in.answerBoxHeight = 24;
        in.hintButton = {50, 24};
        in.memoLeft = listLeft;
        in.note = c.note;
        const EditItemLayout l = PresentEditItemLayout(in);
        // The answer box keeps left 51 for every prompt and note width; only its width gives way
        // to the list.
        EXPECT_EQ(l.answerBox.left, 51);
        EXPECT_GT(l.answerBox.width, 0);
        EXPECT_LT(l.answerBox.Right(), listLeft);
        EXPECT_LT(l.hintButton.Right(), listLeft);
        if (l.noteLabel) {
            EXPECT_LT(l.noteLabel->Right(), listLeft);
            EXPECT_GT(l.noteLabel->left, l.answerBox.Right());
            EXPECT_GT(l.hintButton.left, l.noteLabel->Right());
        }
    }
}

TEST(PresentEditItemLayout, WidthIsPromptPlusFifteenFontSizesBetweenHalfTheRoomAndTheRoom) {
    struct Case {
        int promptWidth;
        int expectedWidth;
    };
    // W = 800, type 3: room = 800 - 10 - 50 - 4 - 40 = 696.
    const Case cases[] = {{100, 348}, {200, 380}, {600, 696}};
    for (const auto& c : cases) {
        EditItemInput in;
        in.windowWidth = 800;
        in.layoutY = 100;
        in.baseFontSize = 12;
        in.promptWidth = c.promptWidth;
        in.answerBoxHeight = 24;
        in.hintButton = {50, 24};
        const EditItemLayout l = PresentEditItemLayout(in);
        EXPECT_EQ(l.room, 696);
        // The box top is LayoutY + 12. The wrong label sits at the box bottom, 136, and the scroll
        // position is 12 pixels below that.
        EXPECT_EQ(l.answerBox, (Rect{40, 112, c.expectedWidth, 24})) << c.promptWidth;
        EXPECT_EQ(l.hintButton.left, 40 + c.expectedWidth + 3);
        EXPECT_EQ(l.wrongLabelTop, 136);
        EXPECT_EQ(l.scrollY, 148);
    }
}

TEST(PresentWordItemLayout, ButtonsStandBelowTheNestAtItsRightEdge) {
    WordItemInput in;
    in.windowLeft = -4;
    in.windowWidth = 1000;
    in.layoutY = 100;
    in.baseFontSize = 12;
    in.hintButton = {50, 30};
    in.checkButton = {60, 30};
    in.note = TextSize{120, 16};
    in.wrongLabelHeight = 20;
    const WordItemLayout l = PresentWordItemLayout(in);
    EXPECT_EQ(l.nest, (Rect{67, 169, 867, 69})); // one nest height below LayoutY
    // Hint and check are right-aligned with the nest edge 67 + 867 = 934, with check directly left
    // of hint: 884 - 60 = 824.
    EXPECT_EQ(l.hintButton, (Rect{884, 238 + NestButtonGap, 50, 30}));
    EXPECT_EQ(l.checkButton, (Rect{824, 238 + NestButtonGap, 60, 30}));
    EXPECT_EQ(l.wrongLabelLeft, 496);
    EXPECT_EQ(l.wrongLabelTop, 238);
    ASSERT_TRUE(l.noteLabel.has_value());
    // Right-aligned with the nest, below the buttons.
    EXPECT_EQ(*l.noteLabel, (Rect{814, 238 + NestButtonGap + 30 + 1, 120, 16}));
    EXPECT_EQ(l.bottom, l.noteLabel->Bottom());
    in.note.reset();
    // Without a note, the bottom is the bottom of the button row.
    EXPECT_EQ(PresentWordItemLayout(in).bottom, 238 + NestButtonGap + 30);
}

// However long the sentence and wide the window, a word put down anywhere in the nest, up to
// its right edge on its last row, lands on one of the nest's rows and covers neither button.
TEST(PresentWordItemLayout, NoWordPutIntoTheNestCoversCheckOrHint) {
    struct Case {
        int windowWidth;
        int baseFontSize;
        int words;
        int wordWidth;
    } const cases[] = {{800, 12, 2, 60}, {800, 12, 12, 90}, {800, 12, 40, 70},
                       {1366, 20, 6, 110}, {1366, 20, 40, 120}, {1920, 20, 12, 200}};
    for (const Case& c : cases) {
        WordItemInput in;
        in.windowWidth = c.windowWidth;
        in.layoutY = 120;
        in.baseFontSize = c.baseFontSize;
        in.hintButton = {c.baseFontSize * 4, c.baseFontSize * 2};
        in.checkButton = {c.baseFontSize * 5, c.baseFontSize * 2};
        in.panelWidths.assign(static_cast<std::size_t>(c.words), c.wordWidth);
        in.panelHeight = Round(c.baseFontSize * 2.3);
        const WordItemLayout l = PresentWordItemLayout(in);
        const std::string what = std::to_string(c.windowWidth) + ", " + std::to_string(c.words) +
                                 " words of " + std::to_string(c.wordWidth);
        EXPECT_FALSE(Covers(l.checkButton, l.hintButton)) << what;
        EXPECT_LE(l.hintButton.Right(), c.windowWidth) << what;
        // Drop points run from one panel height above the nest to its bottom. Each is tried at the
        // row indent, flush with the right edge, and on the nest's last pixel.
        for (int y = l.nest.top - in.panelHeight; y <= l.nest.Bottom(); ++y) {
            const int top = SnapToNest(y, in.panelHeight, l.nest.top, l.nest.height, l.nestRows);
            for (const int left : {l.nest.left + NestRowIndent, l.nest.Right() - c.wordWidth,
                                   l.nest.Right() - 1}) {
                const Rect word{left, top, c.wordWidth, in.panelHeight};
                ASSERT_FALSE(Covers(word, l.checkButton)) << what << ": dropped at " << y;
                ASSERT_FALSE(Covers(word, l.hintButton)) << what << ": dropped at " << y;
            }
        }
    }
}

TEST(EndRowShift, TheEndRowMovesBelowWhatTheExerciseShowsOnlyWhenItReachesThere) {
    struct Case {
        int endRowTop;
        int contentBottom;
        int shift;
    } const cases[] = {
        {487, 100, 0},                  // the records end far above BACK
        {487, 487 - EndRowGap, 0},      // just room left
        {487, 487 - EndRowGap + 1, 1},  // one pixel too far down
        {487, 900, 900 + EndRowGap - 487},
    };
    for (const Case& c : cases) {
        // The shift is 0 while contentBottom + EndRowGap stays at or above endRowTop; otherwise it
        // is the overshoot, so 900 shifts by 900 + EndRowGap - 487.
        EXPECT_EQ(EndRowShift(c.endRowTop, c.contentBottom), c.shift) << c.contentBottom;
    }
}

TEST(PresentSubExerciseLayout, TheMemoKeepsRoomForFourLinesWhateverLayoutYReaches) {
    struct Case {
        int layoutY;
        int expectedHeight;
    };
    // H = 768: Round(256 - LayoutY); never below 4 lines of 16 pixels plus the frame.
    const Case cases[] = {{0, 256}, {150, 106}, {184, 72}, {200, 72}, {256, 72}, {700, 72}};
    for (const auto& c : cases) {
        SubExerciseInput in;
        in.windowWidth = 1024;
        in.windowHeight = 768;
        in.layoutY = c.layoutY;
        in.memoLineHeight = 16;
        in.hintButton = {50, 30};
        in.checkButton = {60, 30};
        const SubExerciseLayout l = PresentSubExerciseLayout(in);
        SCOPED_TRACE(testing::Message() << "LayoutY " << c.layoutY);
        EXPECT_EQ(l.memo.height, c.expectedHeight);
        EXPECT_GE(l.memo.height, 4 * 16);
        // The memo starts 51 pixels below LayoutY. The hint stands 2 pixels right of it, and the
        // check sits 1 pixel below the hint.
        EXPECT_EQ(l.memo.top, c.layoutY + 51);
        EXPECT_EQ(l.memo.left, 171);
        EXPECT_EQ(l.memo.width, 718); // Round(768 - 50)
        EXPECT_EQ(l.hintButton.left, l.memo.Right() + 2);
        EXPECT_EQ(l.hintButton.top, l.memo.top);
        EXPECT_EQ(l.checkButton.top, l.hintButton.Bottom() + 1);
        EXPECT_EQ(l.wrongLabelTop, l.memo.Bottom());
    }
}

TEST(SetUpExerciseScreenLayout, HeadingExampleAndSharedControls) {
    ExerciseScreenInput in;
    in.windowWidth = 1024;
    in.windowHeight = 768;
    in.exerciseType = 5;
    int headingWidthAsked = 0;
    in.headingHeight = [&](int width) {
        headingWidthAsked = width;
        return 40;
    };
    in.hasExample = true;
    in.exampleCaption = {60, 20};
    int exampleWidthAsked = 0;
    in.exampleHeight = [&](int width) {
        exampleWidthAsked = width;
        return 20;
    };
    in.hintCaptionWidth = 35;
    in.checkCaptionWidth = 40;
    in.redoCaptionWidth = 100;
    in.redoButtonHeight = 30;
    in.promptBoxHeight = 24;
    in.backButton = {900, 700, 80, 30};
    const ExerciseScreenLayout l = SetUpExerciseScreenLayout(in);

    EXPECT_EQ(l.titleLabel, (Rect{34, 31, 956, 40}));
    EXPECT_EQ(headingWidthAsked, 956);
    // 71 is the title bottom, and 7.68 is 768 / 100.
    EXPECT_EQ(l.exampleCaption, (Rect{41, 79, 60, 20})); // Round(71 + 7.68)
    // The example text starts 4 pixels right of the caption and runs to the same width that the
    // height callback was asked for.
    EXPECT_EQ(l.exampleLabel, (Rect{105, 79, 889, 20}));
    EXPECT_EQ(exampleWidthAsked, 889);
    EXPECT_EQ(l.layoutY, 99 + 26);
    // Button widths are 1.2 times the caption widths: 35 gives 42 and 40 gives 48. Their height is
    // the prompt box height.
    EXPECT_EQ(l.hintButtonWidth, 42);
    EXPECT_EQ(l.hintButtonHeight, 24);
    EXPECT_EQ(l.checkButtonWidth, 48);
    EXPECT_EQ(l.checkButtonHeight, 24);
    EXPECT_EQ(l.resultLabelTop, 700);
    EXPECT_EQ(l.resultLabelHeight, 22); // Round(22.5) halves to even
    // Width 120 is 1.2 * 100, and left 452 is (1024 - 120) / 2, centring the button.
    EXPECT_EQ(l.redoButton, (Rect{452, 711, 120, 30}));
    EXPECT_FALSE(l.memo.has_value());
}

TEST(SetUpExerciseScreenLayout, WithoutExampleAndTheTypeSevenList) {
    ExerciseScreenInput in;
    in.windowWidth = 1024;
    in.windowHeight = 768;
    in.exerciseType = 7;
    in.headingHeight = [](int) { return 20; };
    const ExerciseScreenLayout l = SetUpExerciseScreenLayout(in);
    // With no example, LayoutY follows directly from the title bottom, 31 + 20, plus the same 26.
    EXPECT_EQ(l.layoutY, 31 + 20 + 26);
    ASSERT_TRUE(l.memo.has_value());
    EXPECT_EQ(*l.memo, (Rect{742, 256, 256, 256}));
    // No check caption width is set here, so the check button width comes out 0.
    EXPECT_EQ(l.checkButtonWidth, 0);
}

TEST(SynonymButtonsPlace, ButtonsStackAboveBack) {
    const SynonymButtonsLayout l = SynonymButtonsPlace({900, 700, 80, 30}, {60, 30}, {50, 30}, 20);
    // Check ends 30 pixels above Back's top (640 + 30 = 670). Hint stands 3 pixels above check
    // (640 - 30 - 3), and the wrong label 3 pixels above hint (607 - 20 - 3). All three are
    // left-aligned with Back.
    EXPECT_EQ(l.checkButton, (Rect{900, 640, 60, 30}));
    EXPECT_EQ(l.hintButton, (Rect{900, 607, 50, 30}));
    EXPECT_EQ(l.wrongLabelTop, 584);
    EXPECT_EQ(l.wrongLabelLeft, 900);
}

TEST(HeadingMarkerPlace, StandsTwelvePixelsBelowTheLastRow) {
    int asked = 0;
    const Rect r = HeadingMarkerPlace(1000, 300, [&](int width) {
        asked = width;
        return 36;
    });
    // Left 25 is 1000 / 40, the top is 300 + 12, and the width passed to the callback, 925, is
    // also the marker width.
    EXPECT_EQ(r, (Rect{25, 312, 925, 36}));
    EXPECT_EQ(asked, 925);
}

} // namespace
} // namespace quental
