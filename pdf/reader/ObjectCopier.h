#pragma once
// Copies objects of an input document into the output document: every object that a text
// refers to, with everything those objects refer to, each written once with a new number,
// and the references in the text rewritten to the new numbers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/core/ObjectWriter.h"
#include "pdf/core/SecurityHandler.h"
#include "pdf/reader/InputDocTable.h"
#include "pdf/reader/ObjectReader.h"
#include "pdf/reader/TokenReader.h"

namespace foliomat {

class ObjectCopier {
public:
    /// Chains of references deeper than this (objects waiting for the objects they refer to)
    /// end the copy with error 28 (out of stack space).
    static constexpr size_t kMaxDepth = 100000;

    ObjectCopier(ObjectReader& objects, TokenReader& tokens, InputDocRecord& document, ObjectWriter& writer,
                 SecurityHandler& security, size_t maxDepth = kMaxDepth)
        : m_objects(objects),
          m_tokens(tokens),
          m_document(document),
          m_writer(writer),
          m_security(security),
          m_maxDepth(maxDepth) {}

    /// Copies every input object that `text` refers to, objects referred to first, and
    /// rewrites each reference "n g R" in `text` to "m 0 R", m the number of the copy. An
    /// object is copied once per input document (its entry's `outputObject`); references
    /// that come after the keyword "stream" (standing as a token, not inside a name or a
    /// string) are left as they are.
    void copyReferencedObjects(std::string& text);

    /// One reference "n g R" in a text: its first digit, the position after its "R", and n.
    struct Reference {
        size_t start = 0;
        size_t end = 0;
        int32_t number = 0;
    };
    /// The first reference whose " R" lies at or after `from` and before `streamAt`. A " R"
    /// that does not follow two runs of digits, or whose object number is 0, is passed over.
    static std::optional<Reference> findReference(std::string_view text, size_t from, size_t streamAt);

    /// The line that carries a stream's data after its dictionary: "stream", CR LF, the bytes
    /// (encrypted with the key of `objectNumber` while protection is on), CR, "endstream".
    static std::string streamLine(std::string_view data, int32_t objectNumber, SecurityHandler& security);

    /// An object's text with each literal and hexadecimal string encrypted with the key of
    /// `objectNumber`, written again as a literal string; dictionaries, names and the rest
    /// are kept as they are.
    static std::string encryptStrings(std::string_view text, int32_t objectNumber, SecurityHandler& security);

private:
    struct Frame;
    void readFrame(Frame& frame);
    int32_t writeCopy(Frame& frame);
    int32_t storedStreamLength(const std::string& text);
    /// The dictionary text with the value of its /Length replaced by `length`.
    std::string withLength(const std::string& text, size_t length);

    ObjectReader& m_objects;
    TokenReader& m_tokens;
    InputDocRecord& m_document;
    ObjectWriter& m_writer;
    SecurityHandler& m_security;
    size_t m_maxDepth;
};

}  // namespace foliomat
