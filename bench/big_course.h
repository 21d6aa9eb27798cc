// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The huge course of the benchmarks that measure the windows on one: a data directory with a
// course of QUENTAL_BENCH_BIG_MB megabytes (1000 for the README's figures; without it 8 MB,
// enough for a smoke run), the program's second required file and an empty users file. The
// course holds blocks 1 to 127 over and over (no number goes above 127), each of 126 type-1
// exercises, and at the very end exercise 127 of block 127, which only that place holds:
// opening it searches the whole file. The directory goes with the object.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace quental {

class BigCourse {
  public:
    static constexpr int Exercises = 127;

    // Prefix: the start of the directory's name in the temporary folder.
    explicit BigCourse(const std::string& prefix) {
        const char* mb = std::getenv("QUENTAL_BENCH_BIG_MB");
        const std::size_t bytes = (mb != nullptr ? std::stoull(mb) : 8) * 1'000'000;
        dir_ = (std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid())))
                   .string() +
               "/";
        std::filesystem::create_directories(dir_);
        std::ofstream out(dir_ + "quental.txt", std::ios::binary);
        std::size_t written = 0;
        int b = 0;
        for (; written < bytes; ++b) {
            std::string block;
            for (int e = 1; e < Exercises; ++e) {
                block += Exercise(b % Exercises + 1, e);
            }
            out << block;
            written += block.size();
        }
        out << Exercise(Exercises, Exercises);
        // Blocks 1 to the last written, and block 127 at the end.
        blocks_ = std::min(b, Exercises) + (b < Exercises ? 1 : 0);
        std::ofstream(dir_ + "qu_users.txt");
        std::ofstream(dir_ + "bivbx11.dll");
    }
    ~BigCourse() { std::filesystem::remove_all(dir_); }
    BigCourse(const BigCourse&) = delete;
    BigCourse& operator=(const BigCourse&) = delete;

    const std::string& Dir() const { return dir_; }
    std::string Path() const { return dir_ + "quental.txt"; }
    // The blocks the chooser offers: the distinct block names.
    int Blocks() const { return blocks_; }

    // Exercise Exercise of Block: a type-1 exercise of six items.
    static std::string Exercise(int block, int exercise) {
        std::string text = "BLOCK*" + std::to_string(block) + "* NUMBER*" +
                           std::to_string(exercise) + "* type#1# (" + std::to_string(Exercises) +
                           ")\r\n" + std::to_string(exercise) +
                           "*Put the verb into the past tense.\r\n";
        for (int i = 1; i <= 6; ++i) {
            text += "Yesterday I (go) to the shop number " + std::to_string(i) +
                    ".-->*Yesterday I went to the shop number " + std::to_string(i) + ".*\r\n";
        }
        return text;
    }

  private:
    std::string dir_;
    int blocks_ = 0;
};

} // namespace quental
