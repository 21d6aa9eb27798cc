// SPDX-License-Identifier: GPL-3.0-or-later
// The users-file work on hostile files of 50 MB: many long hand-made lines around the learners'
// sections, and one 50 MB line, which is refused. Each case reads the file from its start, as
// the program does. Beside the time: the resident memory before the case (base_MB) and the peak
// of the process during the case (peak_MB; the kernel's peak is reset before each case), so
// peak_MB - base_MB is what the work on the file held at most.
#include "app/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "session/exercise_session.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quental {
namespace {

constexpr std::size_t FileBytes = 50u << 20;

// A data directory of its own, holding a users file of about 50 MB, removed at the end.
class HugeUsersFile {
  public:
    explicit HugeUsersFile(bool oneLine) {
        dir_ = (std::filesystem::temp_directory_path() /
                ("quental_users_bench_" + std::to_string(::getpid()) + (oneLine ? "_line" : "")))
                   .string() +
               "/";
        std::filesystem::create_directories(dir_);
        std::ofstream out(dir_ + "qu_users.txt", std::ios::binary);
        if (oneLine) {
            out << "**Ann*\r\n";
            const std::string chunk(1u << 20, 'x');
            for (std::size_t written = 0; written < FileBytes; written += chunk.size()) {
                out << chunk;
            }
            out << "\r\n";
            return;
        }
        // Ten learners; between their sections, lines of no known kind, as long as a line may be.
        const std::string filler(MaxOwnLineLength - 10, 'y');
        const std::size_t linesPerUser = FileBytes / 10 / filler.size();
        for (int u = 1; u <= 10; ++u) {
            out << "**User " << u << "*\r\nBL1##ex1#5#ex2#4#\r\n";
            for (std::size_t i = 0; i < linesPerUser; ++i) {
                out << filler << "\r\n";
            }
        }
    }
    ~HugeUsersFile() { std::filesystem::remove_all(dir_); }
    const std::string& Dir() const { return dir_; }

  private:
    std::string dir_;
};

const HugeUsersFile& Many() {
    static const HugeUsersFile file(false);
    return file;
}

const HugeUsersFile& OneLine() {
    static const HugeUsersFile file(true);
    return file;
}

// The program state the windows share, as main makes it for a run.
ProgramState& Program() {
    static ProgramState program;
    return program;
}

void UseDir(const HugeUsersFile& file) {
    Program().DataDir = file.Dir();
}

// The floor, in the same run: a plain std::getline read of the 50 MB file of many learners.
void BM_GetlineFloor(benchmark::State& state) {
    UseDir(Many());
    MeasurePeak(state, [] {
        std::ifstream in(Many().Dir() + "qu_users.txt", std::ios::binary);
        std::string line;
        std::size_t bytes = 0;
        while (std::getline(in, line)) {
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    });
}
BENCHMARK(BM_GetlineFloor)->Unit(benchmark::kMillisecond);

void BM_RefuseOneHugeLine(benchmark::State& state) {
    UseDir(OneLine());
    MeasurePeak(state, [&] {
        try {
            ReadUserHeaders(Program().UsersPlace(), 10);
            state.SkipWithError("the 50 MB line was not refused");
        } catch (const IoError&) {
        }
    });
}
BENCHMARK(BM_RefuseOneHugeLine)->Unit(benchmark::kMillisecond);

void BM_ListUsers(benchmark::State& state) {
    UseDir(Many());
    MeasurePeak(state,
                [] { benchmark::DoNotOptimize(ReadUserHeaders(Program().UsersPlace(), 10)); });
}
BENCHMARK(BM_ListUsers)->Unit(benchmark::kMillisecond);

void BM_MarksReport(benchmark::State& state) {
    UseDir(Many());
    Program().UserName = "User 10";
    MeasurePeak(state, [] {
        benchmark::DoNotOptimize(MarksReport(Program().UsersPlace(), Program().UserName, 1));
    });
}
BENCHMARK(BM_MarksReport)->Unit(benchmark::kMillisecond);

// Recording a mark as the exercise window does: through the session of the exercise worked.
void BM_RecordMark(benchmark::State& state) {
    UseDir(Many());
    int exercise = 0;
    ExerciseSession session;
    session.State().CurrentBlock = 1;
    session.State().BlockExerciseCount = 127;
    MeasurePeak(state, [&] {
        session.State().CurrentExercise = 1 + exercise++ % 50;
        benchmark::DoNotOptimize(session.RecordResult(Program().UsersPlace(), "**User 10*", '4'));
    });
}
BENCHMARK(BM_RecordMark)->Unit(benchmark::kMillisecond);

void BM_RecordFirstMarkInMidFile(benchmark::State& state) {
    // User 1 is not last: a first mark of a block is put in by a replacement. The same block
    // goes on getting marks, so after the first round its line is changed in place.
    UseDir(Many());
    int exercise = 0;
    MeasurePeak(state, [&] {
        benchmark::DoNotOptimize(
            RecordMark(Program().UsersPlace(), "**User 1*", 2, 1 + exercise++ % 50, '4', 127));
    });
}
BENCHMARK(BM_RecordFirstMarkInMidFile)->Unit(benchmark::kMillisecond);

void BM_ChooseUser(benchmark::State& state) {
    UseDir(Many());
    int user = 0;
    MeasurePeak(state, [&] {
        benchmark::DoNotOptimize(ChooseUserInFile(
            Program().UsersPlace(), "**User " + std::to_string(1 + user++ % 10) + "*"));
    });
}
BENCHMARK(BM_ChooseUser)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quental
