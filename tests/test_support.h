// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared helpers of the tests: recorded error messages, temporary data directories,
// pinned random numbers.
#include <functional>
#include <string>
#include <vector>

namespace quental::test {

// Errors reported by the program during a test, oldest first.
std::vector<std::string>& RecordedErrors();
void InstallErrorRecorder();

// A fresh empty directory, removed when the object goes away. Path() ends with "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Writes Lines joined by CR LF (each line ended) into Path() + Name.
    void Write(const std::string& name, const std::vector<std::string>& lines) const;
    // Writes raw bytes.
    void WriteRaw(const std::string& name, const std::string& bytes) const;
    std::string ReadRaw(const std::string& name) const;
    // The bytes of any file ("" when it cannot be read).
    static std::string ReadFile(const std::string& path);
    std::vector<std::string> ReadLines(const std::string& name) const;

private:
    std::string path_;
};

// Pins Random(n) to a queue of values while alive (then, when the queue is empty, to 0).
class PinnedRandom {
public:
    explicit PinnedRandom(std::vector<int> values);
    explicit PinnedRandom(std::function<int(int)> source);
    ~PinnedRandom();
};

} // namespace quental::test
