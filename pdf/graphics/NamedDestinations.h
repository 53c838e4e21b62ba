#pragma once
// Named destinations: places on pages that links and other documents refer to by name.
// Their pages may be given relative to the page of the link ("#NEXT", "+2"), resolved when
// the document ends and its page count is known.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace foliomat {

struct NamedDestRecord {
    int32_t page = 0;
    std::string destination;  ///< view text ("/FitB", " /XYZ 0 842 1"), or empty
    std::string name;         ///< with its leading "/"
    std::string pageSpec;     ///< "#FIRST", "#LAST", "#NEXT", "#PREV" (any case), "+n", "-n", or empty
};

class NamedDestinations {
public:
    void clear() {
        m_records.clear();
        m_byName.clear();
    }
    int32_t count() const { return static_cast<int32_t>(m_records.size()); }
    bool empty() const { return m_records.empty(); }

    /// Adds a destination, or replaces the one of the same name (a dictionary holds each
    /// name once). Returns its number (from 1).
    int32_t define(NamedDestRecord record);
    /// Destinations that refer to one of the two pages refer to the other one.
    void swapPages(int32_t first, int32_t second);
    const std::vector<NamedDestRecord>& records() const { return m_records; }

    /// The page a destination lands on in a document of `pageCount` pages: its page moved by
    /// its relative text, then brought into 1..pageCount (-1 meaning the last page).
    static int32_t resolvePage(const NamedDestRecord& record, int32_t pageCount);

private:
    std::vector<NamedDestRecord> m_records;  // destination n at index n - 1
    std::unordered_map<std::string, size_t> m_byName;
};

}  // namespace foliomat
