#pragma once
// The page tree of an input document: its pages in tree order, and the attributes a page
// inherits from its ancestors.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "pdf/reader/InputDocTable.h"
#include "pdf/reader/ObjectReader.h"
#include "pdf/reader/TokenReader.h"

namespace foliomat {

class PageTree {
public:
    /// Trees nested deeper than this end the walk with error 28 (out of stack space).
    static constexpr int kMaxDepth = 256;

    PageTree(TokenReader& tokens, ObjectReader& objects) : m_tokens(tokens), m_objects(objects) {}

    /// Appends the pages below tree node `treeNode` to `document`, depth first. A kid is a
    /// page by its /Type /Page, or without /Type when it has no /Kids. A node met a second
    /// time (a loop, or a node shared by two parents) is not walked again.
    void collectPages(InputDocRecord& document, int32_t treeNode);
    /// The value of attribute `key` (without "/") of the page whose text is `pageText`,
    /// looked up in the page and then along its /Parent chain; empty when none has it. A
    /// /Parent chain that returns to an object already seen ends the lookup.
    std::string getInheritedAttribute(const std::string& pageText, std::string_view key);

private:
    void collect(InputDocRecord& document, int32_t treeNode, int depth);
    std::string inherited(const std::string& pageText, std::string_view key, std::set<int32_t>& seen);

    TokenReader& m_tokens;
    ObjectReader& m_objects;
    std::set<int32_t> m_visited;
};

}  // namespace foliomat
