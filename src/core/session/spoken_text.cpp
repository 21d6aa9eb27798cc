// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/spoken_text.h"

#include "checking/normalise.h"
#include "exercise/course_format.h"
#include "exercise/words.h"

#include <algorithm>
#include <cstddef>

namespace quental {

namespace {

// Empty text gives false, so the first part never gets a stop before it; an apostrophe or "_" does
// not count as a letter here.
bool EndsWithLetterOrDigit(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    const auto c = static_cast<unsigned char>(s.back());
    return (c >= '0' && c <= '9') || (IsWordLetter(c) && c != '\'' && c != '_');
}

} // namespace

// Blank marks a pending separator and is set only once something has been written, so leading
// blanks are dropped; it is written only before the next character that is not a blank, so
// trailing blanks vanish. Example: "  big__dog \n" comes out as "big dog".
std::string SpokenForm(std::string_view text) {
    std::string spoken;
    spoken.reserve(text.size());
    bool blank = false;
    for (const char raw : text) {
        char c = KeyboardForm(raw);
        if (c == '_' || c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
        if (c == ' ') {
            blank = !spoken.empty();
            continue;
        }
        if (blank) {
            spoken += ' ';
            blank = false;
        }
        spoken += c;
    }
    return spoken;
}

// Empty parts are dropped first, so no stray stop appears: {"big", "", "fast!"} gives "big.
// fast!", because the stop is added only after a letter or digit.
std::string SpokenSentences(const std::vector<std::string>& parts) {
    std::vector<std::string> spoken;
    for (const std::string& part : parts) {
        std::string s = SpokenForm(part);
        if (!s.empty()) {
            spoken.push_back(std::move(s));
        }
    }
    std::string text;
    for (std::size_t k = 0; k < spoken.size(); ++k) {
        if (k > 0) {
            if (EndsWithLetterOrDigit(text)) {
                text += '.';
            }
            text += ' ';
        }
        text += spoken[k];
    }
    return text;
}

std::string SpokenModel(std::string_view itemAnswer, bool sectionNumbered) {
    // An answer of digits alone makes find_first_not_of give npos; the min clamps it to the size,
    // which leaves an empty text.
    if (sectionNumbered) {
        // The number goes also before an answer written without stars, whose model answer is
        // then the whole text.
        itemAnswer.remove_prefix(
            std::min(itemAnswer.find_first_not_of("0123456789"), itemAnswer.size()));
    }
    return ModelAnswer(itemAnswer);
}

std::string SpokenItem(const ExerciseState& st, int item) {
    // Type 4 adds the further fields from MinSubField up to SubCount, capped at MaxSubField.
    std::vector<std::string> parts{SpokenModel(st.ItemAnswer[item], st.ExerciseType == 6)};
    if (st.ExerciseType == 4) {
        for (int k = MinSubField; k <= std::min(st.SubCount, MaxSubField); ++k) {
            parts.push_back(SpokenModel(st.SubAnswer[k], false));
        }
    }
    return SpokenSentences(parts);
}

std::string SpokenSection(const std::vector<MemoPiece>& models) {
    const std::string text = JoinMemoLines(models);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The "<=" makes a trailing line break (or empty text) give one empty last line, which
    // SpokenSentences drops. For "a\nb" the loop takes "a", then "b", then stops at start 4.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return SpokenSentences(lines);
}

std::string SpokenPairs(std::string_view firstLine, std::string_view secondLine) {
    // The panels are made as the window makes them: the words of the first line, then those of
    // the second, 40 in all.
    const std::vector<ShortString> first = SplitWords(std::string(firstLine) + " ");
    const std::vector<ShortString> second = SplitWords(std::string(secondLine) + " ");
    // The second line gets only the panels left after the first: with 25 and 20 words, it keeps
    // 15, so 15 pairs are read.
    const std::size_t firstCount = std::min<std::size_t>(first.size(), MaxWordPanels);
    const std::size_t secondCount = std::min(second.size(), MaxWordPanels - firstCount);
    std::string text;
    for (std::size_t k = 0; k < std::min(firstCount, secondCount); ++k) {
        text += (text.empty() ? "" : " ") + SpokenForm(first[k]) + ", " + SpokenForm(second[k]) + ".";
    }
    return text;
}

} // namespace quental
