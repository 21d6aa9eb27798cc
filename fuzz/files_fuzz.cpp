// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer on arbitrary lines with a failure injected at any step: a replacement or an
// append either happens whole or leaves the file byte for byte as it was, and never leaves a
// temporary copy behind; reading gives back the lines written.
// Input: the failing step (byte % 6, 5: none), the operation (byte % 3), then the lines.
#include "fuzz_common.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace quental;

namespace {

// A directory of its own for the whole run, on a memory file system when there is one; removed
// when the run ends (its name is never destroyed before that).
const std::string& Dir() {
    static const std::string& dir = *new std::string([] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        pattern += "/quental_files_fuzz_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] { std::filesystem::remove_all(Dir()); });
        return pattern + "/";
    }());
    return dir;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) {
        s += l + "\r\n";
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int failing = data[0] % 6;
    const int operation = data[1] % 3;
    auto lines = fuzz::Lines(data + 2, size - 2, false);
    for (auto& l : lines) {
        // Lines written by the program never hold a line end.
        std::erase(l, '\n');
        std::erase(l, '\r');
    }
    const std::string target = Dir() + "qu_users.txt";
    const std::string temp = Dir() + "bytheway.txt";
    const std::vector<std::string> old = {"**Old*", "BL1##ex1#5#"};
    ReplaceFileSafely(target, temp, old);
    const std::string before = Bytes(target);

    SetFileFaultHook([failing](FileStep step, const std::string&) {
        if (failing < 5 && static_cast<int>(step) == failing) {
            throw IoError("injected");
        }
    });
    bool failed = false;
    std::string expected;
    try {
        if (operation == 0) {
            expected = Joined(lines);
            ReplaceFileSafely(target, temp, lines);
        } else {
            const std::string line = lines.empty() ? std::string() : lines.front();
            expected = before + line + "\r\n";
            AppendLine(target, line);
        }
    } catch (const IoError&) {
        failed = true;
    }
    SetFileFaultHook({});
    const std::string after = Bytes(target);
    if ((failed ? before : expected) != after || access(temp.c_str(), F_OK) == 0) {
        __builtin_trap();
    }
    if (operation == 2 && !failed) {
        // What was read back is what was written.
        const auto read = ReadOwnFileLines(target);
        if (Joined(read) != after) {
            __builtin_trap();
        }
    }
    return 0;
}
