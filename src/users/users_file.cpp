#include "users/users_file.h"

#include "app/program_state.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <filesystem>
#include <fstream>

namespace quental {
namespace {

// Whether the file's last byte is something other than a line end (a file made by hand may
// end without one). False for an empty or missing file.
bool EndsInMidLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) {
        return false;
    }
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last != '\n';
}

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

UsersLines ReadUsersFile() {
    return ReadAllLines(Program().UsersFile(), /*cutLines=*/false);
}

void ReplaceUsersFile(const UsersLines& lines) {
    ReplaceFileSafely(Program().UsersFile(), Program().TempFile(), lines);
}

void AppendToUsersFile(const std::string& line) {
    // The line is written in place, so a failure in mid-write (a full disk) would leave the
    // front part of it, and the next line appended would be joined to that part: on failure
    // the file is cut back to its old length, or removed again when it was made here. A file
    // that ends without a line end gets one first, or the new line would join its last line.
    const std::string path = Program().UsersFile();
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    const std::uintmax_t oldSize = existed ? std::filesystem::file_size(path, ec) : 0;
    try {
        AppendLine(path, EndsInMidLine(path) ? "\r\n" + line : line);
    } catch (...) {
        if (!existed) {
            std::filesystem::remove(path, ec);
        } else if (!ec) {
            std::filesystem::resize_file(path, oldSize, ec);
        }
        throw;
    }
}

void EnsureUsersFileExists() {
    if (!FileExists(Program().UsersFile())) {
        CreateEmptyFile(Program().UsersFile());
    }
}

void AddUserToFile(std::string_view name) {
    AppendToUsersFile(NewUserHeader(name));
}

std::optional<std::string> ChooseUserInFile(std::string_view header) {
    ChosenUser chosen = ChooseUserByHeader(ReadUsersFile(), header);
    ReplaceUsersFile(chosen.lines);
    if (chosen.lastMark) {
        Program().LastMark = *chosen.lastMark;
    }
    return chosen.lastMark;
}

void EraseUserInFile(std::string_view header) {
    ReplaceUsersFile(EraseUserByHeader(ReadUsersFile(), header));
}

} // namespace quental
