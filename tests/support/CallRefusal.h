#pragma once
// System calls refused for real, as a file system, an older kernel or a sandbox refuses them
// (a rename flag, hard links, close_range, a new process): a seccomp filter in a process of
// the test's own, so that a fallback is tested with the call itself refused, not a fake.
#include <string>
#include <vector>

namespace testsupport {

/// A system call that fails with `err` without being made.
struct Refusal {
    long call;               ///< its number (SYS_linkat, ...)
    int err;                 ///< the error number it fails with
    int flagsArgument = -1;  ///< when >= 0, refused only when that argument is not 0 (a call with flags)
};

/// Installs in this process (every thread of it), for good and for every program it runs, a
/// filter under which each call that `refusals` names is refused. Returns 0 or the error number of the
/// installation.
int refuseCalls(const std::vector<Refusal>& refusals);

/// Reads a refusal as the tool `refuse_calls` takes it: "linkat=EPERM", "renameat2:4=EINVAL"
/// (refused when argument 4, its flags, is not 0). False when `text` names a call or an
/// error number that it does not know.
bool parseRefusal(const std::string& text, Refusal& refusal);

}  // namespace testsupport
