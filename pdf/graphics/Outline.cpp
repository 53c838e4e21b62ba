// Outline items: the level rule and the tree links.
#include "pdf/graphics/Outline.h"

#include <array>

#include "platform/RuntimeError.h"

namespace foliomat {

int32_t Outline::levelFor(int32_t requested) const {
    // The first item is always the root at level 0.
    if (m_items.empty()) return 0;
    const int32_t last = m_items.back().level;
    // For a last level of 2: -1 gives 3, 0 gives 2, 5 gives 3, and -4 gives 1.
    int32_t level = requested;
    if (requested == -1)
        level = last + 1;
    else if (requested == 0)
        level = last;
    else if (requested > last + 1)
        level = last + 1;
    return level < 1 ? 1 : level;
}

int32_t Outline::add(BookmarkRecord record) {
    m_items.push_back(std::move(record));
    return count();
}

const BookmarkRecord& Outline::item(int32_t number) const {
    // Checked before indexing so that 0, negatives and numbers past the end raise error 9.
    if (number < 1 || number > count()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    return m_items[static_cast<size_t>(number - 1)];
}

void Outline::setRootCaption(const std::string& caption) {
    // Does nothing when there is no root yet.
    if (!m_items.empty()) m_items.front().caption = caption;
}

void Outline::swapPages(int32_t first, int32_t second) {
    for (BookmarkRecord& r : m_items) {
        if (r.page == first)
            r.page = second;
        else if (r.page == second)
            r.page = first;
    }
}

int32_t Outline::link(int32_t rootObject) {
    // The most recent item seen at each level; its parent is the most recent one level up.
    // A new child's previous sibling is its parent's last child so far.
    std::array<BookmarkRecord*, kMaxLevel + 2> recent{};
    int32_t topLevel = 0;
    // Every item is renumbered and its old links are cleared, so link may run again after more
    // items are added.
    for (size_t j = 0; j < m_items.size(); ++j) {
        BookmarkRecord& r = m_items[j];
        r.objectNumber = rootObject + static_cast<int32_t>(j) + 1;
        r.parentItem = r.firstChild = r.lastChild = r.nextSibling = r.prevSibling = 0;
    }
    if (m_items.empty()) return 0;
    // The root item hangs directly under the outline object rootObject.
    m_items.front().parentItem = rootObject;
    recent[0] = &m_items.front();
    for (size_t j = 1; j < m_items.size(); ++j) {
        BookmarkRecord& r = m_items[j];
        // The corrected level is stored back, so the record keeps it. The array sized kMaxLevel +
        // 2 leaves room for the level + 1 slot at level 254.
        if (r.level < 1 || r.level > kMaxLevel) r.level = 1;  // added without levelFor
        const auto level = static_cast<size_t>(r.level);
        recent[level] = &r;
        // Clears the slot one deeper, so a later deeper item cannot attach to a child of an
        // earlier sibling.
        recent[level + 1] = nullptr;
        // When no item is recorded one level up, for example after levels 1 then 3, the item falls
        // back under the root.
        BookmarkRecord& parent = recent[level - 1] ? *recent[level - 1] : m_items.front();
        r.parentItem = parent.objectNumber;
        if (parent.firstChild == 0) parent.firstChild = r.objectNumber;
        if (parent.lastChild != 0) {
            // Maps an object number back to its index. With rootObject 10, object 13 is item 3 at
            // index 2.
            BookmarkRecord& previous = m_items[static_cast<size_t>(parent.lastChild - rootObject - 1)];
            previous.nextSibling = r.objectNumber;
            r.prevSibling = previous.objectNumber;
        }
        parent.lastChild = r.objectNumber;
        // The root is not counted. Only items at level 1 are counted.
        if (r.level == 1) ++topLevel;
    }
    return topLevel;
}

}  // namespace foliomat
