#include "users/users_file.h"

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quental {
namespace {

std::string Starred(std::string_view name) {
    std::string s = "*";
    s += name;
    s += '*';
    return s;
}

} // namespace

bool IsHeaderLine(std::string_view line) {
    return Contains(line, "**");
}

std::optional<std::size_t> FindUser(const UsersLines& lines, std::string_view name) {
    const std::string key = Starred(name);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Contains(lines[i], key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t SectionEnd(const UsersLines& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && !IsHeaderLine(lines[i])) {
        ++i;
    }
    return i;
}

std::string HeaderName(std::string_view line) {
    std::string name;
    for (const char c : line) {
        if (c != '*') {
            name += c;
        }
    }
    return name;
}

bool IsBlockLineOf(std::string_view line, int block) {
    const std::string tag = "BL" + IntToStr(block) + "##";
    return UpperAscii(line).starts_with(tag);
}

int FindEntry(std::string_view line, int exercise) {
    return Pos("EX" + IntToStr(exercise) + "#", UpperAscii(line));
}

std::optional<std::string> EntryMark(std::string_view line, int exercise) {
    const int p = FindEntry(line, exercise);
    if (p == 0) {
        return std::nullopt;
    }
    const int tagLength = static_cast<int>(IntToStr(exercise).size()) + 3;
    return Copy(line, p + tagLength, 1);
}

bool IsCompletedBlockLine(std::string_view line) {
    return Contains(line, "^");
}

std::string SanitisedUserName(std::string_view typed) {
    std::string name;
    for (const char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '*') {
            continue;
        }
        if (name.size() == MaxUserNameLength) {
            break;
        }
        name += c;
    }
    return name;
}

std::string NewUserHeader(std::string_view name) {
    std::string s = "**";
    s += SanitisedUserName(name);
    s += '*';
    return s;
}

std::vector<std::string> ListUserNames(const UsersLines& lines) {
    std::vector<std::string> names;
    for (const auto& line : lines) {
        if (IsHeaderLine(line)) {
            names.push_back(HeaderName(line));
        }
    }
    return names;
}

ChosenUser ChooseUserByHeader(const UsersLines& lines, std::string_view header) {
    ChosenUser result;
    // First pass: everything outside the chosen user's sections, in order (what erasing keeps).
    result.lines = EraseUserByHeader(lines, header);
    // Second pass: the chosen user's sections, which thereby become the last of the file.
    bool keep = false;
    for (const auto& line : lines) {
        if (IsHeaderLine(line)) {
            keep = line == header;
        }
        if (keep) {
            result.lines.push_back(line);
            if (Contains(line, "#")) {
                // A line of "#" alone has no character before its last one: no mark.
                result.lastMark =
                    line.size() >= 2 ? line.substr(line.size() - 2, 1) : std::string();
            }
        }
    }
    return result;
}

UsersLines EraseUserByHeader(const UsersLines& lines, std::string_view header) {
    UsersLines kept;
    bool keep = true;
    for (const auto& line : lines) {
        if (IsHeaderLine(line)) {
            keep = line != header;
        }
        if (keep) {
            kept.push_back(line);
        }
    }
    return kept;
}

UsersFilePlace UsersFileIn(const std::string& dataDir, std::chrono::milliseconds lockWait) {
    return {dataDir + "qu_users.txt", dataDir + "bytheway.txt", dataDir + "qu_users.lock",
            lockWait};
}

ExclusiveFileLock LockUsersFile(const UsersFilePlace& place) {
    return ExclusiveFileLock(place.lock, place.users, place.lockWait);
}

UsersLines ReadUsersFile(const UsersFilePlace& place) {
    return ReadOwnFileLines(place.users);
}

void ReplaceUsersFile(const UsersFilePlace& place, const UsersLines& lines) {
    ReplaceFileSafely(place.users, place.temp, lines);
}

void AppendToUsersFile(const UsersFilePlace& place, const std::string& line) {
    AppendLine(place.users, line);
}

void EnsureUsersFileExists(const UsersFilePlace& place) {
    if (!FileExists(place.users)) {
        CreateEmptyFile(place.users);
    }
}

void AddUserToFile(const UsersFilePlace& place, std::string_view name) {
    const ExclusiveFileLock lock = LockUsersFile(place);
    AppendToUsersFile(place, NewUserHeader(name));
}

std::optional<std::string> ChooseUserInFile(const UsersFilePlace& place, std::string_view header) {
    const ExclusiveFileLock lock = LockUsersFile(place);
    ChosenUser chosen = ChooseUserByHeader(ReadUsersFile(place), header);
    ReplaceUsersFile(place, chosen.lines);
    return chosen.lastMark;
}

void EraseUserInFile(const UsersFilePlace& place, std::string_view header) {
    const ExclusiveFileLock lock = LockUsersFile(place);
    ReplaceUsersFile(place, EraseUserByHeader(ReadUsersFile(place), header));
}

} // namespace quental
