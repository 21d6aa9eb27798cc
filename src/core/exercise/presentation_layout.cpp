// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/presentation_layout.h"

#include "platform/numbers.h"
#include "layout/word_panel_layout.h"

#include <algorithm>
#include <initializer_list>

namespace quental {

namespace {

// An answer box never gets narrower than this to make room for a note.
constexpr int MinimumAnswerBoxWidth = 40;

// The lowest bottom edge of the places.
int LowestEdge(std::initializer_list<Rect> places) {
    // Starting at 0, an empty list gives 0 and a place whose bottom lies above 0 never lowers the
    // result; absent controls are passed as an empty Rect for this reason.
    int bottom = 0;
    for (const Rect& r : places) {
        bottom = std::max(bottom, r.Bottom());
    }
    return bottom;
}

// A note label in the place of hintButton, which moves 5 pixels right of it.
Rect PutNoteBeforeHintButton(TextSize note, Rect& hintButton) {
    // The note takes over the hint button's left and top and keeps its own measured size, and the
    // button is pushed 5 pixels past the note's right edge, so callers must place the hint button
    // before calling this.
    const Rect noteLabel{hintButton.left, hintButton.top, note.width, note.height};
    hintButton.left = noteLabel.Right() + 5;
    return noteLabel;
}

} // namespace

ExerciseScreenLayout SetUpExerciseScreenLayout(const ExerciseScreenInput& in) {
    const double w = in.windowWidth;
    const double h = in.windowHeight;
    ExerciseScreenLayout out;

    // The title spans 14/15 of the window and is centred: for a window 900 by 600 the width is
    // 840, the left 30 and the top 24.
    out.titleLabel.width = Round(w / 15 * 14);
    out.titleLabel.left = Round((w - out.titleLabel.width) / 2);
    out.titleLabel.top = Round(h / 25);
    // Without a headingHeight callback the title has no height, so layoutY stays at the title's
    // top.
    out.titleLabel.height = in.headingHeight ? in.headingHeight(out.titleLabel.width) : 0;
    out.layoutY = out.titleLabel.Bottom();

    // The example caption starts at w/25, one hundredth of the window height below the title, and
    // the example text runs from 4 pixels after the caption to 30 pixels short of the right edge.
    if (in.hasExample) {
        out.exampleCaption = {Round(w / 25), Round(out.layoutY + h / 100), in.exampleCaption.width,
                      in.exampleCaption.height};
        out.exampleLabel.left = out.exampleCaption.Right() + 4;
        out.exampleLabel.top = out.exampleCaption.top;
        out.exampleLabel.width = in.windowWidth - out.exampleLabel.left - 30;
        out.exampleLabel.height = in.exampleHeight ? in.exampleHeight(out.exampleLabel.width) : 0;
        out.layoutY = out.exampleLabel.Bottom();
    }

    // Buttons get 20% more width than their captions: a 50-pixel caption gives a 60-pixel button.
    out.hintButtonWidth = Round(in.hintCaptionWidth * 1.2);
    out.hintButtonHeight = in.promptBoxHeight;

    // The result label lines up with the back button and is three quarters of its height; the redo
    // button is centred and starts half that height lower: a back button 40 high gives a 30-high
    // label and a redo top 15 below the back button's top.
    out.resultLabelTop = in.backButton.top;
    out.redoButton.width = Round(in.redoCaptionWidth * 1.2);
    out.redoButton.height = in.redoButtonHeight;
    out.resultLabelHeight = Round(in.backButton.height * 0.75);
    out.redoButton.left = Round((w - out.redoButton.width) / 2);
    out.redoButton.top = out.resultLabelTop + Round(out.resultLabelHeight * 0.5);

    // Only types 5, 6 and 8 get a check button size here; every other type keeps the layout's
    // default for it.
    if (in.exerciseType == 5 || in.exerciseType == 6 || in.exerciseType == 8) {
        out.checkButtonHeight = out.hintButtonHeight;
        out.checkButtonWidth = Round(in.checkCaptionWidth * 1.2);
    }

    if (in.exerciseType == 7) {
        // Type 7's memo fills a quarter of the window width and the middle third of its height:
        // for 800 by 600 it is left 580, top 200, 200 by 200.
        out.memo = Rect{Round(w / 4 * 3 - w / 40), Round(h / 3), Round(w / 4), Round(h / 3)};
    }

    // A gap of a thirtieth of the window height follows the heading: 20 pixels for a window 600
    // high.
    out.layoutY += Round(h / 30);
    return out;
}

// The end row moves down only as far as needed to sit EndRowGap below the content, and never up.
int EndRowShift(int endRowTop, int contentBottom) {
    return std::max(0, contentBottom + EndRowGap - endRowTop);
}

SynonymButtonsLayout SynonymButtonsPlace(Rect backButton, TextSize checkButton, TextSize hintButton,
                                         int wrongLabelHeight) {
    SynonymButtonsLayout out;
    // Upward from the back button: the check button's top is two of its own heights above the back
    // button, leaving one check height between them; the hint button is 3 pixels above the check
    // button and the wrong label 3 pixels above the hint button, all at the back button's left.
    out.checkButton = {backButton.left, backButton.top - 2 * checkButton.height, checkButton.width,
                       checkButton.height};
    out.hintButton = {backButton.left, out.checkButton.top - hintButton.height - 3,
                      hintButton.width, hintButton.height};
    out.wrongLabelTop = out.hintButton.top - wrongLabelHeight - 3;
    out.wrongLabelLeft = backButton.left;
    return out;
}

Rect HeadingMarkerPlace(int windowWidth, int layoutY, const HeightForWidth& captionHeight) {
    const double w = windowWidth;
    Rect titleLabel;
    // For a window 800 wide the marker heading is 740 wide from left 20, 12 pixels below layoutY.
    titleLabel.top = layoutY + 12;
    titleLabel.width = Round(w / 40 * 37);
    titleLabel.left = Round(w / 40);
    titleLabel.height = captionHeight ? captionHeight(titleLabel.width) : 0;
    return titleLabel;
}

PairItemLayout PresentPairItemLayout(const PairItemInput& in) {
    const double w = in.windowWidth;
    const double p = in.promptWidth;
    const int a = in.arrowLabel.width;
    const int b = in.hintButton.width;
    PairItemLayout out;

    out.promptBox.top = in.layoutY + Round(in.promptBoxHeight / 2.0);
    out.promptBox.height = in.promptBoxHeight;
    out.arrowLabel = {0, out.promptBox.top, a, in.arrowLabel.height};
    out.answerBox.height = in.answerBoxHeight;
    out.hintButton = {0, 0, b, in.hintButton.height};

    // One row holds prompt, arrow and answer when the window is wider than 2.5 prompts plus the
    // arrow, two hint buttons and 25; for w 1000, p 200, a 30 and b 60 that is 675, so it is wide,
    // and m is Round(410 / 10) - 1 = 40, giving a prompt 280 wide at left 80 and an answer 380
    // wide.
    out.wide = w > p * 2.5 + a + 2 * b + 25;
    if (out.wide) {
        const int m = std::max(0, Round((w - (p * 2.5 + a + b)) / 10) - 1);
        out.margin = m;
        out.promptBox.width = in.promptWidth + 2 * m;
        out.promptBox.left = 2 * m;
        out.arrowLabel.left = out.promptBox.Right() + m;
        out.answerBox.width = Round(p * 1.5 + 2 * m);
        out.answerBox.top = out.promptBox.top;
        out.answerBox.left = out.arrowLabel.Right() + m;
    } else {
        // In the narrow layout the answer box drops below the prompt, both start at w/40, and each
        // width is capped so the box and its arrow or hint button fit in 38/40 of the window.
        out.promptBox.left = Round(w / 40);
        out.promptBox.width = std::min(Round(p * 1.25), Round(w / 40 * 38 - a * 1.5));
        out.arrowLabel.left = out.promptBox.Right() + Round(a / 3.0);
        out.answerBox.width =
            std::min(Round(out.promptBox.width + p / 2), Round(w / 40 * 38 - b - 5));
        out.answerBox.left = Round(w / 40);
        out.answerBox.top = out.promptBox.Bottom();
    }
    out.hintButton.top = out.answerBox.top;
    out.hintButton.left = out.answerBox.Right() + 3;

    out.wrongLabelTop = out.answerBox.Bottom();
    Rect above = out.answerBox;
    // Type 4's further fields (k from 2 to subCount) are stacked 1 pixel apart under the answer
    // box at its width, and the wrong label follows the last one; a subCount below 2 adds none.
    for (int k = 2; k <= in.subCount; ++k) {
        const Rect field{out.answerBox.left, above.Bottom() + 1, out.answerBox.width,
                         out.answerBox.height};
        out.fieldBoxes.push_back(field);
        out.wrongLabelTop = field.Bottom();
        above = field;
    }
    out.wrongLabelLeft = Round(out.answerBox.left + out.answerBox.width / 2.0);

    if (in.note) {
        Rect noteLabel = PutNoteBeforeHintButton(*in.note, out.hintButton);
        // The note and HINT stay inside 39/40 of the window, as in the two-row layout: the
        // answer box (and the fields below it) gives up the room they need.
        const int rightLimit = Round(w / 40 * 39);
        if (out.hintButton.Right() > rightLimit) {
            // narrowed is the answer width that leaves room for the note, the hint button and
            // their 3- and 4-pixel gaps; the box never goes below w/4 or 40 pixels (or its current
            // width if that is smaller), and when that floor wins, the note is narrowed instead,
            // to at least 40 pixels, and remeasured by noteHeight if it is given.
            const int narrowed = rightLimit - b - 4 - noteLabel.width - 3 - out.answerBox.left;
            const int narrowest =
                std::min(out.answerBox.width, std::max(Round(w / 4), MinimumAnswerBoxWidth));
            out.answerBox.width = std::max(narrowed, narrowest);
            if (narrowed < narrowest) {
                noteLabel.width =
                    std::max(rightLimit - b - 4 - 3 - out.answerBox.Right(), MinimumAnswerBoxWidth);
                noteLabel.height =
                    in.noteHeight ? in.noteHeight(noteLabel.width) : noteLabel.height;
            }
            // Fields keep the answer box's width so the column stays aligned before the note and
            // button are placed again after it.
            for (Rect& field : out.fieldBoxes) {
                field.width = out.answerBox.width;
            }
            noteLabel.left = out.answerBox.Right() + 3;
            out.hintButton.left = noteLabel.Right() + 4;
            out.wrongLabelLeft = Round(out.answerBox.left + out.answerBox.width / 2.0);
        }
        out.noteLabel = noteLabel;
    }
    out.scrollY = 2 * out.answerBox.height + in.layoutY;
    // The wrong label counts as a zero-width place of its height below wrongLabelTop; the fields
    // are added after because their number varies.
    out.bottom = LowestEdge({out.promptBox, out.arrowLabel, out.answerBox, out.hintButton,
                             out.noteLabel.value_or(Rect{}),
                             Rect{out.wrongLabelLeft, out.wrongLabelTop, 0, in.wrongLabelHeight}});
    for (const Rect& field : out.fieldBoxes) {
        out.bottom = std::max(out.bottom, field.Bottom());
    }
    return out;
}

EditItemLayout PresentEditItemLayout(const EditItemInput& in) {
    const double w = in.windowWidth;
    const int b = in.hintButton.width;
    EditItemLayout out;

    // Room is what is left for the answer box: up to 5 pixels before the memo, or the window less
    // 10, minus the hint button, 4 pixels and a w/20 margin: 800 - 10 - 60 - 4 - 40 = 686 for a
    // window 800 wide without a memo.
    int room = in.memoLeft ? *in.memoLeft - 5 : in.windowWidth - 10;
    room = room - b - 4 - Round(w / 20);
    out.room = room;

    out.answerBox.top = in.layoutY + Round(in.answerBoxHeight / 2.0);
    out.answerBox.height = in.answerBoxHeight;
    // The box starts at 15 times the base font size plus the prompt width, then is raised to half
    // the room and capped at the whole room: font 10 and prompt 100 give 250, raised to 343 when
    // room is 686.
    out.answerBox.width = in.baseFontSize * 15 + in.promptWidth;
    if (room / 2.0 > out.answerBox.width) {
        out.answerBox.width = Round(room / 2.0);
    }
    if (out.answerBox.width > room) {
        out.answerBox.width = room;
    }
    out.answerBox.left = Round(w / 20);

    out.hintButton = {out.answerBox.Right() + 3, out.answerBox.top, b, in.hintButton.height};
    out.wrongLabelLeft = Round(out.answerBox.left + out.answerBox.width / 2.0);
    out.wrongLabelTop = out.answerBox.Bottom();

    if (in.note) {
        Rect noteLabel = PutNoteBeforeHintButton(*in.note, out.hintButton);
        // When the note pushes the hint button past the room, the answer box gives up the note's
        // width plus 5 pixels and the note and button follow it.
        if (out.hintButton.left > room) {
            out.answerBox.width = room - noteLabel.width - 5;
            noteLabel.left = out.answerBox.Right() + 3;
            out.hintButton.left = noteLabel.Right() + 4;
        }
        out.noteLabel = noteLabel;
    }
    out.scrollY = 2 * out.answerBox.height + in.layoutY;
    out.bottom = LowestEdge({out.answerBox, out.hintButton, out.noteLabel.value_or(Rect{}),
                             Rect{out.wrongLabelLeft, out.wrongLabelTop, 0, in.wrongLabelHeight}});
    return out;
}

WordItemLayout PresentWordItemLayout(const WordItemInput& in) {
    const double w = in.windowWidth;
    WordItemLayout out;

    // The nest is 13/15 of the window wide from w/15, 780 from 60 for a window 900 wide; the
    // scatter band above it sets its top.
    out.nest.width = Round(w / 15 * 13);
    out.nest.left = Round(w / 15);
    out.nestRows = NestRowsNeeded(in.panelWidths, out.nest.left, out.nest.width);
    out.nest.height = NestHeight(in.baseFontSize, out.nestRows);
    out.scatterHeight =
        ScatterBandHeight(in.windowWidth, out.nest.height, in.panelWidths, in.panelHeight);
    out.nest.top = in.layoutY + out.scatterHeight;

    // The hint button sits flush with the nest's right edge, NestButtonGap below it, with the
    // check button directly to its left.
    out.hintButton = {out.nest.Right() - in.hintButton.width, out.nest.Bottom() + NestButtonGap,
                      in.hintButton.width, in.hintButton.height};
    out.checkButton = {out.hintButton.left - in.checkButton.width, out.hintButton.top,
                       in.checkButton.width, in.checkButton.height};

    out.wrongLabelLeft = Round(in.windowLeft + w / 2);
    out.wrongLabelTop = out.nest.Bottom();

    if (in.note) {
        // The note is right-aligned with the nest, 1 pixel under the lower of the two buttons.
        const int top = std::max(out.hintButton.Bottom(), out.checkButton.Bottom()) + 1;
        out.noteLabel = Rect{out.nest.Right() - in.note->width, top, in.note->width,
                             in.note->height};
    }
    out.bottom = LowestEdge({out.nest, out.hintButton, out.checkButton,
                             out.noteLabel.value_or(Rect{}),
                             Rect{out.wrongLabelLeft, out.wrongLabelTop, 0, in.wrongLabelHeight}});
    return out;
}

SubExerciseLayout PresentSubExerciseLayout(const SubExerciseInput& in) {
    const double w = in.windowWidth;
    const double h = in.windowHeight;
    SubExerciseLayout out;

    // Result rows push LayoutY down; from a third of the window on, the memo would have no
    // height left. It keeps room for a few lines of text instead (the window scrolls).
    const int minimumHeight = MemoMinimumLines * in.memoLineHeight + MemoFramePixels;
    // The memo reaches down to a third of the window; when layoutY is already past that, say 350
    // in a window 900 high, the difference is negative and minimumHeight is used.
    out.memo.height = std::max(Round(h / 3 - in.layoutY), minimumHeight);
    out.memo.top = in.layoutY + Round(h / 15);
    // The memo starts at w/6 and the hint button's width is taken from its 4.5/6 share: for w 600
    // and a hint 60 wide, left 100 and width 390, with the hint button 2 pixels right of it and
    // the check button 1 pixel under the hint.
    out.memo.width = Round(w / 6 * 4.5 - in.hintButton.width);
    out.memo.left = Round(w / 6);

    out.hintButton = {out.memo.Right() + 2, out.memo.top, in.hintButton.width,
                      in.hintButton.height};
    out.checkButton = {out.hintButton.left, out.hintButton.Bottom() + 1, in.checkButton.width,
                       in.checkButton.height};

    out.wrongLabelLeft = Round(out.memo.left + out.memo.width / 2.0);
    out.wrongLabelTop = out.memo.Bottom();
    out.bottom = LowestEdge({out.memo, out.hintButton, out.checkButton,
                             Rect{out.wrongLabelLeft, out.wrongLabelTop, 0, in.wrongLabelHeight}});
    return out;
}

} // namespace quental
