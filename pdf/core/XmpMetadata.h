#pragma once
// The XMP metadata packet of a document.
#include <string>

#include "pdf/core/DocumentState.h"

namespace foliomat {

/// The packet text, lines joined with CR. Values are converted from the code page to UTF-8
/// and escaped for XML, so the packet is well-formed UTF-8 XML whatever the texts hold.
/// In PDF/A mode the PDF/A identification follows.
std::string BuildXmpMetadata(const DocumentInfo& info, bool archivalMode);

/// The XMP date of a "D:yyyymmddhhmmss+hh'mm'" creation date: yyyy-mm-ddThh:mm:ss+hh:mm.
std::string XmpDate(const std::string& creationDate);

}  // namespace foliomat
