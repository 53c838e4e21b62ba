#pragma once
// The system's cause of a failed file operation, in a few Italian words, for the messages
// that tell a user what to fix.
#include <string>

namespace platform {

/// The cause of a C library error number ("permesso negato", "una cartella del percorso non
/// esiste"); one without words of its own gives its number and the C library's text.
std::string errorCause(int err);

}  // namespace platform
