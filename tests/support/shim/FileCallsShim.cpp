// A library that the process tests preload into a program they start (LD_PRELOAD), to set a
// moment or a failure that the program's own files decide, whatever the machine's speed:
//   QORN_SHIM_STOP_BEFORE=<part>  the program stops itself (SIGSTOP) before it first opens a
//                                 path that contains <part>, so that a test can act at that
//                                 moment (lower a limit, move a folder, send a signal) and
//                                 continue it;
//   QORN_SHIM_STOP_AFTER=<part>   the same once that open has returned, whatever its result;
//   QORN_SHIM_FAIL_CLOSE=<part>   every close of a file whose path contains <part> closes it
//                                 and then reports an I/O error (EIO), as a network share can.
// It is built without the sanitizers; a sanitizer build runs with verify_asan_link_order=0.
// The programs call open and openat (they are not built with _FILE_OFFSET_BITS, which would
// make them call open64).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool contains(const char* text, const char* part) {
    return text != nullptr && part != nullptr && *part != '\0' && std::strstr(text, part) != nullptr;
}

// Stops the process the first time `path` contains the value of `variable`.
void stopOnce(const char* variable, const char* path, bool& done) {
    if (done || !contains(path, std::getenv(variable))) return;
    done = true;
    ::raise(SIGSTOP);
}

bool g_stoppedBefore = false, g_stoppedAfter = false;

template <class Open>
int opened(const char* path, Open&& open) {
    stopOnce("QORN_SHIM_STOP_BEFORE", path, g_stoppedBefore);
    const int fd = open();
    const int err = errno;
    stopOnce("QORN_SHIM_STOP_AFTER", path, g_stoppedAfter);
    errno = err;
    return fd;
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return opened(path, [&] { return real(path, flags, mode); });
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return opened(path, [&] { return real(dir, path, flags, mode); });
}

int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    const char* failing = std::getenv("QORN_SHIM_FAIL_CLOSE");
    bool fail = false;
    if (failing != nullptr && *failing != '\0') {
        char link[64], target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            fail = contains(target, failing);
        }
    }
    const int result = real(fd);
    if (result != 0 || !fail) return result;
    errno = EIO;
    return -1;
}

}  // extern "C"
