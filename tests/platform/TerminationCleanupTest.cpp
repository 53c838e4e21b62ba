#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/OutputFile.h"
#include "platform/TerminationCleanup.h"
#include "tests/support/RecordingOutputCalls.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// Whether `sig` waits in this process's shared queue: sent to the process and not yet taken
// by any of its threads.
bool pendingForTheProcess(int sig) {
    const unsigned long long mask = std::strtoull(testsupport::processStatus("ShdPnd").c_str(), nullptr, 16);
    return (mask >> (sig - 1)) & 1;
}

// The calls of the output file in which the creation, once made, lets the test send its signal
// and then waits until another thread has taken it: the file exists and its name is not yet
// recorded for removal.
struct SignalAtTheCreation : testsupport::RecordingOutputCalls {
    int channel = -1;
    int signal = 0;
    int createNew(int folder, const std::string& name, int& fd) override {
        const int err = RecordingOutputCalls::createNew(folder, name, fd);
        char byte = 'c';
        if (::send(channel, &byte, 1, MSG_NOSIGNAL) != 1 || ::recv(channel, &byte, 1, 0) != 1) ::_exit(4);
        // The signal has been sent; this thread keeps it out, so another one takes it.
        while (pendingForTheProcess(signal)) ::usleep(1000);
        return err;
    }
};

}  // namespace

// A program with several threads (Pelliron has seven): a signal that ends it, delivered to
// another thread between the creation of the file and the recording of its name, waits for
// the recording and removes the file.
TEST(TerminationCleanup, ASignalTakenByAnotherThreadWhileTheFileIsCreatedRemovesIt) {
    for (const int sig : {SIGTERM, SIGUSR1, SIGRTMIN + 1}) {
        SCOPED_TRACE(strsignal(sig));
        testsupport::TempDir dir;
        int channel[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            const struct rlimit noCore { 0, 0 };
            ::setrlimit(RLIMIT_CORE, &noCore);
            // Threads that take every signal, as a program's other threads do.
            for (int i = 0; i < 3; ++i)
                std::thread([] {
                    while (true) ::pause();
                }).detach();
            SignalAtTheCreation calls;
            calls.channel = channel[1];
            calls.signal = sig;
            platform::OutputFile output(calls);
            output.create(dir / "reg.pdf");
            // The run goes on; the signal ends it once the name is recorded. A bound only.
            for (int i = 0; i < 600; ++i) ::usleep(100000);
            ::_exit(3);
        }
        ::close(channel[1]);
        char byte = 0;
        ASSERT_EQ(::recv(channel[0], &byte, 1, 0), 1);
        ASSERT_EQ(namesIn(dir.path()).size(), 1u);  // the file, made just now
        ASSERT_EQ(::kill(child, sig), 0);
        ::send(channel[0], &byte, 1, MSG_NOSIGNAL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(channel[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(namesIn(dir.path()).empty());
    }
}
