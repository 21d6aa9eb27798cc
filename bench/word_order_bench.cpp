// SPDX-License-Identifier: GPL-3.0-or-later
// Type 5 with 40 word panels: the time from a press of "check" on a rightly ordered sentence to
// the next item laid out and drawn, in the exercise window itself (offscreen). Each case is the
// window's own handler (ExerciseWindow::OnWordOrderCheck, what the button's click runs) followed by
// the event-loop turn that draws the window; its median and 95th percentile over the checks of
// several openings are the counters. The floor, in the same run: the same window drawn once
// with nothing changed.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/controls.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quental {
namespace {

constexpr int Items = 21;
constexpr int Words = 40;

// Made once and kept to the end: Qt's objects are not taken down among the program's statics.
QApplication& App() {
    static int argc = 1;
    static char name[] = "word_order_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A data directory holding one type-5 exercise of 21 sentences of 40 words.
class WordCourse {
public:
    WordCourse() {
        dir_ = (std::filesystem::temp_directory_path() /
                ("quental_word_bench_" + std::to_string(::getpid())))
                   .string() +
               "/";
        std::filesystem::create_directories(dir_);
        std::ofstream out(dir_ + "quental.txt", std::ios::binary);
        out << "BLOCK*1* NUMBER*1* type#5# (1)\r\n1*Put the words in order.\r\n";
        for (int i = 1; i <= Items; ++i) {
            // Forty short words, all different (a line is read up to 255 characters).
            std::string sentence;
            for (int w = 1; w <= Words; ++w) {
                sentence += (w > 1 ? " " : "") + std::string(1, static_cast<char>('a' + w % 26)) +
                            std::string(w % 4 == 0 ? "ow" : "") + std::to_string(w);
            }
            out << "Order them " << i << ".-->*" << sentence << "*\r\n";
        }
        std::ofstream(dir_ + "qu_users.txt");
        std::ofstream(dir_ + "bivbx11.dll");
    }
    ~WordCourse() { std::filesystem::remove_all(dir_); }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

template <class Ready>
bool WaitFor(Ready ready) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Puts the panels of the item into the nest in the sentence's order, as the learner does.
void PlaceInOrder(ExerciseWindow& form) {
    ExerciseControls& c = form.Controls();
    const int top = form.nest->Top() + 2;
    for (int k = 1; k <= form.St().WordPanelCount && k <= MaxWordPanels; ++k) {
        if (Panel* p = c.wordPanel[k]) {
            p->move(form.nest->Left() + 2 * k, top);
        }
    }
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

template <bool Floor>
void CheckToNextItem(benchmark::State& state) {
    App();
    static const WordCourse course;
    ProgramState program;
    program.DataDir = course.Dir();
    program.BaseFontSize = static_cast<int>(state.range(1));
    std::vector<double> ms;
    std::vector<double> cpuMs; // the processor time of the same spans (less disturbed by load)
    for (auto _ : state) {
        ExerciseWindow form(program);
        form.St().ExerciseFileName = course.Dir() + "quental.txt";
        form.St().CurrentBlock = 1;
        form.St().CurrentExercise = 1;
        form.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 9 / 16);
        form.show();
        if (!WaitFor([&] { return form.checkButton->Visible(); })) {
            state.SkipWithError("the exercise did not open");
            break;
        }
        QApplication::processEvents();
        for (int item = 1; item < Items; ++item) {
            PlaceInOrder(form);
            QApplication::processEvents();
            if (form.St().WordPanelCount != Words) {
                state.SkipWithError("the item does not have 40 panels");
                break;
            }
            QElapsedTimer timer;
            const double cpuStart = ThreadCpuMs();
            timer.start();
            if (Floor) {
                form.repaint();
            } else {
                form.OnWordOrderCheck();
                QApplication::processEvents(); // the drawing of the next item
            }
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            cpuMs.push_back(ThreadCpuMs() - cpuStart);
            if (Floor) {
                form.OnWordOrderCheck();
            }
            if (form.St().CurrentItem != item + 1) {
                state.SkipWithError("the rightly ordered sentence was not taken");
                break;
            }
        }
        form.close();
    }
    state.counters["checks"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["cpu_median_ms"] = Percentile(cpuMs, 0.5);
    state.counters["cpu_p95_ms"] = Percentile(cpuMs, 0.95);
}
// Window width and base font size (the main window picks the size by the screen's width).
BENCHMARK(CheckToNextItem<false>)
    ->Name("CheckToNextItem")
    ->Args({800, 12})
    ->Args({1366, 20})
    ->Args({1920, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(CheckToNextItem<true>)
    ->Name("RepaintFloor")
    ->Args({800, 12})
    ->Args({1366, 20})
    ->Args({1920, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace quental
