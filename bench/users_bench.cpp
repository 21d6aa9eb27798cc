// The users-file work on hostile files of 50 MB: many long hand-made lines around the learners'
// sections, and one 50 MB line, which is refused. Each case reads the file from its start, as
// the program does; the peak memory of the process is reported beside the time.
#include "app/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace quental {
namespace {

constexpr std::size_t FileBytes = 50u << 20;

double PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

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

void UseDir(const HugeUsersFile& file) {
    Program().DataDir = file.Dir();
}

void BM_RefuseOneHugeLine(benchmark::State& state) {
    UseDir(OneLine());
    for (auto _ : state) {
        try {
            ReadUsersFile(Program().UsersPlace());
            state.SkipWithError("the 50 MB line was not refused");
        } catch (const IoError&) {
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_RefuseOneHugeLine)->Unit(benchmark::kMillisecond);

void BM_ReadUsersFile(benchmark::State& state) {
    UseDir(Many());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadUsersFile(Program().UsersPlace()));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadUsersFile)->Unit(benchmark::kMillisecond);

void BM_MarksReport(benchmark::State& state) {
    UseDir(Many());
    Program().UserName = "User 10";
    for (auto _ : state) {
        benchmark::DoNotOptimize(MarksReport(Program().UsersPlace(), Program().UserName, 1));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_MarksReport)->Unit(benchmark::kMillisecond);

void BM_RecordMark(benchmark::State& state) {
    UseDir(Many());
    int exercise = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecordMark(Program().UsersPlace(), "User 10", 1, 1 + exercise++ % 50, '4', 127));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_RecordMark)->Unit(benchmark::kMillisecond);

void BM_ChooseUser(benchmark::State& state) {
    UseDir(Many());
    int user = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChooseUserInFile(Program().UsersPlace(), "User " + std::to_string(1 + user++ % 10)));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ChooseUser)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quental
