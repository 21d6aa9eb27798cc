// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/record_layout.h"

#include "platform/numbers.h"

namespace quental {

namespace {

// A label placed right of another: same top, starting at its right edge.
Rect RightOf(const Rect& before, TextSize size) {
    return {before.Right(), before.top, size.width, size.height};
}

// Gives a label a fixed width and its wrapped height at that width.
void Wrap(Rect& label, int width, const HeightForWidth& heightAt) {
    label.width = width;
    if (heightAt) {
        label.height = heightAt(width);
    }
}

} // namespace

Rect RecordNumberPlace(int windowWidth, int layoutY, TextSize number) {
    // The left margin is a fiftieth of the window width, so a 800-pixel window puts the number at
    // 16.
    return {Round(windowWidth / 50.0), layoutY, number.width, number.height};
}

RecordLine PlacePairRecord(const PairRecordInput& in) {
    RecordLine line;
    line.number = RecordNumberPlace(in.windowWidth, in.layoutY, in.number);
    line.prompt = RightOf(line.number, in.prompt);
    line.layoutY = line.prompt.Bottom();
    line.answer = RightOf(line.prompt, in.answer);
    // The answer must keep 25 pixels clear of the right edge. For example, with W = 600 and the
    // answer ending at 590, the 615 needed is over 600, so the answer moves down one answer
    // height.
    if (in.windowWidth < line.answer.Right() + 25) {
        line.answer.top += line.answer.height;
        line.answer.left = 2 * in.arrowWidth;
        line.movedDown = true;
    }
    // This runs whether or not the answer moved. With W = 600 and left 40, the answer wraps at
    // 535; an empty answerHeight keeps the one-line height.
    Wrap(line.answer, in.windowWidth - line.answer.left - 25, in.answerHeight);
    line.layoutY = line.answer.Bottom();
    return line;
}

RecordLine PlaceSpanRecord(const SpanRecordInput& in) {
    RecordLine line;
    line.number = RecordNumberPlace(in.windowWidth, in.layoutY, in.number);
    // The first number label's edge is used only when a continuation moves down.
    const int firstNumberRight = in.firstNumberRight.value_or(line.number.Right());

    if (in.previousTail) {
        // Its bottom is level with the previous tail's bottom, so a taller tail still lines up at
        // the bottom.
        line.prompt = {in.previousTail->Right(), in.previousTail->Bottom() - in.prompt.height,
                       in.prompt.width, in.prompt.height};
    } else {
        line.prompt = RightOf(line.number, in.prompt);
    }
    line.answer = RightOf(line.prompt, in.answer);
    line.tail = RightOf(line.answer, in.tail);

    if (in.windowWidth < line.tail.Right() + 25) {
        // Only a continuation moves down, and only when its tail starts past four fifths of W (400
        // for W = 500) and its prompt sits right of the first number's edge.
        if (in.previousTail && line.tail.left > in.windowWidth / 5.0 * 4 &&
            line.prompt.left > firstNumberRight) {
            line.prompt.top += line.prompt.height;
            line.prompt.left = firstNumberRight;
            line.answer = RightOf(line.prompt, in.answer);
            line.tail = RightOf(line.answer, in.tail);
            line.movedDown = true;
        }
        Wrap(line.tail, in.windowWidth - line.tail.left - 25, in.tailHeight);
    }
    if (in.keepClear) {
        const Rect& clear = *in.keepClear;
        const int edge = clear.left - 5;
        // Rows overlap when each starts above the other's bottom.
        const bool besideIt = line.tail.top < clear.Bottom() && line.tail.Bottom() > clear.top;
        // The tail wraps only if it keeps at least W / 10, for example 80 pixels at W = 800.
        if (besideIt && line.tail.Right() > edge && edge - line.tail.left >= in.windowWidth / 10) {
            Wrap(line.tail, edge - line.tail.left, in.tailHeight);
        }
    }
    line.layoutY = line.tail.Bottom();
    return line;
}

RecordLine PlaceAnswerRecord(const AnswerRecordInput& in) {
    RecordLine line;
    line.number = RecordNumberPlace(in.windowWidth, in.layoutY, in.number);
    line.answer = RightOf(line.number, in.answer);
    Wrap(line.answer, in.windowWidth - line.answer.left - 20, in.answerHeight);
    line.layoutY = line.answer.Bottom();
    return line;
}

SpanCaptions SplitAtChangeSpan(std::string_view model, int a, int b) {
    // With "abcdef", a = 3 and b = 5, the captions are "ab", "cd" and "ef".
    return {Copy(model, 1, a - 1), Copy(model, a, b - a), Copy(model, b, MaxShortLength)};
}

} // namespace quental
