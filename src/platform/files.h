#pragma once
// Text files of byte lines. Lines end with CR LF when written; CR LF and LF are both read.
// Every operation checks its result and raises IoError with a plain message on failure.
#include "platform/text.h"

#include <functional>
#include <string>
#include <vector>

namespace quental {

bool FileExists(const std::string& path);

// Reads a text file line by line from its start. With cutLines, each line keeps at most
// its first 255 characters (the exercise file); without, lines are kept whole (the users file).
class TextReader {
public:
    explicit TextReader(const std::string& path, bool cutLines = true);
    bool AtEnd() const { return next_ >= lines_.size(); }
    // The next line; raises IoError("Read beyond end of file") when AtEnd().
    ShortString ReadLine();
    // Lines read so far.
    std::size_t LinesRead() const { return next_; }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// The whole content of a file; raises IoError when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The lines of a text, whole: split at LF, a CR before the LF dropped; no line after a final LF.
std::vector<std::string> SplitLines(const std::string& data);

// All lines of a file, as TextReader would give them.
std::vector<std::string> ReadAllLines(const std::string& path, bool cutLines = true);

// Creates an empty file (or empties an existing one).
void CreateEmptyFile(const std::string& path);

// Opens the file for appending, writes Line and CR LF, flushes and closes it.
void AppendLine(const std::string& path, const std::string& line);

// Writes Lines (each followed by CR LF) into TempPath, flushes them to disk, and renames
// TempPath over TargetPath in one atomic step. At every instant one complete TargetPath
// exists: a failure at any step leaves TargetPath as it was and raises IoError.
void ReplaceFileSafely(const std::string& targetPath, const std::string& tempPath,
                       const std::vector<std::string>& lines);

// Steps of the file work that tests can make fail (fault injection).
enum class FileStep { Open, Write, Flush, Close, Rename };

// Test seam: called before every step of AppendLine, CreateEmptyFile and ReplaceFileSafely
// with the step and the path it works on; it may throw to simulate a failure there.
void SetFileFaultHook(std::function<void(FileStep, const std::string&)> hook);

} // namespace quental
