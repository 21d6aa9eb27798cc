// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small text operations with which item lines and markers are taken apart.
// Texts are bytes; positions count from 1; results keep at most 255 characters.
#include "platform/text.h"

#include <string_view>

namespace quental {

ShortString TrimRightSpaces(std::string_view s);
ShortString TrimLeftSpaces(std::string_view s);
ShortString TrimSpaces(std::string_view s);

// The characters before the first Sep; S whole when Sep does not occur.
ShortString TextBefore(std::string_view s, std::string_view sep);
// The characters after the first Sep; S whole when Sep does not occur.
ShortString TextAfter(std::string_view s, std::string_view sep);
// TextBefore(TextAfter(S, Sep), Sep).
ShortString TextBetween(std::string_view s, std::string_view sep);

// Every occurrence of Old replaced by New, searching again from the start after each
// replacement. When New contains Old the replacing could never end: then each occurrence
// of Old in the original text is replaced once, from left to right.
ShortString ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view s);

} // namespace quental
