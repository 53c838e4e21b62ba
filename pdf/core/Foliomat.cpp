// Foliomat: the document object's life cycle, error state and output primitives.
#include "pdf/core/Foliomat.h"

#include <cstdio>

#include "pdf/core/NumberFormat.h"
#include "pdf/core/NumberLimits.h"
#include "pdf/core/TextString.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

namespace {
constexpr const char* kVersion = "2017.1a";
constexpr const char* kLibrary = "Foliomat Library";
// A made-up output name is drawn again when a file of that name exists; this many times at most.
constexpr int kTempNameAttempts = 100;
}  // namespace

Foliomat::Foliomat(platform::Services services)
    : m_services(std::move(services)),
      m_reader(*m_services.drives, *m_services.messageBox, m_services.appTitle,
               [this](const std::string& member, const std::string& detail, const platform::RuntimeError& e) {
                   RecordError(e, member, detail);
               }) {
    Abort();
}

Foliomat::~Foliomat() = default;  // an output file still open is closed as it stands

std::string Foliomat::Version() const { return kVersion; }

std::string Foliomat::creationDateNow() const {
    platform::LocalDateTime t = m_services.clock->now();
    int offset = t.utcOffsetMinutes;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, sign, offset / 60, offset % 60);
    return buf;
}

void Foliomat::newResourcePrefix() {
    m_services.random->randomize();
    double r = m_services.random->next();
    auto v = static_cast<uint64_t>(platform::roundHalfEven(r * 16777215.0));
    m_settings.resourcePrefix = "A" + platform::hex(v) + "+";
}

void Foliomat::Abort() {
    try {
        m_writer.close();
    } catch (const platform::RuntimeError&) {
        // The partial file stays on disk as it is.
    }
    m_writer.reset();
    m_fileStarted = false;
    m_filePath.clear();
    m_diskPath.clear();
    m_finalSize = 0;

    m_settings.memoryUsage = 1;
    m_settings.versionLevel = 0;
    m_settings.viewerPreferences = 8192;

    m_info.title = "(senza titolo)";
    m_info.subject.clear();
    m_info.keywords.clear();
    m_info.creationDate = creationDateNow();
    m_info.author = "Tomberlo";
    m_info.creator = std::string("GNU C++ ") + __VERSION__;
    m_info.producer = std::string(kLibrary) + " " + kVersion;

    SetScale(0);
    SetPaperSize(0);
    m_geometry.nextViewMode = 0;
    m_geometry.viewMode = 0;
    m_geometry.marginLeft = m_geometry.marginRight = m_geometry.marginTop = m_geometry.marginBottom = 0.0f;
    m_geometry.clipPage = false;

    m_info.fileIdSeed = m_info.creationDate;
    m_settings.precision = 3;
    m_settings.archivalMode = false;

    m_target = ContentTarget{};
    m_pageState.annotationRefs.clear();
    m_pageLabels.clear();
    m_colorState.restoreDefaults();
    m_font.fontFamily.clear();
    m_font.fontSize = 0.0f;
    m_font.fontEncoding = 0;
    m_point = CurrentPoint{};
    m_fonts.reset();
    m_resources = ResourceLists{};
    m_formObjects.clear();
    m_patterns.clear();
    m_extGStateCache.clear();  // with extGStateResources: the next document writes its own objects
    m_textState = TextState{};
    m_boxStyle.boxBorder = 15;  // the paddings, indentation and radius are kept

    m_error.number = 0;
    m_pages.pageCount = 0;
    m_pages.currentPage = 0;
    m_stateStack.clear();
    m_images.clear();

    newResourcePrefix();

    m_pageState.pageOpenScript.clear();
    m_pageState.pageCloseScript.clear();
    m_compression = CompressionSettings{};
    m_security.abort();
    m_reader.resetForAbort();

    // Every document starts with its title as the root of the outline.
    m_namedDests.clear();
    m_outline.clear();
    AddBookmark(m_info.title, 0, 0);
    m_fields.clear();
    m_scripts = DocumentScripts{};
    m_attachments.clear();
    m_layers.clear();
}

void Foliomat::restartDocument() {
    // Everything Abort restores belongs to the earlier file, except what the caller set for
    // the document: its information, settings, page geometry, compression, protection and
    // the last recorded error, which are kept.
    DocumentInfo info = m_info;
    DocumentSettings settings = m_settings;
    PageGeometry geometry = m_geometry;
    CompressionSettings compression = m_compression;
    ErrorState error = m_error;
    const std::string nextTransition = m_pageState.nextTransition;
    const float nextDuration = m_pageState.nextDuration;
    const bool protectionOn = m_security.isOn();
    Abort();
    m_info = std::move(info);
    m_outline.setRootCaption(m_info.title);  // the outline's top item carries the kept title
    m_settings = std::move(settings);
    m_geometry = geometry;
    m_compression = compression;
    m_error = std::move(error);
    m_pageState.nextTransition = nextTransition;
    m_pageState.nextDuration = nextDuration;
    if (protectionOn) m_security.resume();  // its keys were made from the kept file identifier
}

std::string Foliomat::BeginDoc(const std::string& strFileName) {
    // A second document on this object starts afresh: nothing of the earlier file (objects,
    // pages, fonts, resources) is referred to by the new one.
    if (m_fileStarted) restartDocument();
    std::string path = strFileName;
    uint64_t v = 0;
    // Each step records its own failure and the next step is tried.
    auto step = [&](auto&& body) {
        try {
            body();
        } catch (const platform::RuntimeError& e) {
            RecordError(e, "BeginDoc", path);
        }
    };
    auto drawName = [&] {
        m_services.random->randomize();
        v = static_cast<uint64_t>(platform::roundHalfEven(m_services.random->next() * 16777215.0));
    };
    step(drawName);
    step([&] { m_writer.close(); });
    const bool madeUp = path.empty();
    if (madeUp) path = "~" + platform::right("000000" + platform::hex(v), 6) + ".pdf";
    m_filePath = path;
    step([&] {
        // A file that the program created itself and lends under this name is written through
        // its descriptor: it is not opened again.
        if (m_services.handOver && !madeUp) {
            if (const auto lent = m_services.handOver->lend(path)) {
                m_diskPath = lent->diskPath;
                m_writer.borrow(lent->fd);
                m_fileStarted = true;
                return;
            }
        }
        // A made-up name never empties an existing file: the file is created exclusively and
        // another name is drawn while one exists.
        for (int attempt = 0;; ++attempt) {
            m_diskPath = std::filesystem::absolute(m_services.drives->resolve(path));
            try {
                m_writer.open(m_diskPath, madeUp);
                m_fileStarted = true;
                return;
            } catch (const platform::RuntimeError& e) {
                if (!madeUp || e.number() != platform::kFileAlreadyExists || attempt + 1 >= kTempNameAttempts) throw;
            }
            drawName();
            path = "~" + platform::right("000000" + platform::hex(v), 6) + ".pdf";
            m_filePath = path;
        }
    });
    step([&] {
        m_writer.WriteLine(std::string("%PDF-1.3\n%\xFF\xFF\xFF\xFF\n% ") + kLibrary + " " + kVersion);
    });
    m_writer.reserveTo(3);
    return m_filePath;
}

void Foliomat::OpenDoc() { m_services.viewer->open(m_diskPath); }

int32_t Foliomat::FileSize() {
    if (m_writer.isOpen()) return static_cast<int32_t>(m_writer.fileLength());
    return m_finalSize;
}

void Foliomat::SetMemoryUsage(int16_t Value) {
    if (Value >= 1 && Value <= 10) m_settings.memoryUsage = static_cast<uint8_t>(Value);
}

void Foliomat::SetPrecision(int32_t w) {
    if (w >= 0 && w <= 6) m_settings.precision = w;
}

void Foliomat::RecordError(const platform::RuntimeError& error, const std::string& member,
                           const std::string& detail) {
    m_error.number = error.number();
    m_error.source = "Foliomat." + member;
    m_error.description = detail.empty() ? error.description() : error.description() + " - " + detail;
}

void Foliomat::RequireVersion(int32_t level) {
    if (level > m_settings.versionLevel) m_settings.versionLevel = level;
}

std::string Foliomat::FormatNumber(float value) const {
    return std::string(numberText(value).view());
}

std::string Foliomat::FormatScaled(float length) const {
    return std::string(scaledText(length).view());
}

FormattedNumber Foliomat::numberText(float value) const {
    return FormattedNumber(writable(value), m_settings.precision);
}

FormattedNumber Foliomat::scaledText(float length) const {
    // A length beyond the float range raises error 6 rather than being written as 0.
    return FormattedNumber(writable(multiplySingle(length, m_geometry.scale)), m_settings.precision);
}

std::string Foliomat::FormatLiteralString(const std::string& text) {
    // The text is encrypted for the object being written; the caller's text stays plain, so
    // that a text formatted again for another object is encrypted afresh with that key.
    if (text.empty() || !m_security.isOn()) return "(" + EscapeString(text) + ")";
    int32_t object = 0;
    return "(" + EscapeString(m_security.encryptForObject(text, object, m_writer.currentObject())) + ")";
}

std::string Foliomat::FormatTextString(const std::string& text, int codePage) {
    return FormatLiteralString(EncodeTextString(text, codePage));
}

void Foliomat::SetProtection(int32_t Mode, const std::string& OwnerPwd, const std::string& UserPwd) {
    // Mixing plain and encrypted strings or streams, or encrypting a PDF/A file, would give a
    // broken file: protection stays off, and the caller learns it from ErrNumber. Objects
    // without strings or streams (standard fonts, graphics states) do not stop it.
    if (m_writer.holdsStringsOrStreams() || m_settings.archivalMode) {
        RecordError(platform::RuntimeError(platform::kInvalidCall), "SetProtection", "");
        return;
    }
    RequireVersion(m_security.SetProtection(Mode, OwnerPwd, UserPwd, m_info.fileIdSeed));
}

}  // namespace foliomat
