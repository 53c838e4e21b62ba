#include "platform/ErrorCause.h"

#include <cerrno>

#include "platform/RuntimeError.h"

namespace platform {

namespace {

// One row for each cause: the C library error numbers that give it, and the run-time error
// number that gives it where only that is known (0: none).
struct Cause {
    const char* text;
    int errnos[2];
    int number;
};

constexpr Cause kCauses[] = {
    {"permesso negato", {EACCES, EPERM}, kPermissionDenied},
    {"una cartella del percorso non esiste", {ENOENT, 0}, kPathNotFound},
    {"il file non esiste", {0, 0}, kFileNotFound},
    {"nel percorso c'è un file al posto di una cartella", {ENOTDIR, 0}, 0},
    {"c'è già un file con quel nome", {EEXIST, 0}, kFileAlreadyExists},
    {"al suo posto c'è una cartella", {EISDIR, 0}, 0},
    {"al suo posto c'è una cartella non vuota", {ENOTEMPTY, 0}, 0},
    {"il disco è di sola lettura", {EROFS, 0}, 0},
    {"il disco è pieno", {ENOSPC, EDQUOT}, 0},
    {"il file è troppo grande", {EFBIG, 0}, 0},
    // The run-time number of a failed write stands for all three system causes above.
    {"il disco è pieno, o il file supera la grandezza ammessa", {0, 0}, kDiskFull},
    {"il nome è troppo lungo", {ENAMETOOLONG, 0}, 0},
    {"troppi collegamenti simbolici nel percorso", {ELOOP, 0}, 0},
    {"il file è in uso", {EBUSY, ETXTBSY}, 0},
    {"errore di lettura o scrittura sul disco", {EIO, 0}, kDeviceIoError},
    {"troppi file aperti", {EMFILE, ENFILE}, kTooManyFiles},
    {"la memoria non basta", {ENOMEM, 0}, 0},
};

const char* byErrno(int err) {
    if (err == 0) return nullptr;
    for (const Cause& c : kCauses)
        if (c.errnos[0] == err || c.errnos[1] == err) return c.text;
    return nullptr;
}

const char* byNumber(int number) {
    if (number == 0) return nullptr;
    for (const Cause& c : kCauses)
        if (c.number == number) return c.text;
    return nullptr;
}

}  // namespace

std::string errorCause(int err) {
    const char* text = byErrno(err);
    return text ? text : "errore di sistema " + std::to_string(err);
}

std::string readErrorCause(int err) {
    return err == ENOENT ? byNumber(kFileNotFound) : errorCause(err);
}

std::string startErrorCause(int err) {
    // A new process refused for the process limit (RLIMIT_NPROC, a container's limit on tasks).
    return err == EAGAIN ? "è raggiunto il limite dei processi che si possono avviare" : errorCause(err);
}

bool hasRuntimeErrorCause(int number) {
    return byNumber(number) != nullptr;
}

std::string runtimeErrorCause(int number) {
    const char* text = byNumber(number);
    return text ? text : "errore " + std::to_string(number);
}

}  // namespace platform
