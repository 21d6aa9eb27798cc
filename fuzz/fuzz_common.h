// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the fuzz targets: arbitrary bytes into lines and fields, and the targets'
// own checks (the users target's are in users_checks.h). They are built without coverage
// instrumentation (fuzz_common.cpp), so the fuzzer spends its time, and steers its inputs, in
// the program's code only; the sanitizers still watch them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quental::fuzz {

// Splits bytes into lines at LF, dropping a CR before it, as the file reader does; with Cut,
// each line keeps its first 255 characters.
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size, bool cut);

// Splits bytes into fields at the byte 0x01.
std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size);

// Course: the block and exercise numbers that the headers of the file name ("BLOCK*n*" and
// "NUMBER*m*" on one line, any case; numbers kept up to INT_MAX), in file order.
std::vector<std::pair<int, int>> NamedExercises(const std::vector<std::string>& lines);

// Normalisation: the rule-by-rule reference.
std::string ReferenceNormalise(const std::string& text, const std::string& extra);

} // namespace quental::fuzz
