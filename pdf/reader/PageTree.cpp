/*
 * Walks an input document's page tree and looks up attributes that pages inherit from their
 * ancestors. Both walks share one TokenReader and reload it with each object's text, which they
 * fetch from the ObjectReader. collect recurses depth first and appends each page it meets to
 * document.pages. inherited climbs the /Parent chain one object at a time until the key is found.
 */
#include "pdf/reader/PageTree.h"

#include <limits>
#include <vector>

#include "platform/RuntimeError.h"

namespace foliomat {

void PageTree::collectPages(InputDocRecord& document, int32_t treeNode) {
    // The visited set belongs to a single walk, so a node number left over from an earlier
    // document does not cause a node of this one to be skipped.
    m_visited.clear();
    collect(document, treeNode, 0);
}

void PageTree::collect(InputDocRecord& document, int32_t treeNode, int depth) {
    if (depth >= kMaxDepth) throw platform::RuntimeError(platform::kOutOfStackSpace);
    if (!m_visited.insert(treeNode).second) return;
    m_tokens.loadReader(m_objects.getObjectText(treeNode));
    if (!m_tokens.findDictKey("Kids")) return;
    std::vector<int32_t> kids;
    // The kid numbers are copied out before the loop because each kid's text is loaded into the
    // same tokenizer, which replaces the node's text.
    m_tokens.parseReferenceListValue(kids);
    for (int32_t kid : kids) {
        m_tokens.loadReader(m_objects.getObjectText(kid));
        std::string type;
        if (m_tokens.findDictKey("Type")) {
            type = m_tokens.parseValue(false);
        } else if (TokenReader::isDictionary(m_tokens.getReaderText())) {
            // Without /Type a kid is a node when it has kids and a page otherwise, as viewers
            // take it.
            type = m_tokens.findDictKey("Kids") ? "/Pages" : "/Page";
        }
        if (type == "/Page") {
            if (document.pageCount == std::numeric_limits<int16_t>::max())
                throw platform::RuntimeError(platform::kOverflow);
            ++document.pageCount;
            // Pages are stored 1-based and slot 0 is never written, so the third page grows the
            // vector to size 4 and lands in pages[3].
            document.pages.resize(static_cast<size_t>(document.pageCount) + 1);
            document.pages[static_cast<size_t>(document.pageCount)].objectNumber = kid;
        } else if (type == "/Pages") {
            collect(document, kid, depth + 1);
        }
    }
}

std::string PageTree::getInheritedAttribute(const std::string& pageText, std::string_view key) {
    std::set<int32_t> seen;
    return inherited(pageText, key, seen);
}

std::string PageTree::inherited(const std::string& pageText, std::string_view key, std::set<int32_t>& seen) {
    TokenReader::SavedState saved(m_tokens);
    m_tokens.loadReader(pageText);
    if (m_tokens.findDictKey(key)) return m_tokens.parseValue(true);
    if (!m_tokens.findDictKey("Parent")) return {};
    int32_t parent = m_tokens.parseReference();
    // A parent already seen means the chain loops, so the lookup ends empty instead of recursing
    // forever.
    if (!seen.insert(parent).second) return {};
    if (seen.size() > static_cast<size_t>(kMaxDepth)) throw platform::RuntimeError(platform::kOutOfStackSpace);
    return inherited(m_objects.getObjectText(parent), key, seen);
}

}  // namespace foliomat
