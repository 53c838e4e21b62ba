/*
 * Checks the Italian texts that explain a failure. errorCause maps system error numbers, and a
 * number with no text of its own becomes a phrase with the number in it. readErrorCause and
 * startErrorCause each give their own text for one number and agree with errorCause on the others
 * tested. runtimeErrorCause maps run-time error numbers onto the same wording.
 */
#include "platform/ErrorCause.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/RuntimeError.h"

using namespace platform;

TEST(ErrorCause, EachSystemErrorHasItsItalianCause) {
    struct Case {
        int err;
        const char* cause;
    };
    // Some numbers share one text, so several cases expect the same words.
    const Case cases[] = {
        {EACCES, "permesso negato"},
        {EPERM, "permesso negato"},
        {ENOENT, "una cartella del percorso non esiste"},
        {ENOTDIR, "nel percorso c'è un file al posto di una cartella"},
        {EEXIST, "c'è già un file con quel nome"},
        {EISDIR, "al suo posto c'è una cartella"},
        {EROFS, "il disco è di sola lettura"},
        {ENOSPC, "il disco è pieno"},
        {EDQUOT, "il disco è pieno"},
        {EFBIG, "il file è troppo grande"},
        {ENAMETOOLONG, "il nome è troppo lungo"},
        {ELOOP, "troppi collegamenti simbolici nel percorso"},
        {EBUSY, "il file è in uso"},
        {ETXTBSY, "il file è in uso"},
        {EIO, "errore di lettura o scrittura sul disco"},
        {EMFILE, "troppi file aperti"},
        {ENFILE, "troppi file aperti"},
        {ENOMEM, "la memoria non basta"},
        // A number without words of its own stays Italian: never the C library's English text.
        {EHOSTDOWN, "errore di sistema 112"},
        {0, "errore di sistema 0"},
    };
    // The expected text for EHOSTDOWN spells out 112, so the test holds only where the system
    // gives it that number.
    static_assert(EHOSTDOWN == 112);
    for (const Case& c : cases) EXPECT_EQ(errorCause(c.err), c.cause) << c.err;
}

TEST(ErrorCause, ReadingAMissingNameSaysTheFileIsNotThere) {
    // For a read, a missing name means the file itself is missing, not a folder of its path as in
    // errorCause's text.
    EXPECT_EQ(readErrorCause(ENOENT), "il file non esiste");
    EXPECT_EQ(readErrorCause(EACCES), "permesso negato");
    EXPECT_EQ(readErrorCause(EIO), "errore di lettura o scrittura sul disco");
}

TEST(ErrorCause, AProgramThatCannotBeStartedForTheProcessLimitSaysSo) {
    // EAGAIN while starting a program is read as the process limit; other numbers keep their usual
    // text.
    EXPECT_EQ(startErrorCause(EAGAIN), "è raggiunto il limite dei processi che si possono avviare");
    EXPECT_EQ(startErrorCause(ENOMEM), "la memoria non basta");
    EXPECT_EQ(startErrorCause(EACCES), "permesso negato");
}

TEST(ErrorCause, RunTimeNumbersShareTheTable) {
    struct Case {
        int number;
        const char* cause;
    };
    const Case cases[] = {
        {kPermissionDenied, "permesso negato"},
        {kPathNotFound, "una cartella del percorso non esiste"},
        {kFileNotFound, "il file non esiste"},
        {kFileAlreadyExists, "c'è già un file con quel nome"},
        {kDiskFull, "il disco è pieno, o il file supera la grandezza ammessa"},
        {kDeviceIoError, "errore di lettura o scrittura sul disco"},
        {kTooManyFiles, "troppi file aperti"},
        {kOverflow, "errore 6"},
        {0, "errore 0"},
    };
    // Run-time numbers with a text of their own share the system wording; the others become
    // "errore" and the number, unlike the "errore di sistema" form that errorCause uses.
    for (const Case& c : cases) EXPECT_EQ(runtimeErrorCause(c.number), c.cause) << c.number;
}
