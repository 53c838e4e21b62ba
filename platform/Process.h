#pragma once
// What every program sets up for its own process before it does anything else.

namespace platform {

/// Ignores SIGXFSZ, so that a write beyond a file-size limit (ulimit -f, prlimit --fsize) fails
/// with an error that the program reports, rather than the signal ending the program with the
/// file half written. Each program's main calls it first.
void ignoreFileSizeSignal();

}  // namespace platform
