#include "users/marks_report.h"

#include "platform/numbers.h"

namespace quental {

std::vector<std::string> MarksReportLines(const UsersLines& usersLines, std::string_view userName,
                                          int block) {
    const std::string_view name = userName.empty() ? DefaultUserName : userName;
    std::vector<std::string> report;
    const auto header = FindUser(usersLines, name);
    if (!header) {
        return report;
    }
    // Only the user's own section is searched.
    const std::string* blockLine = nullptr;
    const std::size_t end = SectionEnd(usersLines, *header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (IsBlockLineOf(usersLines[i], block)) {
            blockLine = &usersLines[i];
            break;
        }
    }
    if (blockLine == nullptr || IsCompletedBlockLine(*blockLine)) {
        return report;
    }
    report.push_back("YOUR PREVIOUS MARKS (Block " + IntToStr(block) + ")");
    for (int i = 1; i <= MaxReportedExercise; ++i) {
        if (const auto mark = EntryMark(*blockLine, i)) {
            report.push_back("exercise " + IntToStr(i) + ": " + *mark);
        }
    }
    return report;
}

std::vector<std::string> MarksReport(const UsersFilePlace& place, ShortString& userName,
                                     int block) {
    const UsersLines lines = ReadUsersFile(place);
    std::vector<std::string> report = MarksReportLines(lines, userName, block);
    if (userName == DefaultUserName) {
        userName.clear();
    }
    return report;
}

} // namespace quental
