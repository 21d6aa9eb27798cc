// SPDX-License-Identifier: GPL-3.0-or-later
// "quental --marks" on a users file of 10,000 learners (50 MB) beside one plain read of the same
// file, the floor: the table and the CSV through the very function the command calls. Each
// learner has a block line for each of the 20 blocks of the course (every other one completed)
// and a long line of no known kind, which is skipped and counted. Beside the time: the resident
// memory before the case (base_MB) and the peak of the process during it (peak_MB; the kernel's
// peak is reset before each case).
#include "results/class_report_pdf.h"
#include "users/class_marks.h"

#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <unistd.h>

namespace quental {
namespace {

constexpr int Learners = 10000;
constexpr int Blocks = 20;
constexpr int Exercises = 20;
constexpr std::size_t FileBytes = 50u << 20;

// The data folder: the course and the users file, removed at the end.
class ClassFolder {
public:
    ClassFolder() {
        dir_ = (std::filesystem::temp_directory_path() /
                ("quental_class_bench_" + std::to_string(::getpid())))
                   .string() +
               "/";
        std::filesystem::create_directories(dir_);
        std::ofstream course(dir_ + "quental.txt", std::ios::binary);
        for (int b = 1; b <= Blocks; ++b) {
            for (int e = 1; e <= Exercises; ++e) {
                course << "BLOCK*" << b << "* NUMBER*" << e << "* type#1# (" << Exercises
                       << ")\r\n" << e << "*Answer the question.\r\nq-->*a*\r\n";
            }
        }
        std::ofstream users(dir_ + "qu_users.txt", std::ios::binary);
        const std::size_t perLearner = FileBytes / Learners;
        for (int u = 1; u <= Learners; ++u) {
            std::string section = "**Learner " + std::to_string(u) + "*\r\n";
            for (int b = 1; b <= Blocks; ++b) {
                if ((b + u) % 2 == 0) {
                    section += "bl" + std::to_string(b) + "##^" + std::to_string(1 + (u + b) % 5) +
                               "^\r\n";
                    continue;
                }
                section += "BL" + std::to_string(b) + "##";
                for (int e = 1; e <= Exercises - 1; ++e) {
                    section += "ex" + std::to_string(e) + "#" + std::to_string(1 + (u + e) % 5) + "#";
                }
                section += "\r\n";
            }
            // A line of no known kind fills the section to its share of the 50 MB.
            const std::size_t filler = perLearner > section.size() + 2 ? perLearner - section.size() - 2 : 0;
            section += std::string(filler, 'y') + "\r\n";
            users << section;
        }
    }
    ~ClassFolder() { std::filesystem::remove_all(dir_); }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

const ClassFolder& Folder() {
    static const ClassFolder folder;
    return folder;
}

// Output that goes nowhere, as to /dev/null, but through the same formatting.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_PlainRead(benchmark::State& state) {
    const std::string path = Folder().Dir() + "qu_users.txt";
    MeasurePeak(state, [&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        static char buffer[1 << 16];
        std::size_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            total += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(total);
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void Marks(benchmark::State& state, ClassMarksFormat format) {
    Discard nowhere;
    std::ostream out(&nowhere);
    std::ostream err(&nowhere);
    const std::string path = Folder().Dir() + "qu_users.txt";
    MeasurePeak(state, [&] {
        if (RunClassMarks(Folder().Dir(), format, out, err) != 0) {
            state.SkipWithError("the marks were not read");
        }
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_ClassTable(benchmark::State& state) { Marks(state, ClassMarksFormat::Table); }
BENCHMARK(BM_ClassTable)->Unit(benchmark::kMillisecond);

void BM_ClassCsv(benchmark::State& state) { Marks(state, ClassMarksFormat::Csv); }
BENCHMARK(BM_ClassCsv)->Unit(benchmark::kMillisecond);

// "quental --marks --pdf": the report written into a file beside the users file, as the
// command writes it (with the offscreen application the command makes when none exists).
void BM_ClassPdf(benchmark::State& state) {
    Discard nowhere;
    std::ostream out(&nowhere);
    std::ostream err(&nowhere);
    const std::string pdf = Folder().Dir() + "class.pdf";
    MeasurePeak(state, [&] {
        if (RunClassReportPdf(Folder().Dir(), pdf, out, err) != 0) {
            state.SkipWithError("the report was not written");
        }
    });
    state.counters["pdf_MB"] = FileMegabytes(pdf);
}
BENCHMARK(BM_ClassPdf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quental
