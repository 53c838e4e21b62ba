#pragma once
// The registered pictures of a document. A member reserves a record before its loader runs;
// the record's index is the picture's number and names its resource.
#include <cstdint>
#include <string>
#include <vector>

namespace foliomat {

struct ImageRecord {
    std::string name;          ///< the upper-cased alias or file path by which the picture is found
    int32_t width = 0;         ///< pixels
    int32_t height = 0;        ///< pixels
    int16_t frame = 0;         ///< the GIF frame read; 1 for the other kinds
    uint8_t kind = 0;          ///< ImageRecordKind: how the stored rows are placed
    int32_t objectNumber = 0;  ///< the image object, 0 when the loader wrote none
};

class ImageTable {
public:
    /// Reserves the next record and returns its number (from 1).
    int32_t reserve() {
        m_records.emplace_back();
        return count();
    }
    /// The number of reserved records.
    int32_t count() const { return static_cast<int32_t>(m_records.size()) - 1; }
    /// Record `number` (1..count()).
    ImageRecord& record(int32_t number) { return m_records.at(static_cast<size_t>(number)); }
    const ImageRecord& record(int32_t number) const { return m_records.at(static_cast<size_t>(number)); }
    /// The first record with this name and frame, 0 when there is none.
    int32_t find(const std::string& name, int16_t frame) const {
        for (size_t i = 1; i < m_records.size(); ++i)
            if (m_records[i].name == name && m_records[i].frame == frame) return static_cast<int32_t>(i);
        return 0;
    }
    /// Forgets every record (Abort).
    void clear() { m_records.assign(1, ImageRecord{}); }

private:
    std::vector<ImageRecord> m_records{ImageRecord{}};  // index 0 unused
};

}  // namespace foliomat
