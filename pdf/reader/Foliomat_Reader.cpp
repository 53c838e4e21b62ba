// Foliomat: properties of existing PDF files.
#include "pdf/core/Foliomat.h"

namespace foliomat {

int16_t Foliomat::GetInfo(const std::string& Filename, std::string& PDFTitle, std::string& PDFSubject,
                          std::string& PDFAuthor, bool& PDFEncrypted, bool& PDFa) {
    // Returns whatever the reader's getInfo returns; the reader also fills every out-parameter.
    return m_reader.getInfo(Filename, PDFTitle, PDFSubject, PDFAuthor, PDFEncrypted, PDFa);
}

bool Foliomat::GetInfoPage(const std::string& Filename, int32_t PageNumber, float& Width, float& Height,
                           int16_t& Rotate) {
    // The document's current scale goes along with the request, so the result depends on the scale
    // set when this is called.
    return m_reader.getInfoPage(Filename, PageNumber, Width, Height, Rotate, m_geometry.scale);
}

}  // namespace foliomat
