#include "exercise/presentation_layout.h"

#include "platform/numbers.h"
#include "layout/word_panel_layout.h"

#include <algorithm>

namespace quental {

namespace {

// An answer box never gets narrower than this to make room for a note.
constexpr int MinimumAnswerBoxWidth = 40;

// A note label in the place of hintButton, which moves 5 pixels right of it.
Rect PutNoteBeforeHintButton(TextSize note, Rect& hintButton) {
    const Rect extraInfo{hintButton.left, hintButton.top, note.width, note.height};
    hintButton.left = extraInfo.Right() + 5;
    return extraInfo;
}

} // namespace

ExerciseScreenLayout SetUpExerciseScreenLayout(const ExerciseScreenInput& in) {
    const double w = in.windowWidth;
    const double h = in.windowHeight;
    ExerciseScreenLayout out;

    out.label1.width = Round(w / 15 * 14);
    out.label1.left = Round((w - out.label1.width) / 2);
    out.label1.top = Round(h / 25);
    out.label1.height = in.headingHeight ? in.headingHeight(out.label1.width) : 0;
    out.layoutY = out.label1.Bottom();

    if (in.hasExample) {
        out.label3 = {Round(w / 25), Round(out.layoutY + h / 100), in.exampleCaption.width,
                      in.exampleCaption.height};
        out.label2.left = out.label3.Right() + 4;
        out.label2.top = out.label3.top;
        out.label2.width = in.windowWidth - out.label2.left - 30;
        out.label2.height = in.exampleHeight ? in.exampleHeight(out.label2.width) : 0;
        out.layoutY = out.label2.Bottom();
    }

    out.hintButtonWidth = Round(in.hintCaptionWidth * 1.2);
    out.hintButtonHeight = in.edit1Height;

    out.markLabelTop = in.button1.top;
    out.markButton.width = Round(in.markCaptionWidth * 1.2);
    out.markButton.height = in.markButtonHeight;
    out.markLabelHeight = Round(in.button1.height * 0.75);
    out.markButton.left = Round((w - out.markButton.width) / 2);
    out.markButton.top = out.markLabelTop + Round(out.markLabelHeight * 0.5);

    if (in.exerciseType == 5 || in.exerciseType == 6 || in.exerciseType == 8) {
        out.checkButtonHeight = out.hintButtonHeight;
        out.checkButtonWidth = Round(in.checkCaptionWidth * 1.2);
    }

    if (in.exerciseType == 7) {
        out.memo1 = Rect{Round(w / 4 * 3 - w / 40), Round(h / 3), Round(w / 4), Round(h / 3)};
    }

    out.layoutY += Round(h / 30);
    return out;
}

SynonymButtonsLayout SynonymButtonsPlace(Rect button1, TextSize checkButton, TextSize hintButton,
                                         int noLabelHeight) {
    SynonymButtonsLayout out;
    out.checkButton = {button1.left, button1.top - 2 * checkButton.height, checkButton.width,
                       checkButton.height};
    out.hintButton = {button1.left, out.checkButton.top - hintButton.height - 3, hintButton.width,
                      hintButton.height};
    out.noLabelTop = out.hintButton.top - noLabelHeight - 3;
    out.noLabelLeft = button1.left;
    return out;
}

Rect HeadingMarkerPlace(int windowWidth, int layoutY, const HeightForWidth& captionHeight) {
    const double w = windowWidth;
    Rect label1;
    label1.top = layoutY + 12;
    label1.width = Round(w / 40 * 37);
    label1.left = Round(w / 40);
    label1.height = captionHeight ? captionHeight(label1.width) : 0;
    return label1;
}

PairItemLayout PresentPairItemLayout(const PairItemInput& in) {
    const double w = in.windowWidth;
    const double p = in.promptWidth;
    const int a = in.label4.width;
    const int b = in.hintButton.width;
    PairItemLayout out;

    out.edit1.top = in.layoutY + Round(in.edit1Height / 2.0);
    out.edit1.height = in.edit1Height;
    out.label4 = {0, out.edit1.top, a, in.label4.height};
    out.edit2.height = in.edit2Height;
    out.hintButton = {0, 0, b, in.hintButton.height};

    out.wide = w > p * 2.5 + a + 2 * b + 25;
    if (out.wide) {
        const int m = std::max(0, Round((w - (p * 2.5 + a + b)) / 10) - 1);
        out.margin = m;
        out.edit1.width = in.promptWidth + 2 * m;
        out.edit1.left = 2 * m;
        out.label4.left = out.edit1.Right() + m;
        out.edit2.width = Round(p * 1.5 + 2 * m);
        out.edit2.top = out.edit1.top;
        out.edit2.left = out.label4.Right() + m;
    } else {
        out.edit1.left = Round(w / 40);
        out.edit1.width = std::min(Round(p * 1.25), Round(w / 40 * 38 - a * 1.5));
        out.label4.left = out.edit1.Right() + Round(a / 3.0);
        out.edit2.width = std::min(Round(out.edit1.width + p / 2), Round(w / 40 * 38 - b - 5));
        out.edit2.left = Round(w / 40);
        out.edit2.top = out.edit1.Bottom();
    }
    out.hintButton.top = out.edit2.top;
    out.hintButton.left = out.edit2.Right() + 3;

    out.noLabelTop = out.edit2.Bottom();
    Rect above = out.edit2;
    for (int k = 2; k <= in.subCount; ++k) {
        const Rect field{out.edit2.left, above.Bottom() + 1, out.edit2.width, out.edit2.height};
        out.subEdits.push_back(field);
        out.noLabelTop = field.Bottom();
        above = field;
    }
    out.noLabelLeft = Round(out.edit2.left + out.edit2.width / 2.0);

    if (in.note) {
        Rect extraInfo = PutNoteBeforeHintButton(*in.note, out.hintButton);
        // The note and HINT stay inside 39/40 of the window, as in the two-row layout: the
        // answer box (and the fields below it) gives up the room they need.
        const int rightLimit = Round(w / 40 * 39);
        if (out.hintButton.Right() > rightLimit) {
            const int narrowed = rightLimit - b - 4 - extraInfo.width - 3 - out.edit2.left;
            const int narrowest =
                std::min(out.edit2.width, std::max(Round(w / 4), MinimumAnswerBoxWidth));
            out.edit2.width = std::max(narrowed, narrowest);
            if (narrowed < narrowest) {
                extraInfo.width =
                    std::max(rightLimit - b - 4 - 3 - out.edit2.Right(), MinimumAnswerBoxWidth);
                extraInfo.height =
                    in.noteHeight ? in.noteHeight(extraInfo.width) : extraInfo.height;
            }
            for (Rect& field : out.subEdits) {
                field.width = out.edit2.width;
            }
            extraInfo.left = out.edit2.Right() + 3;
            out.hintButton.left = extraInfo.Right() + 4;
            out.noLabelLeft = Round(out.edit2.left + out.edit2.width / 2.0);
        }
        out.extraInfo = extraInfo;
    }
    out.scrollY = 2 * out.edit2.height + in.layoutY;
    return out;
}

EditItemLayout PresentEditItemLayout(const EditItemInput& in) {
    const double w = in.windowWidth;
    const int b = in.hintButton.width;
    EditItemLayout out;

    int room = in.memo1Left ? *in.memo1Left - 5 : in.windowWidth - 10;
    room = room - b - 4 - Round(w / 20);
    out.room = room;

    out.edit2.top = in.layoutY + Round(in.edit2Height / 2.0);
    out.edit2.height = in.edit2Height;
    out.edit2.width = in.baseFontSize * 15 + in.promptWidth;
    if (room / 2.0 > out.edit2.width) {
        out.edit2.width = Round(room / 2.0);
    }
    if (out.edit2.width > room) {
        out.edit2.width = room;
    }
    out.edit2.left = Round(w / 20);

    out.hintButton = {out.edit2.Right() + 3, out.edit2.top, b, in.hintButton.height};
    out.noLabelLeft = Round(out.edit2.left + out.edit2.width / 2.0);
    out.noLabelTop = out.edit2.Bottom();

    if (in.note) {
        Rect extraInfo = PutNoteBeforeHintButton(*in.note, out.hintButton);
        if (out.hintButton.left > room) {
            out.edit2.width = room - extraInfo.width - 5;
            extraInfo.left = out.edit2.Right() + 3;
            out.hintButton.left = extraInfo.Right() + 4;
        }
        out.extraInfo = extraInfo;
    }
    out.scrollY = 2 * out.edit2.height + in.layoutY;
    return out;
}

WordItemLayout PresentWordItemLayout(const WordItemInput& in) {
    const double w = in.windowWidth;
    const int bevel = in.nestBevelWidth;
    WordItemLayout out;

    out.nestPanel.width = Round(w / 15 * 13);
    out.nestPanel.left = Round(w / 15);
    out.nestRows = NestRowsNeeded(in.panelWidths, out.nestPanel.left, out.nestPanel.width);
    out.nestPanel.height = NestHeight(in.baseFontSize, out.nestRows);
    out.nestPanel.top = in.layoutY + out.nestPanel.height;

    out.hintButton = {out.nestPanel.Right() - in.hintButton.width - 2 * bevel,
                      out.nestPanel.Bottom() - in.hintButton.height - 2 * bevel,
                      in.hintButton.width, in.hintButton.height};
    out.checkButton = {out.hintButton.left - in.checkButton.width, out.hintButton.top,
                       in.checkButton.width, in.checkButton.height};

    out.noLabelLeft = Round(in.windowLeft + w / 2);
    out.noLabelTop = out.nestPanel.Bottom();

    if (in.note) {
        out.extraInfo = Rect{out.nestPanel.Right() - in.note->width, out.nestPanel.Bottom() + 1,
                             in.note->width, in.note->height};
    }
    return out;
}

SubExerciseLayout PresentSubExerciseLayout(const SubExerciseInput& in) {
    const double w = in.windowWidth;
    const double h = in.windowHeight;
    SubExerciseLayout out;

    // Result rows push LayoutY down; from a third of the window on, the memo would have no
    // height left. It keeps room for a few lines of text instead (the window scrolls).
    const int minimumHeight = MemoMinimumLines * in.memoLineHeight + MemoFramePixels;
    out.memo1.height = std::max(Round(h / 3 - in.layoutY), minimumHeight);
    out.memo1.top = in.layoutY + Round(h / 15);
    out.memo1.width = Round(w / 6 * 4.5 - in.hintButton.width);
    out.memo1.left = Round(w / 6);

    out.hintButton = {out.memo1.Right() + 2, out.memo1.top, in.hintButton.width,
                      in.hintButton.height};
    out.checkButton = {out.hintButton.left, out.hintButton.Bottom() + 1, in.checkButton.width,
                       in.checkButton.height};

    out.noLabelLeft = Round(out.memo1.left + out.memo1.width / 2.0);
    out.noLabelTop = out.memo1.Bottom();
    return out;
}

} // namespace quental
