// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the controls of the exercise window go: the shared controls set up for an exercise,
// the item row of each exercise type, the section memo and the moved heading.
// Pure arithmetic over the window size, the base font size and measured text sizes.
#include "layout/geometry.h"

#include <optional>
#include <vector>

namespace quental {

// ---- Setting up the screen of an exercise ----

struct ExerciseScreenInput {
    int windowWidth = 0;
    int windowHeight = 0;
    int exerciseType = 0;
    HeightForWidth headingHeight; // titleLabel's caption, wrapped
    bool hasExample = false;
    TextSize exampleCaption;      // exampleCaption ("example:"), one line
    HeightForWidth exampleHeight; // exampleLabel's caption, wrapped
    int hintCaptionWidth = 0;     // "HINT" in hintButton's font
    int checkCaptionWidth = 0;    // "check" in checkButton's font
    int redoCaptionWidth = 0;     // redoButton's caption in its font
    int redoButtonHeight = 0;
    int promptBoxHeight = 0;
    Rect backButton; // backButton ("BACK") as designed
};

struct ExerciseScreenLayout {
    Rect titleLabel; // heading
    Rect exampleCaption; // "example:" (only with an example)
    Rect exampleLabel; // example text (only with an example)
    int hintButtonWidth = 0;
    int hintButtonHeight = 0;
    int checkButtonWidth = 0; // types 5, 6, 8 only; 0 (left as designed) for the others
    int checkButtonHeight = 0;
    int resultLabelTop = 0;
    int resultLabelHeight = 0;
    Rect redoButton;
    std::optional<Rect> memo; // the side list of type 7
    int layoutY = 0;           // where the items start
};

ExerciseScreenLayout SetUpExerciseScreenLayout(const ExerciseScreenInput& in);

// ---- BACK and the result below what the exercise shows ----
// BACK, and at the end the result label with the redo button, stand where the screen was set
// up while the record lines and the item end above them; when these reach further down, the
// three move down together to stand EndRowGap below them, so that nothing the exercise shows
// lies over them.
inline constexpr int EndRowGap = 10;

// How far the end row moves down: EndRowTop is the highest top among its controls to be shown,
// as the screen was set up; ContentBottom the lowest edge of the record lines and the item.
int EndRowShift(int endRowTop, int contentBottom);

// Type 8: checkButton and hintButton stacked above backButton, wrongLabel above them.
struct SynonymButtonsLayout {
    Rect checkButton;
    Rect hintButton;
    int wrongLabelLeft = 0;
    int wrongLabelTop = 0;
};

SynonymButtonsLayout SynonymButtonsPlace(Rect backButton, TextSize checkButton, TextSize hintButton,
                                         int wrongLabelHeight);

// ---- The heading moved down to an item ("~") ----

// Top layoutY + 12, left Round(W / 40), width Round(W / 40 x 37); the new LayoutY is its bottom.
Rect HeadingMarkerPlace(int windowWidth, int layoutY, const HeightForWidth& captionHeight);

// ---- Types 1, 2, 4: prompt box, arrow, answer box ----

struct PairItemInput {
    int windowWidth = 0;
    int layoutY = 0;
    int promptBoxHeight = 0;
    int promptWidth = 0; // P: the prompt in promptBox's font
    TextSize arrowLabel;     // A: the arrow "--->"
    TextSize hintButton; // B and its height
    int answerBoxHeight = 0;
    int subCount = 0;             // type 4: fields; fieldBox 2..subCount are placed
    std::optional<TextSize> note; // noteLabel when the item has a "%" note
    HeightForWidth noteHeight;    // the note wrapped at a width
    int wrongLabelHeight = 0;     // "NO !"
};

struct PairItemLayout {
    bool wide = false; // one row; otherwise the answer box goes to the row below
    int margin = 0;    // m of the wide row
    Rect promptBox;
    Rect arrowLabel;
    Rect answerBox;
    Rect hintButton;
    std::vector<Rect> fieldBoxes; // fieldBox 2, 3, ... in this order
    std::optional<Rect> noteLabel;
    int wrongLabelLeft = 0;
    int wrongLabelTop = 0;
    int scrollY = 0; // the window's vertical scroll position
    int bottom = 0;  // the lowest edge of the row's controls, "NO !" and the fields included
};

// Wide when W > P x 2.5 + A + 2B + 25. A note stands where HINT would, HINT right of it; when
// HINT would then pass 39/40 of the window, the answer box is narrowed to make room, down to a
// quarter of the window, and a note still too long wraps in the room left to it.
PairItemLayout PresentPairItemLayout(const PairItemInput& in);

// ---- Types 3, 7: the prompt edited in the answer box ----

struct EditItemInput {
    int windowWidth = 0;
    int layoutY = 0;
    int baseFontSize = 0;
    int promptWidth = 0; // the prompt in answerBox's font
    int answerBoxHeight = 0;
    TextSize hintButton;
    std::optional<int> memoLeft; // type 7: the list's left edge
    std::optional<TextSize> note; // noteLabel when the item has a "%" note
    int wrongLabelHeight = 0;     // "NO !"
};

struct EditItemLayout {
    int room = 0; // R: the right limit of the answer box's width
    Rect answerBox;
    Rect hintButton;
    std::optional<Rect> noteLabel;
    int wrongLabelLeft = 0;
    int wrongLabelTop = 0;
    int scrollY = 0;
    int bottom = 0; // the lowest edge of the row's controls, "NO !" included
};

EditItemLayout PresentEditItemLayout(const EditItemInput& in);

// ---- Type 5: the nest and its buttons ----

struct WordItemInput {
    int windowLeft = 0;
    int windowWidth = 0;
    int layoutY = 0;
    int baseFontSize = 0;
    TextSize hintButton;
    TextSize checkButton;
    std::optional<TextSize> note; // noteLabel when the item has a "%" note
    std::vector<int> panelWidths; // the word panels of the sentence, in its order
    int panelHeight = 0;          // the height of a word panel
    int wrongLabelHeight = 0;     // "NO !"
};

struct WordItemLayout {
    int nestRows = 2; // as many as the words need, at least 2
    // The band above the nest where the words start: the nest's height, or more when their
    // shelves need more (ScatterBandHeight).
    int scatterHeight = 0;
    Rect nest;
    Rect hintButton;
    Rect checkButton;
    std::optional<Rect> noteLabel;
    int wrongLabelLeft = 0;
    int wrongLabelTop = 0;
    int bottom = 0; // the lowest edge of the nest, its buttons, the note and "NO !"
};

// Space between the nest and the buttons below it.
inline constexpr int NestButtonGap = 3;

// The nest: left Round(W / 15), width Round(W / 15 x 13), as many rows as the words need
// (NestRowsNeeded: at least two, Round(BaseFontSize x 2.3 x 2.5) high), below the band where
// the words start: one nest height below layoutY, or lower when the words need a higher band.
// HINT and check stand below the nest, NestButtonGap under it, HINT at its right edge and check
// left of HINT, so that no word put into the nest covers them; "NO !" at the nest's bottom
// edge from the middle of the window, the note right-aligned with the nest below the buttons.
WordItemLayout PresentWordItemLayout(const WordItemInput& in);

// ---- Type 6: the section memo ----

// A memo never shrinks below this many lines of text.
inline constexpr int MemoMinimumLines = 4;
// Pixels of a memo's frame and inner margins added to its lines of text.
inline constexpr int MemoFramePixels = 8;

struct SubExerciseInput {
    int windowWidth = 0;
    int windowHeight = 0;
    int layoutY = 0;
    int memoLineHeight = 0; // one line of text in memo's font
    TextSize hintButton;
    TextSize checkButton;
    int wrongLabelHeight = 0; // "NO !"
};

struct SubExerciseLayout {
    Rect memo;
    Rect hintButton;
    Rect checkButton;
    int wrongLabelLeft = 0;
    int wrongLabelTop = 0;
    int bottom = 0; // the lowest edge of the memo, its buttons and "NO !"
};

// Memo height Round(H / 3 - LayoutY), but at least MemoMinimumLines lines of text.
SubExerciseLayout PresentSubExerciseLayout(const SubExerciseInput& in);

} // namespace quental
