#pragma once
// Reads the cross-reference sections of an input PDF file (classic tables with their
// trailers and cross-reference streams) into the document's entry table.
#include <cstdint>
#include <set>
#include <string>

#include "pdf/reader/Inflate.h"
#include "pdf/reader/InputDocTable.h"
#include "pdf/reader/ObjectReader.h"
#include "pdf/reader/TokenReader.h"
#include "platform/BinaryFile.h"
#include "platform/MessageBox.h"

namespace foliomat {

class XrefReader {
public:
    /// Sections chained deeper than this through /Prev end the reading with error 28.
    static constexpr int kMaxSections = 1024;
    /// The text shown when a section starts with none of the expected bytes.
    static constexpr const char* kParseError = "Parsing XRef error";

    XrefReader(TokenReader& tokens, ObjectReader& objects, Inflate& inflate, platform::MessageBox& messageBox,
               std::string appTitle)
        : m_tokens(tokens),
          m_objects(objects),
          m_inflate(inflate),
          m_messageBox(messageBox),
          m_appTitle(std::move(appTitle)) {}

    /// Reads the section at byte `offset` of `file` (with the /XRefStm stream of a hybrid
    /// file's table) and, through /Prev, the older ones.
    /// `root` and `info` receive the catalog and information objects from the newest
    /// section that gives them (0 while unknown); an information dictionary written in
    /// place goes to the document's `infoText` instead. Offsets count from the document's
    /// `headerOffset`; the entries hold positions in the file. A section that is neither a
    /// table nor a stream shows the message box; a /Prev that returns to a section already
    /// read ends the chain.
    void parseXref(InputDocRecord& document, platform::BinaryFile& file, int32_t offset, int32_t& root, int32_t& info);

    /// Whether the bytes at `offset` (from 0) of `file`, after line ends, are "xref" or the
    /// "n g obj" of an object.
    static bool sectionStartsAt(platform::BinaryFile& file, int64_t offset);

private:
    void parseSection(int32_t offset, int32_t& root, int32_t& info);
    void parseTable(int32_t& root, int32_t& info);
    void parseStream(int32_t offset, int32_t& root, int32_t& info);
    /// The /XRefStm stream of a hybrid file's table: fills only the entries that the table
    /// leaves empty or lists as free (`freeInTable`).
    void parseHybridStream(int32_t offset, const std::set<int32_t>& freeInTable);
    void readStream(int32_t offset, int32_t* root, int32_t* info, const std::set<int32_t>* freeInTable);
    void followPrev(int32_t offset, int32_t& root, int32_t& info);
    void takeInfo(int32_t& info);
    int32_t absolute(int64_t offset) const;

    TokenReader& m_tokens;
    ObjectReader& m_objects;
    Inflate& m_inflate;
    platform::MessageBox& m_messageBox;
    std::string m_appTitle;

    InputDocRecord* m_document = nullptr;
    platform::BinaryFile* m_file = nullptr;
    std::set<int32_t> m_visited;  // offsets of the sections read in this chain
    int m_depth = 0;
};

}  // namespace foliomat
