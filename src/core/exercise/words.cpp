#include "exercise/words.h"

namespace quental {

bool IsWordLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'' || c == '_' || c == 168 ||
           c == 184 || c >= 192;
}

std::vector<ShortString> SplitWords(std::string_view text) {
    std::vector<ShortString> words;
    ShortString word;
    for (const char ch : text) {
        if (IsWordLetter(static_cast<unsigned char>(ch))) {
            word += ch;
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
