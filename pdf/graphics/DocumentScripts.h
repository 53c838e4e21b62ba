#pragma once
// What the document carries besides its pages: scripts run at document events, and
// attached files.
#include <cstdint>
#include <string>
#include <vector>

namespace foliomat {

/// JavaScript of the document events, kept as given and never run by the writer.
struct DocumentScripts {
    std::string openScript;
    std::string willCloseScript;
    std::string willSaveScript;
    std::string didSaveScript;
    std::string willPrintScript;
    std::string didPrintScript;
    std::string globalScript;  ///< the document-level script
};

/// Object numbers of the written scripts (0 for none) and of the names dictionary.
struct ScriptObjects {
    int32_t open = 0;
    int32_t willClose = 0;
    int32_t willSave = 0;
    int32_t didSave = 0;
    int32_t willPrint = 0;
    int32_t didPrint = 0;
    int32_t names = 0;  ///< the /Names dictionary, when the document has a global script
};

/// An attached file: its name as plain text and the object of its /Filespec dictionary.
struct AttachmentEntry {
    std::string name;
    int32_t object = 0;
};

}  // namespace foliomat
