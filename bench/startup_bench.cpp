// Start-up of the editor as a user sees it: from starting the program to its main
// window mapped on the X display, measured from outside by watching the display:
//   xvfb-run -a startup_bench FLAREWICK [RUNS]
// Run it where no window manager reparents windows (a bare Xvfb is right). Prints the
// median of RUNS starts.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Milliseconds from spawning `program` to the first top-level window it maps.
double TimeToWindow(Display* display, const std::string& program) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // nothing from before the start counts
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(1);
    }
    double ms = -1;
    while (ms < 0) {
        if (!XPending(display)) {
            // Wait for the display, but notice an editor that ended without a window.
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "%s ended without showing a window\n", program.c_str());
                std::exit(1);
            }
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display), &readable);
            timeval wait{0, 20000};
            select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench FLAREWICK [RUNS]\n");
        return 64;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_bench needs a display: run it under xvfb-run\n");
        return 2;
    }
    // The editor's settings and recovery copies in a folder of the bench's: a copy left
    // by a crashed editor would otherwise be offered, and the window wait for an answer.
    char state[] = "/tmp/flarewick-startup-bench-XXXXXX";
    if (mkdtemp(state)) {
        setenv("XDG_STATE_HOME", state, 1);
        setenv("XDG_CONFIG_HOME", state, 1);
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    TimeToWindow(display, argv[1]); // libraries and fonts into the page cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(TimeToWindow(display, argv[1]));
    std::sort(times.begin(), times.end());
    std::printf("start-up to the main window mapped: %.1f ms (median of %d; %.1f to %.1f)\n",
                times[times.size() / 2], runs, times.front(), times.back());
    XCloseDisplay(display);
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    return 0;
}
