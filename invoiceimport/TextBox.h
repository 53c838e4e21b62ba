#pragma once
// The state of one text box of a window: its code-page text, its maximum length and the
// selection that the focus handling sets. Views bind to it and convert at their edge.
#include <string>
#include <string_view>

namespace invoiceimport {

class TextBox {
public:
    explicit TextBox(int maxLength = 0) : m_maxLength(maxLength) {}

    const std::string& text() const { return m_text; }
    /// Sets the text, keeping at most maxLength characters when the box has a maximum.
    void setText(std::string_view text) {
        m_text = m_maxLength > 0 && text.size() > static_cast<size_t>(m_maxLength) ? text.substr(0, m_maxLength) : text;
    }
    /// The most characters the box holds; 0 for no limit.
    int maxLength() const { return m_maxLength; }

    int selStart = 0;   ///< first selected character, from 0
    int selLength = 0;  ///< how many characters are selected

private:
    std::string m_text;
    int m_maxLength;
};

}  // namespace invoiceimport
