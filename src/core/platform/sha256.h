// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 (FIPS 180-4), for telling whether a file is byte for byte one the program wrote.
#include <string>
#include <string_view>

namespace quental {

// The SHA-256 digest of Bytes as 64 lowercase hexadecimal digits, as sha256sum prints it.
std::string Sha256Hex(std::string_view bytes);

} // namespace quental
