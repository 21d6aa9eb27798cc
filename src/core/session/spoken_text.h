// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the say control reads aloud: the model answer of an item as the learner sees it, made
// fit for a voice. The typographic characters of code page 1251 are read as a keyboard gives
// them, and nothing of the course's own marking is ever read: not the stars of an answer list,
// not the section number the loader puts before a type-6 answer, not the "_" that joins the
// words of one word panel. Texts are bytes of code page 1251, of any length.
#include "checking/answer_rules.h"
#include "exercise/exercise_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace quental {

// A text as a voice reads it: each typographic character as its keyboard form (KeyboardForm),
// "_" as a blank, runs of blanks (and line breaks) as one blank, none at either end.
std::string SpokenForm(std::string_view text);

// Parts read one after the other, each in its spoken form: a part that ends with a letter or
// a digit gets a full stop before the next part, so that the voice stops between them; parts
// with nothing to read are left out. The last part keeps its end as it is.
std::string SpokenSentences(const std::vector<std::string>& parts);

// The model answer of an answer list (its first answer, what HINT shows); SectionNumbered: a
// type-6 answer, read without the section number the loader puts before it.
std::string SpokenModel(std::string_view itemAnswer, bool sectionNumbered);

// Item I of the state: its model answer; type 4 followed by the model answers of its further
// fields (2 to SubCount, those the window laid out with the item), each read as a sentence.
std::string SpokenItem(const ExerciseState& st, int item);

// Type 6: the section's text as HINT writes it into the memo (a continuation joined to the
// line before it), its lines read as sentences.
std::string SpokenSection(const std::vector<MemoPiece>& models);

// Type 8: the pairs in their right order, "big, large. quick, fast.": the k-th word of the first
// line with the k-th word of the second, for every word that has a panel in both lines (40
// panels at most, the first line's first).
std::string SpokenPairs(std::string_view firstLine, std::string_view secondLine);

} // namespace quental
