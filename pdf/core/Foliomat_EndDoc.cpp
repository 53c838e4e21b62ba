// Foliomat: document assembly. EndDoc writes everything the document collected, the
// cross-reference table and the trailer, and closes the file.
#include "pdf/core/Foliomat.h"

#include "pdf/core/ColorProfile.h"
#include "pdf/core/ObjectRef.h"
#include "pdf/core/TextTools.h"
#include "pdf/core/XmpMetadata.h"

namespace foliomat {

// Bits 8 and 16 are the UseOC and UseAttachments page modes that catalogViewerLines writes. They
// are cleared only if archival mode is already on when this is called, so SetPDFa must come first.
// Example: 8|256 becomes 256 in archival mode.
void Foliomat::SetViewerPreferences(int32_t Mode) {
    // PDF/A has no optional content or attachments page mode.
    if (m_settings.archivalMode) Mode &= ~(8 | 16 | 1024 | 2048);
    m_settings.viewerPreferences = Mode;
}

// Archival mode also changes the metadata packet and the stream encoding, and it makes EndDoc add
// the output intent and its profile.
void Foliomat::SetPDFa(bool Value) {
    m_settings.archivalMode = Value;
    if (Value) RequireVersion(1);
}

// Title, subject and keywords are always replaced, even by empty text. An empty author, creator or
// producer keeps the value already set.
void Foliomat::SetDocProperty(const std::string& DocTitle, const std::string& DocSubject, const std::string& DocAuthor,
                              const std::string& DocCreator, const std::string& DocProducer,
                              const std::string& DocKeywords) {
    m_info.title = DocTitle;
    m_outline.setRootCaption(DocTitle);
    m_info.subject = DocSubject;
    m_info.keywords = DocKeywords;
    if (!DocAuthor.empty()) m_info.author = DocAuthor;
    if (!DocCreator.empty()) m_info.creator = DocCreator;
    if (!DocProducer.empty()) m_info.producer = DocProducer;
}

// The numbers 2 and 3 are fixed because each page dictionary names /Resources 2 0 R. Example:
// fonts but no images give /ProcSet [/PDF /Text].
void Foliomat::writeResourceObjects() {
    // Object 3: the resources without patterns (tiling patterns use it); object 2 adds the
    // pattern colour spaces and patterns for the pages.
    std::string common = "<< ";
    if (!m_resources.fontResources.empty()) common += "/Font <<\r" + m_resources.fontResources + ">>\r";
    common += "/ProcSet [/PDF /Text";
    if (m_images.count() > 0) common += " /ImageB /ImageC /ImageI";
    common += "]\r";
    if (!m_layers.empty()) common += "/Properties <<" + m_layers.properties + ">>\r";
    if (!m_resources.xobjectResources.empty()) common += "/XObject <<\r" + m_resources.xobjectResources + ">>\r";
    if (!m_resources.extGStateResources.empty())
        common += "/ExtGState << " + m_resources.extGStateResources + " >>\r";

    WriteObjStart(3);
    WriteLine(common + ">>");
    WriteObjEnd();

    WriteObjStart(2);
    std::string pages = common;
    if (!m_resources.patternResources.empty()) {
        pages +=
            "/ColorSpace << /CS-RGB [ /Pattern /DeviceRGB ] /CS-CMYK [ /Pattern /DeviceCMYK ] /CS-GRAY [ /Pattern "
            "/DeviceGray ] >> \r";
        pages += "/Pattern <<\r" + m_resources.patternResources + ">>\r";
    }
    WriteLine(pages + ">>");
    WriteObjEnd();
}

// This may raise the required version as a side effect, so it must run before the header is
// rewritten at the end of EndDoc.
std::string Foliomat::catalogViewerLines() {
    const int32_t prefs = m_settings.viewerPreferences;
    std::string lines;
    // The layout is matched as one exact value of the bits from 8192 up. Any other combination
    // writes no /PageLayout.
    switch (prefs & -8192) {
        case 16384: lines += "/PageLayout /OneColumn\n"; break;
        case 65536: lines += "/PageLayout /TwoColumnRight\n"; break;
        case -32768: lines += "/PageLayout /TwoColumnLeft\n"; break;
        default: break;
    }
    // The low five bits select one page mode by exact value. Outlines are named only with at least
    // two outline items, so prefs 2 with only the title item writes no /PageMode.
    switch (prefs & 31) {
        case 1: lines += "/PageMode /FullScreen\n"; break;
        case 4: lines += "/PageMode /UseThumbs\n"; break;
        case 8:
            lines += "/PageMode /UseOC\n";
            RequireVersion(2);
            break;
        case 16:
            lines += "/PageMode /UseAttachments\n";
            RequireVersion(3);
            break;
        case 2:
            if (m_outline.count() >= 2) lines += "/PageMode /UseOutlines\n";
            break;
        default: break;
    }
    std::string entries;
    if (prefs & 32) entries += "/HideMenubar true ";
    if (prefs & 64) entries += "/HideToolbar true ";
    if (prefs & 128) entries += "/HideWindowUI true ";
    if (prefs & 256) {
        entries += "/DisplayDocTitle true ";
        RequireVersion(1);
    }
    if (prefs & 512) entries += "/CenterWindow true ";
    if (prefs & 4096) entries += "/FitWindow true ";
    // The /ViewerPreferences dictionary is written even when no flag is set.
    return lines + "/ViewerPreferences << " + entries + " >>";
}

// Order matters here. Page content, scripts, layers and metadata are written first, so their
// object numbers exist when the pages, catalog and trailer refer to them. The cross-reference
// table comes last, built from the writer's recorded offsets.
void Foliomat::EndDoc() {
    // A document without pages still gets one empty page, and any open page is then finished so
    // that it has its record.
    if (m_pages.pageCount == 0) BeginPage();
    endOpenPage();
    finishFormObjects();

    const int32_t outline = WriteOutlines();
    const int32_t dests = writeNamedDestinations();

    int32_t encryption = 0;
    if (m_security.isOn()) {
        // WriteObjStart(0) takes the next free object number and returns it. Numbers kept this way
        // are referenced later in the catalog and trailer.
        encryption = WriteObjStart(0);
        WriteLine(m_security.encryptionDictionary());
        WriteObjEnd();
    }

    const ScriptObjects scripts = writeDocumentScripts();
    writeLayers();
    writeRadioGroups();

    // Metadata: never filtered, so that it stays readable.
    const std::string packet = BuildXmpMetadata(m_info, m_settings.archivalMode);
    const int32_t metadata = WriteObjStart(0);
    WriteLine("<< /Type /Metadata /Subtype /XML");
    // The filter text "none" makes WriteStream write no /Filter entry.
    WriteStream(packet, 0, "none", 0, 0);
    WriteObjEnd();

    writeResourceObjects();

    std::string kids;
    for (int32_t k = 1; k <= m_pages.pageCount; ++k) {
        // pageOrder maps each position to its record, so Kids follow the order left by insertions
        // and SwapPages rather than creation order.
        const PageRecord& r = m_pages.pages[static_cast<size_t>(m_pages.pageOrder[static_cast<size_t>(k)])];
        // The page dictionary takes the number reserved just before its content stream, which is
        // pageObject + 1.
        WriteObjStart(r.pageObject);
        if (r.extraContents.empty()) WriteLine("<< /Type /Page /Contents " + ref(r.pageObject + 1) + " ");
        else WriteLine("<< /Type /Page /Contents [" + ref(r.pageObject + 1) + " " + r.extraContents + "] ");
        if (!r.annotations.empty()) WriteLine("/Annots [ " + r.annotations + " ] ");
        WriteLine(r.pageDictionary);
        WriteObjEnd();
        kids += ref(r.pageObject) + " ";
    }

    // Object 1 is the page tree that every page dictionary names as /Parent and the catalog names
    // as /Pages.
    WriteObjStart(1);
    WriteLine("<<\r/Type /Pages /Count " + std::to_string(m_pages.pageCount) + "\r/Kids [" + kids + "] \r>>");
    WriteObjEnd();

    int32_t outputIntent = 0;
    if (m_settings.archivalMode) {
        outputIntent = WriteObjStart(0);
        WriteLine(
            "<<\r/Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (Custom) /Info (AdobeRGB1998) "
            "/DestOutputProfile " +
            ref(outputIntent + 1) + "\r>>");
        WriteObjEnd();
        // The intent above already refers to the next number, so the profile must be written under
        // exactly outputIntent + 1.
        WriteObjStart(outputIntent + 1);
        WriteLine("<</N 3 ");
        WriteStream(AdobeRgbProfile(), 0, "", 0, 0);
        WriteObjEnd();
    }

    const int32_t catalog = WriteObjStart(0);
    WriteLine("<< /Type /Catalog\r/Pages 1 0 R");
    if (m_settings.archivalMode) WriteLine("/OutputIntents [" + ref(outputIntent) + "]");
    if (outline != 0) WriteLine("/Outlines " + ref(outline));
    if (dests != 0) WriteLine("/Dests " + ref(dests));
    // Entries go in the order SetLabel recorded them, and a firstValue of -1 leaves out /St.
    if (!m_pageLabels.empty()) {
        std::string nums;
        for (const PageLabelEntry& label : m_pageLabels) {
            nums += std::to_string(label.pageIndex) + " << " + label.style;
            if (!label.prefix.empty()) nums += " /P " + FormatTextString(label.prefix);
            if (label.firstValue != -1) nums += " /St " + std::to_string(label.firstValue);
            nums += " >> ";
        }
        WriteLine("/PageLabels << /Nums [ " + nums + " ] >>");
    }
    WriteLine("/Metadata " + ref(metadata));
    writeCatalogInteractiveEntries(scripts);
    WriteLine(catalogViewerLines());
    WriteLine(">>");
    WriteObjEnd();

    const int32_t infoObject = WriteObjStart(0);
    WriteLine("<<\r/Title " + FormatTextString(m_info.title) + "\r/Author " + FormatTextString(m_info.author) +
              "\r/Creator " + FormatTextString(m_info.creator) + "\r/Producer " + FormatTextString(m_info.producer) +
              "\r/CreationDate " + FormatLiteralString(m_info.creationDate) + "\r/Subject " +
              FormatTextString(m_info.subject) + "\r/Keywords " + FormatTextString(m_info.keywords) + "\r>>");
    WriteObjEnd();

    // This offset is taken before the table is written, and it is the offset that startxref points
    // to.
    const int64_t xref = m_writer.offset();
    // Object 0 is the head of the free list, so the table has one more entry than the highest
    // object number.
    const int32_t size = m_writer.lastObject() + 1;
    std::string table = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\r";
    WriteLine(table);
    for (int32_t n = 1; n < size; ++n) WriteLine(m_writer.xrefEntry(n));

    const std::string id = EncodeAsciiHex(m_info.fileIdSeed);
    WriteLine("trailer\n<< /Size " + std::to_string(size) + " /Info " + ref(infoObject) + " /Root " + ref(catalog));
    // Both halves of the file identifier are the same hex text.
    WriteLine("/ID [<" + id + "><" + id + ">] ");
    if (encryption != 0) WriteLine("/Encrypt " + ref(encryption) + " ");
    WriteLine(">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF");

    // The header is rewritten at the start of the file once every version requirement is known.
    // For example, level 2 gives %PDF-1.5.
    if (m_settings.versionLevel != 0)
        m_writer.overwriteStart("%PDF-1." + std::to_string(3 + m_settings.versionLevel) + "\n");

    // The length is read before the writer closes.
    m_finalSize = static_cast<int32_t>(m_writer.fileLength());
    m_writer.close();
}

}  // namespace foliomat
