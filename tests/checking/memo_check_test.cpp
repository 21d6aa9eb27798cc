// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/answer_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quental {
namespace {

using Lines = std::vector<ShortString>;

// Splits a text at spaces into lines of at most Width characters, the way the memo wraps it.
Lines Wrap(const std::string& text, std::size_t width) {
    Lines lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += line.empty() ? word : " " + word;
        start = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string Repeat(const std::string& s, int times) {
    std::string r;
    for (int i = 0; i < times; ++i) {
        r += s;
    }
    return r;
}

TEST(CheckMemo, LineBreaksMayFallAnywhereButNothingMayBeMissingOrAdded) {
    const Lines section = {"She is here.", "He is there."};
    struct Case {
        const char* what;
        Lines memo;
        bool right;
        int failingLine;
    };
    const Case cases[] = {
        {"two lines", {"She is here.", "He is there."}, true, -1},
        {"one line", {"She is here. He is there."}, true, -1},
        {"break inside a sentence", {"SHE IS", "HERE HE IS THERE"}, true, -1},
        {"break inside a word", {"SHE IS HE", "RE HE IS THERE"}, true, -1},
        {"word added at the end", {"SHE IS HERE", "HE IS THERE TOO"}, false, 1},
        {"word added on its own line", {"SHE IS HERE HE IS THERE", "TOO"}, false, 1},
        {"empty memo", {}, false, -1},
        {"blank line between", {"She is here.", "", "He is there."}, false, 1},
        {"punctuation line between", {"She is here.", "...", "He is there."}, false, 1},
        {"second sentence missing", {"She is here."}, false, 0},
        {"sentences swapped", {"He is there.", "She is here."}, false, 0},
        {"wrong word", {"She is here.", "He is where."}, false, 1},
    };
    for (const auto& c : cases) {
        const MemoCheckResult r = CheckMemo(c.memo, section, "");
        EXPECT_EQ(r.right, c.right) << c.what;
        EXPECT_EQ(r.failingLine, c.failingLine) << c.what;
    }
}

TEST(CheckMemo, FollowsTheMarkersItIsGiven) {
    EXPECT_TRUE(CheckMemo({"It is here."}, {"It's here."}, "=is=").right);
    EXPECT_FALSE(CheckMemo({"It is here."}, {"It's here."}, "").right);
}

TEST(CheckMemo, ExtraWordsAreWrongEvenWhenTheyRepeatTheText) {
    struct Case {
        const char* what;
        Lines memo;
        Lines section;
        int failingLine;
    };
    const Case cases[] = {
        {"answer said twice on one line", {"A A", "B"}, {"A"}, 0},
        {"answer said three times", {"A A A", "B"}, {"A"}, 0},
        {"whole section repeated", {"She is here. She is here."}, {"She is here."}, 0},
        {"section repeated on a line of its own", {"She is here.", "She is here."},
         {"She is here."}, 1},
    };
    for (const auto& c : cases) {
        const MemoCheckResult r = CheckMemo(c.memo, c.section, "");
        EXPECT_FALSE(r.right) << c.what;
        EXPECT_EQ(r.failingLine, c.failingLine) << c.what;
    }
}

TEST(CheckMemo, AnEmptyLastLineIsNotCounted) {
    const Lines section = {"She is here.", "He is there."};
    EXPECT_TRUE(CheckMemo({"She is here.", "He is there.", ""}, section, "").right);
    EXPECT_TRUE(CheckMemo({"She is here. He is there.", "  "}, section, "").right);
    // Only the last line: two empty lines at the end, or one in the middle, stay wrong.
    const MemoCheckResult twice = CheckMemo({"She is here.", "He is there.", "", ""}, section, "");
    EXPECT_FALSE(twice.right);
    EXPECT_EQ(twice.failingLine, 2);
    EXPECT_FALSE(CheckMemo({"She is here.", "", "He is there.", ""}, section, "").right);
    // A memo holding nothing but the empty line is empty.
    const MemoCheckResult empty = CheckMemo({""}, section, "");
    EXPECT_FALSE(empty.right);
    EXPECT_EQ(empty.failingLine, -1);
    // A section left short is still wrong, at its last written line.
    const MemoCheckResult shortOne = CheckMemo({"She is here.", ""}, section, "");
    EXPECT_FALSE(shortOne.right);
    EXPECT_EQ(shortOne.failingLine, 0);
}

// A paragraph of sentences, each an item, the later ones continuations; the memo may show it
// in lines of any length, as a narrow or a very wide window wraps it.
TEST(CheckMemo, ARightParagraphIsRightAtEveryLineLength) {
    const Lines section = {
        "My sister has got a new bicycle.",  " She rides it to school every morning.",
        " Her friends often come with her.", " They talk about their lessons on the way.",
        " In the afternoon they ride home.", " On Sundays they go to the park together.",
        " Sometimes my mother goes with them.", " I haven't got a bicycle yet, but I'll get one.",
    };
    std::string text;
    for (const auto& s : section) {
        text += s;
    }
    ASSERT_GT(text.size(), 255u);
    for (std::size_t width : {30u, 60u, 125u, 190u, 240u, 300u, 400u}) {
        const Lines memo = Wrap(text, width);
        const MemoCheckResult r = CheckMemo(memo, section, "");
        EXPECT_TRUE(r.right) << "lines of " << width;
        // With one word dropped, the same wrapping is wrong.
        std::string missing = text;
        missing.erase(missing.find(" every"), 6);
        EXPECT_FALSE(CheckMemo(Wrap(missing, width), section, "").right) << "lines of " << width;
        // With one word added at the end, too.
        EXPECT_FALSE(CheckMemo(Wrap(text + " Yes.", width), section, "").right)
            << "lines of " << width;
    }
    // Breaks inside words that the normalisation reads together with their neighbours.
    EXPECT_TRUE(CheckMemo({"I haven't", "got a bicycle."}, {"I haven't got a bicycle."}, "").right);
    EXPECT_TRUE(CheckMemo({"I have", "n't", "got one."}, {"I haven't got one."}, "").right);
    EXPECT_TRUE(CheckMemo({"He is ten", "years old."}, {"He is ten years old."}, "").right);
    EXPECT_FALSE(CheckMemo({"I haven't", "got a car."}, {"I haven't got a bicycle."}, "").right);
    // Lines broken anywhere, even inside words.
    Lines chopped;
    for (std::size_t p = 0; p < text.size(); p += 37) {
        chopped.push_back(text.substr(p, 37));
    }
    EXPECT_TRUE(CheckMemo(chopped, section, "").right);
}

TEST(CheckMemo, AModelAnswerOf200CharactersOrMoreCanBePassed) {
    const std::string sentence = "THE CAT SAT ON THE MAT "; // 23 characters
    const std::string longAnswer = Repeat(sentence, 10).substr(0, 229);
    ASSERT_EQ(longAnswer.size(), 229u);

    // Alone, on one shown line and wrapped over several.
    EXPECT_TRUE(CheckMemo({longAnswer}, {longAnswer}, "").right);
    EXPECT_TRUE(CheckMemo(Wrap(longAnswer, 60), {longAnswer}, "").right);

    // After a short item, and followed by one.
    Lines memo = {"She is here."};
    for (const auto& line : Wrap(longAnswer, 70)) {
        memo.push_back(line);
    }
    memo.push_back("He is there.");
    EXPECT_TRUE(CheckMemo(memo, {"She is here.", longAnswer, "He is there."}, "").right);

    // A wrong word inside it is still found.
    Lines wrong = Wrap(longAnswer, 60);
    wrong[1].replace(wrong[1].find("CAT"), 3, "DOG");
    const MemoCheckResult r = CheckMemo(wrong, {longAnswer}, "");
    EXPECT_FALSE(r.right);
    EXPECT_EQ(r.failingLine, 1);
}

TEST(JoinMemoLines, AContinuationJoinsTheLineBeforeItWithoutASpace) {
    struct Case {
        std::vector<MemoPiece> pieces;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"One.", false}, {"Two.", false}}, "One.\nTwo."},
        {{{"I ", false}, {"go.", true}, {"You", false}, {"go.", true}}, "I go.\nYougo."},
        // Nothing before it: the continuation starts the first line.
        {{{"go.", true}, {"Then", false}}, "go.\nThen"},
        {{{"a", false}, {"b", true}, {"c", true}}, "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinMemoLines(c.pieces), c.text) << c.text;
    }
}

} // namespace
} // namespace quental
