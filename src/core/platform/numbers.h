// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>

namespace quental {

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int Round(double x);

// Decimal text to integer: optional blanks around, optional sign, digits only, must fit an int.
// Anything else raises ConversionError("'" + text + "' is not a valid integer value").
int StrToInt(std::string_view text);

// Decimal text of a whole number.
std::string IntToStr(long long n);

} // namespace quental
