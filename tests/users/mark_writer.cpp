// SPDX-License-Identifier: GPL-3.0-or-later
// One writer of the shared-folder test: records marks for one learner through the program's own
// recording (RecordMark, which the exercise window's session calls), as a copy of the program
// on another machine would, and says which marks it could not record.
//
//   users_mark_writer DATADIR HEADER COUNT
//
// DATADIR ends with "/"; HEADER is the learner's header line, already in the users file. Marks
// exercise 1 to COUNT of block 1 (the block counts 127 exercises, so it is never complete),
// exercise i with the mark '1' + i % 5, with 2 ms between two marks (a copy of the program
// records a mark once an exercise has been worked; back to back, a writer that has just let go
// of the lock could take it again before a waiting one is scheduled on a busy machine). Prints
// "reported I: MESSAGE" for every mark that was not recorded, "done" at the end.
#include "users/marking.h"
#include "platform/errors.h"
#include "exercise/exercise_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <chrono>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATADIR HEADER COUNT\n", argv[0]);
        return 2;
    }
    const quental::UsersFilePlace place = quental::UsersFileIn(argv[1]);
    const std::string header = argv[2];
    const int count = std::atoi(argv[3]);
    for (int exercise = 1; exercise <= count; ++exercise) {
        const char mark = static_cast<char>('1' + exercise % 5);
        try {
            quental::RecordMark(place, header, 1, exercise, mark, quental::MaxCourseNumber);
        } catch (const quental::QuentalError& e) {
            std::printf("reported %d: %s\n", exercise, e.what());
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("done\n");
    return 0;
}
