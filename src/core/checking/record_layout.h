// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the labels of a record line go: the number, then the prompt and answer of a pair item,
// the prompt, changed part and tail of an edited item, or the answer of a word-order item.
// Pure arithmetic over the window width, LayoutY and the measured sizes of the captions.
#include "platform/text.h"
#include "layout/geometry.h"

#include <optional>
#include <string_view>

namespace quental {

// The record labels of one item. Labels a layout does not use stay empty rectangles.
struct RecordLine {
    Rect number;
    Rect prompt;
    Rect answer;
    Rect tail;
    bool movedDown = false; // the answer (pair items) or the three parts (continuations) went
                            // one line down
    int layoutY = 0;        // LayoutY after the line
};

// numberLabel: left Round(W / 50), top LayoutY.
Rect RecordNumberPlace(int windowWidth, int layoutY, TextSize number);

// Types 1, 2, 4: number, prompt ("... --> "), answer. An answer that would come closer than
// 25 pixels to the window's right edge goes one line down and starts at twice the width of
// arrowLabel. The answer then gets the width W - left - 25 and wraps (answerHeight gives its
// height at that width).
struct PairRecordInput {
    int windowWidth = 0;
    int layoutY = 0;
    TextSize number;
    TextSize prompt;
    TextSize answer;             // one line
    HeightForWidth answerHeight; // wrapped
    int arrowWidth = 0;
};

RecordLine PlacePairRecord(const PairRecordInput& in);

// Types 3, 6, 7: number, the answer's text before the change, the changed part, the rest (tail).
// A continuation (type 6, "+") goes on right of the previous item's tail with its bottom level
// with that tail's bottom. A tail that would come closer than 25 pixels to the right edge gets
// the width W - left - 25 and wraps; a continuation whose tail starts right of 4/5 of W and
// whose prompt starts right of the first number label moves one line down first and starts
// at the first number label's right edge.
struct SpanRecordInput {
    int windowWidth = 0;
    int layoutY = 0;
    TextSize number;
    TextSize prompt;
    TextSize answer;
    TextSize tail;                       // one line
    HeightForWidth tailHeight;           // wrapped
    std::optional<Rect> previousTail;    // set for a continuation
    std::optional<int> firstNumberRight; // numberLabel[1]'s right edge; this line's when absent
    // A control beside the record lines (type 7's phrase list): a tail that runs into the rows
    // it stands in, closer than 5 pixels to its left edge, ends 5 pixels left of it and wraps,
    // where that leaves the tail a tenth of W or more.
    std::optional<Rect> keepClear;
};

RecordLine PlaceSpanRecord(const SpanRecordInput& in);

// Type 5: number and the answer, which gets the width W - left - 20 and wraps.
struct AnswerRecordInput {
    int windowWidth = 0;
    int layoutY = 0;
    TextSize number;
    TextSize answer;
    HeightForWidth answerHeight; // wrapped
};

RecordLine PlaceAnswerRecord(const AnswerRecordInput& in);

// The three captions of an edited item's record line, from its model answer M and the change
// span a, b: the first a - 1 characters, the b - a characters from a, and M from b on.
struct SpanCaptions {
    ShortString prompt;
    ShortString answer;
    ShortString tail;
};

SpanCaptions SplitAtChangeSpan(std::string_view model, int a, int b);

} // namespace quental
