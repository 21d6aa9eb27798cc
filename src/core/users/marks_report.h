// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report of the previous marks that a user earned in one block, as lines of text for the
// results window.
#include "platform/text.h"
#include "users/users_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace quental {

// Stands in for an empty user name during the report, so that the search text is never "**",
// which every header contains. Code page 1251 for "Неизвестный гость программы" (27 bytes).
inline constexpr std::string_view DefaultUserName =
    "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xE3\xEE\xF1\xF2\xFC "
    "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB";

// Exercises 1 to this number are reported.
inline constexpr int MaxReportedExercise = 50;

// The report for UserName (an empty name searches for DefaultUserName) in Block: the heading
// "YOUR PREVIOUS MARKS (Block n)" and "exercise i: m" for every exercise from 1 to 50 that has an
// entry, in number order. Nothing when the user or the block line is not found or the block is
// completed. The header is the first line that holds "*" + name + "*"; the block line is searched
// in its section, from the line after it to the next header. Every line is read; only the block
// line found is kept.
std::vector<std::string> MarksReportLines(LineSource& usersLines, std::string_view userName,
                                          int block);
std::vector<std::string> MarksReportLines(const UsersLines& usersLines, std::string_view userName,
                                          int block);

// The report of UserName read from the users file at Place. Leaves UserName empty when it
// equals DefaultUserName. Raises IoError when the users file cannot be read.
std::vector<std::string> MarksReport(const UsersFilePlace& place, ShortString& userName,
                                     int block);

} // namespace quental
