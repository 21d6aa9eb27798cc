// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.h"

#include "platform/application.h"
#include "platform/files.h"
#include "platform/random.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace quental::test {

// One function-local static list serves the whole run; it is built on first call, and nothing here
// ever clears it.
std::vector<std::string>& RecordedErrors() {
    static std::vector<std::string> errors;
    return errors;
}

void InstallErrorRecorder() {
    SetErrorRecorder([](const std::string& m) { RecordedErrors().push_back(m); });
}

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must end with them and be a
    // writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "quental-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        // Without a directory no test can run, so the run stops here.
        std::abort();
    }
    // The trailing "/" lets callers append a file name directly, as Write and ReadRaw do.
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights come back first so remove_all can enter directories a test made read-only;
    // errors go to ec, so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::vector<std::string>& lines) const {
    std::string data;
    for (const auto& l : lines) {
        // Every line, the last included, gets CR LF: {"a","b"} gives "a\r\nb\r\n".
        data += l + "\r\n";
    }
    WriteRaw(name, data);
}

void TempDir::WriteRaw(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps CR LF bytes unchanged; trunc drops any earlier content.
    std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDir::ReadRaw(const std::string& name) const { return ReadFile(path_ + name); }

std::string TempDir::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> TempDir::ReadLines(const std::string& name) const {
    return ReadAllLines(path_ + name, false);
}

PinnedRandom::PinnedRandom(std::vector<int> values) {
    // The shared_ptr keeps the queue alive inside the copied lambda after the constructor returns.
    auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
    SetRandomSource([queue](int) {
        if (queue->empty()) {
            // Once values run out, each call gives 0: {3} yields 3, then 0, 0.
            return 0;
        }
        const int v = queue->front();
        queue->pop_front();
        return v;
    });
}

PinnedRandom::PinnedRandom(std::function<int(int)> source) { SetRandomSource(std::move(source)); }

// Destruction hands SetRandomSource an empty function in place of the pinned one.
PinnedRandom::~PinnedRandom() { SetRandomSource({}); }

} // namespace quental::test
