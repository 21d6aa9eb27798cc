#pragma once
// Code page 1251 (the course and users files) to and from Unicode, by a plain table.
#include <optional>
#include <string>
#include <string_view>

namespace quental {

// The Unicode character of one byte of code page 1251; U+FFFD for the one byte (0x98) the code
// page leaves unused.
char16_t From1251(unsigned char byte);

// The byte of code page 1251 for one Unicode character; none when the code page lacks it.
std::optional<char> To1251(char32_t c);

// The characters of a UTF-8 text; none when the bytes are not well-formed UTF-8 (overlong
// forms, surrogates and values above U+10FFFF are not).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

} // namespace quental
