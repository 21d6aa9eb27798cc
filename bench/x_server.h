// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X server and the window manager of the benchmarks that measure a window as the learner
// has it: Xvfb on a display it picks itself and openbox on it, both started by the
// benchmark's own process and ended with it; and the clocks and percentiles they report in.
// Include it after Qt's headers: Xlib's names (None, Bool, ...) would clash with Qt's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quental {

inline double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

inline void Stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Starts Args with only KeepFd of the open files beyond the standard ones, its output thrown
// away; it ends when this process does.
inline pid_t Spawn(const std::vector<std::string>& args, int keepFd,
                   const std::string& display, const std::string& home) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        _exit(1);
    }
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) {
            close(fd);
        }
    }
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr) {
        _exit(127);
    }
    if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
    }
    if (!home.empty()) {
        setenv("HOME", home.c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// A line read from Fd, without its end; empty when none came within Ms milliseconds.
inline std::string ReadLine(int fd, int ms) {
    std::string line;
    const double end = NowMs() + ms;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int left = static_cast<int>(end - NowMs());
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            return {};
        }
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n != 1) {
            return {};
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
}

inline bool WindowManagerRuns(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return false;
    }
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool runs = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                         &type, &format, &count, &after, &data) == Success &&
                      count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(d);
    return runs;
}

// Whether the window manager takes a window it is asked to map: it sets its mark on the root
// window while it starts, and a window mapped in that time may be left unmapped for good. A
// small window is mapped, and mapped again every half second, until the window manager lists
// it among its windows; then it goes.
inline bool WindowManagerTakesWindows(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return false;
    }
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const Atom clients = XInternAtom(d, "_NET_CLIENT_LIST", False);
    const auto listed = [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(d, DefaultRootWindow(d), clients, 0, 1024, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr) {
            const auto* windows = reinterpret_cast<const Window*>(data);
            found = std::find(windows, windows + count, probe) != windows + count;
        }
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    };
    bool taken = false;
    const double end = NowMs() + 20000;
    while (!taken && NowMs() < end) {
        XUnmapWindow(d, probe);
        XMapWindow(d, probe);
        XSync(d, False);
        for (int i = 0; i < 50 && !taken; ++i) {
            usleep(10000);
            taken = listed();
        }
    }
    XDestroyWindow(d, probe);
    XCloseDisplay(d);
    return taken;
}

class XServer {
  public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        Stop(wm_);
        Stop(xvfb_);
        if (!home_.empty()) {
            std::filesystem::remove_all(home_);
        }
    }

    // Xvfb on a display it picks itself, with a screen of Width x Height, and openbox on it
    // with an empty home of its own (a folder of the temporary folder whose name starts with
    // HomePrefix); gives the display (":N"), or "" with Failure saying why there is none.
    std::string Start(int width, int height, const std::string& homePrefix) {
        for (const char* tool : {"Xvfb", "openbox"}) {
            if (!OnPath(tool)) {
                failure_ = std::string(tool) + " is not installed";
                return {};
            }
        }
        int fds[2];
        if (pipe(fds) != 0) {
            failure_ = "no pipe";
            return {};
        }
        xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                       std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten",
                       "tcp", "-noreset"},
                      fds[1], {}, {});
        close(fds[1]);
        const std::string number = ReadLine(fds[0], 20000);
        close(fds[0]);
        if (number.empty()) {
            failure_ = "Xvfb did not start";
            Stop(xvfb_);
            return {};
        }
        const std::string display = ":" + number;
        // The window manager with an empty home of its own: no personal settings come in.
        home_ = (std::filesystem::temp_directory_path() /
                 (homePrefix + std::to_string(::getpid())))
                    .string();
        std::filesystem::create_directories(home_);
        wm_ = Spawn({"openbox", "--sm-disable"}, -1, display, home_);
        const double end = NowMs() + 20000;
        while (!WindowManagerRuns(display)) {
            if (NowMs() > end || waitpid(wm_, nullptr, WNOHANG) != 0) {
                failure_ = "openbox did not start";
                wm_ = -1;
                Stop(xvfb_);
                return {};
            }
            usleep(10000);
        }
        if (!WindowManagerTakesWindows(display)) {
            failure_ = "openbox does not map windows";
            Stop(wm_);
            Stop(xvfb_);
            return {};
        }
        return display;
    }
    const std::string& Failure() const { return failure_; }
    // The X server's process while it runs.
    pid_t Xvfb() const { return xvfb_; }

  private:
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    std::string home_;
    std::string failure_;
};

} // namespace quental
