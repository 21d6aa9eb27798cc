#pragma once
// Code page 1251 (the course and users files) to and from Unicode (what the windows show).
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace quental {

// Bytes of code page 1251 to Unicode.
QString ToUnicode(const std::string& bytes);

// Unicode to bytes of code page 1251; a character the code page lacks becomes "?".
std::string FromUnicode(const QString& text);

// The byte of code page 1251 for one Unicode character; none when the code page lacks it.
std::optional<char> To1251(char32_t c);

// The characters of a UTF-8 text; none when the bytes are not well-formed UTF-8 (overlong
// forms, surrogates and values above U+10FFFF are not).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

} // namespace quental
