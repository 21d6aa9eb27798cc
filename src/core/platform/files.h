// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text files of byte lines. Lines end with CR LF when written; CR LF and LF are both read, and
// in the files the program writes itself (OwnFileReader) a CR alone ends a line too.
// Every operation checks its result and raises IoError with a plain message on failure.
//
// Files are only ever opened as regular files: a FIFO, a device or a directory in a file's
// place is refused with "Not a regular file" and never blocks the program. The files the
// program writes (the users file, its temporary copy) are never reached through a symbolic
// link, so nothing is written outside the data directory.
#include "platform/errors.h"
#include "platform/text.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quental {

// The longest line accepted in a file the program writes itself: far above any line it
// writes (a name typed into a field, a block line of 127 entries), far below what would make
// the file's work slow. A longer line is refused with "Line too long".
inline constexpr std::size_t MaxOwnLineLength = 65536;

bool FileExists(const std::string& path);

// The message of a file the program writes itself that has more than one name (a hard link
// put in its place would make its writes land in a file outside the data directory).
inline constexpr const char* MoreThanOneLinkMessage = "File has more than one link";

// Which file a name stood for when it was read: a replacement checks before it commits that
// the name still stands for the same file, unchanged.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0; // modification time, nanoseconds since the epoch
    bool operator==(const FileIdentity&) const = default;
};

// Raised when another writer was at work on the same files at the same time (its temporary
// copy is there and fresh, or the file read has been changed or replaced since): the
// operation can be tried again from the read.
class ReplacementConflict : public IoError {
public:
    using IoError::IoError;
};

// The whole content of a file (which may be a symbolic link to a regular file); raises IoError
// when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The whole content of a file in one buffer: allocated once for its size and filled straight
// by the reads, with no copy per chunk and no zero-filling (ReadWholeFile), or the file mapped
// into memory as it lies (MapWholeFile). Raises IoError as ReadFileBytes does.
class FileContent {
public:
    FileContent() = default;
    FileContent(std::unique_ptr<char[]> data, std::size_t size)
        : heap_(std::move(data)), data_(heap_.get()), size_(size) {}
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;
    FileContent(FileContent&& other) noexcept { Take(other); }
    FileContent& operator=(FileContent&& other) noexcept {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~FileContent() { Free(); }

    std::string_view View() const { return {data_, size_}; }
    // The bytes, which may be changed in place (a mapping is private: the file stays as it is).
    char* Data() { return data_; }
    std::size_t Size() const { return size_; }
    // Keeps the first Size bytes (Size <= Size()).
    void Shrink(std::size_t size) { size_ = size < size_ ? size : size_; }

    // The bytes of a private mapping of Length bytes at Data (MapWholeFile).
    static FileContent OfMapping(char* data, std::size_t length);

private:
    void Free();
    void Take(FileContent& other);

    std::unique_ptr<char[]> heap_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0; // the length of the mapping at data_; 0 for bytes on the heap
};
FileContent ReadWholeFile(const std::string& path);
// The file mapped read-only and private: its pages are read as they are first touched and
// given back when the content goes, so nothing is copied and the memory held is the page
// cache's. Writing into Data() copies only the pages written. An empty file maps nothing.
FileContent MapWholeFile(const std::string& path);

// What tells one state of a file from another: the file (device and inode), its size and the
// time of its last change, in nanoseconds. Raises IoError when the file cannot be looked at.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// The lines of a text, whole: split at LF, a CR before the LF dropped; no line after a final LF.
std::vector<std::string> SplitLines(const std::string& data);

// All lines of a file; with cutLines each keeps at most its first 255 characters. The path may be a symbolic link to a
// regular file (the course is only read).
std::vector<std::string> ReadAllLines(const std::string& path, bool cutLines = true);

// All lines of a file the program writes itself, kept whole, split as OwnFileReader splits
// them. The file must be a regular file and not a symbolic link; a line longer than
// MaxOwnLineLength is refused.
std::vector<std::string> ReadOwnFileLines(const std::string& path);

// A sequence of lines that can be read again from its start.
class LineSource {
public:
    virtual ~LineSource() = default;
    // Sets Line to the next line (valid until the next call) and says whether there was one.
    virtual bool Next(std::string_view& line) = 0;
    // Starts again at the first line.
    virtual void Rewind() = 0;
};

// Where lines are written one after the other.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Put(std::string_view line) = 0;
};

// The lines of a vector, read in place.
class VectorLineSource : public LineSource {
public:
    explicit VectorLineSource(const std::vector<std::string>& lines) : lines_(lines) {}
    bool Next(std::string_view& line) override {
        if (next_ >= lines_.size()) {
            return false;
        }
        line = lines_[next_++];
        return true;
    }
    void Rewind() override { next_ = 0; }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// Collects the lines put into it.
class VectorLineSink : public LineSink {
public:
    void Put(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Reads a file the program writes itself line by line through a buffer of fixed size, so that
// no more than the line being read and the buffer are held, whatever the file's size. A line
// ends at LF, at CR LF or at a CR alone (a file saved with the line ends of old Macintosh
// editors reads as its lines, as text files were read where the program came from); the line
// end is not part of the line. The file must be a regular file and not a symbolic link, and a
// line longer than MaxOwnLineLength is refused with "Line too long". Rewind reads the same file
// again, even when its name has meanwhile been given to another.
class OwnFileReader : public LineSource {
public:
    explicit OwnFileReader(const std::string& path);
    ~OwnFileReader() override;
    OwnFileReader(const OwnFileReader&) = delete;
    OwnFileReader& operator=(const OwnFileReader&) = delete;
    bool Next(std::string_view& line) override;
    void Rewind() override;
    // The file as it was when it was opened.
    const FileIdentity& Identity() const { return identity_; }
    // Closes the file once every line needed has been read (no more Next or Rewind). A file
    // system that renames over an open file in two steps (FUSE) then renames in one.
    void Close();
    // From now on a line longer than MaxOwnLineLength is not refused: Next gives its first
    // MaxOwnLineLength + 1 characters (which no other line has) and goes on after its end. For
    // a reader that only looks at the file and can pass over a damaged line.
    void GiveOverlongLinesCut() { giveOverlongCut_ = true; }
    // Whether every byte of the file was read, and the file is still as it was when it was
    // opened (asked of the file system, not of what the kernel keeps): false when it grew or
    // was changed in place while it was read. Call once Next has given every line.
    bool ReadWhole() const;

private:
    bool Fill();
    std::size_t LineEnd();
    FileIdentity identity_;
    std::string path_;
    std::string buffer_; // made before the file is opened, so a failure leaves nothing open
    int fd_ = -1;
    std::size_t begin_ = 0; // the unread bytes of the buffer: [begin_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;    // the file has no more bytes
    bool giveOverlongCut_ = false;
    bool lfAfterCr_ = false;     // the last line ended at a CR that ended the buffer
    bool lineEndsFound_ = false; // nextLf_ and nextCr_ hold for this buffer's bytes from begin_
    std::size_t nextLf_ = 0;     // the next LF of the buffer, or end_
    std::size_t nextCr_ = 0;     // the next CR of the buffer, or end_
    std::uint64_t bytesRead_ = 0;
    std::string line_;      // a line that did not lie whole in the buffer
};

// What a replacement checks when several writers may work on the same files and their locks
// may not meet (copies on different machines sharing a folder whose file system does not pass
// the lock on). With the defaults nothing is checked.
struct ReplacementChecks {
    // The file the replacement was made from: at the rename TargetPath must still be it
    // (same device, inode, size and modification time), else ReplacementConflict.
    std::optional<FileIdentity> target;
    // A TempPath already there whose time is within FreshAge of now (on either side) belongs
    // to another writer at work: it is left alone and ReplacementConflict is raised. An older
    // one (left by a copy that was killed) is removed, and so is one dated further in the
    // future (by a clock set wrong). Zero: whatever is there is removed.
    std::chrono::nanoseconds freshAge{0};
    // The file system's time now (see ExclusiveFileLock::FileSystemNow); zero: the local clock.
    std::chrono::nanoseconds now{0};
};

// Replaces TargetPath safely with the lines put into it, as ReplaceFileSafely does, while they
// are made: the lines go to TempPath (created anew, never through a link) through a buffer of
// fixed size; Commit flushes them to disk and renames TempPath over TargetPath in one step.
// Until Commit has succeeded TargetPath stays as it was; a replacement given up (an error while
// the lines are made or written, or no Commit) removes TempPath, and only while TempPath is
// still the file this replacement wrote. The fault hook is called at the same steps as for
// ReplaceFileSafely.
//
// Just before the rename Commit checks that TempPath is still this replacement's own file and,
// when Checks names one, that TargetPath is still the file read; either change raises
// ReplacementConflict with TargetPath left alone. Should the rename fail and leave no file at
// TargetPath (a file system that renames over an open file in two steps), this replacement's
// complete copy is put in its place and IoError reports it.
class SafeReplacement : public LineSink {
public:
    SafeReplacement(std::string targetPath, std::string tempPath,
                    ReplacementChecks checks = {});
    ~SafeReplacement() override;
    SafeReplacement(const SafeReplacement&) = delete;
    SafeReplacement& operator=(const SafeReplacement&) = delete;
    void Put(std::string_view line) override;
    void Commit();

private:
    void WritePending();
    bool TempIsOurs() const;
    void RestoreTarget(int copyFd);
    std::string targetPath_;
    std::string tempPath_;
    ReplacementChecks checks_;
    int fd_ = -1;
    FileIdentity own_; // TempPath as created here
    bool committed_ = false;
    std::string pending_;
};

// A file written whole under a temporary name in its folder and renamed over Path in one step
// (a report asked for by name): nothing is ever written through Path. What stands at Path is
// looked at first: a symbolic link is refused with "A symbolic link is never written through: "
// + Path, a folder with "Is a folder: " + Path, a FIFO, device or socket with "Not a regular
// file: " + Path; a regular file is replaced (another hard link to it keeps the old bytes).
// Until Commit has succeeded Path stays as it was; the temporary file is removed when the
// writing is given up. The fault hook is called at the steps of SafeReplacement.
class FileWrittenByRename {
public:
    explicit FileWrittenByRename(std::string path);
    ~FileWrittenByRename();
    FileWrittenByRename(const FileWrittenByRename&) = delete;
    FileWrittenByRename& operator=(const FileWrittenByRename&) = delete;
    // Where the bytes are written (the temporary file, open for writing).
    int Descriptor() const { return fd_; }
    // Writes Bytes at the end of what was written (raises IoError, as the fault hook's Write
    // step may).
    void Write(std::string_view bytes);
    // Flushes the bytes to disk, closes the file and renames it over Path.
    void Commit();

private:
    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
};

// Creates an empty file when nothing of that name exists; an existing file is left alone.
void CreateEmptyFile(const std::string& path);

// Writes Line and CR LF at the end of the file, flushes and closes it; the file is created
// when missing. A file that ends in mid-line gets a line end first. On failure the file is cut
// back to its old bytes (or removed again when it was created here). The file must be a
// regular file with one link, never reached through a symbolic link.
//
// With Expected the file is not created: it must be there and still be that file, unchanged,
// else ReplacementConflict is raised and nothing is written.
void AppendLine(const std::string& path, const std::string& line,
                const std::optional<FileIdentity>& expected = std::nullopt);

// The file at Path now, not following a link; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Writes Lines (each followed by CR LF) into TempPath, flushes them to disk, and renames
// TempPath over TargetPath in one atomic step. TempPath is always created anew (an old file or
// link of that name is removed first). At every instant one complete TargetPath exists: a
// failure at any step leaves TargetPath as it was, removes TempPath and raises IoError.
void ReplaceFileSafely(const std::string& targetPath, const std::string& tempPath,
                       const std::vector<std::string>& lines);

// Steps of the file work that tests can make fail (fault injection).
enum class FileStep { Open, Write, Flush, Close, Rename, Read };

// Test seam: called before every step of AppendLine, CreateEmptyFile and ReplaceFileSafely,
// and before each piece OwnFileReader reads (Read), with the step and the path it works on; it
// may throw to simulate a failure there.
void SetFileFaultHook(std::function<void(FileStep, const std::string&)> hook);

} // namespace quental
