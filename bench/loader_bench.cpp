// Opening an exercise near the end of a large course, and the chooser's counts over it, beside
// a plain sequential read of the same file. The program reads the file from its start every
// time, so each case includes reading it.
#include "exercise/course_counts.h"
#include "exercise/exercise_loader.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace quental {
namespace {

constexpr int Blocks = 127;
constexpr int ExercisesPerBlock = 20;

// A generated course of 127 blocks of 20 exercises with five items each, written once into a
// temporary file that is removed when the program ends.
class LargeCourse {
  public:
    LargeCourse() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("quental_bench_" + std::to_string(::getpid()) + ".txt"))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        for (int b = 1; b <= Blocks; ++b) {
            for (int e = 1; e <= ExercisesPerBlock; ++e) {
                out << "BLOCK*" << b << "* NUMBER*" << e << "* type#1# (" << ExercisesPerBlock
                    << ")\r\n";
                out << e << "*Put the verbs of these sentences into the past tense.\r\n";
                out << "example*I go home every day. / I went home every day.\r\n";
                for (int i = 1; i <= 5; ++i) {
                    out << "She goes to school number " << i << " by bus.-->*She went to school "
                        << "number " << i << " by bus.*She went to school " << i
                        << " by bus.*$%note " << i << "%\r\n";
                }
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

void SequentialRead(benchmark::State& state) {
    const std::string& path = CoursePath();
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
}
BENCHMARK(SequentialRead);

void ReadCourseLines(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAllLines(path));
    }
}
BENCHMARK(ReadCourseLines);

void OpenExerciseNearTheEnd(benchmark::State& state) {
    const std::string& path = CoursePath();
    ExerciseState st;
    st.CurrentBlock = Blocks;
    st.CurrentExercise = ExercisesPerBlock - 1;
    for (auto _ : state) {
        const std::vector<std::string> lines = ReadAllLines(path);
        const Validation v = ValidateExercise(lines, st);
        if (!v.valid) {
            state.SkipWithError("the generated exercise is not valid");
            break;
        }
        const ScreenText text = ReadScreenText(lines, *v.header, st.HasExample);
        st.ExerciseType = ExerciseTypeForScreen(lines[*v.header]);
        LoadItems(lines, text.nextLine, st);
        benchmark::DoNotOptimize(st.ItemCount);
    }
}
BENCHMARK(OpenExerciseNearTheEnd);

void CountBlocksOfTheCourse(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        const int blocks = CountBlocks(ReadAllLines(path));
        if (blocks != Blocks) {
            state.SkipWithError("wrong block count");
            break;
        }
    }
}
BENCHMARK(CountBlocksOfTheCourse);

void CountExercisesOfTheLastBlock(benchmark::State& state) {
    const std::string& path = CoursePath();
    for (auto _ : state) {
        const int exercises = CountExercises(ReadAllLines(path), Blocks);
        if (exercises != ExercisesPerBlock) {
            state.SkipWithError("wrong exercise count");
            break;
        }
    }
}
BENCHMARK(CountExercisesOfTheLastBlock);

// The decisions alone, on lines already read.
void OpenExerciseOnReadLines(benchmark::State& state) {
    const std::vector<std::string> lines = ReadAllLines(CoursePath());
    ExerciseState st;
    st.CurrentBlock = Blocks;
    st.CurrentExercise = ExercisesPerBlock - 1;
    for (auto _ : state) {
        const Validation v = ValidateExercise(lines, st);
        const ScreenText text = ReadScreenText(lines, v.header.value_or(0), st.HasExample);
        LoadItems(lines, text.nextLine, st);
        benchmark::DoNotOptimize(st.ItemCount);
    }
}
BENCHMARK(OpenExerciseOnReadLines);

void CountBlocksOnReadLines(benchmark::State& state) {
    const std::vector<std::string> lines = ReadAllLines(CoursePath());
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountBlocks(lines));
    }
}
BENCHMARK(CountBlocksOnReadLines);

void CountExercisesOnReadLines(benchmark::State& state) {
    const std::vector<std::string> lines = ReadAllLines(CoursePath());
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountExercises(lines, Blocks));
    }
}
BENCHMARK(CountExercisesOnReadLines);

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
    const std::vector<std::string> lines = ReadAllLines(path);
    const Validation v = ValidateExercise(lines, st);
    if (listLines != nullptr) {
        *listLines = v.listLines;
    }
    if (!v.valid) {
        return false;
    }
    const ScreenText text = ReadScreenText(lines, *v.header, st.HasExample);
    st.ExerciseType = ExerciseTypeForScreen(lines[*v.header]);
    if (st.ExerciseType == 6) {
        LoadSubExercises(lines, st);
    } else if (st.ExerciseType != 8) {
        LoadItems(lines, text.nextLine, st);
    }
    return true;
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
        benchmark::DoNotOptimize(CountBlocks(ReadAllLines(course.Path())));
    }
}
BENCHMARK(CountBlocksOfFiveMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quental
