#pragma once
// The start of a text object up to the numbers of its matrix, kept from line to line.
#include <string>
#include <string_view>

namespace foliomat {

/// "\rBT\r/" resource prefix, font resource, " ", size, " Tf \r1 0 0 -1 ": the same for every
/// line drawn in one font at one size, so it is put together again only when the prefix, the
/// font, its size or the precision of numbers changes.
class TextObjectHead {
public:
    bool matches(std::string_view prefix, std::string_view resource, float size, int precision) const {
        return size == m_size && precision == m_precision && resource == m_resource && prefix == m_prefix;
    }
    void set(std::string_view prefix, std::string_view resource, float size, int precision, std::string_view sizeText) {
        m_prefix = prefix;
        m_resource = resource;
        m_size = size;
        m_precision = precision;
        m_text.assign("\rBT\r/").append(prefix).append(resource).append(" ").append(sizeText).append(" Tf \r1 0 0 -1 ");
    }
    std::string_view text() const { return m_text; }

private:
    std::string m_prefix;
    std::string m_resource;
    float m_size = 0.0f;
    int m_precision = -1;  // matches no precision until set
    std::string m_text;
};

}  // namespace foliomat
