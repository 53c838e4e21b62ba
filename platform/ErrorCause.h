#pragma once
// The system's cause of a failed file operation, in a few Italian words, for the messages
// that tell a user what to fix. One table holds every cause, found by the C library's error
// number or, where only that is left, by the run-time error number.
#include <string>

namespace platform {

/// The cause of a C library error number met creating, writing or renaming a file
/// ("permesso negato", "una cartella del percorso non esiste"); a number without words of
/// its own is "errore di sistema" and the number.
std::string errorCause(int err);

/// The same for an error met opening an existing file to read it: a missing name is "il
/// file non esiste" (the file, or a folder on its way, is not there).
std::string readErrorCause(int err);

/// The cause of an error met starting another program (a viewer, an editor): a process that
/// cannot be made for the limit of processes (EAGAIN) has words of its own; the rest are as
/// errorCause gives them ("la memoria non basta", "permesso negato" ...).
std::string startErrorCause(int err);

/// The cause of a run-time error number, for failures whose system error number was not
/// kept (the writer passes on only the run-time number); a number without words of its own
/// is "errore" and the number.
std::string runtimeErrorCause(int number);
/// Whether run-time error `number` has words of its own in runtimeErrorCause.
bool hasRuntimeErrorCause(int number);

}  // namespace platform
