// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The users-and-marks file qu_users.txt: its line kinds, the rules by which every reader and
// writer recognises them, and the operations of the users dialog (list, choose, erase, add).
//
// The operations work on the file's lines, kept whole: a block line of a long block may grow
// past 255 characters and must not lose marks. Each is one or two passes over a LineSource,
// writing into a LineSink, holding no more than a line at a time, so the real file is never held
// whole; the forms over a vector of lines run the same passes. The file functions at the end
// take the place of the users file: they read it and replace it safely through its temporary
// file.
#include "platform/file_lock.h"
#include "platform/files.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quental {

using UsersLines = std::vector<std::string>;

// A header line contains "**" anywhere.
bool IsHeaderLine(std::string_view line);

// Index (from 0) of the first line that contains "*" + Name + "*"; names keep their case.
std::optional<std::size_t> FindUser(const UsersLines& lines, std::string_view name);

// The end of the section that the header at index Header opens: the index of the next header
// line, or the number of lines when it is the last section.
std::size_t SectionEnd(const UsersLines& lines, std::size_t header);

// The name shown for a header line: the line with every "*" removed.
std::string HeaderName(std::string_view line);

// The line of block N: its upper-cased form begins with "BL" + N + "##".
bool IsBlockLineOf(std::string_view line, int block);

// Position (from 1) of the entry of exercise I: the first "EX" + I + "#" in the upper-cased
// line; 0 when there is none.
int FindEntry(std::string_view line, int exercise);

// The mark of exercise I's entry: the character right after the "#" of "EX" + I + "#".
// Nothing when there is no entry; an empty text when the line ends right after that "#".
std::optional<std::string> EntryMark(std::string_view line, int exercise);
// The same, given also the line upper-cased (UpperAscii), for many look-ups in one line.
std::optional<std::string> EntryMark(std::string_view line, std::string_view upperLine,
                                     int exercise);

// A completed block line contains "^".
bool IsCompletedBlockLine(std::string_view line);

// The longest name a header line "**" + Name + "*" of at most 255 bytes can hold.
inline constexpr std::size_t MaxUserNameLength = 255 - 3;

// A typed or pasted name as it can be written: control characters (line breaks among them)
// and "*" are dropped, and the rest is cut to MaxUserNameLength bytes. Empty when nothing
// is left.
std::string SanitisedUserName(std::string_view typed);

// The header written for a new user: "**" + Name + "*", of the sanitised name.
std::string NewUserHeader(std::string_view name);

// The names of the header lines, in file order.
std::vector<std::string> ListUserNames(const UsersLines& lines);

// The first Most header lines of Lines, in file order; every line is read.
std::vector<std::string> FirstHeaders(LineSource& lines, std::size_t most);

struct ChosenUser {
    UsersLines lines; // the new file: every line outside the chosen sections, then those
    // The second-to-last character of the last line of those sections that contains "#"
    // (empty for a line of "#" alone); nothing when no such line exists.
    std::optional<std::string> lastMark;
};

// A user of the dialog is one header line: the user's sections are those whose header line
// is exactly Header. Other lines that merely contain the name, and other headers that
// contain it (as every header contains the empty name's "**"), are never taken for it.

// Moves the sections headed by Header to the end of the file, keeping every other line in
// its order.
ChosenUser ChooseUserByHeader(const UsersLines& lines, std::string_view header);
// The same in two passes over Lines; returns the last mark.
std::optional<std::string> ChooseUserByHeader(LineSource& lines, LineSink& out,
                                              std::string_view header);

// Removes the sections headed by Header.
UsersLines EraseUserByHeader(const UsersLines& lines, std::string_view header);
void EraseUserByHeader(LineSource& lines, LineSink& out, std::string_view header);

// A name typed into the users dialog names a learner already in the file when the header it
// would be written as (NewUserHeader) is, byte for byte, one of the file's header lines: the
// name as the file compares names (with its case, its spaces and every other character, after
// the dialog's own dropping of control characters and stars). The learner is then chosen, as
// by its row, and no second header is added. Gives that header, or nothing for a new learner;
// every line is read.
std::optional<std::string> ExistingHeaderForTypedName(LineSource& lines, std::string_view typed);
std::optional<std::string> ExistingHeaderForTypedName(const UsersLines& lines,
                                                      std::string_view typed);

// --- The real users file ---
//
// Every change reads the file afresh and writes it while it holds the lock of the data
// directory, so two copies of the program sharing the directory never lose each other's lines.

// Where the users file of a data directory lies, and how long a change waits for its lock.
struct UsersFilePlace {
    std::string users; // qu_users.txt
    std::string temp;  // bytheway.txt, written and renamed over the users file
    std::string lock;  // qu_users.lock, locked by every change; it holds nothing
    std::chrono::milliseconds lockWait = DefaultLockWait;
};

// The place of the users file in DataDir (ending with "/").
UsersFilePlace UsersFileIn(const std::string& dataDir,
                           std::chrono::milliseconds lockWait = DefaultLockWait);

// Waits (lockWait at most) for the lock of the users file, held while the result lives.
// Raises IoError with LockBusyMessage when another copy keeps it.
ExclusiveFileLock LockUsersFile(const UsersFilePlace& place);

// The users file read line by line (see OwnFileReader). Raises IoError when it cannot be
// read, when it is not a regular file (a link, a FIFO) or, as it is read, when a line is longer
// than MaxOwnLineLength.
OwnFileReader OpenUsersFile(const UsersFilePlace& place);

// The first Most header lines of the users file (the rows of the users dialog).
std::vector<std::string> ReadUserHeaders(const UsersFilePlace& place, std::size_t most);

// The next three expect the caller to hold LockUsersFile().

// A replacement of the users file, line by line: written to the temporary file, flushed and
// renamed over the users file in one step by Commit. On failure the old users file stays as it
// was (IoError); see SafeReplacement, which checks what Checks asks for.
SafeReplacement ReplaceUsersFileByLines(const UsersFilePlace& place,
                                        const ReplacementChecks& checks = {});

// Appends one line at the end of the users file, on a line of its own. On failure (IoError)
// the file is left with its old bytes.
void AppendToUsersFile(const UsersFilePlace& place, const std::string& line);

// Creates the users file empty when it does not exist.
void EnsureUsersFileExists(const UsersFilePlace& place);

// A temporary copy whose time is within this of the file system's now is another copy's at
// work and is never removed; an older one was left by a copy that was killed, and one dated
// further in the future by a clock set wrong: both are removed.
inline constexpr std::chrono::seconds FreshTempAge{5};

// How many times a change is tried from the read when another writer whose lock did not meet
// this one's changed the file meanwhile, and what is said when every try met one.
inline constexpr int UsersChangeTries = 5;
inline constexpr const char* ConcurrentChangeMessage =
    "Another copy of the program changed the users file at the same time; nothing was changed. "
    "Please try again";

// One change of the users file, tried again when it met another writer: under the lock, the
// file is opened and Change is called with it and the checks its replacement (or append) must
// make. When Change raises ReplacementConflict (another writer's fresh temporary copy, or the
// file changed since it was opened), it is called again from a fresh read, a few times with a
// short wait between; then IoError with ConcurrentChangeMessage. A users file missing at the
// open (another writer's rename in progress, on a file system that renames in two steps) is
// waited for in the same way before "File not found" is raised.
void ChangeUsersFile(const UsersFilePlace& place,
                     const std::function<void(OwnFileReader& in, const ReplacementChecks& checks)>&
                         change);

// The following take the lock themselves.

// What a name typed into the users dialog did (see ExistingHeaderForTypedName): the header of
// the learner, chosen (existing) or added, and for one chosen the last mark of its sections.
struct TypedUser {
    std::string header;
    bool existing = false;
    std::optional<std::string> lastMark;
};
// Under one hold of the lock: chooses the learner the typed name names (moving its sections to
// the end, as ChooseUserInFile does), or appends the header of a new learner.
TypedUser ChooseOrAddTypedUserInFile(const UsersFilePlace& place, std::string_view typed);

// Chooses the user headed by Header in the file. Returns the last mark of the chosen
// sections (see ChosenUser::lastMark).
std::optional<std::string> ChooseUserInFile(const UsersFilePlace& place, std::string_view header);

// Erases the user headed by Header from the file.
void EraseUserInFile(const UsersFilePlace& place, std::string_view header);

} // namespace quental
