// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules by which answers are judged and finished items are recorded: answer lists,
// change spans, word order, struck list lines, the colours and count of a record line, the
// memo check and the places of synonym pairs. Plain data in, plain data out; the exercise
// window shows the results.
#include "exercise/course_format.h" // ModelAnswer
#include "layout/geometry.h"
#include "layout/word_panel_layout.h"
#include "platform/text.h"

#include <string_view>
#include <vector>

namespace quental {

// Whether Typed equals, after normalisation under the markers of Extra, one alternative of
// the answer list Expected ("*", answer, "*", answer, "*" ...). Text before the first star is
// no alternative. An empty typed text is never right. A list that lacks its closing star
// ends with its unclosed rest as the last alternative.
bool IsRightAnswer(std::string_view expected, std::string_view typed, std::string_view extra);

// The alternatives of the answer list Expected, in its order, as IsRightAnswer tries them.
std::vector<ShortString> AnswerAlternatives(std::string_view expected);

// The change span "#", a, "#", b, "#" of an extra text: the numbers between the first and
// second and between the second and third "#", the smaller first (a span written "#9#5#" is read
// as "#5#9#"). A missing or bad number raises ConversionError.
struct ChangeSpan {
    int a;
    int b;
};
ChangeSpan ReadChangeSpan(std::string_view extra);

// A word panel of the word-order exercise, as it stands on the window.
struct PanelPlace {
    ShortString caption;
    int left;
    int top;
};

// Whether the panels, given in the order of the words of the answer, all stand in the nest
// (tops from nestTop to nestTop + nestHeight inclusive) so that the nest, read row by row from
// the top and left to right within a row, gives the answer's words: panels whose captions are
// equal but for the case of the Latin letters may stand in one another's places (a word that
// repeats is any of its panels). Two panels on one place are never right.
bool IsWordOrderRight(const std::vector<PanelPlace>& panels, int nestTop, int nestHeight);

// The 0-based indexes, ascending, of the side-list lines that a right answer has used: the
// lines whose normalised text begins the normalised model answer from position p on. A line
// that normalises to the empty text is never used.
std::vector<int> LinesToStrike(const std::vector<ShortString>& listLines,
                               std::string_view modelAnswer, int p, std::string_view extra);

// --- Record line of a finished item -------------------------------------------------------

// A: types 1, 2, 4 (prompt and answer). B: types 3, 6, 7 (prompt, changed part, tail).
// C: type 5 (answer only).
enum class RecordLayout { A, B, C };
RecordLayout LayoutForType(int exerciseType);

enum class PartColour { WindowText, Red, Green, Hint };

struct RecordFacts {
    RecordLayout layout = RecordLayout::A;
    int exerciseType = 1;
    int attemptCount = 0;       // AttemptCount reached on the item
    bool answerBoxHinted = false;   // answerBox's text colour is HintColour
    bool fieldBoxHinted = false; // some fieldBox[2..SubCount] has HintColour (type 4)
    bool hintUsed = false;      // HintUsed
    bool continuation = false;  // a type-6 item whose extra text holds "+"
};

struct RecordColours {
    PartColour number = PartColour::WindowText;
    PartColour prompt = PartColour::WindowText;
    PartColour answer = PartColour::WindowText;
    PartColour tail = PartColour::WindowText;
    int mistakes = 0; // to add to MistakeCount
};

// The colours of the parts of an item's record line and what the item adds to MistakeCount.
// Parts a layout does not have (the tail of A, the prompt and tail of C) keep WindowText.
RecordColours ColourRecord(const RecordFacts& facts);

// --- Memo check (type 6) --------------------------------------------------------------------

struct MemoCheckResult {
    bool right;
    int failingLine; // line to select when not right; -1 when right or the memo is empty
};

// Checks the memo's lines as shown (wrapped lines already split) against the model answers of
// the section's items in order; Extra gives the normalisation markers. Read one after the
// other, the normalised lines must give the normalised answers joined by blanks, nothing more
// and nothing less; a line break may fall anywhere, even inside a word, at any length of line.
// A line that normalises to nothing (a blank line) is wrong, except an empty last line.
MemoCheckResult CheckMemo(const std::vector<ShortString>& shownLines,
                          const std::vector<ShortString>& modelAnswers, std::string_view extra);

// --- Synonym pairs (type 8) -----------------------------------------------------------------

// Whether a pair stands in one row on either side of the centre line: the first word starting
// at Round(W / 2) + 2, its partner ending at Round(W / 2 - its width) - 2.
bool IsPairPlaced(int firstLeft, int firstTop, int secondLeft, int secondTop, int secondWidth,
                  int windowWidth);

// A synonym panel as the check reads it: its caption and where it stands. Shown false: the
// panel is missing (a partner a short second line lacks).
struct PairPanel {
    ShortString caption;
    Rect place;
    bool shown = true;
};

// What the check of the pairs finds: whether they are right, and for each panel of the first
// line and of the second whether it stands in a right pair.
struct PairsVerdict {
    bool right = true;
    std::vector<bool> firstRight;
    std::vector<bool> secondRight;
};

// The pairs as the learner has put them. The I-th word of the first line (First) and the I-th
// of the second (Second) make a pair; a word is known by its caption (equal but for the case of
// the Latin letters), never by its panel, so a word that stands twice in a line may be either
// of its panels. Each panel of the first line pairs with the panel of the second line standing
// beside it as IsPairPlaced tells; the pairs are right when every word of the first line has
// such a partner and the pairs so made are the lines' pairs, each as often as the lines hold it
// (a word of the second line beyond the first line's count has no pair to be in). A panel is in
// a right pair when its pair is one of the lines' pairs not yet counted for another panel.
PairsVerdict JudgePairs(const std::vector<PairPanel>& first, const std::vector<PairPanel>& second,
                        int windowWidth);

struct PairPlace {
    int left;
    int top;
};
struct PairPlaces {
    PairPlace first;  // wordPanel[i]
    PairPlace second; // wordPanel[N + i]
};

// Where the hint puts pair i (from 1): both on pair row i, against the centre line.
PairPlaces HintPairPlaces(int i, int windowWidth, const PairRowPlan& rows, int secondWidth);

// One item's line in a type-6 memo: its text, and whether it continues the line before it ("+"
// in the item's extra text).
struct MemoPiece {
    std::string text;
    bool continuation = false;
};

// The memo text of a section: one line per item, joined by line breaks; a continuation is
// joined to the line before it without a space, and starts a line of its own when no line
// comes before it.
std::string JoinMemoLines(const std::vector<MemoPiece>& pieces);

} // namespace quental
