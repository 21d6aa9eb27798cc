// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include "platform/errors.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <random>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace quental {
namespace {

std::function<void(FileStep, const std::string&)>& FaultHook() {
    static std::function<void(FileStep, const std::string&)> hook;
    return hook;
}

void Step(FileStep step, const std::string& path) {
    if (FaultHook()) {
        FaultHook()(step, path);
    }
}

[[noreturn]] void RaiseFromErrno(int err, const std::string& path) {
    std::string message;
    switch (err) {
    case ENOENT:
        message = "File not found";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        message = "File access denied";
        break;
    case ENOSPC:
    case EDQUOT:
        message = "Disk full";
        break;
    case ELOOP:  // O_NOFOLLOW met a symbolic link
    case ENXIO:  // a FIFO without a reader, opened for writing
        message = "Not a regular file";
        break;
    default:
        message = std::string("I/O error (") + std::strerror(err) + ")";
        break;
    }
    throw IoError(message + ": " + path);
}

// An open descriptor, closed exactly once: by Close, which reports a failure, or else when it
// goes out of scope (on the way out of a failure, whose error is the one reported).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    // Gives the descriptor to the caller, who closes it.
    int Release() { return std::exchange(fd_, -1); }
    void Close(const std::string& path) {
        // The descriptor is gone whatever close says, so it is never closed a second time.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) {
            RaiseFromErrno(errno, path);
        }
    }

private:
    int fd_;
};

// Opens Path with Flags and makes sure it is a regular file. O_NONBLOCK keeps the open of a
// FIFO from waiting for its other end; the FIFO is then refused like any other non-file.
// Reads up to Size bytes into Buffer, again when a signal interrupts; 0 at the end of the file.
std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::string& path) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            throw IoError("Read error: " + path);
        }
    }
}

// The status of the file open at Fd; raises when it is not a regular file (a FIFO, a device or
// a folder in its place).
struct stat RegularFileStatus(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        RaiseFromErrno(errno, path);
    }
    if (!S_ISREG(st.st_mode)) {
        throw IoError("Not a regular file: " + path);
    }
    return st;
}

FileIdentity IdentityFrom(const struct stat& st) {
    FileIdentity id;
    id.device = (static_cast<std::uint64_t>(major(st.st_dev)) << 32) | minor(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                 static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

// The status of a file asked of the file system itself, not taken from what the kernel keeps of
// it: a network or FUSE file system may have changed the file through another machine or
// mount, and a check made on kept attributes would not see it. Path is relative to Fd
// (AT_FDCWD for the current folder), or empty for the file open at Fd; links are not followed.
// Fills Identity and says whether the file is a regular file; false when there is none.
bool SyncedStatus(int fd, const std::string& path, FileIdentity& identity, bool& regular) {
    struct statx sx {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC | (path.empty() ? AT_EMPTY_PATH : 0);
    if (::statx(fd, path.c_str(), flags, STATX_BASIC_STATS, &sx) != 0) {
        return false;
    }
    identity.device = (static_cast<std::uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    identity.inode = sx.stx_ino;
    identity.size = static_cast<std::int64_t>(sx.stx_size);
    identity.mtimeNs = static_cast<std::int64_t>(sx.stx_mtime.tv_sec) * 1000000000 +
                       static_cast<std::int64_t>(sx.stx_mtime.tv_nsec);
    regular = S_ISREG(sx.stx_mode);
    return true;
}

// A file the program writes itself must have one name: a hard link put in its place would
// have its appends land in the linked file, outside the data directory.
void RefuseOtherLinks(const struct stat& st, const std::string& path) {
    if (st.st_nlink > 1) {
        throw IoError(std::string(MoreThanOneLinkMessage) + ": " + path);
    }
}

// Opens Path with Flags and makes sure it is a regular file; a file opened without following
// links is one the program writes itself, and must have one link.
Descriptor OpenRegular(const std::string& path, int flags, bool followLinks,
                       FileIdentity* identity = nullptr) {
    flags |= O_CLOEXEC | O_NONBLOCK;
    if (!followLinks) {
        flags |= O_NOFOLLOW;
    }
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        RaiseFromErrno(errno, path);
    }
    Descriptor d(fd);
    const struct stat st = RegularFileStatus(fd, path);
    if (!followLinks) {
        RefuseOtherLinks(st, path);
    }
    if (identity != nullptr) {
        // Asked of the file system: this also brings the kernel's idea of the file's size up
        // to date before it is read.
        bool regular = false;
        if (!SyncedStatus(fd, "", *identity, regular)) {
            *identity = IdentityFrom(st);
        }
    }
    return d;
}

// Writes all bytes or raises; the descriptor stays open either way.
void WriteAll(int fd, std::string_view data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseFromErrno(errno, path);
        }
        done += static_cast<std::size_t>(n);
    }
}

void Sync(int fd, const std::string& path) {
    if (::fsync(fd) != 0) {
        RaiseFromErrno(errno, path);
    }
}

// Splits the file into lines as it reads it, so no more than one line and one buffer are
// held beside the lines kept. Each line keeps at most Keep characters; a line longer than
// Limit is refused.
std::vector<std::string> ReadLines(const std::string& path, bool followLinks, std::size_t keep,
                                   std::size_t limit) {
    Descriptor d = OpenRegular(path, O_RDONLY, followLinks);
    std::vector<std::string> lines;
    std::string line;       // the first Keep + 1 characters of the line being read
    std::size_t length = 0; // its whole length so far
    char last = '\0';
    auto endLine = [&] {
        if (length > 0 && last == '\r') {
            --length;
            if (line.size() > length) {
                line.resize(length);
            }
        }
        if (length > limit) {
            throw IoError("Line too long: " + path);
        }
        if (line.size() > keep) {
            line.resize(keep);
        }
        lines.push_back(std::move(line));
        line.clear();
        length = 0;
        last = '\0';
    };
    auto addPart = [&](const char* p, std::size_t n) {
        if (n == 0) {
            return;
        }
        const std::size_t room =
            keep == std::string::npos ? n : keep + 1 - std::min(line.size(), keep + 1);
        line.append(p, std::min(n, room));
        length += n;
        last = p[n - 1];
        // One character more than the limit may be the CR of a CR LF line end.
        if (limit != std::string::npos && length > limit + 1) {
            throw IoError("Line too long: " + path);
        }
    };
    static constexpr std::size_t BufferSize = 65536;
    std::string buffer(BufferSize, '\0');
    for (;;) {
        const std::size_t n = ReadSome(d.Get(), buffer.data(), BufferSize, path);
        if (n == 0) {
            break;
        }
        const char* p = buffer.data();
        const char* end = p + n;
        while (p < end) {
            const auto* nl = static_cast<const char*>(
                std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (nl == nullptr) {
                addPart(p, static_cast<std::size_t>(end - p));
                break;
            }
            addPart(p, static_cast<std::size_t>(nl - p));
            endLine();
            p = nl + 1;
        }
    }
    if (length > 0) {
        endLine();
    }
    return lines;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileContent ReadWholeFile(const std::string& path) {
    Descriptor d = OpenRegular(path, O_RDONLY, /*followLinks=*/true);
    const struct stat st = RegularFileStatus(d.Get(), path);
    // One byte more than the size, so that the end of the file is seen without growing the
    // buffer; a file that grows meanwhile is read on into a larger one.
    std::size_t capacity = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1;
    std::unique_ptr<char[]> data(new char[capacity]);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            const std::size_t larger = capacity * 2;
            std::unique_ptr<char[]> grown(new char[larger]);
            std::memcpy(grown.get(), data.get(), size);
            data = std::move(grown);
            capacity = larger;
        }
        const std::size_t n = ReadSome(d.Get(), data.get() + size, capacity - size, path);
        if (n == 0) {
            break;
        }
        size += n;
    }
    return FileContent(std::move(data), size);
}

// The mappings alive. A file cut short by another program while it is mapped raises SIGBUS on
// a read of a page past its new end; the handler puts a page of zeros in that place, so the
// reading goes on over zeros (a course that ends early, refused or counted as such) instead
// of ending the program. A fault anywhere else is left to the handler that was there before.
namespace {

struct MappedRegion {
    std::atomic<char*> begin{nullptr};
    std::atomic<std::size_t> length{0};
};
constexpr std::size_t MaxMappings = 32;
MappedRegion mappedRegions[MaxMappings];
struct sigaction previousBusHandler {};
long pageSize = 4096;

void OnBusError(int sig, siginfo_t* info, void* context) {
    auto* at = static_cast<char*>(info->si_addr);
    for (MappedRegion& region : mappedRegions) {
        char* begin = region.begin.load();
        if (begin != nullptr && at >= begin && at < begin + region.length.load()) {
            const auto page = reinterpret_cast<std::uintptr_t>(at) &
                              ~static_cast<std::uintptr_t>(pageSize - 1);
            if (::mmap(reinterpret_cast<void*>(page), static_cast<std::size_t>(pageSize),
                       PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                       0) != MAP_FAILED) {
                return; // the read is made again, on the zeros
            }
        }
    }
    if ((previousBusHandler.sa_flags & SA_SIGINFO) != 0 &&
        previousBusHandler.sa_sigaction != nullptr) {
        previousBusHandler.sa_sigaction(sig, info, context);
        return;
    }
    // Not a read of a mapped course: the fault takes its default course.
    ::signal(SIGBUS, previousBusHandler.sa_handler == SIG_IGN ? SIG_DFL
                                                              : previousBusHandler.sa_handler);
}

void InstallBusHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        pageSize = ::sysconf(_SC_PAGESIZE);
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousBusHandler);
    });
}

// A free place in the table for the mapping, or none (the file is then read instead).
MappedRegion* Register(char* begin, std::size_t length) {
    for (MappedRegion& region : mappedRegions) {
        char* none = nullptr;
        if (region.begin.load() == nullptr) {
            region.length.store(length);
            if (region.begin.compare_exchange_strong(none, begin)) {
                return &region;
            }
        }
    }
    return nullptr;
}

void Unregister(char* begin) {
    for (MappedRegion& region : mappedRegions) {
        char* expected = begin;
        if (region.begin.compare_exchange_strong(expected, nullptr)) {
            return;
        }
    }
}

} // namespace

FileContent FileContent::OfMapping(char* data, std::size_t length) {
    FileContent content;
    content.data_ = data;
    content.size_ = length;
    content.mapped_ = length;
    return content;
}

void FileContent::Free() {
    if (mapped_ > 0) {
        Unregister(data_);
        ::munmap(data_, mapped_);
    }
    heap_.reset();
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

void FileContent::Take(FileContent& other) {
    heap_ = std::move(other.heap_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
}

FileContent MapWholeFile(const std::string& path) {
    InstallBusHandler();
    Descriptor d = OpenRegular(path, O_RDONLY, /*followLinks=*/true);
    const struct stat st = RegularFileStatus(d.Get(), path);
    if (st.st_size <= 0) {
        return {};
    }
    const auto length = static_cast<std::size_t>(st.st_size);
    void* at = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, d.Get(), 0);
    if (at == MAP_FAILED) {
        RaiseFromErrno(errno, path);
    }
    if (Register(static_cast<char*>(at), length) == nullptr) {
        ::munmap(at, length);
        return ReadWholeFile(path);
    }
    // Read from its start to its end, mostly once.
    ::madvise(at, length, MADV_SEQUENTIAL);
    return FileContent::OfMapping(static_cast<char*>(at), length);
}

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        RaiseFromErrno(errno, path);
    }
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

std::string ReadFileBytes(const std::string& path) {
    const FileContent content = ReadWholeFile(path);
    return std::string(content.View());
}

std::vector<std::string> SplitLines(const std::string& data) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) {
            end = data.size();
        }
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ReadAllLines(const std::string& path, bool cutLines) {
    return ReadLines(path, /*followLinks=*/true, cutLines ? MaxShortLength : std::string::npos,
                     std::string::npos);
}

std::vector<std::string> ReadOwnFileLines(const std::string& path) {
    // The whole file, split byte by byte: the plain form of OwnFileReader's splitting.
    Descriptor d = OpenRegular(path, O_RDONLY, /*followLinks=*/false);
    std::string bytes;
    std::string buffer(65536, '\0');
    while (const std::size_t n = ReadSome(d.Get(), buffer.data(), buffer.size(), path)) {
        bytes.append(buffer.data(), n);
    }
    std::vector<std::string> lines;
    std::string line;
    auto endLine = [&] {
        if (line.size() > MaxOwnLineLength) {
            throw IoError("Line too long: " + path);
        }
        lines.push_back(std::move(line));
        line.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            endLine();
        } else if (c == '\r') {
            endLine();
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        endLine();
    }
    return lines;
}

void CreateEmptyFile(const std::string& path) {
    Step(FileStep::Open, path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) {
            return; // another copy of the program made it meanwhile, or something is in its place
        }
        RaiseFromErrno(errno, path);
    }
    Descriptor d(fd);
    Step(FileStep::Close, path);
    d.Close(path);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    FileIdentity id;
    bool regular = false;
    if (!SyncedStatus(AT_FDCWD, path, id, regular)) {
        return std::nullopt;
    }
    return id;
}

void AppendLine(const std::string& path, const std::string& line,
                const std::optional<FileIdentity>& expected) {
    Step(FileStep::Open, path);
    bool created = false;
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && expected) {
        // The file read a moment ago is gone: another writer is putting its copy in place.
        throw ReplacementConflict("The users file was changed by another copy of the program "
                                  "at the same time: " + path);
    }
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0644);
        created = fd >= 0;
    }
    if (fd < 0) {
        RaiseFromErrno(errno, path);
    }
    Descriptor d(fd);
    const struct stat st = RegularFileStatus(fd, path);
    RefuseOtherLinks(st, path);
    FileIdentity now = IdentityFrom(st);
    bool regular = false;
    if (expected && SyncedStatus(fd, "", now, regular) && now != *expected) {
        throw ReplacementConflict("The users file was changed by another copy of the program "
                                  "at the same time: " + path);
    }
    const off_t oldSize = st.st_size;
    // A failure in mid-write (a full disk) would leave the front part of the line, and the next
    // line appended would be joined to it: the file is cut back to its old length, or removed
    // again when it was made here.
    auto undo = [&] {
        if (created) {
            ::unlink(path.c_str());
        } else if (d.Get() >= 0) {
            [[maybe_unused]] const int ignored = ::ftruncate(d.Get(), oldSize);
        } else {
            const int again = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (again >= 0) {
                [[maybe_unused]] const int ignored = ::ftruncate(again, oldSize);
                ::close(again);
            }
        }
    };
    try {
        // A file that ends without a line end (made by hand) gets one first, or the new line
        // would join its last line.
        char lastByte = '\n';
        if (oldSize > 0 && ::pread(fd, &lastByte, 1, oldSize - 1) != 1) {
            throw IoError("Read error: " + path);
        }
        const bool ended = lastByte == '\n' || lastByte == '\r'; // a CR alone ends a line too
        const std::string data = (ended ? "" : "\r\n") + line + "\r\n";
        Step(FileStep::Write, path);
        WriteAll(fd, data, path);
        Step(FileStep::Flush, path);
        Sync(fd, path);
        Step(FileStep::Close, path);
        d.Close(path);
    } catch (...) {
        undo();
        throw;
    }
}

void ReplaceFileSafely(const std::string& targetPath, const std::string& tempPath,
                       const std::vector<std::string>& lines) {
    SafeReplacement replacement(targetPath, tempPath);
    for (const auto& l : lines) {
        replacement.Put(l);
    }
    replacement.Commit();
}

namespace {
// The size of the pieces a file is read and written in.
constexpr std::size_t PieceSize = 65536;
} // namespace

OwnFileReader::OwnFileReader(const std::string& path)
    : path_(path), buffer_(PieceSize, '\0'),
      fd_(OpenRegular(path, O_RDONLY, /*followLinks=*/false, &identity_).Release()) {}

OwnFileReader::~OwnFileReader() {
    Close();
}

void OwnFileReader::Close() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

bool OwnFileReader::Fill() {
    if (atEnd_) {
        return false;
    }
    begin_ = 0;
    lineEndsFound_ = false;
    Step(FileStep::Read, path_);
    end_ = ReadSome(fd_, buffer_.data(), buffer_.size(), path_);
    bytesRead_ += end_;
    atEnd_ = end_ == 0;
    return !atEnd_;
}

std::size_t OwnFileReader::LineEnd() {
    // The next LF and the next CR of the buffer are each looked for once and kept until the
    // reading passes them, so a buffer is scanned once whichever ends its lines.
    auto next = [this](char c, std::size_t& at) {
        if (!lineEndsFound_ || at < begin_) {
            const auto* found =
                static_cast<const char*>(std::memchr(buffer_.data() + begin_, c, end_ - begin_));
            at = found != nullptr ? static_cast<std::size_t>(found - buffer_.data()) : end_;
        }
    };
    next('\n', nextLf_);
    next('\r', nextCr_);
    lineEndsFound_ = true;
    return std::min(nextLf_, nextCr_);
}

bool OwnFileReader::Next(std::string_view& line) {
    // A line ends at LF, at CR LF or at a CR alone. A line lying whole in the buffer is given in
    // place; one that runs past the buffer's end is gathered in line_. One longer than the limit
    // is refused, or, when such lines are given cut, gathered up to one character past the
    // limit and read on to its end.
    bool gathered = false;
    bool cut = false; // the line is too long; the rest of it is passed over
    line_.clear();
    std::string_view found;
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            if (!gathered) {
                return false;
            }
            found = line_; // the last line, without a line end
            break;
        }
        if (std::exchange(lfAfterCr_, false) && buffer_[begin_] == '\n') {
            // The LF of a CR LF whose CR ended the buffer before.
            ++begin_;
            continue;
        }
        const char* p = buffer_.data() + begin_;
        const std::size_t n = end_ - begin_;
        const std::size_t lineEnd = LineEnd();
        if (lineEnd < end_) {
            const std::size_t length = lineEnd - begin_;
            begin_ = lineEnd + 1;
            if (buffer_[lineEnd] == '\r') {
                if (begin_ == end_) {
                    lfAfterCr_ = true; // an LF may begin the next buffer
                } else if (buffer_[begin_] == '\n') {
                    ++begin_;
                }
            }
            if (cut) {
                found = line_;
            } else if (gathered) {
                line_.append(p, length);
                found = line_;
            } else {
                found = std::string_view(p, length);
            }
            break;
        }
        begin_ = end_;
        gathered = true;
        if (cut) {
            continue;
        }
        line_.append(p, n);
        if (line_.size() > MaxOwnLineLength) {
            if (!giveOverlongCut_) {
                throw IoError("Line too long: " + path_);
            }
            line_.resize(MaxOwnLineLength + 1);
            cut = true;
        }
    }
    if (cut) {
        line = found; // MaxOwnLineLength + 1 characters: known as too long
        return true;
    }
    if (found.size() > MaxOwnLineLength) {
        if (!giveOverlongCut_) {
            throw IoError("Line too long: " + path_);
        }
        found = found.substr(0, MaxOwnLineLength + 1);
    }
    line = found;
    return true;
}

bool OwnFileReader::ReadWhole() const {
    if (fd_ < 0 || !atEnd_) {
        return false;
    }
    FileIdentity now;
    bool regular = false;
    if (!SyncedStatus(fd_, "", now, regular)) {
        return false;
    }
    return now == identity_ && static_cast<std::int64_t>(bytesRead_) == identity_.size;
}

void OwnFileReader::Rewind() {
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        throw IoError("Read error: " + path_);
    }
    begin_ = end_ = 0;
    atEnd_ = false;
    lfAfterCr_ = false;
    lineEndsFound_ = false;
    bytesRead_ = 0;
}

namespace {

std::int64_t NowNs(const ReplacementChecks& checks) {
    if (checks.now.count() != 0) {
        return static_cast<std::int64_t>(checks.now.count());
    }
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

SafeReplacement::SafeReplacement(std::string targetPath, std::string tempPath,
                                 ReplacementChecks checks)
    : targetPath_(std::move(targetPath)), tempPath_(std::move(tempPath)),
      checks_(std::move(checks)) {
    Step(FileStep::Open, tempPath_);
    // A temporary file left by a copy of the program that was killed, or a link put in its
    // place, is removed; the new one is created here and now, never opened through a link.
    // A fresh one is another writer's, at work now: it is left alone.
    FileIdentity old;
    bool oldRegular = false;
    if (SyncedStatus(AT_FDCWD, tempPath_, old, oldRegular)) {
        // Fresh only when its time is within FreshAge of now on either side: a writer at work
        // gave it the file system's time a moment ago. One dated further ahead was dated by a
        // clock set wrong and is as left over as an old one; it would never grow old.
        const std::int64_t age = NowNs(checks_) - old.mtimeNs;
        const auto freshAge = static_cast<std::int64_t>(checks_.freshAge.count());
        if (freshAge > 0 && oldRegular && age < freshAge && age > -freshAge) {
            throw ReplacementConflict("Another copy of the program is changing the users file "
                                      "at the same time: " + tempPath_);
        }
        if (::unlink(tempPath_.c_str()) != 0 && errno != ENOENT) {
            RaiseFromErrno(errno, tempPath_);
        }
    }
    fd_ = ::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        if (errno == EEXIST) {
            // Made by another writer between the removal and the creation.
            throw ReplacementConflict("Another copy of the program is changing the users file "
                                      "at the same time: " + tempPath_);
        }
        RaiseFromErrno(errno, tempPath_);
    }
    bool regular = false;
    if (!SyncedStatus(fd_, "", own_, regular)) {
        const int err = errno;
        ::close(std::exchange(fd_, -1));
        ::unlink(tempPath_.c_str());
        RaiseFromErrno(err, tempPath_);
    }
    try {
        Step(FileStep::Write, tempPath_);
    } catch (...) {
        ::close(std::exchange(fd_, -1));
        ::unlink(tempPath_.c_str());
        throw;
    }
}

bool SafeReplacement::TempIsOurs() const {
    FileIdentity now;
    bool regular = false;
    if (!SyncedStatus(AT_FDCWD, tempPath_, now, regular) || !regular) {
        return false;
    }
    return now.device == own_.device && now.inode == own_.inode;
}

SafeReplacement::~SafeReplacement() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_ && TempIsOurs()) {
        // A partial copy would only keep a full disk full. Another writer's copy of the same
        // name is never removed.
        ::unlink(tempPath_.c_str());
    }
}

void SafeReplacement::WritePending() {
    WriteAll(fd_, pending_, tempPath_);
    pending_.clear();
}

void SafeReplacement::Put(std::string_view line) {
    pending_ += line;
    pending_ += "\r\n";
    if (pending_.size() >= PieceSize) {
        WritePending();
    }
}

void SafeReplacement::RestoreTarget(int copyFd) {
    // Only when nothing is there: a file that another writer has put in place meanwhile stays.
    const int out =
        ::open(targetPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        return;
    }
    Descriptor d(out);
    std::string buffer(PieceSize, '\0');
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(copyFd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        WriteAll(out, buffer.substr(0, static_cast<std::size_t>(n)), targetPath_);
        at += n;
    }
    Sync(out, targetPath_);
    d.Close(targetPath_);
}

void SafeReplacement::Commit() {
    WritePending();
    Step(FileStep::Flush, tempPath_);
    Sync(fd_, tempPath_);
    Step(FileStep::Close, tempPath_);
    // A second descriptor keeps this copy readable until it has its place: should the rename
    // leave no file behind, the copy is put there from it.
    Descriptor copy(::dup(fd_));
    // The descriptor is gone whatever close says, so it is never closed a second time.
    if (::close(std::exchange(fd_, -1)) != 0) {
        RaiseFromErrno(errno, tempPath_);
    }
    // Just before the rename: the temporary file must still be the one written here, and the
    // file it replaces still the one it was made from. Another writer whose lock did not meet
    // this one's may have been at work; the caller starts again from the read.
    if (!TempIsOurs()) {
        throw ReplacementConflict("Another copy of the program changed the users file at the "
                                  "same time: " + tempPath_);
    }
    if (checks_.target && IdentityOf(targetPath_) != checks_.target) {
        throw ReplacementConflict("Another copy of the program changed the users file at the "
                                  "same time: " + targetPath_);
    }
    Step(FileStep::Rename, targetPath_);
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
        const int err = errno;
        struct stat st {};
        if (::lstat(targetPath_.c_str(), &st) != 0 && errno == ENOENT && copy.Get() >= 0) {
            // The rename has taken the old file away and failed to put the copy in its place.
            // Never leave no file: this copy's complete text takes the place.
            RestoreTarget(copy.Get());
            throw IoError("The users file was replaced by another copy of the program at the "
                          "same time; it was written again from this copy's: " + targetPath_);
        }
        RaiseFromErrno(err, targetPath_);
    }
    committed_ = true;
    // Make the new directory entry durable too; a failure here loses nothing.
    const auto slash = targetPath_.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : targetPath_.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

namespace {

// What stands at Path, not following a link, when it is something a new file must not be
// written over or through; nothing when Path is free or a regular file.
void RefuseToWriteOver(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return; // nothing there (or a folder that cannot be read: the creation will say)
    }
    if (S_ISLNK(st.st_mode)) {
        throw IoError("A symbolic link is never written through: " + path);
    }
    if (S_ISDIR(st.st_mode)) {
        throw IoError("Is a folder: " + path);
    }
    if (!S_ISREG(st.st_mode)) {
        throw IoError("Not a regular file: " + path);
    }
}

} // namespace

FileWrittenByRename::FileWrittenByRename(std::string path) : path_(std::move(path)) {
    RefuseToWriteOver(path_);
    const auto slash = path_.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    Step(FileStep::Open, path_);
    // A name of its own in the same folder (so that the rename stays on one file system),
    // created anew, never through a link; the mode is the one a new file gets here.
    static thread_local std::minstd_rand draw(std::random_device{}());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempPath_ = dir + ".quental-" + std::to_string(draw() % 1000000000u) + ".tmp";
        fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666);
        if (fd_ < 0 && errno != EEXIST) {
            RaiseFromErrno(errno, path_);
        }
    }
    if (fd_ < 0) {
        RaiseFromErrno(EEXIST, path_);
    }
}

FileWrittenByRename::~FileWrittenByRename() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_ && !tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
    }
}

void FileWrittenByRename::Write(std::string_view bytes) {
    Step(FileStep::Write, path_);
    WriteAll(fd_, bytes, path_);
}

void FileWrittenByRename::Commit() {
    Step(FileStep::Flush, path_);
    Sync(fd_, path_);
    Step(FileStep::Close, path_);
    // The descriptor is gone whatever close says, so it is never closed a second time.
    if (::close(std::exchange(fd_, -1)) != 0) {
        RaiseFromErrno(errno, path_);
    }
    // Asked again just before: a link or a folder put there meanwhile is refused all the same
    // (the rename would replace a link, not write through it, and fail over a folder).
    RefuseToWriteOver(path_);
    Step(FileStep::Rename, path_);
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        RaiseFromErrno(errno, path_);
    }
    committed_ = true;
}

void SetFileFaultHook(std::function<void(FileStep, const std::string&)> hook) {
    FaultHook() = std::move(hook);
}

} // namespace quental
