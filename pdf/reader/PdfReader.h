#pragma once
// The reader of existing PDF files: the input-document table and the components that fill
// it. GetInfo and GetInfoPage of Foliomat forward here; the page import works on the same
// state through the accessors below.
#include <cstdint>
#include <functional>
#include <string>

#include "pdf/reader/Inflate.h"
#include "pdf/reader/InputDocTable.h"
#include "pdf/reader/ObjectReader.h"
#include "pdf/reader/PageTree.h"
#include "pdf/reader/TokenReader.h"
#include "pdf/reader/XrefReader.h"
#include "platform/BinaryFile.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"

namespace foliomat {

/// Records a failure that a member traps: member name, detail text (the path) and the error.
using ErrorRecorder =
    std::function<void(const std::string& member, const std::string& detail, const platform::RuntimeError& error)>;

class PdfReader {
public:
    PdfReader(const platform::DriveMap& drives, platform::MessageBox& messageBox, std::string appTitle,
              ErrorRecorder recordError);
    PdfReader(const PdfReader&) = delete;
    PdfReader& operator=(const PdfReader&) = delete;

    /// Opens the PDF file `filename` (a program path) or finds it among the files already
    /// read (by its device and inode, whatever name it was read by), and makes it the current
    /// input document; a file whose size or time of change differs from when it was read is
    /// read again as a new document. Returns its page count (0 when the file is missing or
    /// refused); the other results are set only when a document is current at the end.
    /// Failures are recorded under "GetInfo", never thrown.
    int16_t getInfo(const std::string& filename, std::string& title, std::string& subject, std::string& author,
                    bool& encrypted, bool& pdfa);
    /// getInfo without its reported properties.
    int16_t getInfo(const std::string& filename);

    /// The /MediaBox size of page `pageNumber` in user units of `scale` points each, cut to
    /// one decimal, and its /Rotate. Returns false when the page does not exist; the results
    /// are set only when true. A negative page, or page 0 of a document without pages,
    /// raises error 9; a page without /MediaBox raises the error of reading it.
    bool getInfoPage(const std::string& filename, int32_t pageNumber, float& width, float& height, int16_t& rotate,
                     float scale);

    /// What Abort resets: no input documents (their records stay for reuse), no input file,
    /// no current input document.
    void resetForAbort();

    /// The input documents.
    InputDocTable& inputDocTable() { return m_table; }
    /// The current input document, or nullptr.
    InputDocRecord* currentDocument();
    /// Opens the current document's file and points the object reader at it.
    void openCurrentFile();
    /// Closes the input file. A close that fails is no error: the file was only read.
    void closeFile() noexcept;

    TokenReader& tokens() { return m_tokens; }
    ObjectReader& objects() { return m_objects; }
    PageTree& pageTree() { return m_pageTree; }
    Inflate& inflate() { return m_inflate; }

private:
    template <class Step>
    void runStep(const std::string& filename, Step&& step);
    void record(const std::string& filename, const platform::RuntimeError& error);
    void readNewDocument(const std::string& filename, InputDocRecord& doc);
    void closeQuietly() noexcept;

    const platform::DriveMap& m_drives;
    ErrorRecorder m_recordError;
    InputDocTable m_table;
    platform::BinaryFile m_file;
    Inflate m_inflate;
    TokenReader m_tokens;
    ObjectReader m_objects;
    XrefReader m_xref;
    PageTree m_pageTree;
};

}  // namespace foliomat
