// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and reports, in milliseconds from the launch, when each of the named
// windows is first mapped (viewable) on the X display and when the program first draws into
// it (the first damage the X server reports on it, watched from the moment the window is seen
// with its title, which Qt gives it before mapping it), with the processor time the program
// had used by the mapping (all its threads; less disturbed by a loaded machine than the wall clock;
// it takes in what the program does after asking for its windows while they are mapped),
// and its resident memory one second after the launch. Polls the window tree every 2 ms from
// this process, so the watching costs no process start per look.
// Usage: startup_probe TITLE... -- PROGRAM [ARGS...]; prints "ms cpu_ms painted_ms ... rss_kb".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

bool Viewable(Display* d, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Marks in Shown each title not marked yet that a viewable window under W has, at most Depth
// levels down (a window manager puts each top-level window into a frame of its own). One walk
// looks for every title, so that a program watched for two windows does not load the X server,
// which its window manager shares, more than one watched for one window.
void Find(Display* d, Window w, const std::vector<std::string>& titles, std::vector<bool>& shown,
          std::vector<Window>& seen, int depth) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name != nullptr) {
        for (std::size_t t = 0; t < titles.size(); ++t) {
            if (titles[t] == name && seen[t] == 0) {
                seen[t] = w;
            }
            if (!shown[t] && titles[t] == name && Viewable(d, w)) {
                shown[t] = true;
            }
        }
        XFree(name);
    }
    if (depth == 0) {
        return;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        Find(d, children[i], titles, shown, seen, depth - 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Processor time used by every thread of the process so far, from the scheduler's statistics.
double CpuMs(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    if (DIR* tasks = opendir(dir.c_str())) {
        while (const dirent* e = readdir(tasks)) {
            std::ifstream stat(dir + "/" + e->d_name + "/schedstat");
            double run = 0;
            if (e->d_name[0] != '.' && stat >> run) {
                ns += run;
            }
        }
        closedir(tasks);
    }
    return ns / 1e6;
}

int XErrors(Display*, XErrorEvent*) {
    return 0;
} // windows vanish while the tree is walked

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> titles;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        titles.emplace_back(argv[i]);
    }
    if (titles.empty() || i + 1 >= argc) {
        std::fprintf(stderr, "usage: startup_probe TITLE... -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "startup_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(XErrors);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[i + 1], argv + i + 1);
        _exit(127);
    }
    std::vector<double> mapped(titles.size(), -1);
    std::vector<double> cpu(titles.size(), -1);
    std::vector<double> painted(titles.size(), -1);
    std::vector<Window> seen(titles.size(), 0);
    std::vector<Damage> damage(titles.size(), 0);
    std::size_t left = titles.size();
    std::size_t unpainted = titles.size();
    long rss = -1;
    while (NowMs() - start < 10000 && (left > 0 || unpainted > 0 || rss < 0)) {
        if (left > 0 || unpainted > 0) {
            std::vector<bool> shown(titles.size());
            for (std::size_t t = 0; t < titles.size(); ++t) {
                shown[t] = mapped[t] >= 0;
            }
            Find(d, DefaultRootWindow(d), titles, shown, seen, 3);
            const double now = NowMs() - start;
            for (std::size_t t = 0; t < titles.size(); ++t) {
                if (seen[t] != 0 && damage[t] == 0) {
                    damage[t] = XDamageCreate(d, seen[t], XDamageReportNonEmpty);
                }
                if (shown[t] && mapped[t] < 0) {
                    mapped[t] = now;
                    cpu[t] = CpuMs(pid);
                    --left;
                }
            }
            XSync(d, False);
            while (XPending(d) > 0) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type != damageEvent + XDamageNotify) {
                    continue;
                }
                const auto* notify = reinterpret_cast<const XDamageNotifyEvent*>(&e);
                for (std::size_t t = 0; t < titles.size(); ++t) {
                    if (notify->drawable == seen[t] && painted[t] < 0) {
                        painted[t] = NowMs() - start;
                        --unpainted;
                    }
                }
                XDamageSubtract(d, notify->damage, None, None);
            }
        }
        if (rss < 0 && NowMs() - start >= 1000) {
            rss = ResidentKb(pid);
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: %s ended early\n", argv[i + 1]);
            return 1;
        }
        usleep(2000);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    for (std::size_t t = 0; t < titles.size(); ++t) {
        std::printf("%.1f %.1f %.1f ", mapped[t], cpu[t], painted[t]);
    }
    std::printf("%ld\n", rss);
    return left == 0 && unpainted == 0 ? 0 : 1;
}
