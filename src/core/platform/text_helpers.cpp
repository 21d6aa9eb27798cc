// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_helpers.h"

namespace quental {

ShortString TrimRightSpaces(std::string_view s) {
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return CutShort(s);
}

ShortString TrimLeftSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    return CutShort(s);
}

ShortString TrimSpaces(std::string_view s) {
    return TrimLeftSpaces(TrimRightSpaces(s));
}

ShortString TextBefore(std::string_view s, std::string_view sep) {
    int p = Pos(sep, s);
    if (p < 1) {
        p = static_cast<int>(s.size()) + 1;
    }
    return CutShort(Copy(s, 1, p - 1));
}

ShortString TextAfter(std::string_view s, std::string_view sep) {
    const int p = Pos(sep, s);
    if (p < 1) {
        return CutShort(s);
    }
    return Copy(s, p + static_cast<int>(sep.size()), MaxShortLength);
}

ShortString TextBetween(std::string_view s, std::string_view sep) {
    return TextBefore(TextAfter(s, sep), sep);
}

ShortString ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view s) {
    ShortString r = CutShort(s);
    if (oldText.empty()) {
        return r;
    }
    if (newText.find(oldText) != std::string_view::npos) {
        // Re-searching from the start would find the inserted text again without end.
        ShortString out;
        std::size_t from = 0;
        for (;;) {
            const std::size_t p = r.find(oldText, from);
            if (p == ShortString::npos) {
                out.append(r, from, ShortString::npos);
                break;
            }
            out.append(r, from, p - from);
            out.append(newText);
            from = p + oldText.size();
        }
        return CutShort(out);
    }
    // A text of at most 255 characters offers only finitely many replacements that do not
    // cycle; the bound guarantees an end even for pairs of texts that would rewrite in a circle.
    for (int guard = 0; guard < 1 << 16; ++guard) {
        const std::size_t p = r.find(oldText);
        if (p == ShortString::npos) {
            return r;
        }
        r.replace(p, oldText.size(), newText);
        if (r.size() > MaxShortLength) {
            r.resize(MaxShortLength);
        }
    }
    return r;
}

} // namespace quental
