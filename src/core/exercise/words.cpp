// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/words.h"

namespace quental {

namespace {

// The typographic apostrophe of code page 1251 (right single quotation mark).
constexpr unsigned char TypographicApostrophe = 0x92;

} // namespace

bool IsWordLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'' || c == '_' || c == 168 ||
           c == 184 || c >= 192;
}

std::vector<ShortString> SplitWords(std::string_view text) {
    std::vector<ShortString> words;
    ShortString word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The typographic apostrophe belongs to the word it stands inside ("We’re"); at the
        // edge of a word it is a closing quotation mark.
        const bool inside = c == TypographicApostrophe && !word.empty() && i + 1 < text.size() &&
                            IsWordLetter(static_cast<unsigned char>(text[i + 1]));
        if (IsWordLetter(c) || inside) {
            word += text[i];
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

} // namespace quental
