// Holds a file the way another program would, for the tests that meet it by a handshake: it
// says on its standard output what it has done and waits on its standard input.
//   file_holder lock FILE    takes a POSIX write lock on the whole file (as a program that locks
//                            the file for its writes does), says "held", and keeps the lock
//                            until its input ends.
//   file_holder lease FILE   takes a write lease on the file (as a file server holds a file it
//                            serves), says "held" ("no lease" where the file system takes
//                            none); once another program's open asks for the lease it says
//                            "asked", and gives the lease back when its input ends.
//   file_holder try FILE     says "free" when it could take a write lock on the file at once,
//                            else "taken"; it keeps no lock.
//   file_holder append FILE  takes a write lock on the file at once, or says "taken" and ends;
//                            then adds what it reads from its input to the file's end, says
//                            "appended" and gives the lock back.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

std::string readInput() {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(0, buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        all.append(buffer, static_cast<size_t>(n));
    }
    return all;
}

bool lockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &whole) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: file_holder lock|lease|try|append FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    const char* file = argv[2];
    if (mode == "lease") {
        // How the kernel asks a lease holder for the lease: taken here by sigtimedwait.
        sigset_t breaks;
        sigemptyset(&breaks);
        sigaddset(&breaks, SIGIO);
        sigprocmask(SIG_BLOCK, &breaks, nullptr);
        const int fd = ::open(file, O_RDONLY);
        if (fd < 0) return 1;
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
            say("no lease");
            return 0;
        }
        say("held");
        const timespec patience{60, 0};
        if (sigtimedwait(&breaks, nullptr, &patience) != SIGIO) return 1;
        say("asked");
        readInput();
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return 0;
    }
    const int fd = ::open(file, O_RDWR);
    if (fd < 0) {
        std::perror(file);
        return 1;
    }
    if (!lockWhole(fd)) {
        say("taken");
        return mode == "lock" ? 1 : 0;
    }
    if (mode == "try") {
        say("free");
    } else if (mode == "lock") {
        say("held");
        readInput();
    } else if (mode == "append") {
        const std::string bytes = readInput();
        struct stat st {};
        if (::fstat(fd, &st) != 0 ||
            ::pwrite(fd, bytes.data(), bytes.size(), st.st_size) != static_cast<ssize_t>(bytes.size()))
            return 1;
        say("appended");
    } else {
        return 2;
    }
    return 0;
}
