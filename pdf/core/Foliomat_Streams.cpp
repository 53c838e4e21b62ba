// Foliomat: stream objects and the filters of the three stream classes.
#include "pdf/core/Foliomat.h"

namespace foliomat {

void Foliomat::SetCompression(int32_t ForText, int32_t ForImage, int32_t ForEmbeddedFile) {
    // Bits 0 to 7 select the filters and bits 8 to 11 the level, from 0 to 15. For example,
    // ForText 1537 gives filters 1 and level 6.
    auto levelOf = [](int32_t v) { return static_cast<uint8_t>((v & 3840) / 256); };
    m_compression.contentFilters = ForText & 255;
    m_compression.contentLevel = levelOf(ForText);
    m_compression.imageFilters = ForImage & 255;
    m_compression.imageLevel = levelOf(ForImage);
    m_compression.fileFilters = ForEmbeddedFile & 255;
    m_compression.fileLevel = levelOf(ForEmbeddedFile);
}

// The caller has already opened the dictionary. This adds /Filter, /Length1 and /Length, closes
// the dictionary and writes the stream body, leaving WriteObjEnd to the caller.
void Foliomat::WriteStream(std::string_view data, int32_t objectNumber, std::string_view filterText, int32_t length1,
                           int streamClass) {
    std::string_view bytes =
        m_streamEncoder.encode(data, filterText, streamClass, m_compression, m_settings.archivalMode);
    std::string encrypted;
    // Empty data is not encrypted. /Length is taken after encryption, so it counts the bytes
    // actually written.
    if (m_security.isOn() && !bytes.empty()) {
        encrypted = m_security.encryptForObject(bytes, objectNumber, m_writer.currentObject());
        bytes = encrypted;
    }
    const std::string& filters = m_streamEncoder.filters();
    if (!filters.empty() && filters != "none") {
        // Several filters, separated by spaces, go into an array.
        if (filters.find(' ') != std::string::npos)
            WriteLine("/Filter [" + filters + "]");
        else
            WriteLine("/Filter " + filters);
    }
    if (length1 > 0) WriteLine("/Length1 " + std::to_string(length1));
    WriteLine("/Length " + std::to_string(bytes.size()) + " >>\rstream");
    if (!bytes.empty()) WriteLine(bytes);
    WriteLine("endstream");
}

// Returns the new object number for references such as the page open and close actions.
int32_t Foliomat::WriteStreamObject(const std::string& text) {
    const int32_t number = WriteObjStart(0);
    WriteLine("<<");
    WriteStream(text, 0, "", 0, 0);
    WriteObjEnd();
    return number;
}

}  // namespace foliomat
