// Named destinations and the resolution of relative pages.
#include "pdf/graphics/NamedDestinations.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

int32_t NamedDestinations::define(NamedDestRecord record) {
    // A repeated name replaces the record in place and keeps its number. A new one takes the next
    // index.
    const auto [it, added] = m_byName.try_emplace(record.name, m_records.size());
    if (!added) {
        m_records[it->second] = std::move(record);
        return static_cast<int32_t>(it->second) + 1;
    }
    m_records.push_back(std::move(record));
    return count();
}

// Swaps both ways in one pass. The else keeps a record just moved from being moved back.
void NamedDestinations::swapPages(int32_t first, int32_t second) {
    for (NamedDestRecord& r : m_records) {
        if (r.page == first)
            r.page = second;
        else if (r.page == second)
            r.page = first;
    }
}

int32_t NamedDestinations::resolvePage(const NamedDestRecord& record, int32_t pageCount) {
    double p = record.page;  // an offset may be of any size: compared before it is narrowed
    const std::string& relative = record.pageSpec;
    // The text after the sign is converted and rounded half to even. Page 3 with "+2" gives 5.
    if (!relative.empty() && (relative[0] == '-' || relative[0] == '+')) {
        p += platform::roundHalfEven(platform::val(relative));
    } else if (!relative.empty() && relative[0] == '#') {
        // An unknown word leaves the page unchanged.
        const std::string word = platform::upperCase(relative.substr(1));
        if (word == "LAST")
            p = pageCount;
        else if (word == "NEXT")
            p = record.page + 1.0;
        else if (word == "PREV")
            p = record.page - 1.0;
        else if (word == "FIRST")
            p = 1;
    }
    // -1 is tested before the lower bound so that it lands on the last page. With 10 pages, page 9
    // with "#NEXT" gives 10 and page 2 with "-5" gives 1.
    if (p >= pageCount || p == -1) return pageCount;
    if (p < 1) return 1;
    return static_cast<int32_t>(p);
}

}  // namespace foliomat
