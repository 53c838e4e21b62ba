#pragma once
// Reads indirect objects of the current input document: at a byte offset of its file or
// inside an object stream, which is decoded once and kept with the document.
#include <cstdint>
#include <set>
#include <string>

#include "pdf/reader/Inflate.h"
#include "pdf/reader/InputDocTable.h"
#include "pdf/reader/TokenReader.h"
#include "platform/BinaryFile.h"

namespace foliomat {

class ObjectReader : public ObjectSource {
public:
    /// Objects nested deeper than this (a /Length in an object stream whose /Length ...)
    /// end the read with error 28 (out of stack space).
    static constexpr int kMaxNesting = 32;
    /// The longest object text read from a file.
    static constexpr size_t kMaxObjectText = size_t{64} << 20;

    ObjectReader(TokenReader& tokens, Inflate& inflate) : m_tokens(tokens), m_inflate(inflate) {}

    /// The document whose objects are read and its open file.
    void attach(InputDocRecord* document, platform::BinaryFile* file) {
        m_document = document;
        m_file = file;
    }

    /// Reads object `objectNumber` (0: the object at the 1-based file `position`). `text`
    /// receives its normalised text and `type` its /Type without "/". When `hasStream` is
    /// true on entry, `bytes` receives the stream bytes as stored (a single zero byte when
    /// none) and `filter` the /Filter value; `hasStream` becomes false when the object
    /// proved to have no stream. An object whose entry places none (no entry, a free one)
    /// reads as an empty text. Returns the object number of the header, 0 for an object
    /// inside an object stream or placed nowhere.
    int32_t readObject(int32_t objectNumber, std::string& text, std::string& type, bool& hasStream, std::string& bytes,
                       std::string& filter, int32_t position = 0);
    /// The normalised text of an object, without its stream.
    std::string getObjectText(int32_t objectNumber) override;
    /// Decodes the object stream `streamObject` into its entry, once per document.
    void loadObjectStream(int32_t streamObject);

    /// Turns every white-space character between tokens into a blank (inside a literal
    /// string: line ends into blanks, NULs dropped), then reduces two blanks to one in one
    /// pass.
    static std::string normaliseText(const std::string& raw);

private:
    std::string readRawText(int64_t firstByte, bool& hasStream, int32_t& headerNumber);
    std::string readStreamBytes(int64_t firstByte, int32_t length);
    InputDocRecord& document();
    platform::BinaryFile& file();

    TokenReader& m_tokens;
    Inflate& m_inflate;
    InputDocRecord* m_document = nullptr;
    platform::BinaryFile* m_file = nullptr;
    int m_nesting = 0;
    std::set<int32_t> m_loadingStreams;  // object streams being loaded, against streams that point into themselves
};

}  // namespace foliomat
