/*
 * Reads and writes line-based text files through stdio and POSIX calls, and turns each failed call
 * into an IoError that names the kind of failure and the path. Reading loads the whole file,
 * splits it at LF and can shorten each line. Writing appends one CR LF line with fsync, empties a
 * file, or writes a whole list into a temporary file, syncs it and renames it over the target. A
 * process-wide hook is called before each open, write, flush, close and rename step, so a test can
 * throw there; the writers close their descriptor before rethrowing.
 */
#include "platform/files.h"

#include "platform/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quental {
namespace {

// The hook is a function-local static, so it is built on first use and stays empty until
// SetFileFaultHook assigns one.
std::function<void(FileStep, const std::string&)>& FaultHook() {
    static std::function<void(FileStep, const std::string&)> hook;
    return hook;
}

// Does nothing when no hook is set; a throwing hook aborts the caller at this step.
void Step(FileStep step, const std::string& path) {
    if (FaultHook()) {
        FaultHook()(step, path);
    }
}

// EISDIR is reported like a permission failure, and unlisted codes carry the strerror text; for
// example, ENOENT on "a.txt" raises "File not found: a.txt".
[[noreturn]] void RaiseFromErrno(int err, const std::string& path) {
    std::string message;
    switch (err) {
    case ENOENT:
        message = "File not found";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        message = "File access denied";
        break;
    case ENOSPC:
    case EDQUOT:
        message = "Disk full";
        break;
    case EISDIR:
        message = "File access denied";
        break;
    default:
        message = std::string("I/O error (") + std::strerror(err) + ")";
        break;
    }
    throw IoError(message + ": " + path);
}

// Writes all bytes or raises.
void WriteAll(int fd, const std::string& data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        // write may accept fewer bytes than asked, so the loop goes on from where the last call
        // stopped.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // An interrupted call is retried without advancing.
            if (errno == EINTR) {
                continue;
            }
            // errno is saved before close, which may overwrite it; the descriptor is closed here,
            // so callers must not close it again.
            const int err = errno;
            ::close(fd);
            RaiseFromErrno(err, path);
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::string ReadFileBytes(const std::string& path) {
    // Binary mode keeps the CR bytes for SplitLines to strip.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        RaiseFromErrno(errno, path);
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        data.append(buffer, n);
        // A short read means end of file or an error, which ferror tells apart below; a 70000-byte
        // file takes 65536, then 4464 bytes.
        if (n < sizeof buffer) {
            break;
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        throw IoError("Read error: " + path);
    }
    return data;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // Only a regular file counts; a directory at the path gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> SplitLines(const std::string& data) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\nb" gives "a" and "b"; "a\n" gives only "a"; an empty text gives no lines.
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) {
            end = data.size();
        }
        std::string line = data.substr(start, end - start);
        // Only one CR right before the LF is removed.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ReadAllLines(const std::string& path, bool cutLines) {
    std::vector<std::string> lines = SplitLines(ReadFileBytes(path));
    if (cutLines) {
        for (std::string& line : lines) {
            line = CutShort(line);
        }
    }
    return lines;
}

// The whole file is read here, so any IoError is raised by the constructor.
TextReader::TextReader(const std::string& path, bool cutLines)
    : lines_(ReadAllLines(path, cutLines)) {}

ShortString TextReader::ReadLine() {
    if (AtEnd()) {
        throw IoError("Read beyond end of file");
    }
    return lines_[next_++];
}

void CreateEmptyFile(const std::string& path) {
    Step(FileStep::Open, path);
    // O_TRUNC empties an existing file; a new one gets mode 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        RaiseFromErrno(errno, path);
    }
    try {
        Step(FileStep::Close, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) {
        RaiseFromErrno(errno, path);
    }
}

void AppendLine(const std::string& path, const std::string& line) {
    Step(FileStep::Open, path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        RaiseFromErrno(errno, path);
    }
    try {
        Step(FileStep::Write, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // WriteAll closes the descriptor itself on failure, so this call needs no try block.
    WriteAll(fd, line + "\r\n", path);
    try {
        Step(FileStep::Flush, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // The line reaches the disk before the function returns.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        RaiseFromErrno(err, path);
    }
    try {
        Step(FileStep::Close, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) {
        RaiseFromErrno(errno, path);
    }
}

void ReplaceFileSafely(const std::string& targetPath, const std::string& tempPath,
                       const std::vector<std::string>& lines) {
    std::string data;
    for (const auto& l : lines) {
        data += l;
        data += "\r\n";
    }
    Step(FileStep::Open, tempPath);
    // O_TRUNC discards anything left in the temporary file by an earlier failed attempt.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        RaiseFromErrno(errno, tempPath);
    }
    try {
        Step(FileStep::Write, tempPath);
        WriteAll(fd, data, tempPath);
        Step(FileStep::Flush, tempPath);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // The data is synced before the rename, so the name never points at unwritten content.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        RaiseFromErrno(err, tempPath);
    }
    try {
        Step(FileStep::Close, tempPath);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) {
        RaiseFromErrno(errno, tempPath);
    }
    Step(FileStep::Rename, targetPath);
    if (::rename(tempPath.c_str(), targetPath.c_str()) != 0) {
        RaiseFromErrno(errno, targetPath);
    }
    // Make the new directory entry durable too; a failure here loses nothing.
    const auto slash = targetPath.find_last_of('/');
    // "dir/a.txt" gives "dir/", "a.txt" gives ".", and "/a" gives "/".
    const std::string dir = slash == std::string::npos ? "." : targetPath.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void SetFileFaultHook(std::function<void(FileStep, const std::string&)> hook) {
    // Replaces any earlier hook; an empty function turns injection off.
    FaultHook() = std::move(hook);
}

} // namespace quental
