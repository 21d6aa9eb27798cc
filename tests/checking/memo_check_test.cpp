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

TEST(CheckMemo, AnEndlesslyRepeatedVisitEndsAsNotRight) {
    // The first line goes beyond the expected text and, visited again, finds the same
    // situation every time: the check stops there.
    const MemoCheckResult r = CheckMemo({"A A A", "B"}, {"A"}, "");
    EXPECT_FALSE(r.right);
    EXPECT_EQ(r.failingLine, 0);
    // A rest that repeats the beginning of the expected text is taken as matched.
    EXPECT_FALSE(CheckMemo({"A A", "B"}, {"A"}, "").right);
    EXPECT_EQ(CheckMemo({"A A", "B"}, {"A"}, "").failingLine, 1);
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

} // namespace
} // namespace quental
