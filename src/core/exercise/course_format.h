// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vocabulary of the course file quental.txt: the tag texts, the header tags and the parts
// of an item line. Every reader of the file goes through these functions.
#include "platform/text.h"

#include <string_view>
#include <vector>

namespace quental {

// "BLOCK*" + n + "*" and "NUMBER*" + n + "*". The closing "*" keeps block 1 from matching 11.
ShortString BlockTag(int block);
ShortString ExerciseTag(int exercise);

// True when the line, upper-cased, holds both the block tag and the exercise tag.
bool IsHeaderFor(std::string_view line, int block, int exercise);

// The number between the first two "#" of the line; raises ConversionError when it is none.
int TypeBetweenHashes(std::string_view line);

// The highest k from 1 to 40 for which the line holds "type#k#" (exact case); 0 when none.
int HighestTypeTag(std::string_view line);

// True when the line holds both "(" and ")".
bool HasCountParentheses(std::string_view line);
// The number between the first "(" and the first ")" after it (the rest of the line when no
// ")" follows); raises ConversionError when it is not a number.
int CountTag(std::string_view line);

// The highest k from 2 to 6 for which the line holds "sub#k#" (exact case); 0 when none.
int HighestFieldTag(std::string_view line);

// The strike number: 0 when the upper-cased line lacks "#SUB#", otherwise the text between the
// first two "#" after "#SUB" as a number (ConversionError when it is not one).
int StrikeNumber(std::string_view line);

// The parts of an item line: the extra text after the first "$", and, in the text before it,
// the prompt before the first "-->" and the answer after it (empty when that text has no "-->").
struct ItemLine {
    ShortString prompt;
    ShortString answer;
    ShortString extra;
};
ItemLine SplitItemLine(std::string_view line);

// The answer lists of the fields 2 to SubCount of a type-4 item, taken in turn from its
// field-answer line: each the text between the first two "^" of what is left, the rest going on
// from the second "^". Entry 0 is field 2.
std::vector<ShortString> FieldAnswerLists(std::string_view fieldAnswers, int subCount);

// True when the line is an item line ("-->" anywhere in it).
bool IsItemLine(std::string_view line);

// The text of the marker c in an item's extra text: between the first two occurrences of c.
ShortString MarkerText(std::string_view extra, std::string_view c);

// The model answer of a star list: its first alternative (the whole text when it has no "*").
ShortString ModelAnswer(std::string_view answer);

// The section position in front of a type-6 answer: its run of leading digits; 0 when none.
int SectionPosition(std::string_view answer);

} // namespace quental
