/*
 * Builds a classic BPF seccomp program that makes each listed system call fail with a chosen
 * errno, never running it, and lets every other call through. A refusal can be limited to calls
 * whose given argument has a nonzero low word. parseRefusal turns texts such as
 * "renameat2:4=EINVAL" into Refusal values through two name tables, and refuseCalls compiles a
 * list of them into the filter. It installs the filter for the whole process after setting
 * no_new_privs.
 */
#include "tests/support/CallRefusal.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace testsupport {

namespace {

#if defined(__x86_64__)
// Compared with seccomp_data.arch, so only calls made through this architecture's numbering are
// filtered.
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "the calls' numbers of this architecture are not known here"
#endif

sock_filter statement(unsigned short code, unsigned k) {
    return sock_filter{code, 0, 0, k};
}

// whenTrue and whenFalse count the instructions skipped after this one.
sock_filter jump(unsigned short code, unsigned k, unsigned char whenTrue, unsigned char whenFalse) {
    return sock_filter{code, whenTrue, whenFalse, k};
}

struct Named {
    const char* name;
    long number;
};

// link, fork and vfork are listed only where the architecture defines their numbers.
const Named kCalls[] = {
    {"renameat2", SYS_renameat2},
    {"linkat", SYS_linkat},
    {"close_range", SYS_close_range},
    {"getdents64", SYS_getdents64},
    {"clone", SYS_clone},
    {"clone3", SYS_clone3},
#ifdef SYS_link
    {"link", SYS_link},
#endif
#ifdef SYS_fork
    {"fork", SYS_fork},
    {"vfork", SYS_vfork},
#endif
};

const Named kErrors[] = {{"EINVAL", EINVAL},         {"EPERM", EPERM},   {"ENOSYS", ENOSYS},
                         {"EOPNOTSUPP", EOPNOTSUPP}, {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM}};

// A linear search by name; number is left unchanged when the name is absent.
template <size_t N>
bool find(const Named (&table)[N], const std::string& name, long& number) {
    for (const Named& entry : table)
        if (name == entry.name) {
            number = entry.number;
            return true;
        }
    return false;
}

}  // namespace

int refuseCalls(const std::vector<Refusal>& refusals) {
    const unsigned callOffset = offsetof(seccomp_data, nr);
    // A call from another architecture skips nothing and reaches the allow at once; a matching one
    // jumps over it.
    std::vector<sock_filter> program = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jump(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    for (const Refusal& r : refusals) {
        const unsigned refuse = SECCOMP_RET_ERRNO | (static_cast<unsigned>(r.err) & SECCOMP_RET_DATA);
        // Reloaded in every block, because a flags test overwrites the accumulator with an
        // argument.
        program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, callOffset));
        if (r.flagsArgument < 0) {
            // On a match, the code falls into the refusal; otherwise it skips that one instruction
            // to the next block.
            program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(r.call), 0, 1));
        } else {
            // The call, and then its argument's low half (the flags) not 0.
            program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(r.call), 0, 3));
            program.push_back(statement(BPF_LD | BPF_W | BPF_ABS,
                                        offsetof(seccomp_data, args) + 8 * static_cast<unsigned>(r.flagsArgument)));
            // A zero word jumps over the refusal; any nonzero word falls into it.
            program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0));
        }
        program.push_back(statement(BPF_RET | BPF_K, refuse));
    }
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // filter points into program, which must stay alive until the seccomp call returns.
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // The kernel requires no_new_privs before an unprivileged process may install a filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return errno;
    // Every thread of the process takes the filter, not only this one.
    if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) != 0) return errno;
    return 0;
}

bool parseRefusal(const std::string& text, Refusal& refusal) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    std::string call = text.substr(0, equals);
    refusal.flagsArgument = -1;
    // "renameat2:4=EINVAL" yields call SYS_renameat2, flagsArgument 4 and EINVAL. A non-number
    // after the colon reads as 0, and 0 to 5 covers the six call arguments.
    if (const size_t colon = call.find(':'); colon != std::string::npos) {
        refusal.flagsArgument = std::atoi(call.c_str() + colon + 1);
        if (refusal.flagsArgument < 0 || refusal.flagsArgument > 5) return false;
        call.resize(colon);
    }
    long err = 0;
    // A false return can leave refusal partly written.
    if (!find(kCalls, call, refusal.call) || !find(kErrors, text.substr(equals + 1), err)) return false;
    refusal.err = static_cast<int>(err);
    return true;
}

}  // namespace testsupport
