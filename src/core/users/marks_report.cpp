// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/marks_report.h"

#include "platform/numbers.h"
#include "platform/text.h"

namespace quental {

std::vector<std::string> MarksReportLines(LineSource& usersLines, std::string_view userName,
                                          int block) {
    // An empty name is replaced because its key "*" + "" + "*" would be "**", which every header
    // contains, so the first header in the file would be taken for the user.
    const std::string_view name = userName.empty() ? DefaultUserName : userName;
    std::string key = "*";
    key += name;
    key += '*';
    // Only the user's own section is searched.
    enum class Where { BeforeUser, InSection, Past } where = Where::BeforeUser;
    std::optional<std::string> blockLine;
    std::string_view line;
    // The state only moves forward: BeforeUser until the first line holding the key, InSection
    // until a header or this block's line, then Past for every remaining line.
    while (usersLines.Next(line)) {
        switch (where) {
        case Where::BeforeUser:
            if (Contains(line, key)) {
                where = Where::InSection;
            }
            break;
        case Where::InSection:
            // Another header ends the user's section first, so a block line belonging to a later
            // user is never taken.
            if (IsHeaderLine(line)) {
                where = Where::Past;
            } else if (IsBlockLineOf(line, block)) {
                blockLine = std::string(line);
                where = Where::Past;
            }
            break;
        case Where::Past:
            break; // read on: a line too long anywhere is reported
        }
    }
    std::vector<std::string> report;
    // No report when the user or the block line was not found, or when the block line holds "^".
    if (!blockLine || IsCompletedBlockLine(*blockLine)) {
        return report;
    }
    report.push_back("YOUR PREVIOUS MARKS (Block " + IntToStr(block) + ")");
    // The line is upper-cased once here and reused for all MaxReportedExercise look-ups through
    // the three-argument EntryMark.
    const std::string upper = UpperAscii(*blockLine);
    // For example, the block line "BL3##EX2#5" gives only "exercise 2: 5"; exercises with no "EX"
    // + i + "#" entry are skipped.
    for (int i = 1; i <= MaxReportedExercise; ++i) {
        if (const auto mark = EntryMark(*blockLine, upper, i)) {
            report.push_back("exercise " + IntToStr(i) + ": " + *mark);
        }
    }
    return report;
}

std::vector<std::string> MarksReportLines(const UsersLines& usersLines, std::string_view userName,
                                          int block) {
    VectorLineSource in(usersLines);
    return MarksReportLines(in, userName, block);
}

std::vector<std::string> MarksReport(const UsersFilePlace& place, ShortString& userName,
                                     int block) {
    // Any IoError raised while opening or reading the file passes straight to the caller.
    OwnFileReader lines = OpenUsersFile(place);
    std::vector<std::string> report = MarksReportLines(lines, userName, block);
    // The lookup above has already used the name, so clearing it now only changes what the caller
    // gets back.
    if (userName == DefaultUserName) {
        userName.clear();
    }
    return report;
}

} // namespace quental
