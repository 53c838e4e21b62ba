/*
 * Builds the XMP metadata packet of a document from its information fields. Each user value is
 * turned into UTF-8 and escaped for XML, and the creation date is rewritten in XMP form. In
 * archival mode a PDF/A identification block is added. The lines are joined with carriage returns,
 * with none after the last.
 */
#include "pdf/core/XmpMetadata.h"

#include <vector>

#include "platform/CodePage.h"
#include "platform/Text.h"

namespace foliomat {

namespace {
std::string xmlValue(const std::string& text) {
    // Escaping runs on the UTF-8 bytes. The bytes of multi-byte characters are 0x80 or above, so
    // they pass through unchanged.
    std::string utf8 = platform::toUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\'': out += "&apos;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters other than tab, CR and LF are not allowed in XML.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') out += ' ';
                else out += c;
        }
    }
    return out;
}
}  // namespace

std::string XmpDate(const std::string& creationDate) {
    using platform::mid;
    std::string zone = mid(creationDate, 17);  // "+01'00'"
    // A zone "+HH'mm'" becomes "+HH:mm": the sign and hours are taken, the apostrophe is skipped,
    // then the minutes are taken. A zone shorter than six bytes, such as "Z" or none, gives
    // "+00:00".
    std::string offset = zone.size() >= 6 ? mid(zone, 1, 3) + ":" + mid(zone, 5, 2) : "+00:00";
    // A date of the form D:YYYYMMDDHHmmSS becomes YYYY-MM-DDTHH:mm:SS, followed by the offset.
    return mid(creationDate, 3, 4) + "-" + mid(creationDate, 7, 2) + "-" + mid(creationDate, 9, 2) + "T" +
           mid(creationDate, 11, 2) + ":" + mid(creationDate, 13, 2) + ":" + mid(creationDate, 15, 2) + offset;
}

std::string BuildXmpMetadata(const DocumentInfo& info, bool archivalMode) {
    // The one converted date serves as both the metadata date and the creation date.
    const std::string d = XmpDate(info.creationDate);
    std::vector<std::string> lines = {
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>",
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:iX='http://ns.adobe.com/iX/1.0/'>",
        "  <rdf:Description about='' xmlns='http://purl.org/dc/elements/1.1/' "
        "xmlns:dc='http://purl.org/dc/elements/1.1/'>",
        "     <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + xmlValue(info.title) +
            "</rdf:li></rdf:Alt></dc:title>",
        "     <dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + xmlValue(info.subject) +
            "</rdf:li></rdf:Alt></dc:description>",
        "     <dc:creator><rdf:Seq><rdf:li>" + xmlValue(info.author) + "</rdf:li></rdf:Seq></dc:creator>",
        "  </rdf:Description>",
        "  <rdf:Description about='' xmlns='http://ns.adobe.com/pdf/1.3/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>",
        "     <pdf:Producer>" + xmlValue(info.producer) + "</pdf:Producer>",
        "     <pdf:Keywords>" + xmlValue(info.keywords) + "</pdf:Keywords>",
        "  </rdf:Description>",
        "  <rdf:Description about='' xmlns='http://ns.adobe.com/xap/1.0/' xmlns:xap='http://ns.adobe.com/xap/1.0/'>",
        "    <xap:MetadataDate>" + d + "</xap:MetadataDate>",
        "    <xap:CreateDate>" + d + "</xap:CreateDate>",
        "    <xap:CreatorTool>" + xmlValue(info.creator) + "</xap:CreatorTool>",
        "  </rdf:Description>",
    };
    if (archivalMode) {
        // Declares part 1, conformance B. This is added only in archival mode, the same mode in
        // which StreamEncoder skips LZW.
        lines.push_back("  <rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'>");
        lines.push_back("    <pdfaid:part>1</pdfaid:part>");
        lines.push_back("    <pdfaid:conformance>B</pdfaid:conformance>");
        lines.push_back("  </rdf:Description>");
    }
    lines.push_back("</rdf:RDF>");
    lines.push_back("<?xpacket end='r'?>");
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\r';
        out += lines[i];
    }
    return out;
}

}  // namespace foliomat
