// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the windows stay usable while a huge course is read: the longest wait of the
// window's event loop while the chooser counts the course (MainWindow::CountCourse, what the
// chooser's start and a changed course call) and while the exercise window opens the last
// exercise of the course (its showing, whose activation reads the exercise). A timer asks the
// event loop for a turn every millisecond; the counter max_gap_ms is the longest time between
// two turns, in the window's thread, from the start of the work to the counts shown or the
// exercise laid out. The floor, in the same run: the same timer over an idle event loop for
// the same time. The goal: no wait over 100 ms.
//
// The course: big_course.h, QUENTAL_BENCH_BIG_MB megabytes (1000 for the README's figures);
// without it 8 MB, enough for the smoke run.
#include "app/main_window.h"
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "window/exercise_window.h"

#include "big_course.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace quental {
namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "responsiveness_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

constexpr int Exercises = BigCourse::Exercises;

const BigCourse& Course() {
    static const BigCourse course("quental_responsive_bench_");
    return course;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs the event loop until Done (at most a minute) with a timer asking for a turn every
// millisecond, and gives the longest time between two turns; Wall and Cpu take the time the
// whole took and the window thread's processor time.
double LongestWait(const std::function<bool()>& done, double& wall, double& cpu) {
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = ThreadCpuMs();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    while (!done() && clock.elapsed() < 60'000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    cpu = ThreadCpuMs() - cpuStart;
    return static_cast<double>(longest) / 1e6;
}

// The main window through its start (the users dialog closed at once) to the chooser.
bool StartChooser(MainWindow& main) {
    main.resize(1366, 768);
    main.show();
    double wall = 0;
    double cpu = 0;
    LongestWait(
        [&] {
            if (UsersDialog* d = main.ShownUsersDialog()) {
                d->reject();
            }
            return main.exerciseBox != nullptr && main.exerciseBox->Visible() &&
                   !main.Counting();
        },
        wall, cpu);
    return main.blockBox != nullptr && main.blockBox->MaxValue() == Course().Blocks();
}

void IdleFloor(benchmark::State& state, double forMs) {
    double wall = 0;
    double cpu = 0;
    QElapsedTimer clock;
    clock.start();
    const double gap = LongestWait([&] { return clock.elapsed() >= forMs; }, wall, cpu);
    state.counters["floor_max_gap_ms"] = gap;
}

void ChooserCount(benchmark::State& state) {
    App();
    ProgramState program;
    program.DataDirArgument = Course().Dir();
    MainWindow main(program);
    if (!StartChooser(main)) {
        state.SkipWithError("the chooser did not count the course");
        return;
    }
    double wall = 0;
    double cpu = 0;
    double gap = 0;
    for (auto _ : state) {
        main.CountCourse();
        gap = LongestWait([&] { return !main.Counting(); }, wall, cpu);
    }
    if (main.blockBox->MaxValue() != Course().Blocks() || !main.blockBox->Enabled()) {
        state.SkipWithError("wrong counts");
    }
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(Course().Path())) / 1e6;
    state.counters["max_gap_ms"] = gap;
    state.counters["wall_ms"] = wall;
    state.counters["window_cpu_ms"] = cpu;
    IdleFloor(state, wall);
    main.close();
}
BENCHMARK(ChooserCount)->Unit(benchmark::kMillisecond)->Iterations(1);

void OpenLastExercise(benchmark::State& state) {
    App();
    ProgramState program;
    program.DataDir = Course().Dir();
    ExerciseWindow form(program);
    double wall = 0;
    double cpu = 0;
    double gap = 0;
    for (auto _ : state) {
        form.St().ExerciseFileName = Course().Path();
        form.St().CurrentBlock = Exercises;
        form.St().CurrentExercise = Exercises;
        form.resize(1366, 768);
        form.show();
        gap = LongestWait([&] { return form.answerBox->Visible() && !form.Opening(); }, wall,
                          cpu);
        if (form.St().ItemCount != 6) {
            state.SkipWithError(("the last exercise was not opened: " +
                                 form.titleLabel->Caption() + ", " +
                                 std::to_string(form.St().ItemCount) + " items")
                                    .c_str());
        }
        form.close();
    }
    state.counters["max_gap_ms"] = gap;
    state.counters["wall_ms"] = wall;
    state.counters["window_cpu_ms"] = cpu;
    IdleFloor(state, wall);
}
BENCHMARK(OpenLastExercise)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace quental
