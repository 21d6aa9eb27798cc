// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_format.h"

#include "platform/text_helpers.h"
#include "platform/numbers.h"

namespace quental {

ShortString BlockTag(int block) {
    return "BLOCK*" + IntToStr(block) + "*";
}

ShortString ExerciseTag(int exercise) {
    return "NUMBER*" + IntToStr(exercise) + "*";
}

// Upper-casing lets the tags match in any case, and the two tags may stand anywhere in the line,
// in either order.
bool IsHeaderFor(std::string_view line, int block, int exercise) {
    const ShortString upper = UpperAscii(line);
    return Contains(upper, BlockTag(block)) && Contains(upper, ExerciseTag(exercise));
}

int TypeBetweenHashes(std::string_view line) {
    return StrToInt(TextBetween(line, "#"));
}

// Every k is tested and the last match is kept, which gives the highest; the closing "#" keeps
// "type#12#" from matching k = 1.
int HighestTypeTag(std::string_view line) {
    int type = 0;
    for (int k = 1; k <= 40; ++k) {
        if (Contains(line, "type#" + IntToStr(k) + "#")) {
            type = k;
        }
    }
    return type;
}

bool HasCountParentheses(std::string_view line) {
    return Contains(line, "(") && Contains(line, ")");
}

int CountTag(std::string_view line) {
    // For example, "x(12)y" gives 12.
    return StrToInt(TextBefore(TextAfter(line, "("), ")"));
}

int HighestFieldTag(std::string_view line) {
    int fields = 0;
    for (int k = 2; k <= 6; ++k) {
        if (Contains(line, "sub#" + IntToStr(k) + "#")) {
            fields = k;
        }
    }
    return fields;
}

// Yields subCount - 1 lists, and none when subCount is below 2. For "^a^b^c^" and subCount 3,
// round 2 takes "a" and leaves "^b^c^" by putting back the "^" after "b", so round 3 takes "b".
std::vector<ShortString> FieldAnswerLists(std::string_view fieldAnswers, int subCount) {
    std::vector<ShortString> lists;
    ShortString rest(fieldAnswers);
    for (int k = 2; k <= subCount; ++k) {
        lists.push_back(TextBetween(rest, "^"));
        ShortString next = "^";
        next += TextAfter(TextAfter(rest, "^"), "^");
        rest = CutShort(next);
    }
    return lists;
}

int StrikeNumber(std::string_view line) {
    const ShortString upper = UpperAscii(line);
    if (!Contains(upper, "#SUB#")) {
        return 0;
    }
    // The text after "#SUB" starts at its "#", so "X#SUB#3#" gives "#3#" and then 3.
    return StrToInt(TextBetween(TextAfter(upper, "#SUB"), "#"));
}

ItemLine SplitItemLine(std::string_view line) {
    ItemLine item;
    if (Contains(line, "$")) {
        item.extra = TextAfter(line, "$");
    }
    const ShortString cut = TextBefore(line, "$");
    // Without "-->", TextBefore returns all of the cut text, so the prompt is everything before
    // the "$".
    item.prompt = TextBefore(cut, "-->");
    // "-->" standing only after the "$" leaves no answer.
    if (Contains(cut, "-->")) {
        item.answer = TextAfter(cut, "-->");
    }
    return item;
}

bool IsItemLine(std::string_view line) {
    return Contains(line, "-->");
}

ShortString MarkerText(std::string_view extra, std::string_view c) {
    return TextBetween(extra, c);
}

ShortString ModelAnswer(std::string_view answer) {
    return TextBetween(answer, "*");
}

// Reading stops at the first non-digit; once the value passes 1000, at most one more digit is
// taken, so "12345x" gives 1234 and the result never exceeds 10009.
int SectionPosition(std::string_view answer) {
    int position = 0;
    for (const char ch : answer) {
        if (ch < '0' || ch > '9' || position > 1000) {
            break;
        }
        position = position * 10 + (ch - '0');
    }
    return position;
}

} // namespace quental
