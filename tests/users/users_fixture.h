// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data directory of its own for every test that touches the users file, and a fresh program
// state whose data directory it is.
#include "app/program_state.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "test_support.h"
#include "users/users_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quental::test {

class UsersFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_.DataDir = dir_.Path();
        place_ = UsersFileIn(dir_.Path());
    }
    void TearDown() override {
        SetFileFaultHook({});
        SetLockFaultHook({});
    }

    void WriteUsers(const std::vector<std::string>& lines) const {
        dir_.Write("qu_users.txt", lines);
    }
    std::vector<std::string> UsersOnDisk() const { return dir_.ReadLines("qu_users.txt"); }
    std::string UsersBytes() const { return dir_.ReadRaw("qu_users.txt"); }

    TempDir dir_;
    UsersFilePlace place_; // the users file of dir_
    ProgramState program_; // what the windows under test are given
};

// Every line a source gives, from where it stands.
inline std::vector<std::string> AllLines(LineSource& source) {
    std::vector<std::string> lines;
    std::string_view line;
    while (source.Next(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

// The worked example: Student B was chosen in this run, so his section is the last.
inline const std::vector<std::string> WorkedExample = {"**Student A*", "BL1##ex2#4#ex1#5#",
                                                       "bl2##^4^", "**Student B*", "BL1##ex1#3#"};

} // namespace quental::test
