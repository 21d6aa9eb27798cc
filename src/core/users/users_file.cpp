// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/users_file.h"

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <random>
#include <thread>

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

// The first line holding the key wins, and any line counts, not only headers: the match is by
// containment.
std::optional<std::size_t> FindUser(const UsersLines& lines, std::string_view name) {
    const std::string key = Starred(name);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Contains(lines[i], key)) {
            return i;
        }
    }
    return std::nullopt;
}

// For the lines [header, a, b, header], SectionEnd(lines, 0) is 3; when no header follows, the
// result is lines.size().
std::size_t SectionEnd(const UsersLines& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && !IsHeaderLine(lines[i])) {
        ++i;
    }
    return i;
}

// Every "*" is dropped, including those inside the line, so "**Ann*" gives "Ann".
std::string HeaderName(std::string_view line) {
    std::string name;
    for (const char c : line) {
        if (c != '*') {
            name += c;
        }
    }
    return name;
}

// For block 3 the tag is "BL3##". "bl3##..." matches, but "BL30##..." does not, because its fourth
// character is "0", not "#".
bool IsBlockLineOf(std::string_view line, int block) {
    const std::string tag = "BL" + IntToStr(block) + "##";
    // Only the line's start is upper-cased: block lines may be long.
    return line.size() >= tag.size() && UpperAscii(line.substr(0, tag.size())) == tag;
}

int FindEntry(std::string_view line, int exercise) {
    return Pos("EX" + IntToStr(exercise) + "#", UpperAscii(line));
}

std::optional<std::string> EntryMark(std::string_view line, int exercise) {
    return EntryMark(line, UpperAscii(line), exercise);
}

std::optional<std::string> EntryMark(std::string_view line, std::string_view upperLine,
                                     int exercise) {
    const int p = Pos("EX" + IntToStr(exercise) + "#", upperLine);
    if (p == 0) {
        return std::nullopt;
    }
    // The tag is "EX", the digits and "#". For exercise 12 that is "EX12#", length 5, so p + 5 is
    // the position of the character after the "#".
    const int tagLength = static_cast<int>(IntToStr(exercise).size()) + 3;
    return Copy(line, p + tagLength, 1);
}

bool IsCompletedBlockLine(std::string_view line) {
    return Contains(line, "^");
}

// Dropped characters are skipped before the length check, so they never use up room in the name;
// copying stops as soon as MaxUserNameLength bytes are kept.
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

// "Ann" gives "**Ann*". With the sanitised name at most 252 bytes, the header is at most 255
// bytes.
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

// Reading continues after most headers are found, so every line passes through the source.
std::vector<std::string> FirstHeaders(LineSource& lines, std::size_t most) {
    std::vector<std::string> headers;
    std::string_view line;
    while (lines.Next(line)) {
        if (headers.size() < most && IsHeaderLine(line)) {
            headers.emplace_back(line);
        }
    }
    return headers;
}

std::optional<std::string> ChooseUserByHeader(LineSource& lines, LineSink& out,
                                              std::string_view header) {
    // First pass: everything outside the chosen user's sections, in order (what erasing keeps).
    EraseUserByHeader(lines, out, header);
    // Second pass: the chosen user's sections, which thereby become the last of the file.
    lines.Rewind();
    // Lines before the first header stay unkept in this pass because keep starts false; the first
    // pass has already written them.
    std::optional<std::string> lastMark;
    bool keep = false;
    std::string_view line;
    while (lines.Next(line)) {
        if (IsHeaderLine(line)) {
            // Each header decides whether its whole section is copied, up to the next header; only
            // exact equality with header selects it.
            keep = line == header;
        }
        if (keep) {
            out.Put(line);
            if (Contains(line, "#")) {
                // A line of "#" alone has no character before its last one: no mark.
                lastMark = line.size() >= 2 ? std::string(line.substr(line.size() - 2, 1))
                                            : std::string();
            }
        }
    }
    return lastMark;
}

ChosenUser ChooseUserByHeader(const UsersLines& lines, std::string_view header) {
    VectorLineSource in(lines);
    VectorLineSink out;
    // Both passes together write each input line exactly once, so the output has as many lines as
    // the input.
    out.lines.reserve(lines.size());
    ChosenUser result;
    result.lastMark = ChooseUserByHeader(in, out, header);
    result.lines = std::move(out.lines);
    return result;
}

// keep starts true, so lines before any header are always copied.
void EraseUserByHeader(LineSource& lines, LineSink& out, std::string_view header) {
    bool keep = true;
    std::string_view line;
    while (lines.Next(line)) {
        if (IsHeaderLine(line)) {
            keep = line != header;
        }
        if (keep) {
            out.Put(line);
        }
    }
}

UsersLines EraseUserByHeader(const UsersLines& lines, std::string_view header) {
    VectorLineSource in(lines);
    VectorLineSink out;
    EraseUserByHeader(in, out, header);
    return std::move(out.lines);
}

std::optional<std::string> ExistingHeaderForTypedName(LineSource& lines, std::string_view typed) {
    // The typed name is sanitised and turned into a header exactly as a new user's would be; the
    // match below is byte for byte.
    const std::string header = NewUserHeader(typed);
    std::optional<std::string> found;
    std::string_view line;
    while (lines.Next(line)) {
        // Only the first equal line is kept, but the loop still reads every line.
        if (!found && line == header) {
            found = header;
        }
    }
    return found;
}

std::optional<std::string> ExistingHeaderForTypedName(const UsersLines& lines,
                                                      std::string_view typed) {
    VectorLineSource in(lines);
    return ExistingHeaderForTypedName(in, typed);
}

UsersFilePlace UsersFileIn(const std::string& dataDir, std::chrono::milliseconds lockWait) {
    // dataDir is prefixed with no separator of its own, so it must already end with "/".
    return {dataDir + "qu_users.txt", dataDir + "bytheway.txt", dataDir + "qu_users.lock",
            lockWait};
}

ExclusiveFileLock LockUsersFile(const UsersFilePlace& place) {
    return ExclusiveFileLock(place.lock, place.users, place.lockWait);
}

OwnFileReader OpenUsersFile(const UsersFilePlace& place) {
    return OwnFileReader(place.users);
}

std::vector<std::string> ReadUserHeaders(const UsersFilePlace& place, std::size_t most) {
    OwnFileReader in = OpenUsersFile(place);
    return FirstHeaders(in, most);
}

SafeReplacement ReplaceUsersFileByLines(const UsersFilePlace& place,
                                        const ReplacementChecks& checks) {
    return SafeReplacement(place.users, place.temp, checks);
}

void ChangeUsersFile(const UsersFilePlace& place,
                     const std::function<void(OwnFileReader& in, const ReplacementChecks& checks)>&
                         change) {
    // The lock is taken once and held across every attempt until the function returns or throws.
    const ExclusiveFileLock lock = LockUsersFile(place);
    for (int attempt = 1;; ++attempt) {
        // A wait that grows with the tries, drawn at random so that two writers that met do
        // not meet again at the same instant.
        auto wait = [attempt] {
            // One generator per thread, seeded once at first use and then reused for later waits.
            static thread_local std::minstd_rand draw(std::random_device{}());
            std::uniform_int_distribution<int> spread(0, 100 * attempt);
            // The wait is 50 * attempt ms plus a random 0 to 100 * attempt ms; on attempt 2 that
            // is 100 to 300 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt + spread(draw)));
        };
        // The file's name is looked at before the open and the open file after it: when they
        // differ, the name was given to another writer's copy in between, and what is read
        // may not be the file whose identity the checks would compare.
        const std::optional<FileIdentity> named = IdentityOf(place.users);
        std::optional<OwnFileReader> in;
        try {
            in.emplace(place.users); // as OpenUsersFile opens it
        } catch (const IoError&) {
            // A failed open is retried only while tries remain and the name still has no identity,
            // meaning the file is missing; otherwise the original IoError is rethrown.
            if (attempt < UsersChangeTries && !IdentityOf(place.users)) {
                wait();
                continue;
            }
            throw;
        }
        // The identity of the name before the open, the open file's identity and the name's
        // identity after the open must all agree.
        if (named != in->Identity() || IdentityOf(place.users) != in->Identity()) {
            if (attempt >= UsersChangeTries) {
                throw IoError(std::string(ConcurrentChangeMessage) + ": " + place.users);
            }
            in.reset();
            wait();
            continue;
        }
        // The checks tie the change to the file just opened and use the file system's clock from
        // the lock, not the local clock, for the age of temporary copies.
        ReplacementChecks checks;
        checks.target = in->Identity();
        checks.freshAge = FreshTempAge;
        checks.now = lock.FileSystemNow();
        try {
            // A normal return ends the function; exceptions other than ReplacementConflict pass
            // straight to the caller.
            change(*in, checks);
            return;
        } catch (const ReplacementConflict&) {
            if (attempt >= UsersChangeTries) {
                throw IoError(std::string(ConcurrentChangeMessage) + ": " + place.users);
            }
        }
        // The reader is released before the wait, and the next attempt reads the file again from
        // the start.
        in.reset();
        wait();
    }
}

void AppendToUsersFile(const UsersFilePlace& place, const std::string& line) {
    AppendLine(place.users, line);
}

void EnsureUsersFileExists(const UsersFilePlace& place) {
    if (!FileExists(place.users)) {
        CreateEmptyFile(place.users);
    }
}

TypedUser ChooseOrAddTypedUserInFile(const UsersFilePlace& place, std::string_view typed) {
    TypedUser user;
    ChangeUsersFile(place, [&](OwnFileReader& in, const ReplacementChecks& checks) {
        const std::optional<std::string> existing = ExistingHeaderForTypedName(in, typed);
        user.existing = existing.has_value();
        // When no header matches, the header is built from the typed name, so it is empty of stars
        // and control characters.
        user.header = existing.value_or(NewUserHeader(typed));
        user.lastMark.reset();
        if (!existing) {
            // For a new learner, the reader is closed before the append, which passes
            // checks.target so that it applies only to the file that was read.
            in.Close();
            // Appended only to the file just read: one changed meanwhile may hold the name now.
            AppendLine(place.users, user.header, checks.target);
            return;
        }
        // Rewind is needed because ExistingHeaderForTypedName has read the reader to its end.
        in.Rewind();
        SafeReplacement out = ReplaceUsersFileByLines(place, checks);
        user.lastMark = ChooseUserByHeader(in, out, user.header);
        // The reader is closed before Commit renames the replacement over the users file.
        in.Close();
        out.Commit();
    });
    return user;
}

std::optional<std::string> ChooseUserInFile(const UsersFilePlace& place, std::string_view header) {
    std::optional<std::string> lastMark;
    ChangeUsersFile(place, [&](OwnFileReader& in, const ReplacementChecks& checks) {
        // The replacement is created inside the retried change, so a conflict in one attempt
        // leaves the next with a fresh reader and fresh checks.
        SafeReplacement out = ReplaceUsersFileByLines(place, checks);
        lastMark = ChooseUserByHeader(in, out, header);
        in.Close();
        out.Commit();
    });
    return lastMark;
}

void EraseUserInFile(const UsersFilePlace& place, std::string_view header) {
    ChangeUsersFile(place, [&](OwnFileReader& in, const ReplacementChecks& checks) {
        SafeReplacement out = ReplaceUsersFileByLines(place, checks);
        // Erasing is the first pass of choosing alone: every section whose header is exactly
        // header is left out of the new file.
        EraseUserByHeader(in, out, header);
        in.Close();
        out.Commit();
    });
}

} // namespace quental
