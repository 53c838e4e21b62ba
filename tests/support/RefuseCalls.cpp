// Runs a program with system calls refused, as a file system, an older kernel or a sandbox
// refuses them, so that a process test meets a program's fallback for real:
//   refuse_calls renameat2:4=EINVAL linkat=EPERM -- program arguments...
// Each refusal names a call, optionally the argument that holds its flags (refused only when
// they are not 0), and the error number it fails with (tests/support/CallRefusal.h).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/CallRefusal.h"

int main(int argc, char** argv) {
    std::vector<testsupport::Refusal> refusals;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        testsupport::Refusal refusal{};
        if (!testsupport::parseRefusal(argv[i], refusal)) {
            std::fprintf(stderr, "refuse_calls: not a refusal: %s\n", argv[i]);
            return 125;
        }
        refusals.push_back(refusal);
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: refuse_calls CALL[:ARG]=ERROR... -- PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    if (const int err = testsupport::refuseCalls(refusals); err != 0) {
        std::fprintf(stderr, "refuse_calls: no filter: %s\n", std::strerror(err));
        return 125;
    }
    ::execvp(argv[i + 1], argv + i + 1);
    std::fprintf(stderr, "refuse_calls: %s: %s\n", argv[i + 1], std::strerror(errno));
    return 127;
}
