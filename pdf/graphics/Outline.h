#pragma once
// The outline items (bookmarks) of a document. Item 1 is the root item that carries the
// document title; every later item hangs under it at level 1 or deeper. The tree links are
// worked out only when the outline is written.
#include <cstdint>
#include <string>
#include <vector>

namespace foliomat {

struct BookmarkRecord {
    int32_t bookmarkType = 0;  ///< 0..4 a view of a page, 5 an action
    std::string caption;
    int16_t level = 0;  ///< 0 for the root item, 1 under it, and so on
    int32_t page = 1;
    std::string color;        ///< RGB components ("1 0 0"), empty for the default
    int16_t fontStyle = 0;    ///< outline flags: 1 italic, 2 bold
    std::string destination;  ///< view text ("/FitB", "/XYZ 0 842 1") or action entry, or empty
    int32_t parentItem = 0;   ///< the links are object numbers, 0 for none
    int32_t objectNumber = 0;
    int32_t firstChild = 0;
    int32_t lastChild = 0;
    int32_t nextSibling = 0;
    int32_t prevSibling = 0;
};

class Outline {
public:
    /// Deepest level an item may have.
    static constexpr int32_t kMaxLevel = 254;

    /// Forgets every item.
    void clear() { m_items.clear(); }
    /// Number of items, the root item included.
    int32_t count() const { return static_cast<int32_t>(m_items.size()); }

    /// The level a new item gets for a requested level: the first item is the root (0);
    /// after it, -1 is one below the last item, 0 the last item's level, and any other
    /// value stays but never more than one below the last item. Every item after the root
    /// has a parent, so levels below 1 become 1. A result above kMaxLevel refuses the item.
    int32_t levelFor(int32_t requested) const;

    /// Adds an item and returns its number (from 1).
    int32_t add(BookmarkRecord record);
    /// Item `number` (from 1); raises run-time error 9 outside the table.
    const BookmarkRecord& item(int32_t number) const;
    /// Renames the root item (the document title changed).
    void setRootCaption(const std::string& caption);
    /// Items that refer to one of the two pages refer to the other one.
    void swapPages(int32_t first, int32_t second);

    /// Numbers the items rootObject + 1, rootObject + 2, ... and links them into a tree.
    /// Returns the number of items at level 1.
    int32_t link(int32_t rootObject);
    const std::vector<BookmarkRecord>& items() const { return m_items; }

private:
    std::vector<BookmarkRecord> m_items;  // item n at index n - 1
};

}  // namespace foliomat
