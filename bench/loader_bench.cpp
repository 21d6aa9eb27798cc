// Opening an exercise near the end of a large course, and the chooser's counts over it, beside
// a plain sequential read of the same file (the floor). The program reads the file from its
// start every time, so each case includes reading it. "Lines" cases are the readers of the
// lines of the whole file, as the window used them before it read the course once per opening
// (kept for comparison); the others are what the program does now.
//
// A course of many hundred megabytes for the chooser's count: QUENTAL_BENCH_BIG_MB=1000
// build-bench/loader_bench --benchmark_filter=BigCourse/Buffer (or /Lines); the file is written
// into the temporary directory and removed afterwards; peak memory is the process's.
#include "exercise/course_buffer.h"
#include "exercise/course_counts.h"
#include "exercise/course_file.h"
#include "exercise/exercise_loader.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <sys/resource.h>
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

void ReadCourseLinesOfTheFile(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadCourseLines(path));
    }
}
BENCHMARK(ReadCourseLinesOfTheFile);

void ReadCourseIntoOneBuffer(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        const CourseBuffer course = ReadCourseBuffer(path);
        benchmark::DoNotOptimize(course.Text().data());
    }
}
BENCHMARK(ReadCourseIntoOneBuffer);

// An activation as the window did it on the lines: the check reads the file, the screen
// set-up reads it again and finds the header, type 6 reads it a third time.
bool OpenOnLines(const std::string& path, ExerciseState& st) {
    const Validation v = ValidateExercise(ReadCourseLines(path), st);
    if (!v.valid) {
        return false;
    }
    const std::vector<std::string> lines = ReadCourseLines(path);
    const auto header = FindHeader(lines, st.CurrentBlock, st.CurrentExercise);
    st.ExerciseType = ExerciseTypeForScreen(lines[*header]);
    const ScreenText text = ReadScreenText(lines, *header, st.HasExample);
    if (st.ExerciseType == 6) {
        LoadSubExercises(ReadCourseLines(path), st);
    } else if (st.ExerciseType == 8) {
        benchmark::DoNotOptimize(SynonymWordLines(lines, text.nextLine));
    } else {
        LoadItems(lines, text.nextLine, st);
    }
    return true;
}

// An activation as the window does it now: one read, the header found once.
bool OpenOnBuffer(const std::string& path, ExerciseState& st,
                  std::vector<std::string>* listLines = nullptr) {
    ExerciseOpening opening(ReadCourseBuffer(path), st.CurrentBlock, st.CurrentExercise);
    const Validation v = opening.Validate(st);
    if (listLines != nullptr) {
        *listLines = v.listLines;
    }
    if (!v.valid) {
        return false;
    }
    st.ExerciseType = ExerciseTypeForScreen(opening.HeaderLine());
    const ScreenText text = opening.Screen(st.HasExample);
    if (st.ExerciseType == 6) {
        opening.LoadSubExercises(st);
    } else if (st.ExerciseType == 8) {
        benchmark::DoNotOptimize(opening.SynonymWordLines(text.nextLine));
    } else {
        opening.LoadItems(text.nextLine, st);
    }
    return true;
}

template <bool Buffer, bool Utf8 = false>
void OpenLastExercises(benchmark::State& state) {
    const std::string& path = Utf8 ? Utf8CoursePath() : CoursePath();
    ExerciseState st;
    st.CurrentBlock = Blocks;
    st.CurrentExercise = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!(Buffer ? OpenOnBuffer(path, st) : OpenOnLines(path, st))) {
            state.SkipWithError("the generated exercise is not valid");
            break;
        }
        benchmark::DoNotOptimize(st.ItemCount);
    }
    state.SetLabel("type " + std::to_string(TypeOf(st.CurrentExercise)));
}
// The last exercise (type 1) and those of types 8, 7, 6 and 4 before it.
BENCHMARK(OpenLastExercises<true>)->DenseRange(ExercisesPerBlock - 4, ExercisesPerBlock);
BENCHMARK(OpenLastExercises<false>)->DenseRange(ExercisesPerBlock - 4, ExercisesPerBlock);
// The UTF-8 course: its floor, and the last exercise opened both ways.
BENCHMARK(SequentialRead<true>);
BENCHMARK(OpenLastExercises<true, true>)->Arg(ExercisesPerBlock);
BENCHMARK(OpenLastExercises<false, true>)->Arg(ExercisesPerBlock);

void CountOnLines(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        const int blocks = CountBlocks(ReadCourseLines(path));
        const int exercises = CountExercises(ReadCourseLines(path), 1);
        if (blocks != CourseBlockNames || exercises != ExercisesPerBlock) {
            state.SkipWithError("wrong counts");
            break;
        }
    }
}
BENCHMARK(CountOnLines);

void CountOnBuffer(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        const CourseCounts counts = CountCourse(ReadCourseBuffer(path).Text(), 1);
        if (counts.blocks != CourseBlockNames || counts.exercises != ExercisesPerBlock) {
            state.SkipWithError("wrong counts");
            break;
        }
    }
}
BENCHMARK(CountOnBuffer);

// Choosing another block: the exercises of the last one are counted.
void CountExercisesOfTheLastBlockOnBuffer(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        if (CountExercisesIn(ReadCourseBuffer(path).Text(), Blocks) != ExercisesPerBlock) {
            state.SkipWithError("wrong exercise count");
            break;
        }
    }
}
BENCHMARK(CountExercisesOfTheLastBlockOnBuffer);

// ---- Hostile course files -------------------------------------------------------------
// Each is written once into a temporary file; every case reads the file and opens (or
// refuses) the exercise, as the exercise window does.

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

// Reads the course, checks exercise 1 of block 1 and, when it is valid, loads it.
bool OpenFirstExercise(const std::string& path, ExerciseState& st,
                       std::vector<std::string>* listLines = nullptr) {
    st.CurrentBlock = 1;
    st.CurrentExercise = 1;
    return OpenOnBuffer(path, st, listLines);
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
    TMemo memo;
    ExerciseState st;
    for (auto _ : state) {
        memo.Clear();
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
        benchmark::DoNotOptimize(CountCourse(ReadCourseBuffer(course.Path()).Text(), 1));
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
        const CourseCounts counts = CountCourse(ReadCourseBuffer(course.Path()).Text(), 1);
        if (counts.blocks != 1 || counts.exercises != 0) {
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
// Blocks of 127 exercises until the size asked for (QUENTAL_BENCH_BIG_MB); the chooser's
// counts at start, each run alone in its process so that its peak memory is its own.

long PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

template <bool Buffer>
void BigCourse(benchmark::State& state) {
    const char* size = std::getenv("QUENTAL_BENCH_BIG_MB");
    if (size == nullptr) {
        state.SkipWithError("set QUENTAL_BENCH_BIG_MB to run");
        return;
    }
    const std::size_t bytes = std::stoull(size) * 1'000'000;
    const TemporaryCourse course("big", [&](std::ofstream& out) {
        std::size_t written = 0;
        for (int b = 1; written < bytes; ++b) {
            std::ostringstream block;
            for (int e = 1; e <= 127; ++e) {
                WriteExercise(block, b % 127 + 1, e, 127);
            }
            out << block.str();
            written += block.str().size();
        }
    });
    const long before = PeakMegabytes();
    for (auto _ : state) {
        int blocks = 0;
        if (Buffer) {
            blocks = CountCourse(ReadCourseBuffer(course.Path()).Text(), 1).blocks;
        } else {
            blocks = CountBlocks(ReadCourseLines(course.Path()));
            benchmark::DoNotOptimize(CountExercises(ReadCourseLines(course.Path()), 1));
        }
        if (blocks != CourseBlockNames) {
            state.SkipWithError("wrong block count");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(course.Path())) / 1e6;
    state.counters["peak MB"] = static_cast<double>(PeakMegabytes());
    state.counters["peak MB before"] = static_cast<double>(before);
}
// Hostile: a file of nothing but distinct block names ("BLOCK*1*" to "BLOCK*n*", one a line).
void BigCourseOfDistinctNames(benchmark::State& state) {
    const char* size = std::getenv("QUENTAL_BENCH_BIG_MB");
    if (size == nullptr) {
        state.SkipWithError("set QUENTAL_BENCH_BIG_MB to run");
        return;
    }
    const std::size_t bytes = std::stoull(size) * 1'000'000;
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
    const long before = PeakMegabytes();
    for (auto _ : state) {
        if (CountCourse(ReadCourseBuffer(course.Path()).Text(), 1).blocks != names) {
            state.SkipWithError("wrong block count");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(course.Path())) / 1e6;
    state.counters["names"] = names;
    state.counters["peak MB"] = static_cast<double>(PeakMegabytes());
    state.counters["peak MB before"] = static_cast<double>(before);
}
BENCHMARK(BigCourseOfDistinctNames)
    ->Name("BigCourse/DistinctNames")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BigCourse<true>)->Name("BigCourse/Buffer")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BigCourse<false>)->Name("BigCourse/Lines")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace quental
