#pragma once
// Reads what the page import takes from one page of the current input document: its
// resources, media box and rotation (inherited where the page has none), and its content
// as the data of one stream.
#include <array>
#include <cstdint>
#include <string>

#include "pdf/reader/Inflate.h"
#include "pdf/reader/ObjectReader.h"
#include "pdf/reader/PageTree.h"
#include "pdf/reader/TokenReader.h"

namespace foliomat {

/// One input page as the import copies it.
struct InputPageContent {
    std::string resources;  ///< the /Resources value: a dictionary text, or the text of the object it points to
    std::string box;        ///< the /MediaBox value
    std::string rotation;   ///< the /Rotate value
    bool hasStream = false;
    std::string data;         ///< one content stream as stored, or several decoded and joined
    std::string filter;       ///< the /Filter of a single content stream; empty for joined streams
    std::string decodeParms;  ///< the /DecodeParms of a single content stream, as written there
};

class InputPageReader {
public:
    InputPageReader(TokenReader& tokens, ObjectReader& objects, PageTree& pageTree, Inflate& inflate)
        : m_tokens(tokens), m_objects(objects), m_pageTree(pageTree), m_inflate(inflate) {}

    /// Reads page object `pageObject`; the input file must be open. A page with one content
    /// stream keeps its stored bytes, filter and filter parameters; several streams are
    /// decoded through their filters and joined, a line feed between two, so that their
    /// tokens never run together.
    /// A /Contents from which no reference can be read raises error 9; a stream with a
    /// filter the reader cannot decode raises error 321; joined data longer than the
    /// inflater's output limit raise error 7.
    InputPageContent read(int32_t pageObject);

    /// The corners of a box text such as "[0 0 595 842]": lower-left x and y, upper-right x
    /// and y, whichever corners the text gives. Fewer than four numbers raise error 9.
    static std::array<float, 4> parseBox(const std::string& boxText);
    /// A /Rotate value as a quarter turn clockwise: 0, 90, 180 or 270 ("-90" gives 270); a
    /// value that is not a multiple of 90 gives 0.
    static int16_t rotation(const std::string& rotateText);

private:
    TokenReader& m_tokens;
    ObjectReader& m_objects;
    PageTree& m_pageTree;
    Inflate& m_inflate;
};

}  // namespace foliomat
