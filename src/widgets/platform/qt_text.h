// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte texts of code page 1251 to and from the Unicode text the windows show.
#include <QString>

#include <string>

namespace quental {

// Bytes of code page 1251 to Unicode.
QString ToUnicode(const std::string& bytes);

// Unicode to bytes of code page 1251; a character the code page lacks becomes "?".
std::string FromUnicode(const QString& text);

} // namespace quental
