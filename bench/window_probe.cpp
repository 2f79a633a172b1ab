// window_probe [-s SETTLE_MS] [-t TIMEOUT_MS] TITLE PROGRAM [ARGUMENT...]
//
// Starts PROGRAM and waits, from outside the program, until the X server maps a top-level
// window whose WM_NAME (or _NET_WM_NAME) is exactly TITLE. Then it reads the program's resident
// memory, waits SETTLE_MS more (default 1000) so that the first paint and the work queued for
// the event loop are done, reads it again, and ends the program. Prints one line:
//
//   <milliseconds from start to the window> <VmRSS kB at the window> <VmRSS kB after settling>
//
// The program's standard output goes to /dev/null; its standard error is passed through.
// Other windows (a splash screen, say) do not count. Exit status 1 when the window did not
// appear within TIMEOUT_MS (default 30000) or the program ended before showing it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The window's title as stored, whatever its type (STRING, UTF8_STRING or COMPOUND_TEXT): the
// titles compared here are plain ASCII, which all three store as the same bytes.
std::string windowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                           &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    return text;
}

bool hasTitle(Display* display, Window window, Atom netWmName, const std::string& title) {
    return windowProperty(display, window, XA_WM_NAME) == title ||
           windowProperty(display, window, netWmName) == title;
}

// Resident memory in kB from /proc/<pid>/status, or -1 when the process is gone.
long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void endProgram(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Errors about windows that were destroyed between their event and our query are expected.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

int usage(const char* name) {
    std::fprintf(stderr, "usage: %s [-s SETTLE_MS] [-t TIMEOUT_MS] TITLE PROGRAM [ARGUMENT...]\n", name);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long settleMs = 1000;
    long timeoutMs = 30000;
    int next = 1;
    while (next + 1 < argc && argv[next][0] == '-') {
        const std::string option = argv[next];
        char* end = nullptr;
        const long value = std::strtol(argv[next + 1], &end, 10);
        if (*end != '\0' || value < 0)
            return usage(argv[0]);
        if (option == "-s")
            settleMs = value;
        else if (option == "-t")
            timeoutMs = value;
        else
            return usage(argv[0]);
        next += 2;
    }
    if (argc - next < 2)
        return usage(argv[0]);
    const std::string title = argv[next];
    char** command = argv + next + 1;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    // Without a window manager, top-level windows are the root's children: their creation and
    // mapping are reported to whoever watches the root's substructure.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const int connection = ConnectionNumber(display);
    fcntl(connection, F_SETFD, FD_CLOEXEC);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("window_probe: fork");
        return 2;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execvp(command[0], command);
        std::perror("window_probe: exec");
        _exit(127);
    }

    long long shownAfter = -1;
    while (shownAfter < 0) {
        while (XPending(display) > 0 && shownAfter < 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                // A title set after mapping arrives as a property change.
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            } else if (event.type == MapNotify && event.xmap.event == root) {
                if (hasTitle(display, event.xmap.window, netWmName, title))
                    shownAfter = millisecondsSince(start);
            } else if (event.type == PropertyNotify &&
                       (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == netWmName)) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xproperty.window, &attributes) != 0 &&
                    attributes.map_state == IsViewable &&
                    hasTitle(display, event.xproperty.window, netWmName, title))
                    shownAfter = millisecondsSince(start);
            }
        }
        if (shownAfter >= 0)
            break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "window_probe: %s ended before showing \"%s\"\n", command[0], title.c_str());
            return 1;
        }
        const long long left = timeoutMs - millisecondsSince(start);
        if (left <= 0) {
            std::fprintf(stderr, "window_probe: no window \"%s\" within %ld ms\n", title.c_str(), timeoutMs);
            endProgram(pid);
            return 1;
        }
        pollfd wait{connection, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left < 20 ? left : 20));
    }

    const long shownRss = residentKilobytes(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long settledRss = residentKilobytes(pid);
    endProgram(pid);
    XCloseDisplay(display);
    std::printf("%lld %ld %ld\n", shownAfter, shownRss, settledRss);
    return 0;
}
