// SPDX-License-Identifier: GPL-3.0-or-later
// A returning learner steps the BLOCK box of the chooser on a huge course: the time from a
// press of Up or Down to the block's previous marks drawn in "BLOCK RESULTS", in the main
// window shown maximized on an X server under a window manager, as the learner has it.
//
// The data directory: the course of big_course.h (QUENTAL_BENCH_BIG_MB megabytes, 1000 for the
// README's figures; 8 MB without it), and a users file of ten learners (the most the users
// dialog lists), each with a line of marks in every block of the course, every exercise of the
// block marked: each step reads the whole users file (1.1 MB on the 127 blocks of the big
// course) and writes a report of 50 marks, which scrolls the window's 25 lines. In the
// cases with gaps, the learner's even blocks are completed and have no report: each step
// then shows the window with a report or takes it away.
//
// The learner chooses herself in the users dialog ("That's me", then START EXERCISING, once
// the dialog has the keys), and brings the keys to the block box as a keyboard learner does:
// Tab twice from CHOSEN. Then the box is stepped by Up from block 1 to the last block and by
// Down back to 1 (QUENTAL_BENCH_SWEEPS times; once without it).
//
// A step is a press and release of the key sent through the X server (XTest), which the box
// takes as the learner's key: SpinBox::stepBy, OnChange, MainWindow::OnBlockChange. Its time
// runs from sending the key until the box shows the new number and the results window the new
// block's report (ResultsWindow::ShownText; a window shown again is exposed), Qt's event loop
// has turned until a turn delivers no event (every change drawn and flushed to the X server),
// and a round trip on Qt's own connection has come back (the server does a connection's
// requests in order: by the reply the picture is on the screen). Beside it: the processor time
// of the process over the same span, and the time inside OnBlockChange alone (the handler).
// After each step the keys must still be in the box, and the window where it stood and the one
// the first report was shown in (taken away, it is hidden and shown again). The floor,
// taken before each step in the same run through the same turns and round trip: the block box
// and the report's text drawn again with nothing changed, and where the step shows the window
// or takes it away, a plain window of its size shown or taken away as well.
//
// Each screen size runs in a process of its own with an X server of its own (Xvfb) and openbox.
// When they cannot start (not installed, say), the main window is shown offscreen at the
// screen's size and the keys are Qt key events sent to the widget with the keys; each case's
// label says which it was.
#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "results/results_window.h"
#include "users/users_dialog.h"

#include "big_course.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Last: Xlib names event types as macros, which Qt's event types share.
#include "x_server.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#undef KeyPress
#undef KeyRelease

namespace quental {
namespace {

constexpr int Learners = 10;
const std::string LearnerName = "Returning Learner";
// Every exercise of a block of the course has a mark.
constexpr int MarkedExercises = BigCourse::Exercises - 1;

// The one-minute load average of the machine.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// The mark of Exercise in Block in the learner's line: neighbouring blocks differ in every
// mark, so each block's report shows differently.
char Mark(int block, int exercise) {
    return static_cast<char>('1' + (block + exercise) % 5);
}

// The course, and in its directory the users file.
class Data {
  public:
    Data() : course_("quental_block_step_bench_") {}
    const BigCourse& Course() const { return course_; }

    // The users file: the returning learner first, then nine more, each with a line in every
    // block. Every line holds marks; with Gaps, the learner's even blocks are completed
    // (their lines hold the block's mark alone), and have no report.
    void WriteUsers(bool gaps) const {
        std::ofstream out(course_.Dir() + "qu_users.txt", std::ios::binary | std::ios::trunc);
        for (int k = 0; k < Learners; ++k) {
            out << "**" << (k == 0 ? LearnerName : "Learner " + std::to_string(k)) << "*\r\n";
            for (int b = 1; b <= course_.Blocks(); ++b) {
                std::string line = "BL" + std::to_string(b) + "##";
                if (k == 0 && !HasReport(b, gaps)) {
                    line += "^4^";
                } else {
                    for (int e = 1; e <= MarkedExercises; ++e) {
                        line += "ex" + std::to_string(e) + "#" + Mark(b + k, e) + "#";
                    }
                }
                out << line << "\r\n";
            }
        }
    }
    static bool HasReport(int block, bool gaps) { return !gaps || block % 2 == 1; }

    // What the results window shows of the report of Block: its heading and the mark of
    // exercises 1 to 50, written line by line into the 25 lines, which scroll.
    static std::string ShownReport(int block) {
        TextGrid grid;
        grid.WriteLine("YOUR PREVIOUS MARKS (Block " + std::to_string(block) + ")");
        for (int e = 1; e <= 50; ++e) {
            grid.WriteLine("exercise " + std::to_string(e) + ": " + Mark(block, e));
        }
        std::vector<std::string> lines(grid.Lines().begin(), grid.Lines().end());
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        std::string shown;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            shown += (i > 0 ? "\n" : "") + lines[i];
        }
        return shown;
    }

  private:
    BigCourse course_;
};

const Data& TheData() {
    static const Data data;
    return data;
}

// ---- The measuring process: Qt and the main window, on the X server or offscreen. ----

// Counts the events the application delivers, to whatever object.
class EventCount : public QObject {
  public:
    long events = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        ++events;
        return QObject::eventFilter(watched, e);
    }
};

class Measure {
  public:
    Measure(int width, int height, bool gaps, bool onX, int out)
        : width_(width), height_(height), gaps_(gaps), onX_(onX), out_(out) {}

    // Writes to Out one line per span, "step KIND MS CPU HANDLER" and "floor KIND MS CPU",
    // and "note TEXT" or "error TEXT". The kinds of step: "report" (the report of another
    // block in place of the one shown), "show" (the window shown with a report where none
    // was), "hide" (the window taken away: the block has no report).
    void Run();

  private:
    void Write(const std::string& line);
    // Waits for the state in the event loop, as the program waits for the learner: asleep
    // until an event comes; false when the state has not come within Ms milliseconds.
    template <class Ready> bool WaitFor(Ready ready, int ms = 20000);
    // Turns the event loop until a turn delivers nothing; then a round trip to the X server.
    void Settle();
    // A request to the X server on Qt's own connection and its reply.
    void RoundTrip();
    // A press and release of the key, through the X server or to the widget with the keys.
    void PressKey(Qt::Key key, KeySym sym);
    // The learner chooses herself in the users dialog and starts; gives false on an error.
    bool ChooseLearner(MainWindow& main);
    bool KeysInBlockBox(MainWindow& main) const;

    int width_;
    int height_;
    bool gaps_;
    bool onX_;
    int out_;
    EventCount events_;
    Display* input_ = nullptr;      // the benchmark's own connection, for the keys
    QWidget* keysWindow_ = nullptr; // where the keys go offscreen
    xcb_connection_t* qtConnection_ = nullptr;
};

void Measure::Write(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(out_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

template <class Ready> bool Measure::WaitFor(Ready ready, int ms) {
    bool late = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
    limit.start(ms);
    while (!ready()) {
        if (late) {
            return false;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A turn of the event loop takes the events posted before it and what the X server has sent;
// a widget changed in one turn is drawn when the request to draw it is delivered, in a later
// turn. Once a turn delivers no event at all, nothing is left to draw.
void Measure::Settle() {
    long before = -1;
    while (before != events_.events) {
        before = events_.events;
        QApplication::processEvents();
    }
    RoundTrip();
}

void Measure::RoundTrip() {
    if (qtConnection_ != nullptr) {
        std::free(
            xcb_get_input_focus_reply(qtConnection_, xcb_get_input_focus(qtConnection_), nullptr));
    }
}

void Measure::PressKey(Qt::Key key, KeySym sym) {
    if (input_ != nullptr) {
        const KeyCode code = XKeysymToKeycode(input_, sym);
        XTestFakeKeyEvent(input_, code, True, CurrentTime);
        XTestFakeKeyEvent(input_, code, False, CurrentTime);
        XFlush(input_);
        return;
    }
    // Offscreen nobody keeps the windows' activation as a window manager does: the key goes
    // to the main window's widget with the keys.
    QWidget* target = keysWindow_ != nullptr ? keysWindow_->focusWidget() : nullptr;
    if (target == nullptr) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

bool Measure::ChooseLearner(MainWindow& main) {
    if (!WaitFor([&] {
            const UsersDialog* d = main.ShownUsersDialog();
            // The learner answers the dialog once it is on the screen with the keys.
            return d != nullptr && d->UsersListed() && d->isVisible() && d->isActiveWindow();
        })) {
        Write("error the users dialog did not list the learners with the keys");
        return false;
    }
    UsersDialog* dialog = main.ShownUsersDialog();
    int row = 0;
    for (int k = 1; k <= dialog->userCount && k <= MaxUserRows; ++k) {
        if (dialog->userHeaders[static_cast<std::size_t>(k)] == "**" + LearnerName + "*") {
            row = k;
        }
    }
    if (row == 0) {
        Write("error the users dialog does not list the returning learner");
        return false;
    }
    dialog->thatsMeButtons[static_cast<std::size_t>(row)]->click();
    if (!WaitFor(
            [&] { return dialog->startButton != nullptr && dialog->startButton->Visible(); })) {
        Write("error the learner was not greeted");
        return false;
    }
    dialog->startButton->click();
    return true;
}

bool Measure::KeysInBlockBox(MainWindow& main) const {
    const QWidget* keys = onX_ ? QApplication::focusWidget() : main.focusWidget();
    return keys != nullptr && (keys == main.blockBox || main.blockBox->isAncestorOf(keys));
}

void Measure::Run() {
    if (onX_) {
        input_ = XOpenDisplay(nullptr);
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (input_ == nullptr || !XTestQueryExtension(input_, &event, &error, &major, &minor)) {
            Write("error the X server has no XTest extension");
            return;
        }
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            qtConnection_ = x11->connection();
        }
        if (qtConnection_ == nullptr) {
            Write("error Qt does not run on the X server");
            return;
        }
        // The pointer out of the way, at the bottom right corner of the screen: no tooltip.
        XTestFakeMotionEvent(input_, -1, width_ - 1, height_ - 1, CurrentTime);
        // A press is a press: an X server kept from running between a press and its release
        // (on a loaded machine) would otherwise repeat the key as if held.
        XAutoRepeatOff(input_);
        XFlush(input_);
    }
    qApp->installEventFilter(&events_);
    const Data& data = TheData();
    const int blocks = data.Course().Blocks();
    ProgramState program;
    program.DataDirArgument = data.Course().Dir();
    MainWindow main(program);
    keysWindow_ = &main;
    if (onX_) {
        main.showMaximized();
    } else {
        main.resize(width_, height_);
        main.show();
    }
    if (!ChooseLearner(main)) {
        return;
    }
    // The chooser counts the course and shows block 1's report.
    const auto reportShown = [&](int block) {
        const ResultsWindow* w = main.Results().Window();
        if (!Data::HasReport(block, gaps_)) {
            return w == nullptr;
        }
        // A window shown anew is on the screen once the window manager has mapped it.
        return w != nullptr && w->ShownText() == Data::ShownReport(block) &&
               w->windowHandle() != nullptr && w->windowHandle()->isExposed();
    };
    if (!WaitFor(
            [&] {
                return main.blockBox != nullptr && main.blockBox->Visible() && !main.Counting() &&
                       main.blockBox->MaxValue() == blocks && main.blockBox->Enabled() &&
                       reportShown(1) && (!onX_ || main.isMaximized());
            },
            600000)) {
        Write("error the chooser did not show block 1's report (" +
              std::to_string(main.blockBox != nullptr ? main.blockBox->MaxValue() : -1) +
              " blocks, report " + (reportShown(1) ? "shown" : "not shown") + ")");
        return;
    }
    // On the X server the window manager gives the main window the keys back when the
    // dialog closes; offscreen nobody does.
    if (!onX_) {
        main.activateWindow();
    }
    if (!WaitFor([&] { return main.isActiveWindow(); })) {
        const QWidget* active = QApplication::activeWindow();
        Write("error the main window did not get the keys back (they are with " +
              (active != nullptr ? "\"" + active->windowTitle().toStdString() + "\""
                                 : std::string("no window")) +
              ")");
        return;
    }
    Settle();
    // The keys come to the block box from CHOSEN by Tab, over EXIT.
    PressKey(Qt::Key_Tab, XK_Tab);
    PressKey(Qt::Key_Tab, XK_Tab);
    if (!WaitFor([&] { return KeysInBlockBox(main); })) {
        Write("error the keys did not come to the block box by Tab");
        return;
    }
    Settle();
    const ResultsWindow* results = main.Results().Window();
    const QPointer<const ResultsWindow> first = results;
    const QRect place = results->geometry();
    // The report's text, where the report is shown.
    const auto reportText = [&]() -> QWidget* {
        const ResultsWindow* w = main.Results().Window();
        const auto* area = w != nullptr ? w->findChild<QScrollArea*>() : nullptr;
        return area != nullptr ? area->widget() : nullptr;
    };
    if (reportText() == nullptr) {
        Write("error the results window has no text view");
        return;
    }
    Write(std::string("note ") +
          (onX_ ? "X server with openbox, main window maximized " : "offscreen ") +
          std::to_string(main.width()) + "x" + std::to_string(main.height()) + ", report window " +
          std::to_string(results->width()) + "x" + std::to_string(results->height()) + " at " +
          std::to_string(results->GridFontPixels()) + " px" +
          (program.BaseFontSize != BaseFontSizeForWidth(main.width())
               ? ", the chooser laid out before the window manager granted the size"
               : "") +
          (gaps_ ? ", every other block completed" : "") +
          (QAccessible::isActive() ? ", accessibility active" : ""));

    // The time inside the handler the box's change runs.
    double handlerMs = 0;
    const std::function<void()> handler = main.blockBox->OnChange;
    main.blockBox->OnChange = [&] {
        const double start = NowMs();
        handler();
        handlerMs = NowMs() - start;
    };
    const QList<QWidget*> boxParts = main.blockBox->findChildren<QWidget*>();

    const char* sweepsText = std::getenv("QUENTAL_BENCH_SWEEPS");
    const int sweeps = sweepsText != nullptr ? std::max(1, std::atoi(sweepsText)) : 1;
    std::vector<int> targets;
    for (int s = 0; s < sweeps; ++s) {
        for (int b = 2; b <= blocks; ++b) {
            targets.push_back(b);
        }
        for (int b = blocks - 1; b >= 1; --b) {
            targets.push_back(b);
        }
    }
    // Where a step shows the report window or takes it away, the floor shows or takes away a
    // plain window of its size, which the window manager maps or unmaps as it does the report.
    QWidget plain;
    plain.setWindowTitle(QStringLiteral("floor"));
    plain.setAttribute(Qt::WA_ShowWithoutActivating);
    plain.setAutoFillBackground(true);
    plain.setGeometry(QRect(QPoint(0, 0), results->size()));
    plain.winId();
    plain.windowHandle()->setTransientParent(main.windowHandle());
    const auto plainShown = [&] { return plain.isVisible() && plain.windowHandle()->isExposed(); };
    for (const int block : targets) {
        const bool shows =
            gaps_ && Data::HasReport(block, true) && main.Results().Window() == nullptr;
        const bool hides =
            gaps_ && !Data::HasReport(block, true) && main.Results().Window() != nullptr;
        if (hides) {
            plain.show();
            if (!WaitFor(plainShown)) {
                Write("error the plain window of the floor was not shown");
                return;
            }
            Settle();
        }
        // The floor: the box and the report's text drawn again, nothing changed.
        double cpu = ProcessCpuMs();
        double start = NowMs();
        main.blockBox->update();
        for (QWidget* w : boxParts) {
            w->update();
        }
        if (QWidget* text = reportText()) {
            text->update();
        }
        if (shows) {
            plain.show();
            if (!WaitFor(plainShown)) {
                Write("error the plain window of the floor was not shown");
                return;
            }
        } else if (hides) {
            plain.hide();
        }
        Settle();
        const std::string kind = shows ? "show" : hides ? "hide" : "report";
        Write("floor " + kind + " " + std::to_string(NowMs() - start) + " " +
              std::to_string(ProcessCpuMs() - cpu));
        if (shows) {
            plain.hide();
            Settle();
        }

        const bool up = block > main.blockBox->Value();
        handlerMs = -1;
        cpu = ProcessCpuMs();
        start = NowMs();
        PressKey(up ? Qt::Key_Up : Qt::Key_Down, up ? XK_Up : XK_Down);
        if (!WaitFor([&] { return main.blockBox->Value() == block && reportShown(block); })) {
            Write("error block " + std::to_string(block) +
                  "'s report was not shown (the box shows " +
                  std::to_string(main.blockBox->Value()) + ")");
            return;
        }
        Settle();
        const double ms = NowMs() - start;
        const double cpuMs = ProcessCpuMs() - cpu;
        // Each step writes into the same window, which stands where it stood.
        const ResultsWindow* now = main.Results().Window();
        if (!KeysInBlockBox(main)) {
            Write("error the report window took the keys");
            return;
        }
        if (now != nullptr && now->geometry() != place) {
            const auto text = [](const QRect& r) {
                return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
                       std::to_string(r.x()) + "+" + std::to_string(r.y());
            };
            Write("error the report window came back elsewhere: " + text(now->geometry()) +
                  ", not " + text(place));
            return;
        }
        // Taken away and brought back, it is still the same window, shown again.
        if (now != nullptr && now != first) {
            Write("error the report window was made anew");
            return;
        }
        Write("step " + kind + " " + std::to_string(ms) + " " + std::to_string(cpuMs) + " " +
              std::to_string(handlerMs));
    }
    main.blockBox->OnChange = handler;
}

// Runs the measuring process for a screen of Width x Height on Display (offscreen when
// empty); gives its lines.
std::vector<std::string> MeasureInProcess(int width, int height, bool gaps,
                                          const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {"error no pipe"};
    }
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(1);
        }
        close(fds[0]);
        if (display.empty()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", display.c_str(), 1);
        }
        {
            int argc = 1;
            char name[] = "block_step_bench";
            char* argv[] = {name, nullptr};
            QuentalApplication app(argc, argv);
            InstallProgramFont();
            Measure(width, height, gaps, !display.empty(), fds[1]).Run();
        }
        close(fds[1]);
        // The process ends here: the data directory is the parent's to remove.
        _exit(0);
    }
    close(fds[1]);
    std::vector<std::string> lines;
    if (pid < 0) {
        close(fds[0]);
        return {"error no process"};
    }
    // A step takes milliseconds; the start counts the whole course.
    for (;;) {
        const std::string line = ReadLine(fds[0], 900000);
        if (line.empty()) {
            break;
        }
        lines.push_back(line);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        lines.push_back("error the measuring process ended abnormally (status " +
                        std::to_string(status) + ")");
    }
    return lines;
}

// The spans of one kind of step.
struct Spans {
    std::vector<double> steps;
    std::vector<double> stepCpu;
    std::vector<double> handlers;
    std::vector<double> floors;
    std::vector<double> floorCpu;
};

void BlockSteps(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool gaps = state.range(2) != 0;
    const Data& data = TheData();
    data.WriteUsers(gaps);
    std::map<std::string, Spans> kinds;
    std::string note;
    std::string error;
    const double loadBefore = LoadAverage();
    for (auto _ : state) {
        XServer x;
        const std::string display = x.Start(width, height, "quental_block_step_wm_");
        for (const std::string& line : MeasureInProcess(width, height, gaps, display)) {
            std::istringstream in(line);
            std::string what;
            std::string kind;
            in >> what;
            double ms = 0;
            double cpu = 0;
            double handler = 0;
            if (what == "step" && in >> kind >> ms >> cpu >> handler) {
                kinds[kind].steps.push_back(ms);
                kinds[kind].stepCpu.push_back(cpu);
                kinds[kind].handlers.push_back(handler);
            } else if (what == "floor" && in >> kind >> ms >> cpu) {
                kinds[kind].floors.push_back(ms);
                kinds[kind].floorCpu.push_back(cpu);
            } else if (what == "note") {
                note = line.substr(5);
            } else if (error.empty()) {
                error = what == "error" ? line.substr(6) : "unreadable line: " + line;
            }
        }
        if (display.empty()) {
            note = "no X server (" + x.Failure() + "): " + note;
        }
    }
    state.SetLabel(note);
    if (!error.empty()) {
        // A step that went wrong fails the smoke run (no message begins with "s").
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["blocks"] = data.Course().Blocks();
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(data.Course().Path())) / 1e6;
    state.counters["users_file_KB"] =
        static_cast<double>(std::filesystem::file_size(data.Course().Dir() + "qu_users.txt")) / 1e3;
    for (const auto& [kind, s] : kinds) {
        state.counters[kind + "_steps"] = static_cast<double>(s.steps.size());
        state.counters[kind + "_median_ms"] = Percentile(s.steps, 0.5);
        state.counters[kind + "_p95_ms"] = Percentile(s.steps, 0.95);
        state.counters[kind + "_max_ms"] = Percentile(s.steps, 1.0);
        state.counters[kind + "_cpu_median_ms"] = Percentile(s.stepCpu, 0.5);
        state.counters[kind + "_cpu_p95_ms"] = Percentile(s.stepCpu, 0.95);
        state.counters[kind + "_handler_median_ms"] = Percentile(s.handlers, 0.5);
        state.counters[kind + "_handler_p95_ms"] = Percentile(s.handlers, 0.95);
        state.counters[kind + "_floor_median_ms"] = Percentile(s.floors, 0.5);
        state.counters[kind + "_floor_p95_ms"] = Percentile(s.floors, 0.95);
        state.counters[kind + "_floor_max_ms"] = Percentile(s.floors, 1.0);
        state.counters[kind + "_floor_cpu_p95_ms"] = Percentile(s.floorCpu, 0.95);
    }
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
}
// The screen sizes the window tests use, the main window maximized on each; a report in every
// block, or in every other block only (each step then shows the window or takes it away).
BENCHMARK(BlockSteps)
    ->ArgNames({"width", "height", "gaps"})
    ->Args({800, 600, 0})
    ->Args({1366, 768, 0})
    ->Args({1920, 1080, 0})
    ->Args({800, 600, 1})
    ->Args({1366, 768, 1})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace quental
