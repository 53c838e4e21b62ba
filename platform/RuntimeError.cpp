/*
 * Builds numbered run-time errors whose description comes from a fixed table, optionally keeping
 * the errno behind them, and maps errno values from file operations onto those numbers. fromSystem
 * makes the error from the number alone and then records the cause; errorNumberFromErrno supplies
 * that number in callers such as startDetached.
 */
#include "platform/RuntimeError.h"

#include <cerrno>

namespace platform {

// Delegates so the table text is looked up once and stored both as the what() text and as
// m_description.
RuntimeError::RuntimeError(int number) : RuntimeError(number, errorDescription(number)) {}

RuntimeError::RuntimeError(int number, std::string description)
    : std::runtime_error(description), m_number(number), m_description(std::move(description)) {}

// The constructors leave the cause at 0; only this path sets it.
RuntimeError RuntimeError::fromSystem(int number, int cause) {
    RuntimeError error(number);
    error.m_cause = cause;
    return error;
}

std::string errorDescription(int number) {
    switch (number) {
        case kInvalidCall: return "Invalid procedure call or argument";
        case kOverflow: return "Overflow";
        case kOutOfMemory: return "Out of memory";
        case kSubscriptOutOfRange: return "Subscript out of range";
        case kDivisionByZero: return "Division by zero";
        case kTypeMismatch: return "Type mismatch";
        case kOutOfStackSpace: return "Out of stack space";
        case kBadFileNameOrNumber: return "Bad file name or number";
        case kFileNotFound: return "File not found";
        case kBadFileMode: return "Bad file mode";
        case kFileAlreadyOpen: return "File already open";
        case kDeviceIoError: return "Device I/O error";
        case kFileAlreadyExists: return "File already exists";
        case kDiskFull: return "Disk full";
        case kInputPastEndOfFile: return "Input past end of file";
        case kBadRecordNumber: return "Bad record number";
        case kTooManyFiles: return "Too many files";
        case kPermissionDenied: return "Permission denied";
        case kPathFileAccessError: return "Path/File access error";
        case kPathNotFound: return "Path not found";
        case kInvalidFileFormat: return "Invalid file format";
        // Any number outside the table, 0 and negatives included, gets this generic text.
        default: return "Application-defined or object-defined error";
    }
}

int errorNumberFromErrno(int err, bool creating) {
    switch (err) {
        // Opening a missing file to read gives 53; with creating true, what is missing must be a
        // folder, giving 76.
        case ENOENT: return creating ? kPathNotFound : kFileNotFound;
        case ENOTDIR: return kPathNotFound;
        case EACCES:
        case EPERM:
        case ETXTBSY: return kPermissionDenied;
        case EROFS:
        case EISDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case ENXIO:  // a socket, or a named pipe that nobody reads, opened for writing
        case EINVAL: return kPathFileAccessError;
        case EEXIST: return kFileAlreadyExists;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return kDiskFull;
        case EMFILE:
        case ENFILE: return kTooManyFiles;
        case EBADF: return kBadFileNameOrNumber;
        case ENOMEM: return kOutOfMemory;
        // Any errno not listed, EIO among them, is reported as Device I/O error (57).
        default: return kDeviceIoError;
    }
}

}  // namespace platform
