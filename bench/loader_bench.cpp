// Opening an exercise near the end of a large course, and the chooser's counts over it, beside
// a plain sequential read of the same file. The program reads the file from its start every
// time, so each case includes reading it.
#include "exercise/course_counts.h"
#include "exercise/exercise_loader.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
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

} // namespace
} // namespace quental
