#include "pdf/reader/PdfReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "pdf/reader/InputPageReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

constexpr int kInternalError = 51;
// How far from the start the header, and from the end "startxref", are looked for.
constexpr int64_t kSearchSpan = 1024;

std::string replaceDoubleBlanksOnce(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return out;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The stamp of the regular file `file` (links followed); empty when it is missing or no
// regular file.
std::optional<InputFileStamp> regularFileStamp(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    InputFileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

PdfReader::PdfReader(const platform::DriveMap& drives, platform::MessageBox& messageBox, std::string appTitle,
                     ErrorRecorder recordError)
    : m_drives(drives),
      m_recordError(std::move(recordError)),
      m_objects(m_tokens, m_inflate),
      m_xref(m_tokens, m_objects, m_inflate, messageBox, std::move(appTitle)),
      m_pageTree(m_tokens, m_objects) {
    m_tokens.setSource(&m_objects);
}

void PdfReader::record(const std::string& filename, const platform::RuntimeError& error) {
    if (m_recordError) m_recordError("GetInfo", filename, error);
}

// Runs one step of GetInfo: a failure is recorded and the next step runs.
template <class Step>
void PdfReader::runStep(const std::string& filename, Step&& step) {
    try {
        step();
    } catch (const platform::RuntimeError& e) {
        record(filename, e);
    } catch (const std::bad_alloc&) {
        record(filename, platform::RuntimeError(platform::kOutOfMemory));
    } catch (const std::out_of_range&) {
        record(filename, platform::RuntimeError(platform::kSubscriptOutOfRange));
    } catch (const std::length_error&) {
        record(filename, platform::RuntimeError(platform::kSubscriptOutOfRange));
    } catch (const std::exception&) {
        record(filename, platform::RuntimeError(kInternalError, "Internal error"));
    }
}

InputDocRecord* PdfReader::currentDocument() {
    int32_t index = m_table.currentInputDoc;
    if (index < 1 || index > m_table.inputDocCount || static_cast<size_t>(index) >= m_table.inputDocs.size())
        return nullptr;
    return &m_table.inputDocs[static_cast<size_t>(index)];
}

void PdfReader::openCurrentFile() {
    InputDocRecord* doc = currentDocument();
    if (doc == nullptr) throw platform::RuntimeError(platform::kBadFileNameOrNumber);
    m_table.inputFileNumber = 1;
    m_objects.attach(doc, &m_file);
    m_file.open(doc->file, platform::OpenMode::Input);
}

void PdfReader::closeFile() noexcept {
    if (m_table.inputFileNumber == 0) return;
    m_table.inputFileNumber = 0;
    closeQuietly();
}

void PdfReader::closeQuietly() noexcept {
    try {
        m_file.close();
    } catch (const std::exception&) {
        // The file was only read: a close that fails has lost nothing.
    }
}

void PdfReader::resetForAbort() {
    closeQuietly();
    m_table.inputDocCount = 0;
    m_table.inputFileNumber = 0;
    m_table.currentInputDoc = 0;
}

int16_t PdfReader::getInfo(const std::string& filename) {
    std::string title, subject, author;
    bool encrypted = false, pdfa = false;
    return getInfo(filename, title, subject, author, encrypted, pdfa);
}

int16_t PdfReader::getInfo(const std::string& filename, std::string& title, std::string& subject, std::string& author,
                           bool& encrypted, bool& pdfa) {
    std::filesystem::path file;
    try {
        file = m_drives.resolve(filename);
    } catch (const platform::RuntimeError&) {
        file.clear();  // an unmapped drive holds no file
    }
    std::optional<InputFileStamp> stamp;
    if (!file.empty()) stamp = regularFileStamp(file);
    if (!stamp) {
        record(filename, platform::RuntimeError(platform::kFileNotFound));
        m_table.currentInputDoc = 0;
        return 0;
    }

    // Documents are found again by their file: every name of one file (two spellings, a hard
    // link) finds one document, and two files are two documents even where their names differ
    // only in case. A file that changed since it was read is read again as a new document.
    int32_t index = 0;
    for (int32_t i = 1; i <= m_table.inputDocCount; ++i) {
        InputDocRecord& known = m_table.inputDocs[static_cast<size_t>(i)];
        if (known.superseded || !known.stamp.sameFile(*stamp)) continue;
        if (known.stamp == *stamp) {
            index = i;
            known.file = file;  // opened by the name just checked
        } else {
            known.superseded = true;
        }
        break;
    }

    if (index == 0) {
        if (m_table.inputDocCount == std::numeric_limits<int16_t>::max()) {
            record(filename, platform::RuntimeError(platform::kOverflow));
            return 0;
        }
        ++m_table.inputDocCount;
        index = m_table.inputDocCount;
        if (m_table.inputDocs.size() <= static_cast<size_t>(index))
            m_table.inputDocs.resize(static_cast<size_t>(index) + 1);
        m_table.inputDocs[static_cast<size_t>(index)] = InputDocRecord{};
        m_table.currentInputDoc = index;
        InputDocRecord& doc = m_table.inputDocs[static_cast<size_t>(index)];
        doc.file = file;
        doc.stamp = *stamp;
        readNewDocument(filename, doc);
        if (doc.encrypted) {
            // The document is given up; its slot serves the next new file.
            --m_table.inputDocCount;
            m_table.currentInputDoc = 0;
            index = 0;
        }
        closeFile();
        m_objects.attach(nullptr, nullptr);
    }

    if (index == 0) {
        record(filename, platform::RuntimeError(platform::kInvalidFileFormat));
        return 0;
    }
    m_table.currentInputDoc = index;
    const InputDocRecord& doc = m_table.inputDocs[static_cast<size_t>(index)];
    title = doc.title;
    author = doc.author;
    subject = doc.subject;
    encrypted = doc.encrypted;
    pdfa = doc.pdfaMarked;
    return doc.pageCount;
}

void PdfReader::readNewDocument(const std::string& filename, InputDocRecord& doc) {
    m_table.inputFileNumber = 1;
    m_objects.attach(&doc, &m_file);
    bool opened = false;
    runStep(filename, [&] {
        m_file.open(doc.file, platform::OpenMode::Input);
        opened = true;
    });
    // Nothing can be read from a file that could not be opened: the reading ends here, so that
    // the failure recorded is the open's own (too many open files, an I/O error), not that of
    // a step after it that found no file to read.
    if (!opened) return;

    // The header, which may stand after other bytes (a mail or web header left in front):
    // the file's offsets then count from it.
    runStep(filename, [&] {
        m_file.seek(1);
        std::string head = m_file.readSome(static_cast<size_t>(kSearchSpan));
        size_t at = head.find("%PDF");
        if (at == std::string::npos) at = 0;
        if (head.size() < at + 8) throw platform::RuntimeError(platform::kInputPastEndOfFile);
        doc.headerOffset = static_cast<int32_t>(at);
        doc.versionLevel = TokenReader::leadingWholeNumber(head.substr(at + 7, 1)) - 3;
    });

    // The offset of the newest cross-reference section, between the last "startxref" and
    // "%%EOF" in the last 1,024 bytes (a transfer may have padded the file after "%%EOF").
    int32_t offset = 0;
    runStep(filename, [&] {
        m_file.seek(std::max<int64_t>(1, m_file.length() - (kSearchSpan - 1)));
        std::string tail = m_file.readSome(static_cast<size_t>(kSearchSpan));
        size_t found = tail.rfind("startxref");
        size_t start = (found == std::string::npos ? 0 : found + 1) + 9;  // 1-based
        size_t eof = tail.find("%%EOF", start - 1);
        if (eof == std::string::npos) throw platform::RuntimeError(platform::kInvalidCall);
        offset = TokenReader::mustWholeNumber(std::string_view(tail).substr(start - 1, eof + 1 - start));
    });

    // Offsets count from the header; a file whose own writer put bytes in front of the
    // header counts them from its first byte, which only the first section can tell.
    runStep(filename, [&] {
        if (doc.headerOffset != 0 && !XrefReader::sectionStartsAt(m_file, int64_t{offset} + doc.headerOffset) &&
            XrefReader::sectionStartsAt(m_file, offset))
            doc.headerOffset = 0;
    });

    doc.xrefTable.reset();
    int32_t root = 0;
    int32_t info = 0;
    runStep(filename, [&] { m_xref.parseXref(doc, m_file, offset, root, info); });
    if (doc.encrypted) return;

    // The information dictionary: an object, a dictionary written in the trailer, or none
    // (which is no error).
    bool infoLoaded = false;
    if (info != 0) {
        runStep(filename, [&] {
            m_tokens.loadReader(m_objects.getObjectText(info));
            infoLoaded = true;
        });
    } else if (!doc.infoText.empty()) {
        m_tokens.loadReader(doc.infoText);
        infoLoaded = true;
    }
    if (infoLoaded) {
        const std::pair<const char*, std::string*> fields[] = {{"Title", &doc.title},
                                                               {"Author", &doc.author},
                                                               {"Creator", &doc.creator},
                                                               {"Producer", &doc.producer},
                                                               {"Subject", &doc.subject}};
        for (const auto& entry : fields) {
            runStep(filename, [&] {
                if (m_tokens.findDictKey(entry.first)) *entry.second = m_tokens.parseValue(false);
            });
        }
    }

    bool catalogLoaded = false;
    runStep(filename, [&] {
        m_tokens.loadReader(m_objects.getObjectText(root));
        catalogLoaded = true;
    });
    if (!catalogLoaded) return;
    runStep(filename, [&] {
        if (m_tokens.findDictKey("Pages")) m_pageTree.collectPages(doc, m_tokens.parseReference());
    });
    // The PDF/A mark: the metadata stream's bytes as stored, or the first output intent.
    runStep(filename, [&] {
        m_tokens.loadReader(m_objects.getObjectText(root));
        if (m_tokens.findDictKey("Metadata")) {
            int32_t metadata = m_tokens.parseReference();
            if (metadata != 0) {
                std::string text, type, bytes, filter;
                bool hasStream = true;
                m_objects.readObject(metadata, text, type, hasStream, bytes, filter, 0);
                doc.pdfaMarked = contains(bytes, "xmlns:pdfaid=");
            }
        } else if (m_tokens.findDictKey("OutputIntents")) {
            std::string value = m_tokens.parseValue(true);
            if (value.empty()) return;
            if (contains(value, "<<")) {
                doc.pdfaMarked = contains(value, "/GTS_PDFA1");
            } else {
                std::string list;
                for (char c : value)
                    if (c != '[') list += c;
                m_tokens.loadReader(list);
                int32_t intent = m_tokens.parseReference();
                if (intent != 0) doc.pdfaMarked = contains(m_objects.getObjectText(intent), "/GTS_PDFA1");
            }
        }
    });
}

bool PdfReader::getInfoPage(const std::string& filename, int32_t pageNumber, float& width, float& height,
                            int16_t& rotate, float scale) {
    getInfo(filename);
    InputDocRecord* doc = currentDocument();
    if (doc == nullptr || doc->encrypted || pageNumber > doc->pageCount) return false;
    if (pageNumber < 0 || static_cast<size_t>(pageNumber) >= doc->pages.size())
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    const InputPageRecord page = doc->pages[static_cast<size_t>(pageNumber)];

    float w = page.width;
    float h = page.height;
    int16_t rotation = page.rotate;
    if (page.objectNumber >= 1) {
        struct Close {
            PdfReader& reader;
            ~Close() { reader.closeFile(); }
        } close{*this};
        openCurrentFile();
        std::string pageText = m_objects.getObjectText(page.objectNumber);
        std::string box;
        for (char c : m_pageTree.getInheritedAttribute(pageText, "MediaBox"))
            if (c != '[' && c != ']') box += c;
        box = platform::trim(replaceDoubleBlanksOnce(box));
        std::vector<std::string> parts;
        size_t pos = 0;
        for (;;) {
            size_t blank = box.find(' ', pos);
            parts.push_back(box.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos));
            if (blank == std::string::npos) break;
            pos = blank + 1;
        }
        if (parts.size() < 4) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
        auto x1 = static_cast<float>(platform::val(parts[0]));
        auto y1 = static_cast<float>(platform::val(parts[1]));
        auto x2 = static_cast<float>(platform::val(parts[2]));
        auto y2 = static_cast<float>(platform::val(parts[3]));
        // Any two opposite corners make the box.
        w = std::fabs(x2 - x1);
        h = std::fabs(y2 - y1);
        rotation = InputPageReader::rotation(m_pageTree.getInheritedAttribute(pageText, "Rotate"));
    }
    // User units cut (not rounded) to one decimal.
    width = std::floor(w * 10.0f / scale) / 10.0f;
    height = std::floor(h * 10.0f / scale) / 10.0f;
    rotate = rotation;
    return true;
}

}  // namespace foliomat
