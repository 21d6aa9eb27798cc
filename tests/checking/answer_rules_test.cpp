// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/answer_rules.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quental {
namespace {

// The alternatives sit between stars: the text up to the second star is returned, a "3" before the
// first star is passed over, a text without stars comes back whole, and "**" gives an empty model
// answer.
TEST(ModelAnswer, IsTheFirstAlternative) {
    EXPECT_EQ(ModelAnswer("*A LOT OF*MANY*"), "A LOT OF");
    EXPECT_EQ(ModelAnswer("3*X*"), "X");
    EXPECT_EQ(ModelAnswer("no stars"), "no stars");
    EXPECT_EQ(ModelAnswer("**"), "");
}

// The cases expect case and end punctuation to be ignored ("many." matches MANY). Alternatives are
// never joined ("a lot of many" fails). An empty alternative accepts punctuation alone but not an
// empty typing. An empty list or a lone star accepts nothing. An unclosed list still yields its
// rest as the last alternative.
TEST(IsRightAnswer, TriesEveryAlternativeUnderTheItemsMarkers) {
    // Extra is the item's marker string; "=is=" there lets "it is" stand for "it's", and without
    // it the contraction must be typed as the list writes it.
    struct Case {
        std::string expected, typed, extra;
        bool right;
    };
    const Case cases[] = {
        {"*A LOT OF*MANY*", "many.", "", true},
        {"*A LOT OF*MANY*", "a lot of", "", true},
        {"*A LOT OF*MANY*", "much", "", false},
        {"*A LOT OF*MANY*", "a lot of many", "", false},
        {"*WILL NOT*WON'T*", "won't", "", true},
        {"*A*B*C*", "c", "", true},
        {"**", "", "", false},
        {"**", "?!", "", true},
        {"**", "x", "", false},
        {"*A**", "...", "", true},
        {"*A*", "", "", false},
        {"3*X*", "x", "", true},
        {"3*X*", "3", "", false},
        {"*It's here.*", "it is here", "=is=", true},
        {"*It's here.*", "it is here", "", false},
        {"*It's here.*", "It's here", "", true},
        {"", "x", "", false},
        {"*", "x", "", false},
        // A list without its closing star: the unclosed rest is the last alternative.
        {"*A*B", "b", "", true},
        {"*A*B", "c", "", false},
        {"*A", "a", "", true},
        {"*A", "c", "", false},
        {"WHOLE TEXT", "whole text", "", true},
        {"WHOLE TEXT", "other", "", false},
    };
    // Each failure prints all three inputs, since one loop runs every case.
    for (const auto& c : cases) {
        EXPECT_EQ(IsRightAnswer(c.expected, c.typed, c.extra), c.right)
            << "expected [" << c.expected << "] typed [" << c.typed << "] extra [" << c.extra
            << "]";
    }
}

// Typographic characters (code page 1251 bytes, as the course and the typed text both arrive)
// count as what a keyboard gives, in the answer list and in the typed text alike.
TEST(IsRightAnswer, TypographicCharactersCountAsTheirKeyboardForms) {
    // Same shape as the table above, with course bytes placed in either the expected list or the
    // typed text.
    struct Case {
        std::string expected, typed, extra;
        bool right;
    };
    const Case cases[] = {
        // The typographic apostrophes, in the list or typed: contractions expand as usual.
        {"*Yes, it\x92s cold today.*", "Yes, it's cold today.", "=IS=", true},
        {"*Yes, it\x92s cold today.*", "Yes, it is cold today.", "=IS=", true},
        {"*Yes, it\x92s cold today.*", "yes it\x92s cold today", "", true},
        {"*Yes, it\x92s cold today.*", "Yes, it is cold today.", "", false},
        {"*I don't know.*", "I don\x92t know", "", true},
        {"*I don\x91t know.*", "I do not know", "", true},
        {"*We\x92re late.*", "We are late.", "", true},
        {"*Tom won\x92t go.*", "Tom will not go", "", true},
        {"*It\x92s 5 o\x92" "clock.*", "It's", "=IS=", true},
        // Curly and low double quotes, the dashes, the no-break space and the ellipsis.
        {"*He said \x93yes\x94.*", "He said \"yes\".", "", true},
        {"*He said \x84yes\x93.*", "He said yes", "", true},
        {"*a well\x96known co\x97operative*", "a well-known co-operative", "", true},
        {"*a well\x96known co\x97operative*", "a wellknown cooperative", "", false},
        {"*Tom\xA0is here.*", "Tom is here", "", true},
        {"*Wait\x85 and see.*", "Wait... and see", "", true},
        {"*Wait\x85" "and see.*", "Wait and see", "", true},
        // The quotes are punctuation, not apostrophes.
        {"*I\x94m here.*", "I am here", "", false},
    };
    // The message repeats the inputs so a failing byte case can be told apart from its neighbours.
    for (const auto& c : cases) {
        EXPECT_EQ(IsRightAnswer(c.expected, c.typed, c.extra), c.right)
            << "expected [" << c.expected << "] typed [" << c.typed << "] extra [" << c.extra
            << "]";
    }
}

// The two numbers are taken from the first hash-delimited pair wherever it stands in extra, with
// other markers around it ignored, and a missing closing hash after the second number is accepted.
TEST(ReadChangeSpan, ReadsTheFirstTwoNumbersBetweenHashes) {
    struct Case {
        std::string extra;
        // A and b are the two numbers read in order; LinesToStrike below is given the same
        // "#12#20#" form.
        int a, b;
    };
    const Case cases[] = {
        {"#12#20#", 12, 20},
        {"%note% #3#5# =IS=", 3, 5},
        {"#7#9", 7, 9},
    };
    for (const auto& c : cases) {
        const ChangeSpan span = ReadChangeSpan(c.extra);
        EXPECT_EQ(span.a, c.a) << c.extra;
        EXPECT_EQ(span.b, c.b) << c.extra;
    }
}

// A number that is absent is reported as the empty text '' in the ConversionError message, and a
// wrong one is quoted as written, so a single "#12#" fails on the missing second number.
TEST(ReadChangeSpan, RefusesAMissingOrBadNumber) {
    struct Case {
        std::string extra, message;
    };
    const Case cases[] = {
        {"", "'' is not a valid integer value"},
        {"12", "'' is not a valid integer value"},
        {"#12#", "'' is not a valid integer value"},
        {"#12", "'' is not a valid integer value"},
        {"#x#5#", "'x' is not a valid integer value"},
        {"#3#y#", "'y' is not a valid integer value"},
    };
    // Reaching ADD_FAILURE means the call returned instead of throwing; only ConversionError is
    // caught, so any other exception fails the test on its own.
    for (const auto& c : cases) {
        try {
            ReadChangeSpan(c.extra);
            ADD_FAILURE() << "accepted [" << c.extra << "]";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.extra;
        }
    }
}

// The nest spans tops 100 to 150 inclusive: the cases accept tops of exactly 100 and 150 but
// refuse 99 and 151.
class WordOrder : public ::testing::Test {
  protected:
    static constexpr int nestTop = 100;
    static constexpr int nestHeight = 50;
};

// A PanelPlace is word, left, top. A larger top starts a later row, and left orders words within a
// row. Two panels with the same left on one row are refused. Equal words match regardless of case.
// Panels of a repeated word may stand in each other's places as long as the other words keep the
// sentence order. An empty nest counts as right.
TEST_F(WordOrder, AllWordsInTheNestInReadingOrder) {
    struct Case {
        const char* what;
        std::vector<PanelPlace> panels;
        bool right;
    };
    const Case cases[] = {
        {"one row", {{"I", 10, 110}, {"am", 40, 110}, {"here", 80, 110}}, true},
        {"swapped", {{"I", 10, 110}, {"am", 80, 110}, {"here", 40, 110}}, false},
        {"two rows", {{"I", 10, 110}, {"am", 200, 110}, {"here", 5, 130}}, true},
        {"rows reversed", {{"I", 10, 130}, {"am", 40, 130}, {"here", 80, 110}}, false},
        {"same left", {{"I", 10, 110}, {"am", 10, 110}}, false},
        {"tops on both bounds", {{"I", 10, 100}, {"am", 10, 150}}, true},
        {"one pixel above", {{"I", 10, 99}, {"am", 40, 110}}, false},
        {"one pixel below", {{"I", 10, 110}, {"am", 40, 151}}, false},
        {"equal words swapped", {{"the", 80, 110}, {"The", 10, 110}, {"end", 120, 110}}, true},
        {"equal words, other out of order",
         {{"the", 80, 110}, {"the", 10, 110}, {"end", 50, 110}},
         false},
        // "the cat saw the dog": the panels of the two "the" may stand in each other's places.
        {"a word that repeats, its panels the other way round",
         {{"the", 60, 110}, {"cat", 20, 110}, {"saw", 40, 110}, {"the", 5, 110}, {"dog", 80, 110}},
         true},
        {"a word that repeats, the others out of order",
         {{"the", 60, 110}, {"cat", 40, 110}, {"saw", 20, 110}, {"the", 5, 110}, {"dog", 80, 110}},
         false},
        {"a word that repeats, over two rows",
         {{"the", 60, 110}, {"cat", 20, 110}, {"saw", 40, 110}, {"the", 5, 110}, {"dog", 5, 130}},
         true},
        {"no panels", {}, true},
    };
    // The case's name is printed, since the panel lists are long.
    for (const auto& c : cases) {
        EXPECT_EQ(IsWordOrderRight(c.panels, nestTop, nestHeight), c.right) << c.what;
    }
}

TEST(LinesToStrike, StrikesTheListLinesThatBeginTheChangedPart) {
    const std::vector<ShortString> list = {"a lot of", "at home", "",      "   ",
                                           "A LOT",    "...",     "lot of"};
    // "I have got a lot of books." from position 12 on: "a lot of books."
    EXPECT_EQ(LinesToStrike(list, "I have got a lot of books.", 12, "#12#20#"),
              (std::vector<int>{0, 4}));
    // "She stays " is 10 characters, so position 11 is the "a" of "at home".
    EXPECT_EQ(LinesToStrike(list, "She stays at home.", 11, "#11#18#"), (std::vector<int>{1}));
    // An empty extra is accepted here and, with no list line at position 1, yields an empty
    // result.
    EXPECT_EQ(LinesToStrike(list, "Nothing from the list.", 1, ""), (std::vector<int>{}));
    // Neighbouring lines are both examined.
    EXPECT_EQ(LinesToStrike({"at", "at home", "home"}, "at home", 1, ""), (std::vector<int>{0, 1}));
    // Both sides follow the item's markers.
    EXPECT_EQ(LinesToStrike({"it is"}, "Yes, it's true.", 6, "=IS="), (std::vector<int>{0}));
    // Without =IS= the typed "it's" and the list's "it is" differ, so nothing is struck.
    EXPECT_EQ(LinesToStrike({"it is"}, "Yes, it's true.", 6, ""), (std::vector<int>{}));
}

// The mapping expected: types 1, 2 and 4 use layout A, types 3, 6 and 7 use B, and type 5 uses C.
TEST(LayoutForType, GroupsTheExerciseTypes) {
    // Indexed by type minus one, so the loop below covers the types 1 to 7 only.
    const RecordLayout expected[] = {RecordLayout::A, RecordLayout::A, RecordLayout::B,
                                     RecordLayout::A, RecordLayout::C, RecordLayout::B,
                                     RecordLayout::B};
    for (int type = 1; type <= 7; ++type) {
        EXPECT_EQ(LayoutForType(type), expected[type - 1]) << type;
    }
}

// The cases expect these. In A, two or more attempts turn the answer Red, and a hinted answerBox
// turns it Hint, counting one mistake however many attempts came first. A hinted fieldBox counts
// only for type 4, adding to two attempts for 2 mistakes. HintUsed alone changes nothing in A.
TEST(ColourRecord, ColoursAndCountsEveryRowOfTheTable) {
    using enum PartColour;
    // Short names keep each row of the table on few lines; the colours come unqualified from the
    // using enum above.
    constexpr auto A = RecordLayout::A;
    constexpr auto B = RecordLayout::B;
    constexpr auto C = RecordLayout::C;
    struct Case {
        const char* what;
        // The order of the facts is listed in the comment above the table; the first field must
        // agree with LayoutForType for the type given.
        RecordFacts facts;
        PartColour number, prompt, answer, tail;
        // Mistakes is the number the record adds to the count; the type 4 and layout C cases show
        // it reaching 2.
        int mistakes;
    };
    // facts: layout, type, attempts, answerBox hinted, fieldBox hinted, HintUsed, continuation
    const Case cases[] = {
        {"A unaided",
         {A, 1, 0, false, false, false, false},
         WindowText,
         WindowText,
         WindowText,
         WindowText,
         0},
        {"A one wrong try",
         {A, 1, 1, false, false, false, false},
         WindowText,
         WindowText,
         WindowText,
         WindowText,
         0},
        {"A two wrong tries",
         {A, 2, 2, false, false, false, false},
         WindowText,
         WindowText,
         Red,
         WindowText,
         1},
        {"A hint at once",
         {A, 1, 0, true, false, false, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         1},
        {"A hint after one try",
         {A, 1, 1, true, false, false, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         1},
        {"A hint after two tries",
         {A, 1, 3, true, false, false, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         1},
        {"A HintUsed alone is not a hint",
         {A, 1, 0, false, false, true, false},
         WindowText,
         WindowText,
         WindowText,
         WindowText,
         0},
        {"A type 1 has no fieldBox",
         {A, 1, 0, false, true, false, false},
         WindowText,
         WindowText,
         WindowText,
         WindowText,
         0},
        {"A type 4 hinted field",
         {A, 4, 0, false, true, false, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         1},
        {"A type 4 hinted field after two tries counts twice",
         {A, 4, 2, false, true, false, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         2},
        {"A type 4 answerBox hinted after two tries",
         {A, 4, 2, true, true, false, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         1},
        {"B unaided",
         {B, 3, 0, false, false, false, false},
         WindowText,
         WindowText,
         Green,
         WindowText,
         0},
        {"B one wrong try",
         {B, 7, 1, false, false, false, false},
         WindowText,
         WindowText,
         Green,
         WindowText,
         0},
        {"B two wrong tries", {B, 3, 2, false, false, false, false}, Red, Red, Green, Red, 1},
        {"B type 3 hint", {B, 3, 0, true, false, false, false}, Red, Red, Hint, Red, 1},
        {"B type 7 hint after two tries",
         {B, 7, 2, true, false, false, false},
         Red,
         Red,
         Hint,
         Red,
         1},
        {"B type 7 HintUsed alone",
         {B, 7, 0, false, false, true, false},
         WindowText,
         WindowText,
         Green,
         WindowText,
         0},
        {"B type 6 hint", {B, 6, 1, false, false, true, false}, Red, Red, Hint, Red, 1},
        {"B type 6 hint on a continuation",
         {B, 6, 1, false, false, true, true},
         WindowText,
         Red,
         Hint,
         Red,
         1},
        {"B type 6 answerBox colour is not its hint",
         {B, 6, 0, true, false, false, false},
         WindowText,
         WindowText,
         Green,
         WindowText,
         0},
        {"B type 6 two wrong checks",
         {B, 6, 2, false, false, false, false},
         Red,
         Red,
         Green,
         Red,
         1},
        {"C unaided",
         {C, 5, 1, false, false, false, false},
         WindowText,
         WindowText,
         WindowText,
         WindowText,
         0},
        {"C two wrong checks",
         {C, 5, 2, false, false, false, false},
         WindowText,
         WindowText,
         Red,
         WindowText,
         1},
        {"C hint",
         {C, 5, 0, false, false, true, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         1},
        {"C hint after two wrong checks counts twice",
         {C, 5, 2, false, false, true, false},
         WindowText,
         WindowText,
         Hint,
         WindowText,
         2},
        {"C answerBox colour does not count",
         {C, 5, 0, true, false, false, false},
         WindowText,
         WindowText,
         WindowText,
         WindowText,
         0},
    };
    // In B an unaided answer is Green and two attempts turn number, prompt and tail Red. A hint
    // for types 3 and 7 comes from answerBox, but for type 6 from HintUsed, and a continuation
    // keeps the number WindowText. In C only attempts and HintUsed count.
    for (const auto& c : cases) {
        const RecordColours r = ColourRecord(c.facts);
        EXPECT_EQ(r.number, c.number) << c.what;
        EXPECT_EQ(r.prompt, c.prompt) << c.what;
        EXPECT_EQ(r.answer, c.answer) << c.what;
        EXPECT_EQ(r.tail, c.tail) << c.what;
        EXPECT_EQ(r.mistakes, c.mistakes) << c.what;
    }
}

TEST(SynonymPairs, RightOnlyAtTheCentreRulePlaces) {
    struct Case {
        int firstLeft, firstTop, secondLeft, secondTop, secondWidth, windowWidth;
        bool right;
    };
    const Case cases[] = {
        {402, 50, 298, 50, 100, 800, true},  {403, 50, 298, 50, 100, 800, false},
        {402, 50, 297, 50, 100, 800, false}, {402, 50, 298, 51, 100, 800, false},
        {402, 50, 298, 50, 100, 801, true}, // 400.5 rounds to 400, 300.5 to 300
        {404, 50, 300, 50, 100, 803, true}, // 401.5 rounds to 402, 301.5 to 302
        {402, 50, 300, 50, 100, 803, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPairPlaced(c.firstLeft, c.firstTop, c.secondLeft, c.secondTop, c.secondWidth,
                               c.windowWidth),
                  c.right)
            << c.firstLeft << "," << c.firstTop << " " << c.secondLeft << "," << c.secondTop
            << " W=" << c.windowWidth;
    }
}

TEST(SynonymPairs, HintPlacesEveryPairOnItsRowAndTheCheckAcceptsThem) {
    const PairRowPlan rows{150, 25, 20};
    const PairPlaces p = HintPairPlaces(1, 800, rows, 100);
    EXPECT_EQ(p.first.left, 402);
    EXPECT_EQ(p.first.top, 150);
    EXPECT_EQ(p.second.left, 298);
    EXPECT_EQ(p.second.top, 150);
    EXPECT_EQ(HintPairPlaces(4, 800, rows, 100).first.top, 225);
    EXPECT_EQ(HintPairPlaces(20, 800, rows, 100).first.top, 625);

    // Odd widths 801 and 803 bring in the rounding of halves, so the hint and the check must round
    // alike for each pair number and partner width.
    for (int w : {640, 801, 803, 1024}) {
        for (int i = 1; i <= 5; ++i) {
            // Partner widths of 47 to 87 vary the second left, so the hint follows each width
            // rather than a fixed one.
            const int secondWidth = 37 + 10 * i;
            const PairPlaces h = HintPairPlaces(i, w, rows, secondWidth);
            EXPECT_TRUE(IsPairPlaced(h.first.left, h.first.top, h.second.left, h.second.top,
                                     secondWidth, w))
                << "W=" << w << " i=" << i;
        }
    }
}

// The lines' words put on rows: Row[i] is the pair row of the I-th panel of its line (its top
// 30 pixels a row), -1 a place away from the centre line; Missing[j] leaves the J-th panel of the
// second line out.
struct PairsCase {
    // Names the case in failure messages.
    const char* what;
    std::vector<std::string> first, second;
    std::vector<int> firstRow, secondRow;
    // Right is the verdict for the whole set; firstRight holds one flag per panel of the first
    // line, in that line's order.
    bool right;
    std::vector<bool> firstRight;
    // Defaults to empty so only the case with a missing partner has to list it; an index past its
    // end counts as present.
    std::vector<bool> missing = {};
};

// Each panel is 40 + 6 pixels a character wide and 20 high, so "big" is 58 wide. Its top is 30 ×
// row. The left comes from WordPairLeft, or from PartnerPairLeft for the second line, at W 800; a
// row below zero sets left 20 instead.
std::vector<PairPanel> PanelsOnRows(const std::vector<std::string>& words,
                                    const std::vector<int>& rows, bool second,
                                    const std::vector<bool>& missing) {
    constexpr int W = 800;
    std::vector<PairPanel> panels;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const int width = 40 + 6 * static_cast<int>(words[i].size());
        const int row = rows[i];
        // Left 20 lies far from the centre line at W 800, so such a panel is refused whichever
        // line it belongs to.
        const int left = row < 0 ? 20 : second ? PartnerPairLeft(W, width) : WordPairLeft(W);
        // std::max clamps a −1 row to top 0, so the panel shares row 0's top and only its left
        // takes it off the centre line.
        panels.push_back({words[i], {left, 30 * std::max(row, 0), width, 20},
                          i >= missing.size() || !missing[i]});
    }
    return panels;
}

// Pairs are matched by the words in the same position of the two lines, not by which panel carries
// them. In the a,b,a,b case the rows form a–x twice and b–y twice, so the third and fourth first
// words, whose partners should be y and x, are marked wrong. A second line longer than the first
// may leave its extra word off the centre line.
TEST(SynonymPairs, AreJudgedByTheirWordsWhateverPanelCarriesThem) {
    const PairsCase cases[] = {
        {"each word beside its own partner", {"big", "fast"}, {"large", "quick"}, {0, 1},
         {0, 1}, true, {true, true}},
        {"a word twice in the first line, its panels paired the other way round",
         {"big", "big", "fast"}, {"large", "huge", "quick"}, {0, 1, 2}, {1, 0, 2}, true,
         {true, true, true}},
        {"a word twice in the second line, paired the other way round", {"big", "large"},
         {"fast", "fast"}, {3, 5}, {5, 3}, true, {true, true}},
        {"equal but for the case of the letters", {"Big", "big"}, {"large", "huge"}, {0, 1},
         {1, 0}, true, {true, true}},
        {"words swapped between pairs", {"big", "fast"}, {"large", "quick"}, {0, 1}, {1, 0},
         false, {false, false}},
        {"each pair a pair of the lines, but one of them twice", {"a", "b", "a", "b"},
         {"x", "y", "y", "x"}, {0, 1, 2, 3}, {0, 1, 3, 2}, false, {true, true, false, false}},
        {"the same word in both lines goes on its own side", {"big", "small"},
         {"big", "little"}, {0, 1}, {1, 0}, false, {false, false}},
        {"a word away from the centre line", {"big", "fast"}, {"large", "quick"}, {0, -1},
         {0, 1}, false, {true, false}},
        {"a partner on another row", {"big", "fast"}, {"large", "quick"}, {0, 1}, {0, 2},
         false, {true, false}},
        {"a partner missing", {"big", "fast"}, {"large", "quick"}, {0, 1}, {0, 1}, false,
         {true, false}, {false, true}},
        {"a second line longer than the first leaves its last word out", {"big"},
         {"large", "quick"}, {0}, {0, -1}, true, {true}},
        {"no words", {}, {}, {}, {}, true, {}},
    };
    for (const PairsCase& c : cases) {
        // Both lines are laid out at the width passed to JudgePairs, so the expected centre places
        // agree.
        const PairsVerdict v = JudgePairs(PanelsOnRows(c.first, c.firstRow, false, {}),
                                          PanelsOnRows(c.second, c.secondRow, true, c.missing),
                                          800);
        EXPECT_EQ(v.right, c.right) << c.what;
        EXPECT_EQ(v.firstRight, c.firstRight) << c.what;
        // A panel of the second line is in a right pair with the word beside it.
        int rightSeconds = 0;
        for (const bool r : v.secondRight) {
            rightSeconds += r ? 1 : 0;
        }
        EXPECT_EQ(rightSeconds, std::count(c.firstRight.begin(), c.firstRight.end(), true))
            << c.what;
    }
}

} // namespace
} // namespace quental
