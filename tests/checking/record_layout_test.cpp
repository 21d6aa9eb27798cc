// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/record_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace quental {
namespace {

// A caption of textWidth pixels wrapped into lines of lineHeight pixels at the asked width.
HeightForWidth Wrapped(int textWidth, int lineHeight) {
    return [=](int width) {
        const int lines = width > 0 ? (textWidth + width - 1) / width : 1;
        return (lines < 1 ? 1 : lines) * lineHeight;
    };
}

PairRecordInput PairRecord(int layoutY, int promptWidth, int answerWidth) {
    PairRecordInput in;
    in.windowWidth = 800;
    in.layoutY = layoutY;
    in.number = {30, 16};
    in.prompt = {promptWidth, 16};
    in.answer = {answerWidth, 16};
    in.answerHeight = Wrapped(answerWidth, 16);
    in.arrowWidth = 30;
    return in;
}

TEST(PlacePairRecord, ALongAnswerDropsToTheNextLineIndentedByTwiceTheArrowWidth) {
    const RecordLine line = PlacePairRecord(PairRecord(100, 300, 900));
    EXPECT_EQ(line.number, (Rect{16, 100, 30, 16})); // Round(800 / 50)
    EXPECT_EQ(line.prompt, (Rect{46, 100, 300, 16}));
    EXPECT_TRUE(line.movedDown);
    EXPECT_EQ(line.answer.left, 60);
    EXPECT_EQ(line.answer.top, 116);
    EXPECT_EQ(line.answer.width, 800 - 60 - 25);
    EXPECT_EQ(line.answer.height, 32); // 900 pixels of text wrap into two lines
    EXPECT_EQ(line.layoutY, 148);
}

TEST(PlacePairRecord, AnAnswerThatFitsStaysOnTheRowUpToTwentyFivePixelsFromTheEdge) {
    struct Case {
        int answerWidth;
        bool movedDown;
    };
    // Answer starts at 346; it fits while 346 + width + 25 <= 800.
    const Case cases[] = {{100, false}, {429, false}, {430, true}};
    for (const auto& c : cases) {
        const RecordLine line = PlacePairRecord(PairRecord(100, 300, c.answerWidth));
        EXPECT_EQ(line.movedDown, c.movedDown) << c.answerWidth;
        if (!c.movedDown) {
            EXPECT_EQ(line.answer, (Rect{346, 100, 800 - 346 - 25, 16})) << c.answerWidth;
            EXPECT_EQ(line.layoutY, 116);
        }
    }
}

TEST(PlacePairRecord, LayoutYGrowsRowByRow) {
    const std::vector<int> answerWidths = {100, 900, 200, 2000};
    const std::vector<int> expectedLayoutY = {116, 164, 180, 244};
    int layoutY = 100;
    for (std::size_t i = 0; i < answerWidths.size(); ++i) {
        const RecordLine line = PlacePairRecord(PairRecord(layoutY, 300, answerWidths[i]));
        EXPECT_EQ(line.number.top, layoutY);
        layoutY = line.layoutY;
        EXPECT_EQ(layoutY, expectedLayoutY[i]) << "row " << i + 1;
    }
}

SpanRecordInput SpanRecord(int layoutY, int promptWidth, int answerWidth, int tailWidth) {
    SpanRecordInput in;
    in.windowWidth = 1000;
    in.layoutY = layoutY;
    in.number = {30, 16};
    in.prompt = {promptWidth, 18};
    in.answer = {answerWidth, 18};
    in.tail = {tailWidth, 18};
    in.tailHeight = Wrapped(tailWidth, 18);
    in.firstNumberRight = 50;
    return in;
}

TEST(PlaceSpanRecord, PromptAnswerAndTailFollowTheNumber) {
    const RecordLine line = PlaceSpanRecord(SpanRecord(100, 200, 100, 150));
    EXPECT_EQ(line.prompt, (Rect{50, 100, 200, 18}));
    EXPECT_EQ(line.answer, (Rect{250, 100, 100, 18}));
    EXPECT_EQ(line.tail, (Rect{350, 100, 150, 18}));
    EXPECT_FALSE(line.movedDown);
    EXPECT_EQ(line.layoutY, 118);
}

TEST(PlaceSpanRecord, AContinuationContinuesThePreviousTail) {
    SpanRecordInput in = SpanRecord(118, 60, 50, 80);
    in.prompt.height = 14; // a smaller caption still ends level with the tail before it
    in.previousTail = Rect{350, 100, 150, 18};
    const RecordLine line = PlaceSpanRecord(in);
    EXPECT_EQ(line.prompt.left, 500);
    EXPECT_EQ(line.prompt.Bottom(), 118);
    EXPECT_EQ(line.answer.left, 560);
    EXPECT_EQ(line.answer.top, line.prompt.top);
    EXPECT_EQ(line.tail.left, 610);
    EXPECT_EQ(line.layoutY, line.tail.Bottom());
}

TEST(PlaceSpanRecord, ALongTailWrapsAndAFarContinuationStartsANewLine) {
    struct Case {
        const char* what;
        int previousRight; // 0: not a continuation
        int tailWidth;
        bool movedDown;
        Rect prompt;
        Rect tail;
    };
    const Case cases[] = {
        {"not a continuation", 0, 900, false, {50, 100, 200, 18}, {350, 100, 625, 36}},
        // Tail starts at 810, right of 4/5 of W: the three parts go one line down to x = 50.
        {"far continuation", 700, 200, true, {50, 118, 60, 18}, {160, 118, 815, 18}},
        // Tail starts at 760, left of 4/5 of W: it wraps where it stands.
        {"near continuation", 650, 400, false, {650, 100, 60, 18}, {760, 100, 215, 36}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpanRecordInput in = c.previousRight ? SpanRecord(118, 60, 50, c.tailWidth)
                                             : SpanRecord(100, 200, 100, c.tailWidth);
        if (c.previousRight) {
            in.previousTail = Rect{c.previousRight - 100, 100, 100, 18};
        }
        const RecordLine line = PlaceSpanRecord(in);
        EXPECT_EQ(line.movedDown, c.movedDown);
        EXPECT_EQ(line.prompt, c.prompt);
        EXPECT_EQ(line.answer.left, line.prompt.Right());
        EXPECT_EQ(line.answer.top, line.prompt.top);
        EXPECT_EQ(line.tail, c.tail);
        EXPECT_EQ(line.layoutY, c.tail.Bottom());
    }
}

TEST(PlaceSpanRecord, AContinuationAlreadyAtTheLineStartDoesNotMoveAgain) {
    // The previous tail ended at the first number's right edge: the prompt starts there.
    SpanRecordInput in = SpanRecord(118, 700, 60, 200);
    in.previousTail = Rect{20, 100, 30, 18};
    const RecordLine line = PlaceSpanRecord(in);
    EXPECT_FALSE(line.movedDown);
    EXPECT_EQ(line.tail.left, 810);
    EXPECT_EQ(line.tail.width, 1000 - 810 - 25);
}

// Type 7's phrase list stands right of the record lines from a third of the window down: a tail
// that would run into it ends 5 pixels left of it and wraps; lines above or below it, and a tail
// that would keep less than a tenth of the width, are placed as without it.
TEST(PlaceSpanRecord, ATailBesideThePhraseListEndsLeftOfIt) {
    const Rect list{750, 300, 240, 300};
    struct Case {
        const char* what;
        int layoutY;
        int tailWidth;
        Rect tail;
    };
    const Case cases[] = {
        {"one line into the list", 400, 500, {350, 400, 395, 36}},
        {"wrapped at the window's edge, into the list", 290, 900, {350, 290, 395, 54}},
        {"ending left of the list", 400, 300, {350, 400, 300, 18}},
        {"above the list", 250, 500, {350, 250, 500, 18}},
        {"below the list", 600, 500, {350, 600, 500, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpanRecordInput in = SpanRecord(c.layoutY, 200, 100, c.tailWidth);
        in.keepClear = list;
        const RecordLine line = PlaceSpanRecord(in);
        EXPECT_EQ(line.tail, c.tail);
        EXPECT_EQ(line.layoutY, c.tail.Bottom());
    }
    // The prompt and the changed part reach nearly to the list: too little room to wrap in.
    SpanRecordInput in = SpanRecord(400, 500, 200, 300);
    in.keepClear = list;
    EXPECT_EQ(PlaceSpanRecord(in).tail, (Rect{750, 400, 225, 36}));
}

TEST(PlaceAnswerRecord, TheAnswerWrapsTwentyPixelsShortOfTheEdge) {
    AnswerRecordInput in;
    in.windowWidth = 1000;
    in.layoutY = 300;
    in.number = {30, 16};
    in.answer = {1500, 16};
    in.answerHeight = Wrapped(1500, 16);
    const RecordLine line = PlaceAnswerRecord(in);
    EXPECT_EQ(line.answer, (Rect{50, 300, 930, 32}));
    EXPECT_EQ(line.layoutY, 332);
}

TEST(SplitAtChangeSpan, PromptChangedPartAndTail) {
    struct Case {
        const char* model;
        int a;
        int b;
        const char* prompt;
        const char* answer;
        const char* tail;
    };
    const Case cases[] = {
        {"She has gone home.", 5, 13, "She ", "has gone", " home."},
        {"He went.", 1, 3, "", "He", " went."},
        {"He went.", 4, 9, "He ", "went.", ""},
        {"He went.", 4, 20, "He ", "went.", ""},
        {"He went.", 4, 4, "He ", "", "went."},
    };
    for (const auto& c : cases) {
        const SpanCaptions s = SplitAtChangeSpan(c.model, c.a, c.b);
        EXPECT_EQ(s.prompt, c.prompt) << c.model << " " << c.a << " " << c.b;
        EXPECT_EQ(s.answer, c.answer) << c.model << " " << c.a << " " << c.b;
        EXPECT_EQ(s.tail, c.tail) << c.model << " " << c.a << " " << c.b;
    }
}

} // namespace
} // namespace quental
