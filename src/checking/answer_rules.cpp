#include "checking/answer_rules.h"

#include "checking/normalise.h"
#include "checking/text_helpers.h"
#include "platform/numbers.h"

namespace quental {

bool IsRightAnswer(std::string_view expected, std::string_view typed, std::string_view extra) {
    if (typed.empty()) {
        return false;
    }
    const ShortString t = NormaliseAnswer(typed, extra);
    ShortString list = CutShort(expected);
    while (list.size() > 1) {
        if (NormaliseAnswer(TextBetween(list, "*"), extra) == t) {
            return true;
        }
        const ShortString rest = TextAfter(list, "*");
        if (!Contains(rest, "*")) {
            // The alternative just tried had no closing star (or the list no star at all):
            // it was the last one.
            return false;
        }
        list.assign(1, '*');
        list += TextAfter(rest, "*");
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
    return {a, b};
}

bool IsWordOrderRight(const std::vector<PanelPlace>& panels, int nestTop, int nestHeight) {
    for (const PanelPlace& panel : panels) {
        if (panel.top < nestTop || panel.top > nestTop + nestHeight) {
            return false;
        }
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (LowerAscii(panels[j].caption) == LowerAscii(panels[i].caption)) {
                continue;
            }
            if (panels[j].top > panels[i].top ||
                (panels[j].top == panels[i].top && panels[j].left >= panels[i].left)) {
                return false;
            }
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
        if (f.edit2Hinted) {
            c.answer = PartColour::Hint;
            c.mistakes += triedTwice ? 0 : 1;
        } else if (f.exerciseType == 4 && f.subEditHinted) {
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
        const bool hinted = f.exerciseType == 6 ? f.hintUsed : f.edit2Hinted;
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

// Where a memo check stands at the start of a visit; two equal ones mean the visits would
// repeat without end.
struct MemoSituation {
    int line;
    int pos;
    std::size_t next;
    ShortString expected;
    bool operator==(const MemoSituation&) const = default;
};

// A revisited line is given up after this many visits even if its situation keeps changing.
constexpr int MaxVisitsOfOneLine = 256;

// Expected text is taken in while it stays below this length before normalisation.
constexpr std::size_t TakeInLimit = 200;

} // namespace

MemoCheckResult CheckMemo(const std::vector<ShortString>& shownLines,
                          const std::vector<ShortString>& modelAnswers, std::string_view extra) {
    ShortString expected; // E: expected text taken in and not yet matched
    std::size_t next = 0; // k: the next item to take in
    int pos = 1;          // where the unmatched part of the current line starts
    const int n = static_cast<int>(shownLines.size());

    int i = 0;
    int visitsOfLine = 0;
    MemoSituation previous{-1, 0, 0, {}};
    while (i < n) {
        const MemoSituation now{i, pos, next, expected};
        ++visitsOfLine;
        if (now == previous || visitsOfLine > MaxVisitsOfOneLine) {
            // The line goes beyond the expected text and nothing new can be taken in.
            return {false, i};
        }
        previous = now;

        // Take in whole items while the expected text stays short; an item is always taken in
        // when nothing is left over, so that even a very long item can be matched.
        for (; next < modelAnswers.size(); ++next) {
            const ShortString& model = modelAnswers[next];
            if (model.size() + expected.size() < TakeInLimit) {
                expected = CutShort(expected + " " + model);
            } else if (expected.empty()) {
                expected = model;
            } else {
                break;
            }
        }
        expected = NormaliseAnswer(expected, extra);
        const ShortString wanted = NormaliseAnswer(expected, extra);

        const ShortString line = NormaliseAnswer(shownLines[static_cast<std::size_t>(i)], extra);
        const ShortString rest =
            NormaliseAnswer(Copy(line, pos, static_cast<int>(MaxShortLength)), extra);

        if (Pos(rest, wanted) == 1) {
            // The expected text begins with the rest of the line: the line is used up.
            expected = Copy(wanted, static_cast<int>(rest.size()) + 1, 250);
            pos = 1;
        } else if (Pos(wanted, rest) == 1) {
            // The line goes on beyond the expected text taken in so far.
            pos = static_cast<int>(wanted.size()) + 1;
        } else {
            return {false, i};
        }

        if (pos == 1 || i == n - 1) {
            ++i;
            visitsOfLine = 0;
        }
    }

    if (!expected.empty() || next < modelAnswers.size()) {
        return {false, n - 1};
    }
    return {true, -1};
}

bool IsPairPlaced(int firstLeft, int firstTop, int secondLeft, int secondTop, int secondWidth,
                  int windowWidth) {
    return secondTop == firstTop && firstLeft == Round(windowWidth / 2.0) + 2 &&
           secondLeft == Round(windowWidth / 2.0 - secondWidth) - 2;
}

PairPlaces HintPairPlaces(int i, int windowWidth, int windowHeight, int layoutY, int secondWidth) {
    const int top = Round((i + 1) * static_cast<double>(windowHeight) / 23.0) + layoutY;
    return {{Round(windowWidth / 2.0) + 2, top}, {Round(windowWidth / 2.0 - secondWidth) - 2, top}};
}

} // namespace quental
