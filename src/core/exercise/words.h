// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of a text as the word panels take them.
#include "platform/text.h"

#include <string_view>
#include <vector>

namespace quental {

// True for the bytes that form words: A to Z, a to z, "'", "_", and the Cyrillic letters of
// code page 1251 (168, 184 and 192 to 255).
bool IsWordLetter(unsigned char c);

// The longest runs of word letters, in their order; every other byte separates words and is
// dropped, but the typographic apostrophe (0x92) between two word letters stays in its word. Words keep their "_" (a panel shows it as a blank).
std::vector<ShortString> SplitWords(std::string_view text);

} // namespace quental
