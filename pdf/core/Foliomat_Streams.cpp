// Foliomat: stream objects and the filters of the three stream classes.
#include "pdf/core/Foliomat.h"

namespace foliomat {

void Foliomat::SetCompression(int32_t ForText, int32_t ForImage, int32_t ForEmbeddedFile) {
    auto levelOf = [](int32_t v) { return static_cast<uint8_t>((v & 3840) / 256); };
    m_compression.contentFilters = ForText & 255;
    m_compression.contentLevel = levelOf(ForText);
    m_compression.imageFilters = ForImage & 255;
    m_compression.imageLevel = levelOf(ForImage);
    m_compression.fileFilters = ForEmbeddedFile & 255;
    m_compression.fileLevel = levelOf(ForEmbeddedFile);
}

void Foliomat::WriteStream(std::string data, int32_t objectNumber, std::string_view filterText, int32_t length1,
                           int streamClass) {
    EncodedStream encoded =
        EncodeStreamData(std::move(data), filterText, streamClass, m_compression, m_settings.archivalMode);
    if (m_security.isOn() && !encoded.data.empty())
        encoded.data = m_security.encryptForObject(encoded.data, objectNumber, m_writer.currentObject());
    if (!encoded.filters.empty() && encoded.filters != "none") {
        if (encoded.filters.find(' ') != std::string::npos) WriteLine("/Filter [" + encoded.filters + "]");
        else WriteLine("/Filter " + encoded.filters);
    }
    if (length1 > 0) WriteLine("/Length1 " + std::to_string(length1));
    WriteLine("/Length " + std::to_string(encoded.data.size()) + " >>\rstream");
    if (!encoded.data.empty()) WriteLine(encoded.data);
    WriteLine("endstream");
}

int32_t Foliomat::WriteStreamObject(const std::string& text) {
    const int32_t number = WriteObjStart(0);
    WriteLine("<<");
    WriteStream(text, 0, "", 0, 0);
    WriteObjEnd();
    return number;
}

}  // namespace foliomat
