// Foliomat: notes, stamps and attachment icons written at once as annotations; document
// scripts and attached files kept for EndPage and EndDoc.
#include <algorithm>
#include <system_error>

#include "pdf/core/Foliomat.h"
#include "pdf/core/ObjectRef.h"
#include "pdf/graphics/AppearanceText.h"
#include "pdf/graphics/AttachedFile.h"
#include "pdf/graphics/PageSpace.h"
#include "platform/CodePage.h"

namespace foliomat {

namespace {

const char* const kNoteIcons[] = {" /Name /Note", " /Name /Comment",   " /Name /Help",        " /Name /Insert",
                                  " /Name /Key",  " /Name /Paragraph", " /Name /NewParagraph"};
const char* const kStamps[] = {" /Name /Approved",     " /Name /AsIs",
                               " /Name /Confidential", " /Name /Departmental",
                               " /Name /Draft",        " /Name /Experimental",
                               " /Name /Expired",      " /Name /Final",
                               " /Name /ForComment",   " /Name /ForPublicRelease",
                               " /Name /NotApproved",  " /Name /NotForPublicRelease",
                               " /Name /Sold",         " /Name /TopSecret"};
const char* const kAttachmentIcons[] = {" /Name /PushPin", " /Name /Graph", " /Name /Paperclip", " /Name /Tag"};

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

void Foliomat::DrawNote(const std::string& Text, float X, float Y, float Width, float Height, int32_t TextAlign,
                        int32_t Border, float DashOn, float DashOff, int32_t Flag) {
    const float x1 = PageSpaceX(X, m_geometry);
    const float y1 = PageSpaceY(Y, m_geometry);
    const float x2 = x1 + PageSpaceLength(Width, m_geometry);
    const float y2 = y1 - PageSpaceLength(Height, m_geometry);
    std::string dictionary = "<< /Type /Annot /Subtype /FreeText\r/Rect [" + FormatNumber(x1) + " " + FormatNumber(y1) +
                             " " + FormatNumber(x2) + " " + FormatNumber(y2) + "]\r /F " + std::to_string(Flag);
    if (TextAlign == 2)
        dictionary += "\r/Q 2";
    else if (TextAlign == 4)
        dictionary += "\r/Q 1";

    const ColorState& colors = m_colorState;
    std::string appearance =
        "/" + m_settings.resourcePrefix + appearanceFontResource() + " " + FormatNumber(m_font.fontSize) + " Tf";
    if (IsDeviceColor(colors.lineColor) && !colors.lineNone) appearance += " " + AppearanceColor(colors.lineColor);
    if (IsDeviceColor(colors.fillColor) && !colors.fillNone) dictionary += "\r/C [" + colors.fillColor.substr(1) + "]";
    dictionary += "\r/BS << /Type /Border /W " + FormatNumber(colors.lineWidth);
    switch (Border) {
        case 0:
            dictionary += "/S /S";
            break;
        case 1:
            dictionary += "/S /D /D [" + FormatNumber(DashOn) + " " + FormatNumber(DashOff) + "]";
            break;
        case 2:
            dictionary += "/S /B";
            break;
        case 3:
            dictionary += "/S /I";
            break;
        case 4:
            dictionary += "/S /U";
            break;
        default:
            break;
    }
    dictionary += ">>\r";
    // The note's text is drawn with the font of its appearance, and read in its code page.
    WriteAnnotation(dictionary, Text, m_info.author, appearance, "", false, appearanceCodePage());
}

void Foliomat::DrawPlaceHolder(const std::string& Content, int32_t PlaceHolder, float X, float Y, float Width,
                               float Height, int32_t Flag) {
    const float x = PageSpaceX(X, m_geometry);
    const float y = PageSpaceY(Y, m_geometry);
    std::string dictionary = "<< /Type /Annot\r/F " + std::to_string(Flag);
    const ColorState& colors = m_colorState;
    if (IsDeviceColor(colors.fillColor) && !colors.fillNone) dictionary += "\r/C [" + colors.fillColor.substr(1) + "]";
    const std::string point = FormatNumber(x) + " " + FormatNumber(y);

    if (PlaceHolder >= 256 && PlaceHolder <= 269) {
        const float x2 = x + PageSpaceLength(Width, m_geometry);
        const float y2 = y - PageSpaceLength(Height, m_geometry);
        dictionary += "\r/Subtype /Stamp\r/Rect [" + point + " " + FormatNumber(x2) + " " + FormatNumber(y2) + "]\r" +
                      kStamps[PlaceHolder - 256];
        WriteAnnotation(dictionary, Content, m_info.author, "", "", false);
    } else if (PlaceHolder >= 512) {
        if (m_settings.archivalMode) return;  // PDF/A embeds no files
        const size_t bar = Content.find('|');
        const std::string path = bar == std::string::npos ? Content : Content.substr(0, bar);
        const std::string description = bar == std::string::npos ? "" : Content.substr(bar + 1);
        // Where no file is found (a folder or a device is no file to embed), nothing is written.
        if (!fileExists(path) || !isRegularFile(m_services.drives->resolve(path))) return;
        dictionary += "\r/Subtype /FileAttachment \r/Rect [" + point + " " + point + "]";
        if (PlaceHolder <= 515) dictionary += std::string("\r") + kAttachmentIcons[PlaceHolder - 512];
        WriteAnnotation(dictionary, description, m_info.author, "", path, true);
    } else {
        dictionary += "\r/Subtype /Text\r/Rect [" + point + " " + point + "]";
        if (PlaceHolder >= 0 && PlaceHolder <= 6) dictionary += std::string("\r") + kNoteIcons[PlaceHolder];
        WriteAnnotation(dictionary, Content, m_info.author, "", "", false);
    }
}

std::string Foliomat::appearanceFontResource() {
    if (m_fonts.inUse(m_font.fontIndex)) return m_font.fontResource;
    // No font selected in this document: the sans-serif standard font, which SetFont also
    // takes for a family it does not know, is registered (its object written once) so that
    // the appearance names a font of the document. The current selection stays as it is.
    const CurrentFont selection = m_font;
    SetFont("Helvetica");
    const std::string resource = m_font.fontResource;
    m_font = selection;
    // A font kept from before Abort is gone once the document has a font record of its own.
    m_font.fontIndex = 0;
    m_font.fontResource.clear();
    return resource;
}

int Foliomat::appearanceCodePage() const {
    if (!m_fonts.inUse(m_font.fontIndex)) return 1252;  // the fallback font: Windows-1252
    const FontRecord& font = m_fonts.record(m_font.fontIndex);
    // A font of another character set carries its code page's glyph names; a symbol font, or
    // one of the Western set, has none of them.
    if (font.differences.empty()) return 1252;
    return platform::codePageOfCharset(font.encoding);
}

bool Foliomat::fileExists(const std::string& path) const {
    try {
        std::error_code error;
        return std::filesystem::exists(m_services.drives->resolve(path), error);
    } catch (const platform::RuntimeError&) {
        return false;  // a drive that is not there holds no file
    }
}

void Foliomat::OnDocEvent(int32_t EventType, const std::string& Script, bool ResetScript) {
    if (m_settings.archivalMode) return;  // PDF/A carries no scripts
    std::string* script = nullptr;
    switch (EventType) {
        case 0:
            script = &m_pageState.pageOpenScript;
            break;
        case 1:
            script = &m_pageState.pageCloseScript;
            break;
        case 2:
            script = &m_scripts.openScript;
            break;
        case 3:
            script = &m_scripts.willCloseScript;
            break;
        case 4:
            script = &m_scripts.willPrintScript;
            break;
        case 5:
            script = &m_scripts.willSaveScript;
            break;
        case 6:
            script = &m_scripts.didPrintScript;
            break;
        case 7:
            script = &m_scripts.didSaveScript;
            break;
        case 8:
            script = &m_scripts.globalScript;
            break;
        default:
            return;
    }
    if (EventType >= 3 && EventType <= 7) RequireVersion(1);
    if (ResetScript)
        *script = Script;
    else
        *script += Script;
}

bool Foliomat::AddAttach(const std::string& FilePath) {
    std::string filename;
    return AddAttach(FilePath, filename);
}

bool Foliomat::AddAttach(const std::string& FilePath, std::string& Filename, const std::string& Description) {
    if (m_settings.archivalMode) return false;  // PDF/A embeds no files
    auto record = [&](const platform::RuntimeError& e) { RecordError(e, "AddAttach", FilePath); };
    if (!fileExists(FilePath)) {
        record(platform::RuntimeError(platform::kFileNotFound));
        return false;
    }
    if (Filename.empty()) Filename = AttachedFileName(FilePath);
    try {
        // The file is read before anything is written: a file that cannot be read leaves no
        // filespec dictionary without its file.
        std::string bytes = ReadAttachedFile(m_services.drives->resolve(FilePath));
        const int32_t filespec = WriteObjStart(0);
        WriteLine("<< /Type /Filespec /F " + FormatLiteralString(Filename) + " /EF <</F " + ref(filespec + 1) + ">>");
        if (!Description.empty()) WriteLine("/Desc " + FormatTextString(Description));
        WriteLine(">>");
        WriteObjEnd();
        WriteObjStart(filespec + 1);
        WriteLine("<< /Type /EmbeddedFile");
        WriteStream(std::move(bytes), 0, "", 0, 2);
        WriteObjEnd();
        m_attachments.push_back({Filename, filespec});
    } catch (const platform::RuntimeError& e) {
        record(e);
        return false;
    }
    RequireVersion(1);
    return true;
}

ScriptObjects Foliomat::writeDocumentScripts() {
    ScriptObjects objects;
    auto write = [this](const std::string& script) { return script.empty() ? 0 : WriteStreamObject(script); };
    objects.open = write(m_scripts.openScript);
    objects.willClose = write(m_scripts.willCloseScript);
    objects.willSave = write(m_scripts.willSaveScript);
    objects.didSave = write(m_scripts.didSaveScript);
    objects.willPrint = write(m_scripts.willPrintScript);
    objects.didPrint = write(m_scripts.didPrintScript);
    if (!m_scripts.globalScript.empty()) {
        const int32_t global = WriteStreamObject(m_scripts.globalScript);
        objects.names = WriteObjStart(0);
        // One names dictionary holds the document-level script and, when there are any,
        // the attached files.
        std::string text = "<< /JavaScript << /Names [ " + FormatLiteralString("globalscript") +
                           " << /S /JavaScript /JS " + ref(global) + " >> ] >>";
        if (!m_attachments.empty()) text += " /EmbeddedFiles " + embeddedFilesTree();
        WriteLine(text + " >>");
        WriteObjEnd();
    }
    return objects;
}

std::string Foliomat::embeddedFilesTree() {
    // A name tree holds its names in byte order; files of one name keep the order of the calls.
    std::vector<AttachmentEntry> sorted = m_attachments;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AttachmentEntry& a, const AttachmentEntry& b) { return a.name < b.name; });
    std::string tree = "<< /Names [ ";
    for (const AttachmentEntry& entry : sorted) tree += FormatLiteralString(entry.name) + " " + ref(entry.object) + " ";
    return tree + " ] >>";
}

void Foliomat::writeCatalogInteractiveEntries(const ScriptObjects& scripts) {
    if (!m_attachments.empty() && scripts.names == 0)
        WriteLine("/Names <</EmbeddedFiles " + embeddedFilesTree() + " >>");
    const std::string acroForm = acroFormEntry();
    if (!acroForm.empty()) WriteLine(acroForm);
    if (scripts.names != 0) WriteLine("/Names " + ref(scripts.names));
    if (scripts.open != 0) WriteLine("/OpenAction << /S /JavaScript /JS " + ref(scripts.open) + " >> ");
    const std::pair<const char*, int32_t> events[] = {{" /WC", scripts.willClose},
                                                      {" /WS", scripts.willSave},
                                                      {" /DS", scripts.didSave},
                                                      {" /WP", scripts.willPrint},
                                                      {" /DP", scripts.didPrint}};
    std::string actions;
    for (const auto& [key, object] : events)
        if (object != 0) actions += std::string(key) + " << /Type /Action /S /JavaScript /JS " + ref(object) + " >>\r";
    if (!actions.empty()) WriteLine("\n/AA <<" + actions + ">> ");
    const std::string layers = ocPropertiesEntry();
    if (!layers.empty()) WriteLine(layers);
}

}  // namespace foliomat
