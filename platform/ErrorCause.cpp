#include "platform/ErrorCause.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string errorCause(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return "permesso negato";
        case ENOENT: return "una cartella del percorso non esiste";
        case ENOTDIR: return "nel percorso c'è un file al posto di una cartella";
        case EEXIST: return "c'è già un file con quel nome";
        case EISDIR: return "al suo posto c'è una cartella";
        case ENOTEMPTY: return "al suo posto c'è una cartella non vuota";
        case EROFS: return "il disco è di sola lettura";
        case ENOSPC:
        case EDQUOT: return "il disco è pieno";
        case EFBIG: return "il file è troppo grande";
        case ENAMETOOLONG: return "il nome è troppo lungo";
        case ELOOP: return "troppi collegamenti simbolici nel percorso";
        case EBUSY:
        case ETXTBSY: return "il file è in uso";
        case EIO: return "errore di lettura o scrittura sul disco";
        case EMFILE:
        case ENFILE: return "troppi file aperti";
        default: return "errore di sistema " + std::to_string(err) + " (" + std::strerror(err) + ")";
    }
}

}  // namespace platform
