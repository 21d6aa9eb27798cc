// SPDX-License-Identifier: GPL-3.0-or-later
// Type 5 with 40 word panels, as a learner meets it: the time from a click on "check" on a
// rightly ordered sentence to the next item laid out and drawn, in the exercise window shown
// maximized on an X server under a window manager.
//
// Each width runs in a process of its own with an X server of its own (Xvfb, a screen of
// 800x600, 1366x768 or 1920x1080) and openbox. The window is opened as the chooser opens it,
// sized and then maximized, with the base font the main window picks for the screen's width;
// it is given the size the window manager grants it (learnt by a first, untimed opening), so
// that every run lays the exercise out alike. Before each check the words are put into the
// nest's rows in the sentence's order, side by side, as a learner puts them (where the hint
// would), and the mouse pointer is moved over "check". The check is a press and release of
// the left button sent through the X server (XTest) at once, as a click tool sends them; the
// time runs from sending them until the window has taken the click, laid out the next item,
// drawn it and flushed it to the X server, and the server has taken the picture: Qt's event
// loop is turned until a turn delivers no event (the window draws in a turn after the one
// that changed it), then a request goes to the server on Qt's own connection and its reply
// is awaited (the server does a connection's requests in order). The floors, in the same run:
// before each check, the pointer moved within the button, up to the window's taking the move
// (input); after the checks of each opening, the unchanged window drawn whole (every shown
// control marked for drawing, drawn in one turn and flushed), as many times as there were
// checks (drawing); each through the same turns and round trip. Medians and 95th percentiles
// of the wall clock over the checks of several openings, the processor time of the process
// over the same spans, and the median of the X server's processor time over them.
//
// When no X server or window manager starts (neither installed, say), the window is shown
// offscreen at width x 9/16, the click is a Qt mouse event sent to the button, and the drawing
// ends in Qt's offscreen backing store; each case's label says so.
//
// QUENTAL_BENCH_OPENINGS sets the openings per width (3: 60 checks); QUENTAL_BENCH_SPANS=1
// prints every span measured ("check MS CPU X_SERVER_CPU", the floors). QUENTAL_BENCH_SHOTS=DIR
// pins the random draws and saves the window as the X server shows it after each check
// (DIR/W_opening_item.png), for comparing two builds' pictures; its checks are not timed.
#include "app/main_window.h"
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "layout/word_panel_layout.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/random.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "x_server.h"

#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quental {
namespace {

constexpr int Items = 21;
constexpr int Words = 40;

// The processor time a process has had so far (the scheduler's count), or 0 when unknown.
double OtherProcessCpuMs(pid_t pid) {
    if (pid <= 0) {
        return 0;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    return stat >> ns ? ns / 1e6 : 0;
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
    WordCourse(const WordCourse&) = delete;
    WordCourse& operator=(const WordCourse&) = delete;
    const std::string& Dir() const { return dir_; }

  private:
    std::string dir_;
};

// ---- The measuring process: Qt and the window, on the X server or offscreen. ----

struct Case {
    int width;
    int height;
};

class Measure {
  public:
    // Server: the X server's process, whose processor time is counted too (0: none).
    Measure(const Case& c, bool onX, pid_t server, int out)
        : case_(c), onX_(onX), server_(server), out_(out) {}

    // Runs the openings and writes to Out one line per span, "check", "floor" or "input" with
    // "MS CPU SERVER_CPU", and "note TEXT", "error TEXT".
    void Run(const WordCourse& course, int openings, const std::string& shots);

  private:
    void Write(const std::string& line) {
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(out_, text.data() + done, text.size() - done);
            if (n <= 0 && errno != EINTR) {
                return;
            }
            done += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    }
    bool Opening(ExerciseWindow& form, int opening, const std::string& shots);
    // A timed span: its start on the wall clock, in this process's processor time and in the
    // X server's; its end as "MS CPU SERVER_CPU".
    struct Span {
        double ms;
        double cpu;
        double serverCpu;
    };
    Span StartSpan() const { return {NowMs(), ProcessCpuMs(), OtherProcessCpuMs(server_)}; }
    std::string EndSpan(const Span& s) const {
        const double ms = NowMs() - s.ms;
        return std::to_string(ms) + " " + std::to_string(ProcessCpuMs() - s.cpu) + " " +
               std::to_string(OtherProcessCpuMs(server_) - s.serverCpu);
    }
    // Turns the event loop until a turn delivers nothing; then a round trip to the X server.
    void Settle();
    // A request to the X server on Qt's own connection and its reply.
    void RoundTrip();
    // Moves the mouse pointer over the centre of the button, or says why it cannot.
    bool PointAt(QWidget* button);
    void Click(ExerciseWindow& form);

    Case case_;
    bool onX_;
    pid_t server_;
    int out_;
    Display* input_ = nullptr; // the benchmark's own connection, for the pointer
    xcb_connection_t* qtConnection_ = nullptr;
    QPoint pointer_;
    QPoint native_; // the same on the X server
    QSize granted_; // the size of the maximized window
};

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

EventCount& Events() {
    static auto* count = new EventCount;
    return *count;
}

// Counts the pointer's moves the application delivers.
class MoveCount : public QObject {
  public:
    long moves = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            ++moves;
        }
        return QObject::eventFilter(watched, e);
    }
};

MoveCount& Moves() {
    static auto* count = new MoveCount;
    return *count;
}

// A turn of the event loop takes the events posted before it (those posted meanwhile wait for
// the next turn) and what the X server has sent; the window is drawn when an event it has
// changed asks for it, in a later turn. Once a turn delivers no event at all, nothing is left
// to draw. The round trip then waits for the X server to have taken every picture sent.
void Measure::Settle() {
    long before = -1;
    while (before != Events().events) {
        before = Events().events;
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

// Waits for the state in the event loop, as the program waits for the learner: asleep until an
// event comes (a timer wakes it after LimitMs, when the state has not come).
template <class Ready> bool WaitFor(Ready ready, int limitMs = 20000) {
    bool late = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
    limit.start(limitMs);
    while (!ready()) {
        if (late) {
            return false;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool Measure::PointAt(QWidget* button) {
    const QPoint centre = button->mapToGlobal(button->rect().center());
    QWidget* window = button->window();
    if (window->childAt(window->mapFromGlobal(centre)) != button) {
        Write("error the check button is not in view");
        return false;
    }
    pointer_ = centre;
    if (input_ != nullptr) {
        // Moved within the button as well, so that the window hears of the pointer even when it
        // stands there already; the button knows it is under the mouse once it has taken the
        // move (and asked to be drawn so).
        // The X server counts the screen's pixels (Qt's, times its scale).
        const qreal scale = button->devicePixelRatioF();
        native_ = QPoint(qRound(centre.x() * scale), qRound(centre.y() * scale));
        XTestFakeMotionEvent(input_, -1, native_.x() + 1, native_.y(), CurrentTime);
        XTestFakeMotionEvent(input_, -1, native_.x(), native_.y(), CurrentTime);
        XSync(input_, False);
        if (!WaitFor([button] { return button->underMouse(); })) {
            Write("error the check button did not take the mouse pointer");
            return false;
        }
    }
    return true;
}

void Measure::Click(ExerciseWindow& form) {
    if (input_ != nullptr) {
        XTestFakeButtonEvent(input_, 1, True, CurrentTime);
        XTestFakeButtonEvent(input_, 1, False, CurrentTime);
        XFlush(input_);
        return;
    }
    QWidget* button = form.checkButton;
    const QPoint local = button->mapFromGlobal(pointer_);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, pointer_, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, pointer_, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

// Puts the panels of the item into the nest in the sentence's order, side by side in its rows
// (where the hint would put them), as the learner does.
void PlaceInOrder(ExerciseWindow& form) {
    ExerciseControls& c = form.Controls();
    std::vector<Panel*> panels;
    std::vector<std::pair<int, int>> sizes;
    for (int k = 1; k <= form.St().WordPanelCount && k <= MaxWordPanels; ++k) {
        if (Panel* p = c.wordPanel[k]) {
            panels.push_back(p);
            sizes.emplace_back(p->Width(), p->Height());
        }
    }
    const Panel* nest = form.nest;
    const std::vector<Rect> places = HintWordLayout(
        sizes, Rect{nest->Left(), nest->Top(), nest->Width(), nest->Height()}, form.nestRows);
    for (std::size_t i = 0; i < panels.size() && i < places.size(); ++i) {
        panels[i]->move(places[i].left, places[i].top);
    }
}

bool Measure::Opening(ExerciseWindow& form, int opening, const std::string& shots) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (onX_) {
        // As the chooser opens it, sized first, then maximized. The chooser gives it the
        // screen's available area, and the exercise is laid out for that height or for the
        // height the window manager grants, whichever comes first; the bench gives it the
        // granted size from the opening before, so that every run lays out the same.
        form.setGeometry(QRect(screen->availableGeometry().topLeft(),
                               granted_.isValid() ? granted_ : screen->availableGeometry().size()));
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    } else {
        form.resize(case_.width, case_.width * 9 / 16);
    }
    form.show();
    if (!WaitFor([&] {
            return form.ExerciseOnScreen() && form.checkButton->Visible() &&
                   form.windowHandle() != nullptr && form.windowHandle()->isExposed() &&
                   (!onX_ || form.isMaximized());
        })) {
        Write(std::string("error the exercise did not open:") +
              (form.ExerciseOnScreen() ? "" : " not on screen") +
              (form.checkButton->Visible() ? "" : ", no check button") +
              (form.windowHandle() != nullptr && form.windowHandle()->isExposed()
                   ? ""
                   : ", not exposed") +
              (!onX_ || form.isMaximized() ? "" : ", not maximized"));
        return false;
    }
    Settle();
    if (opening < 0) {
        granted_ = form.size();
        return true;
    }
    if (opening == 0) {
        const QRect frame = form.frameGeometry();
        Write("note " + std::string(onX_ ? "X server, openbox, maximized " : "offscreen ") +
              std::to_string(form.width()) + "x" + std::to_string(form.height()) +
              (onX_ ? " in a frame of " + std::to_string(frame.width()) + "x" +
                          std::to_string(frame.height())
                    : std::string()));
    }
    for (int item = 1; item < Items; ++item) {
        PlaceInOrder(form);
        Settle();
        if (form.St().WordPanelCount != Words) {
            Write("error the item does not have 40 panels");
            return false;
        }
        if (!PointAt(form.checkButton)) {
            return false;
        }
        Settle();
        if (shots.empty()) {
            // The input floor: the pointer moved within the button, up to the window's taking
            // the move, through the same turns and round trip (nothing is drawn).
            if (input_ != nullptr) {
                const Span span = StartSpan();
                const long moves = Moves().moves;
                XTestFakeMotionEvent(input_, -1, native_.x() + (item % 2 == 0 ? 1 : -1),
                                     native_.y(), CurrentTime);
                XFlush(input_);
                // A move the window does not hear of (seldom, on a busy machine) goes uncounted.
                if (WaitFor([moves] { return Moves().moves != moves; }, 2000)) {
                    Settle();
                    Write("input " + EndSpan(span));
                }
            }
        }
        const Span span = StartSpan();
        Click(form);
        if (!WaitFor([&] { return form.St().CurrentItem != item; })) {
            Write("error the click on check was not taken");
            return false;
        }
        Settle();
        const std::string check = EndSpan(span);
        if (form.St().CurrentItem != item + 1) {
            Write("error the rightly ordered sentence was not taken");
            return false;
        }
        if (shots.empty()) {
            Write("check " + check);
        } else {
            const QPixmap shot = onX_ ? screen->grabWindow(form.winId()) : form.grab();
            shot.save(QString::fromStdString(shots + "/" + std::to_string(case_.width) + "_" +
                                             std::to_string(opening) + "_" + std::to_string(item) +
                                             ".png"));
        }
    }
    // The drawing floor, after the checks of the opening (drawn between two checks, the whole
    // window would be sent to the X server again when the view next moves, and the check would
    // carry it): the unchanged window drawn whole and flushed, once for every check. A
    // widget's repaint leaves out its opaque children (the client area), so every shown
    // control is marked for drawing, and the window draws them all in one turn.
    for (int k = 1; shots.empty() && k < Items; ++k) {
        const QList<QWidget*> controls = form.findChildren<QWidget*>();
        const Span span = StartSpan();
        form.update();
        for (QWidget* w : controls) {
            if (w->isVisible()) {
                w->update();
            }
        }
        Settle();
        Write("floor " + EndSpan(span));
    }
    return true;
}

void Measure::Run(const WordCourse& course, int openings, const std::string& shots) {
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
    }
    if (!shots.empty()) {
        // The same draws in every build: a fixed sequence, whatever the thread.
        SetRandomSource([](int n) {
            static std::atomic<unsigned> state{12345u};
            const unsigned s = state.fetch_add(2654435761u) * 2246822519u;
            return static_cast<int>((s >> 8) % static_cast<unsigned>(n));
        });
    }
    ProgramState program;
    program.DataDir = course.Dir();
    program.BaseFontSize = BaseFontSizeForWidth(case_.width);
    // On the X server an opening first, untimed, learns the size of the maximized window.
    for (int opening = onX_ ? -1 : 0; opening < openings; ++opening) {
        ExerciseWindow form(program);
        form.St().ExerciseFileName = course.Dir() + "quental.txt";
        form.St().CurrentBlock = 1;
        form.St().CurrentExercise = 1;
        const bool done = Opening(form, opening, shots);
        form.close();
        Settle();
        if (!done) {
            return;
        }
    }
}

// Runs the measuring process for a case; gives its lines.
std::vector<std::string> MeasureInProcess(const Case& c, const std::string& display, pid_t server,
                                          const WordCourse& course, int openings,
                                          const std::string& shots) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {"error no pipe"};
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (display.empty()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", display.c_str(), 1);
        }
        // Made once and never taken down: the process ends as soon as it has measured.
        static int argc = 1;
        static char name[] = "word_order_bench";
        static char* argv[] = {name, nullptr};
        new QuentalApplication(argc, argv);
        InstallProgramFont();
        qApp->installEventFilter(&Events());
        qApp->installEventFilter(&Moves());
        Measure(c, !display.empty(), server, fds[1]).Run(course, openings, shots);
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) != 0) {
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        lines.push_back("error the measuring process ended with status " + std::to_string(status));
    }
    return lines;
}

int Openings() {
    const char* v = std::getenv("QUENTAL_BENCH_OPENINGS");
    const int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 3;
}

// The spans of one kind: wall clock, this process's processor time, the X server's.
struct Spans {
    std::vector<double> ms;
    std::vector<double> cpu;
    std::vector<double> serverCpu;
};

void CheckToNextItem(benchmark::State& state) {
    static const WordCourse course;
    const Case c{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const char* shotsDir = std::getenv("QUENTAL_BENCH_SHOTS");
    const std::string shots = shotsDir != nullptr ? shotsDir : "";
    Spans checks;
    Spans floors;
    Spans inputs;
    std::string label;
    for (auto _ : state) {
        XServer x;
        const std::string display = x.Start(c.width, c.height, "quental_word_bench_wm_");
        if (display.empty()) {
            label = "no X server: " + x.Failure();
            std::fprintf(stderr, "word_order_bench: no X server (%s): measured offscreen\n",
                         x.Failure().c_str());
        }
        for (const std::string& line : MeasureInProcess(
                 c, display, display.empty() ? 0 : x.Xvfb(), course, Openings(), shots)) {
            if (std::getenv("QUENTAL_BENCH_SPANS") != nullptr) {
                std::fprintf(stderr, "%d: %s\n", c.width, line.c_str());
            }
            std::istringstream in(line);
            std::string kind;
            in >> kind;
            Spans* spans = kind == "check"   ? &checks
                           : kind == "floor" ? &floors
                           : kind == "input" ? &inputs
                                             : nullptr;
            double wall = 0;
            double cpu = 0;
            double serverCpu = 0;
            if (spans != nullptr && in >> wall >> cpu >> serverCpu) {
                spans->ms.push_back(wall);
                spans->cpu.push_back(cpu);
                spans->serverCpu.push_back(serverCpu);
            } else if (kind == "note") {
                label = line.substr(5) + (label.empty() ? "" : " (" + label + ")");
            } else if (kind == "error") {
                state.SkipWithError(line.substr(6).c_str());
                break;
            }
        }
    }
    state.SetLabel(label);
    state.counters["checks"] = static_cast<double>(checks.ms.size());
    state.counters["median_ms"] = Percentile(checks.ms, 0.5);
    state.counters["p95_ms"] = Percentile(checks.ms, 0.95);
    state.counters["max_ms"] = Percentile(checks.ms, 1.0);
    state.counters["cpu_median_ms"] = Percentile(checks.cpu, 0.5);
    state.counters["cpu_p95_ms"] = Percentile(checks.cpu, 0.95);
    state.counters["xserver_cpu_median_ms"] = Percentile(checks.serverCpu, 0.5);
    state.counters["floor_median_ms"] = Percentile(floors.ms, 0.5);
    state.counters["floor_p95_ms"] = Percentile(floors.ms, 0.95);
    state.counters["floor_cpu_median_ms"] = Percentile(floors.cpu, 0.5);
    state.counters["input_median_ms"] = Percentile(inputs.ms, 0.5);
    state.counters["input_p95_ms"] = Percentile(inputs.ms, 0.95);
}
// The screen's width and height; the base font follows from the width.
BENCHMARK(CheckToNextItem)
    ->Args({800, 600})
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace quental
