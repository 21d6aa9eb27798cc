// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/answer_rules.h"

#include "checking/normalise.h"
#include "platform/text_helpers.h"
#include "platform/numbers.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace quental {

std::vector<ShortString> AnswerAlternatives(std::string_view expected) {
    std::vector<ShortString> alternatives;
    ShortString list = CutShort(expected);
    while (list.size() > 1) {
        alternatives.push_back(TextBetween(list, "*"));
        const ShortString rest = TextAfter(list, "*");
        if (!Contains(rest, "*")) {
            // The alternative just taken had no closing star (or the list no star at all): it
            // was the last one.
            break;
        }
        list.assign(1, '*');
        list += TextAfter(rest, "*");
    }
    return alternatives;
}

bool IsRightAnswer(std::string_view expected, std::string_view typed, std::string_view extra) {
    if (typed.empty()) {
        return false;
    }
    const ShortString t = NormaliseAnswer(typed, extra);
    for (const ShortString& alternative : AnswerAlternatives(expected)) {
        if (NormaliseAnswer(alternative, extra) == t) {
            return true;
        }
    }
    return false;
}

ChangeSpan ReadChangeSpan(std::string_view extra) {
    // A missing "#" leaves an empty number text, which the conversion refuses; a number whose
    // closing "#" is missing runs to the end of the text.
    const ShortString afterFirst = Contains(extra, "#") ? TextAfter(extra, "#") : ShortString();
    const ShortString afterSecond =
        Contains(afterFirst, "#") ? TextAfter(afterFirst, "#") : ShortString();
    const int a = StrToInt(TextBefore(afterFirst, "#"));
    const int b = StrToInt(TextBefore(afterSecond, "#"));
    // A span written the wrong way round ("#9#5#") means the same stretch of the answer.
    return {std::min(a, b), std::max(a, b)};
}

bool IsWordOrderRight(const std::vector<PanelPlace>& panels, int nestTop, int nestHeight) {
    for (const PanelPlace& panel : panels) {
        if (panel.top < nestTop || panel.top > nestTop + nestHeight) {
            return false;
        }
    }
    // The nest read as the learner reads it, row by row from the top, each from the left,
    // must give the sentence's words; a word that repeats may be any of its panels.
    std::vector<std::size_t> read(panels.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        read[i] = i;
    }
    std::stable_sort(read.begin(), read.end(), [&](std::size_t a, std::size_t b) {
        return panels[a].top < panels[b].top ||
               (panels[a].top == panels[b].top && panels[a].left < panels[b].left);
    });
    for (std::size_t k = 0; k < read.size(); ++k) {
        const PanelPlace& shown = panels[read[k]];
        if (LowerAscii(shown.caption) != LowerAscii(panels[k].caption)) {
            return false;
        }
        // Two words on one place cannot be read one after the other.
        if (k > 0 && shown.top == panels[read[k - 1]].top &&
            shown.left == panels[read[k - 1]].left) {
            return false;
        }
    }
    return true;
}

std::vector<int> LinesToStrike(const std::vector<ShortString>& listLines,
                               std::string_view modelAnswer, int p, std::string_view extra) {
    const ShortString used =
        NormaliseAnswer(Copy(modelAnswer, p, static_cast<int>(MaxShortLength)), extra);
    std::vector<int> struck;
    for (std::size_t i = 0; i < listLines.size(); ++i) {
        if (Pos(NormaliseAnswer(listLines[i], extra), used) == 1) {
            struck.push_back(static_cast<int>(i));
        }
    }
    return struck;
}

RecordLayout LayoutForType(int exerciseType) {
    switch (exerciseType) {
    case 3:
    case 6:
    case 7:
        return RecordLayout::B;
    case 5:
        return RecordLayout::C;
    default:
        return RecordLayout::A;
    }
}

RecordColours ColourRecord(const RecordFacts& f) {
    RecordColours c;
    const bool triedTwice = f.attemptCount > 1;
    switch (f.layout) {
    case RecordLayout::A:
        if (triedTwice) {
            c.answer = PartColour::Red;
            c.mistakes += 1;
        }
        if (f.answerBoxHinted) {
            c.answer = PartColour::Hint;
            c.mistakes += triedTwice ? 0 : 1;
        } else if (f.exerciseType == 4 && f.fieldBoxHinted) {
            c.answer = PartColour::Hint;
            c.mistakes += 1;
        }
        break;
    case RecordLayout::B: {
        c.answer = PartColour::Green;
        if (triedTwice) {
            c.number = PartColour::Red;
            c.prompt = PartColour::Red;
            c.tail = PartColour::Red;
            c.mistakes += 1;
        }
        const bool hinted = f.exerciseType == 6 ? f.hintUsed : f.answerBoxHinted;
        if (hinted) {
            c.prompt = PartColour::Red;
            c.tail = PartColour::Red;
            if (!f.continuation) {
                c.number = PartColour::Red;
            }
            c.answer = PartColour::Hint;
            c.mistakes += triedTwice ? 0 : 1;
        }
        break;
    }
    case RecordLayout::C:
        if (triedTwice) {
            c.answer = PartColour::Red;
            c.mistakes += 1;
        }
        if (f.hintUsed) {
            c.answer = PartColour::Hint;
            c.mistakes += 1;
        }
        break;
    }
    return c;
}

namespace {

// A text longer than this is normalised piece by piece.
constexpr std::size_t NormalisePieceLength = 200;

// Where the next piece of S ends: after the last end of a sentence in the second half of the
// piece, else after its last blank, else inside a word at the piece length. The second value
// tells whether the piece ends between words.
std::pair<std::size_t, bool> PieceEnd(std::string_view s) {
    if (s.size() <= NormalisePieceLength) {
        return {s.size(), true};
    }
    const std::string_view piece = s.substr(0, NormalisePieceLength);
    const std::size_t sentenceEnd = piece.find_last_of(".!?");
    if (sentenceEnd != std::string_view::npos && sentenceEnd >= NormalisePieceLength / 2) {
        return {sentenceEnd + 1, true};
    }
    const std::size_t blank = piece.find_last_of(' ');
    if (blank != std::string_view::npos && blank > 0) {
        return {blank + 1, true};
    }
    return {NormalisePieceLength, false};
}

// The normalised form of a text of any length (a memo line as shown may hold more than a short
// text). Pieces end between sentences or words where they can, so that the normalisation of a
// piece sees the same words as that of the model answer it stands for.
std::string NormaliseLong(std::string_view s, std::string_view extra) {
    std::string out;
    bool betweenWords = true;
    while (!s.empty()) {
        const auto [end, endsBetweenWords] = PieceEnd(s);
        const ShortString piece = NormaliseAnswer(s.substr(0, end), extra);
        if (!piece.empty()) {
            if (!out.empty() && betweenWords) {
                out += ' ';
            }
            out += piece;
        }
        betweenWords = endsBetweenWords;
        s.remove_prefix(end);
    }
    return out;
}

// A word-spanning rule of the normalisation ("HAVE NOT GOT") covers at most three words, so
// line breaks may cut it at two places: up to three lines are also read together as one.
constexpr std::size_t MaxLinesReadTogether = 3;

// Whether the memo lines, read one after the other, give the normalised expected text. In a
// situation (the next line to read, how much of the expected text is matched) a line, or a
// few lines read together as one, must go on with the expected text; every way on is tried,
// no situation twice. Fills in the furthest line at which every way failed.
bool MemoLinesMatch(const std::vector<ShortString>& lines, std::size_t count,
                    const std::string& expected, std::string_view extra, int& failingLine) {
    auto fail = [&](std::size_t line) {
        failingLine = std::max(failingLine, static_cast<int>(line));
    };
    auto skipBlanks = [&](std::size_t at) {
        while (at < expected.size() && expected[at] == ' ') {
            ++at;
        }
        return at;
    };
    std::vector<bool> readable(count);
    for (std::size_t i = 0; i < count; ++i) {
        readable[i] = !NormaliseLong(lines[i], extra).empty();
    }

    using Situation = std::pair<std::size_t, std::size_t>; // next line, matched length
    std::set<Situation> tried;
    std::vector<Situation> toTry{{0, 0}};
    while (!toTry.empty()) {
        const auto [first, matched] = toTry.back();
        toTry.pop_back();
        if (!tried.insert({first, matched}).second) {
            continue;
        }
        if (first == count) {
            if (matched == expected.size()) {
                return true;
            }
            fail(count - 1); // something expected is missing after the last line
            continue;
        }
        std::vector<Situation> next;
        // The lines read together, each way of joining them: with a blank between two lines,
        // or with nothing between them when the break fell inside a word.
        std::vector<std::string> joined{""};
        for (std::size_t k = first; k < first + MaxLinesReadTogether && k < count; ++k) {
            if (!readable[k]) {
                // A line with nothing to read (blank, or only punctuation) is always wrong.
                fail(k);
                break;
            }
            std::vector<std::string> longer;
            for (const std::string& before : joined) {
                longer.push_back(before.empty() ? lines[k] : before + " " + lines[k]);
                if (!before.empty()) {
                    longer.push_back(before + lines[k]);
                }
            }
            joined = std::move(longer);
            for (const std::string& together : joined) {
                const std::string read = NormaliseLong(together, extra);
                if (expected.compare(matched, read.size(), read) == 0) {
                    next.emplace_back(k + 1, skipBlanks(matched + read.size()));
                }
            }
        }
        if (next.empty()) {
            fail(first);
        }
        // The way with the fewest lines read together is tried first.
        toTry.insert(toTry.end(), next.rbegin(), next.rend());
    }
    return false;
}

} // namespace

MemoCheckResult CheckMemo(const std::vector<ShortString>& shownLines,
                          const std::vector<ShortString>& modelAnswers, std::string_view extra) {
    // The whole expected text of the section, items joined by a blank.
    std::string expected;
    for (const ShortString& model : modelAnswers) {
        const std::string normalised = NormaliseLong(model, extra);
        if (!normalised.empty()) {
            expected += expected.empty() ? "" : " ";
            expected += normalised;
        }
    }

    // An empty last line (Enter pressed after the last sentence) is not part of the answer.
    std::size_t count = shownLines.size();
    if (count > 0 && TrimSpaces(shownLines[count - 1]).empty()) {
        --count;
    }
    if (count == 0) {
        return {false, -1};
    }
    int failingLine = -1;
    if (MemoLinesMatch(shownLines, count, expected, extra, failingLine)) {
        return {true, -1};
    }
    return {false, failingLine};
}

bool IsPairPlaced(int firstLeft, int firstTop, int secondLeft, int secondTop, int secondWidth,
                  int windowWidth) {
    return secondTop == firstTop && firstLeft == Round(windowWidth / 2.0) + 2 &&
           secondLeft == Round(windowWidth / 2.0 - secondWidth) - 2;
}

PairsVerdict JudgePairs(const std::vector<PairPanel>& first, const std::vector<PairPanel>& second,
                        int windowWidth) {
    PairsVerdict verdict;
    verdict.firstRight.assign(first.size(), false);
    verdict.secondRight.assign(second.size(), false);
    // The lines' pairs, by their captions, each with how often the lines hold it.
    std::map<std::pair<ShortString, ShortString>, int> wanted;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        if (first[i].shown && second[i].shown) {
            ++wanted[{LowerAscii(first[i].caption), LowerAscii(second[i].caption)}];
        }
    }
    std::vector<bool> used(second.size(), false);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const PairPanel& word = first[i];
        if (!word.shown) {
            verdict.right = false;
            continue;
        }
        // The partner beside it; of two on one place, one that makes a pair still wanted.
        std::optional<std::size_t> beside;
        for (std::size_t j = 0; j < second.size(); ++j) {
            const PairPanel& partner = second[j];
            if (used[j] || !partner.shown ||
                !IsPairPlaced(word.place.left, word.place.top, partner.place.left,
                              partner.place.top, partner.place.width, windowWidth)) {
                continue;
            }
            const auto it = wanted.find({LowerAscii(word.caption), LowerAscii(partner.caption)});
            if (!beside || (it != wanted.end() && it->second > 0)) {
                beside = j;
            }
        }
        if (!beside) {
            verdict.right = false;
            continue;
        }
        used[*beside] = true;
        const auto it =
            wanted.find({LowerAscii(word.caption), LowerAscii(second[*beside].caption)});
        if (it == wanted.end() || it->second == 0) {
            verdict.right = false;
            continue;
        }
        --it->second;
        verdict.firstRight[i] = true;
        verdict.secondRight[*beside] = true;
    }
    return verdict;
}

PairPlaces HintPairPlaces(int i, int windowWidth, const PairRowPlan& rows, int secondWidth) {
    const int top = rows.Top(i);
    return {{WordPairLeft(windowWidth), top}, {PartnerPairLeft(windowWidth, secondWidth), top}};
}

std::string JoinMemoLines(const std::vector<MemoPiece>& pieces) {
    std::vector<std::string> lines;
    for (const MemoPiece& piece : pieces) {
        if (piece.continuation && !lines.empty()) {
            lines.back() += piece.text;
        } else {
            lines.push_back(piece.text);
        }
    }
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        text += (k ? "\n" : "") + lines[k];
    }
    return text;
}

} // namespace quental
