// SPDX-License-Identifier: GPL-3.0-or-later
// Opening an exercise near the end of a large course, and the chooser's counts over it, beside
// two floors measured in the same run: a plain std::getline read of the same file and a read()
// of it in 64 KB chunks with memchr for the line ends. Every case calls what the windows call:
// CHOSEN's opening is the exercise session's Open, Screen and load, in the order and with the
// arguments the exercise window's activation gives them (OpenAsTheWindowDoes); the chooser's
// counts are its ChooserCounts. The program reads the file from its start for each opening, so
// each case includes reading it.
//
// A course of many hundred megabytes: QUENTAL_BENCH_BIG_MB=1000 build-bench/loader_bench
// --benchmark_filter=BigCourse/Chooser (or BigCourse/Opening, BigCourse/DistinctNames), each
// alone in its process; the file is written into the temporary directory and removed
// afterwards; the peak memory is the process's, reset before the case.
#include "exercise/course_buffer.h"
#include "exercise/course_counts.h"
#include "exercise/course_file.h"
#include "exercise/exercise_loader.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "session/exercise_session.h"

#include "peak_memory.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <unistd.h>

namespace quental {
namespace {

constexpr int Blocks = 127;
constexpr int ExercisesPerBlock = 20;
// The block names counted: 1 to 127 and the empty name of the "*BLOCK*" lines ending type 6.
constexpr int CourseBlockNames = Blocks + 1;

// The type of exercise e of every block: the last five exercises of the last block are of
// types 4, 6, 7, 8 and 1 (the last).
int TypeOf(int exercise) {
    static constexpr int Types[] = {1, 4, 6, 7, 8};
    return Types[exercise % 5];
}

// One exercise of the generated course, of five items (type 6: two sections of three, type 8:
// two word lines).
void WriteExercise(std::ostream& out, int b, int e, int count, std::string_view word = "") {
    const int type = TypeOf(e);
    out << "BLOCK*" << b << "* NUMBER*" << e << "* type#" << type << "# "
        << (type == 4 ? "sub#2# " : "") << (type == 7 ? "#SUB#1# " : "") << "(" << count
        << ")\r\n";
    out << e << "*" << word << "Put the verbs of these sentences into the past tense.\r\n";
    if (type == 8) {
        out << "big small fast slow happy\r\nlarge little quick unhurried glad\r\n";
        return;
    }
    if (type != 6 && type != 7) {
        out << "example*I go home every day. / I went home every day.\r\n";
    }
    if (type == 7) {
        out << "by bus\r\nby train\r\n";
    }
    for (int i = 1; i <= (type == 6 ? 6 : 5); ++i) {
        if (type == 6 && i % 3 == 1) {
            out << "SUBNUMBER*" << (i + 2) / 3 << "*\r\n";
        }
        out << word << "She goes to school number " << i << " by bus.-->*She went to school "
            << "number " << i << " by bus.*She went to school " << i << " by bus.*$%note " << i
            << "%\r\n";
        if (type == 4) {
            out << "^went^\r\n";
        }
    }
    if (type == 6) {
        out << "*BLOCK*\r\n";
    }
}

// A generated course of 127 blocks of 20 exercises, written once into a temporary file that is
// removed when the program ends.
class LargeCourse {
  public:
    explicit LargeCourse(std::string_view word = "") {
        path_ = (std::filesystem::temp_directory_path() /
                 ("quental_bench_" + std::to_string(::getpid()) + (word.empty() ? "" : "_utf8") +
                  ".txt"))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        for (int b = 1; b <= Blocks; ++b) {
            for (int e = 1; e <= ExercisesPerBlock; ++e) {
                WriteExercise(out, b, e, ExercisesPerBlock, word);
            }
        }
    }
    ~LargeCourse() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A course written once into a temporary file, removed when it goes.
class TemporaryCourse {
  public:
    TemporaryCourse(const std::string& name, const std::function<void(std::ofstream&)>& write) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("quental_bench_" + name + "_" + std::to_string(::getpid()) + ".txt"))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        write(out);
    }
    ~TemporaryCourse() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

const std::string& CoursePath() {
    static const LargeCourse course;
    return course.Path();
}

// The same course with a Russian word and a dash in UTF-8 before every title and item.
const std::string& Utf8CoursePath() {
    static const LargeCourse course("\xD0\xB4\xD0\xBE\xD0\xBC \xE2\x80\x94 ");
    return course.Path();
}

template <bool Utf8>
void SequentialRead(benchmark::State& state) {
    const std::string& path = Utf8 ? Utf8CoursePath() : CoursePath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::size_t bytes = 0;
        while (std::getline(in, line)) {
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(SequentialRead<false>);

// The second floor: the file read in 64 KB chunks, its line ends found with memchr.
void ChunkedReadWithMemchr(benchmark::State& state) {
    const std::string& path = CoursePath();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t lines = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            const char* p = buffer.data();
            const char* end = p + n;
            while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr) {
                ++lines;
                ++p;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(ChunkedReadWithMemchr);

// What CHOSEN makes the session do: the exercise window's activation checks the exercise
// (Open), sets up its screen (Screen) and loads it by the screen's type, as SetUpAndLoad does.
bool OpenAsTheWindowDoes(ExerciseSession& session,
                         std::vector<std::string>* listLines = nullptr) {
    // The window reads on another thread (Prepare) and hands the reading to the session.
    const OpenOutcome opened = session.Accept(ExerciseSession::Prepare(session.Request(true)));
    if (listLines != nullptr) {
        *listLines = opened.listLines;
    }
    if (!opened.valid) {
        return false;
    }
    const ScreenFacts screen = session.Screen();
    if (!screen.hasHeader) {
        return false;
    }
    switch (session.State().ExerciseType) {
    case 6:
        session.LoadSections();
        break;
    case 8:
        benchmark::DoNotOptimize(session.SynonymWordLines());
        break;
    default:
        session.LoadItems();
        break;
    }
    return true;
}

ExerciseChoice Choice(const std::string& path, int block, int exercise) {
    ExerciseChoice choice;
    choice.CurrentBlock = block;
    choice.CurrentExercise = exercise;
    choice.ExerciseFileName = path;
    return choice;
}

template <bool Utf8 = false>
void OpenLastExercises(benchmark::State& state) {
    const std::string& path = Utf8 ? Utf8CoursePath() : CoursePath();
    const int exercise = static_cast<int>(state.range(0));
    ExerciseSession session;
    session.Choose(Choice(path, Blocks, exercise));
    for (auto _ : state) {
        if (!OpenAsTheWindowDoes(session)) {
            state.SkipWithError("the generated exercise is not valid");
            break;
        }
        benchmark::DoNotOptimize(session.State().ItemCount);
    }
    state.SetLabel("type " + std::to_string(TypeOf(exercise)));
}
// The last exercise (type 1) and those of types 8, 7, 6 and 4 before it.
BENCHMARK(OpenLastExercises<>)->DenseRange(ExercisesPerBlock - 4, ExercisesPerBlock);
// A refused exercise, which also counts the lines before its header: exercise 21 of the last
// block is named by no header.
void RefuseMissingLastExercise(benchmark::State& state) {
    ExerciseSession session;
    session.Choose(Choice(CoursePath(), Blocks, ExercisesPerBlock + 1));
    for (auto _ : state) {
        if (OpenAsTheWindowDoes(session)) {
            state.SkipWithError("a missing exercise was opened");
            break;
        }
    }
}
BENCHMARK(RefuseMissingLastExercise);
// The UTF-8 course: its floor, and the last exercise opened.
BENCHMARK(SequentialRead<true>);
BENCHMARK(OpenLastExercises<true>)->Arg(ExercisesPerBlock);

// The chooser at start: the counts of a file it has not read (a new ChooserCounts each time).
void ChooserFirstCount(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        ChooserCounts counts;
        if (counts.Blocks(path) != CourseBlockNames ||
            counts.Exercises(path, 1) != ExercisesPerBlock) {
            state.SkipWithError("wrong counts");
            break;
        }
    }
}
BENCHMARK(ChooserFirstCount);

// A step of the block box: the exercises of another block, the file unchanged.
void ChooserBlockStep(benchmark::State& state) {
    const std::string& path = CoursePath();
    ChooserCounts counts;
    counts.Blocks(path);
    int block = 0;
    for (auto _ : state) {
        if (counts.Exercises(path, 1 + block++ % Blocks) != ExercisesPerBlock) {
            state.SkipWithError("wrong exercise count");
            break;
        }
    }
}
BENCHMARK(ChooserBlockStep);

// ---- Memory ---------------------------------------------------------------------------
// The peak of the process is reset (/proc/self/clear_refs) before the case and read after it
// (VmHWM); base_MB is what was resident before.

// A 5.4 MB course (the generated one three times over): two openings of its last exercise one
// after the other, as when the learner opens it again.
void SecondOpeningPeak(benchmark::State& state) {
    static const TemporaryCourse course("5mb_course", [](std::ofstream& out) {
        for (int copy = 0; copy < 3; ++copy) {
            for (int b = 1; b <= Blocks; ++b) {
                for (int e = 1; e <= ExercisesPerBlock; ++e) {
                    WriteExercise(out, b, e, ExercisesPerBlock);
                }
            }
        }
    });
    ExerciseSession session;
    session.Choose(Choice(course.Path(), Blocks, ExercisesPerBlock));
    OpenAsTheWindowDoes(session); // the first opening
    const PeakSpan span;
    for (auto _ : state) {
        OpenAsTheWindowDoes(session);
    }
    state.counters["file_MB"] = FileMegabytes(course.Path());
    span.Report(state);
}
BENCHMARK(SecondOpeningPeak)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Hostile course files -------------------------------------------------------------
// Each is written once into a temporary file; every case reads the file and opens (or
// refuses) the exercise, as the exercise window does.

// CHOSEN on exercise 1 of block 1: the course read, the exercise checked and, when it is
// valid, loaded, as the exercise window does.
bool OpenFirstExercise(const std::string& path, ExerciseState& /*unused*/,
                       std::vector<std::string>* listLines = nullptr) {
    ExerciseSession session;
    session.Choose(Choice(path, 1, 1));
    return OpenAsTheWindowDoes(session, listLines);
}

// A type-6 exercise of 20,000 sections (one item each): refused for its more than ten
// sections.
void RefuseTwentyThousandSections(benchmark::State& state) {
    static const TemporaryCourse course("sections", [](std::ofstream& out) {
        out << "BLOCK*1* NUMBER*1* type#6# (1)\r\n6*Rewrite the text.\r\n";
        for (int k = 1; k <= 20000; ++k) {
            out << "SUBNUMBER*" << k << "*\r\nShe goes home.-->*She went home.*\r\n";
        }
        out << "*BLOCK*\r\n";
    });
    ExerciseState st;
    for (auto _ : state) {
        if (OpenFirstExercise(course.Path(), st)) {
            state.SkipWithError("20,000 sections were not refused");
            break;
        }
    }
}
BENCHMARK(RefuseTwentyThousandSections)->Unit(benchmark::kMillisecond);

// A type-7 exercise whose phrase list has 4,000 lines, checked and its list put into a memo
// as the exercise window does.
void OpenFourThousandLinePhraseList(benchmark::State& state) {
    static const TemporaryCourse course("phrases", [](std::ofstream& out) {
        out << "BLOCK*1* NUMBER*1* type#7# #SUB#1# (1)\r\n7*Use a phrase from the list.\r\n";
        for (int k = 1; k <= 4000; ++k) {
            out << "a phrase of the list, number " << k << "\r\n";
        }
        out << "I have many books.-->*I have a lot of books.*$#8#16#\r\n";
    });
    static int argc = 1;
    static char name[] = "loader_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    Memo memo;
    ExerciseState st;
    for (auto _ : state) {
        memo.clear();
        std::vector<std::string> list;
        if (!OpenFirstExercise(course.Path(), st, &list)) {
            state.SkipWithError("the phrase-list exercise is not valid");
            break;
        }
        memo.AddLines(list);
        if (memo.LineCount() != 4000) {
            state.SkipWithError("the list does not hold 4,000 lines");
            break;
        }
    }
}
BENCHMARK(OpenFourThousandLinePhraseList)->Unit(benchmark::kMillisecond);

// A 5 MB course of type-6 exercises of three sections with no "*BLOCK*" line anywhere, so
// counting the sections of its first exercise runs over the whole file (and refuses it);
// then its last exercise, near the end of the file.
const TemporaryCourse& FiveMegabyteCourse() {
    static const TemporaryCourse course("5mb", [](std::ofstream& out) {
        const std::string sentence(180, 'x');
        std::size_t written = 0;
        for (int b = 1; written < 5'000'000; ++b) {
            for (int e = 1; e <= 20; ++e) {
                std::string text = "BLOCK*" + std::to_string(b) + "* NUMBER*" +
                                   std::to_string(e) + "* type#6# (20)\r\n6*Rewrite.\r\n";
                for (int k = 1; k <= 3; ++k) {
                    text += "SUBNUMBER*" + std::to_string(k) + "*\r\n";
                    for (int i = 0; i < 4; ++i) {
                        text += sentence + "-->*" + sentence + "*\r\n";
                    }
                }
                out << text;
                written += text.size();
            }
        }
    });
    return course;
}

void RefuseFirstExerciseOfFiveMegabytes(benchmark::State& state) {
    const TemporaryCourse& course = FiveMegabyteCourse();
    ExerciseState st;
    for (auto _ : state) {
        if (OpenFirstExercise(course.Path(), st)) {
            state.SkipWithError("the sections of the whole file were not refused");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(course.Path())) / 1e6;
}
BENCHMARK(RefuseFirstExerciseOfFiveMegabytes)->Unit(benchmark::kMillisecond);

void CountBlocksOfFiveMegabytes(benchmark::State& state) {
    const TemporaryCourse& course = FiveMegabyteCourse();
    for (auto _ : state) {
        ChooserCounts counts;
        benchmark::DoNotOptimize(counts.Blocks(course.Path()));
    }
}
BENCHMARK(CountBlocksOfFiveMegabytes)->Unit(benchmark::kMillisecond);

// 50 MB on one line without a line end, holding the block tag over and over but never the
// exercise tag: the header search looks at the line once, and the count reads it once.
const TemporaryCourse& OneLineOfFiftyMegabytes() {
    static const TemporaryCourse course("oneline", [](std::ofstream& out) {
        std::string chunk;
        for (int i = 0; i < 100000; ++i) {
            chunk += i % 2 == 0 ? "block*1*" : "*1**1*";
        }
        for (std::size_t written = 0; written < 50'000'000; written += chunk.size()) {
            out << chunk;
        }
    });
    return course;
}

void RefuseOnOneLineOfFiftyMegabytes(benchmark::State& state) {
    const TemporaryCourse& course = OneLineOfFiftyMegabytes();
    ExerciseState st;
    for (auto _ : state) {
        if (OpenFirstExercise(course.Path(), st)) {
            state.SkipWithError("an exercise was found on a line without its tag");
            break;
        }
    }
}
BENCHMARK(RefuseOnOneLineOfFiftyMegabytes)->Unit(benchmark::kMillisecond);

void CountOneLineOfFiftyMegabytes(benchmark::State& state) {
    const TemporaryCourse& course = OneLineOfFiftyMegabytes();
    for (auto _ : state) {
        ChooserCounts counts;
        if (counts.Blocks(course.Path()) != 1 || counts.Exercises(course.Path(), 1) != 0) {
            state.SkipWithError("wrong counts");
            break;
        }
    }
}
BENCHMARK(CountOneLineOfFiftyMegabytes)->Unit(benchmark::kMillisecond);

// 20 MB of lines of binary noise (every byte value, no valid UTF-8): read as code page 1251.
void OpenInTwentyMegabytesOfNoise(benchmark::State& state) {
    static const TemporaryCourse course("noise", [](std::ofstream& out) {
        std::uint32_t x = 12345;
        std::string text;
        for (std::size_t i = 0; i < 20'000'000; ++i) {
            x = x * 1103515245 + 12345;
            text += static_cast<char>(x >> 24);
        }
        out << text << "\r\nBLOCK*1* NUMBER*1* type#1# (1)\r\n1*T\r\na-->*b*\r\n";
    });
    ExerciseState st;
    for (auto _ : state) {
        if (!OpenFirstExercise(course.Path(), st)) {
            state.SkipWithError("the exercise after the noise was not opened");
            break;
        }
    }
}
BENCHMARK(OpenInTwentyMegabytesOfNoise)->Unit(benchmark::kMillisecond);

// ---- A course of many hundred megabytes ------------------------------------------------
// Blocks of 127 exercises until the size asked for (QUENTAL_BENCH_BIG_MB); each case run alone
// in its process.

std::size_t BigBytes(benchmark::State& state) {
    const char* size = std::getenv("QUENTAL_BENCH_BIG_MB");
    if (size == nullptr) {
        state.SkipWithError("set QUENTAL_BENCH_BIG_MB to run");
        return 0;
    }
    return std::stoull(size) * 1'000'000;
}

std::unique_ptr<TemporaryCourse> BigCourseFile(std::size_t bytes, int& lastBlock) {
    return std::make_unique<TemporaryCourse>("big", [&](std::ofstream& out) {
        std::size_t written = 0;
        for (int b = 1; written < bytes; ++b) {
            std::ostringstream block;
            lastBlock = b % 127 + 1;
            for (int e = 1; e <= 127; ++e) {
                WriteExercise(block, lastBlock, e, 127);
            }
            out << block.str();
            written += block.str().size();
        }
    });
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The floor in the same run: the seconds of a plain std::getline read of the whole file.
double GetlineSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::size_t bytes = 0;
    while (std::getline(in, line)) {
        bytes += line.size();
    }
    benchmark::DoNotOptimize(bytes);
    return Seconds(start);
}

// The chooser at start (block count and the exercises of block 1), then every step of the
// block box from 1 to 127, the file unchanged.
void BigCourseChooser(benchmark::State& state) {
    const std::size_t bytes = BigBytes(state);
    if (bytes == 0) {
        return;
    }
    int last = 0;
    const auto course = BigCourseFile(bytes, last);
    state.counters["getline_s"] = GetlineSeconds(course->Path());
    const PeakSpan span;
    for (auto _ : state) {
        ChooserCounts counts;
        const auto start = std::chrono::steady_clock::now();
        // As the window counts: on another thread (Count), then taken (Accept).
        counts.Accept(ChooserCounts::Count(course->Path()));
        const int blocks = counts.Blocks();
        counts.Exercises(course->Path(), 1);
        state.counters["first_s"] = Seconds(start);
        const auto steps = std::chrono::steady_clock::now();
        for (int b = 2; b <= 127; ++b) {
            benchmark::DoNotOptimize(counts.Exercises(course->Path(), b));
        }
        state.counters["step_ms"] = Seconds(steps) * 1000.0 / 126;
        if (blocks != CourseBlockNames - 1 && blocks != CourseBlockNames) {
            state.SkipWithError("wrong block count");
        }
    }
    state.counters["file_MB"] = FileMegabytes(course->Path());
    span.Report(state);
}
BENCHMARK(BigCourseChooser)->Name("BigCourse/Chooser")->Unit(benchmark::kSecond)->Iterations(1);

// CHOSEN twice on the last exercise of the last block written.
void BigCourseOpening(benchmark::State& state) {
    const std::size_t bytes = BigBytes(state);
    if (bytes == 0) {
        return;
    }
    int last = 0;
    const auto course = BigCourseFile(bytes, last);
    state.counters["getline_s"] = GetlineSeconds(course->Path());
    const PeakSpan span;
    ExerciseSession session;
    session.Choose(Choice(course->Path(), last, 127));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool first = OpenAsTheWindowDoes(session);
        state.counters["first_s"] = Seconds(start);
        const auto second = std::chrono::steady_clock::now();
        if (!first || !OpenAsTheWindowDoes(session)) {
            state.SkipWithError("the last exercise was not opened");
        }
        state.counters["second_s"] = Seconds(second);
    }
    state.counters["file_MB"] = FileMegabytes(course->Path());
    span.Report(state);
}
BENCHMARK(BigCourseOpening)->Name("BigCourse/Opening")->Unit(benchmark::kSecond)->Iterations(1);

// Hostile: a file of nothing but distinct block names ("BLOCK*1*" to "BLOCK*n*", one a line).
void BigCourseOfDistinctNames(benchmark::State& state) {
    const std::size_t bytes = BigBytes(state);
    if (bytes == 0) {
        return;
    }
    int names = 0;
    const TemporaryCourse course("names", [&](std::ofstream& out) {
        std::string chunk;
        for (std::size_t written = 0; written < bytes; written += chunk.size()) {
            chunk.clear();
            for (int k = 0; k < 1000; ++k) {
                chunk += "BLOCK*" + std::to_string(++names) + "*\n";
            }
            out << chunk;
        }
    });
    const PeakSpan span;
    for (auto _ : state) {
        ChooserCounts counts;
        if (counts.Blocks(course.Path()) != names) {
            state.SkipWithError("wrong block count");
            break;
        }
    }
    state.counters["file_MB"] = FileMegabytes(course.Path());
    state.counters["names"] = names;
    span.Report(state);
}
BENCHMARK(BigCourseOfDistinctNames)
    ->Name("BigCourse/DistinctNames")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
} // namespace quental
