#pragma once
// The run-time error that the programs trap and report: a numbered error with the
// platform's description, as the package's programs show it in their messages.
#include <stdexcept>
#include <string>

namespace platform {

/// Run-time error numbers used across the system.
enum ErrorNumber : int {
    kInvalidCall = 5,
    kOverflow = 6,
    kOutOfMemory = 7,
    kSubscriptOutOfRange = 9,
    kDivisionByZero = 11,
    kTypeMismatch = 13,
    kBadFileNameOrNumber = 52,
    kOutOfStackSpace = 28,
    kFileNotFound = 53,
    kBadFileMode = 54,
    kFileAlreadyOpen = 55,
    kDeviceIoError = 57,
    kFileAlreadyExists = 58,
    kDiskFull = 61,
    kInputPastEndOfFile = 62,
    kBadRecordNumber = 63,
    kTooManyFiles = 67,
    kPermissionDenied = 70,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
    kInvalidFileFormat = 321,
};

/// A numbered run-time error with its description (and a source, once recorded).
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, std::string description);
    /// Error `number` that a failed system call led to; `cause` is its errno.
    static RuntimeError fromSystem(int number, int cause);

    int number() const noexcept { return m_number; }
    const std::string& description() const noexcept { return m_description; }
    /// The errno of the system call behind the error, for a message that names the cause; 0 when none.
    int cause() const noexcept { return m_cause; }

private:
    int m_number;
    std::string m_description;
    int m_cause = 0;
};

/// The platform's description of a run-time error number.
std::string errorDescription(int number);

/// Maps a C library errno from a file operation to the run-time error number.
/// `creating` tells whether the operation may create the file: a missing file is then a missing folder.
int errorNumberFromErrno(int err, bool creating);

}  // namespace platform
