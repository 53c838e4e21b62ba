#pragma once
// Document-wide state groups of the writer.
#include <cstdint>
#include <string>

namespace foliomat {

/// Texts of the information dictionary and the XMP packet.
struct DocumentInfo {
    std::string title;
    std::string subject;
    std::string keywords;
    std::string author;
    std::string creator;
    std::string producer;
    std::string creationDate;  ///< "D:" + yyyymmddhhmmss + zone, e.g. "+01'00'"
    std::string fileIdSeed;    ///< the trailer's file identifier is made from it
};

struct DocumentSettings {
    std::string resourcePrefix;      ///< "A" + 1..6 hexadecimal digits + "+", new at every Abort
    bool archivalMode = false;       ///< PDF/A output
    int32_t versionLevel = 0;        ///< PDF version 1.(3 + level)
    int32_t precision = 3;           ///< decimals of every number written, 0..6
    int32_t viewerPreferences = 8192;
    uint8_t memoryUsage = 1;         ///< 1..10
};

/// The last error recorded by a member that handles its own errors.
struct ErrorState {
    int32_t number = 0;
    std::string source;
    std::string description;
};

}  // namespace foliomat
