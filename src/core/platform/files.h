#pragma once
// Text files of byte lines. Lines end with CR LF when written; CR LF and LF are both read.
// Every operation checks its result and raises IoError with a plain message on failure.
//
// Files are only ever opened as regular files: a FIFO, a device or a directory in a file's
// place is refused with "Not a regular file" and never blocks the program. The files the
// program writes (the users file, its temporary copy) are never reached through a symbolic
// link, so nothing is written outside the data directory.
#include "platform/text.h"

#include <cstddef>
#include <functional>
#include <memory>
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

// The whole content of a file (which may be a symbolic link to a regular file); raises IoError
// when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The whole content of a file in one buffer allocated once for its size and filled straight by
// the reads, with no copy per chunk and no zero-filling (the course file, read once for each
// opening). Raises IoError as ReadFileBytes does.
class FileContent {
public:
    FileContent() = default;
    FileContent(std::unique_ptr<char[]> data, std::size_t size)
        : data_(std::move(data)), size_(size) {}
    std::string_view View() const { return {data_.get(), size_}; }
    char* Data() { return data_.get(); }
    std::size_t Size() const { return size_; }
    // Keeps the first Size bytes (Size <= Size()).
    void Shrink(std::size_t size) { size_ = size < size_ ? size : size_; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};
FileContent ReadWholeFile(const std::string& path);

// The lines of a text, whole: split at LF, a CR before the LF dropped; no line after a final LF.
std::vector<std::string> SplitLines(const std::string& data);

// All lines of a file; with cutLines each keeps at most its first 255 characters. The path may be a symbolic link to a
// regular file (the course is only read).
std::vector<std::string> ReadAllLines(const std::string& path, bool cutLines = true);

// All lines of a file the program writes itself, kept whole. The file must be a regular file
// and not a symbolic link; a line longer than MaxOwnLineLength is refused.
std::vector<std::string> ReadOwnFileLines(const std::string& path);

// Creates an empty file when nothing of that name exists; an existing file is left alone.
void CreateEmptyFile(const std::string& path);

// Writes Line and CR LF at the end of the file, flushes and closes it; the file is created
// when missing. A file that ends in mid-line gets a line end first. On failure the file is cut
// back to its old bytes (or removed again when it was created here).
void AppendLine(const std::string& path, const std::string& line);

// Writes Lines (each followed by CR LF) into TempPath, flushes them to disk, and renames
// TempPath over TargetPath in one atomic step. TempPath is always created anew (an old file or
// link of that name is removed first). At every instant one complete TargetPath exists: a
// failure at any step leaves TargetPath as it was, removes TempPath and raises IoError.
void ReplaceFileSafely(const std::string& targetPath, const std::string& tempPath,
                       const std::vector<std::string>& lines);

// Steps of the file work that tests can make fail (fault injection).
enum class FileStep { Open, Write, Flush, Close, Rename };

// Test seam: called before every step of AppendLine, CreateEmptyFile and ReplaceFileSafely
// with the step and the path it works on; it may throw to simulate a failure there.
void SetFileFaultHook(std::function<void(FileStep, const std::string&)> hook);

} // namespace quental
