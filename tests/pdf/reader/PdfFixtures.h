#pragma once
// Builds small PDF files byte by byte for the reader's tests (and the fuzzer's seeds),
// computing every offset, so each case shows exactly the bytes it is about.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ZlibTools.h"

namespace pdffixtures {

using testsupport::zlibCompress;

/// A stream object body: the dictionary entries (without << >>), /Length added, the data.
inline std::string streamBody(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

/// Writes a PDF file: objects in order, then cross-reference sections that point at them.
class PdfWriter {
public:
    explicit PdfWriter(std::string header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") : m_bytes(std::move(header)) {}

    /// Writes object `num` with `body` between its "obj" and "endobj" lines.
    void object(int num, const std::string& body) {
        m_offsets[num] = m_bytes.size();
        m_pending.push_back(num);
        m_bytes += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
    }
    /// Appends raw bytes.
    void raw(const std::string& bytes) { m_bytes += bytes; }
    size_t offsetOf(int num) const { return m_offsets.at(num); }
    size_t size() const { return m_bytes.size(); }

    /// A classic table for the objects written since the last section (object 0 as the free
    /// head when `withZero`), its trailer with /Size and `entries`, startxref and %%EOF.
    /// Returns the offset of the table.
    size_t xrefTable(const std::string& entries, bool withZero = true, int size = -1) {
        std::vector<int> nums = m_pending;
        m_pending.clear();
        std::map<int, size_t> wanted;
        for (int n : nums) wanted[n] = m_offsets[n];
        size_t at = m_bytes.size();
        m_bytes += "xref\n";
        if (withZero) m_bytes += "0 1\n0000000000 65535 f \n";
        for (auto it = wanted.begin(); it != wanted.end();) {
            auto run = it;
            int count = 0;
            while (run != wanted.end() && run->first == it->first + count) {
                ++run;
                ++count;
            }
            m_bytes += std::to_string(it->first) + " " + std::to_string(count) + "\n";
            for (; it != run; ++it) m_bytes += entry(it->second);
        }
        int highest = wanted.empty() ? 0 : wanted.rbegin()->first;
        if (size < 0) size = std::max(highest + 1, m_lastSize);
        m_lastSize = size;
        m_bytes += "trailer\n<< /Size " + std::to_string(size) + " " + entries + " >>\nstartxref\n" +
                   std::to_string(at) + "\n%%EOF\n";
        return at;
    }

    /// A cross-reference stream object `num` listing `rows` (already encoded fields) for
    /// /Index `index`, with `entries` added to its dictionary; compressed with zlib when
    /// `flate`. Then startxref and %%EOF. Returns the offset of the stream object.
    size_t xrefStream(int num, const std::string& w, const std::string& index, const std::string& rows,
                      const std::string& entries, bool flate = true) {
        size_t at = m_bytes.size();
        std::string data = flate ? zlibCompress(rows) : rows;
        std::string dict = "/Type /XRef /W " + w + (index.empty() ? "" : " /Index " + index) + " " + entries +
                           (flate ? " /Filter /FlateDecode" : "");
        object(num, streamBody(dict, data));
        m_pending.clear();
        m_bytes += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
        return at;
    }

    const std::string& bytes() const { return m_bytes; }

    static std::string entry(size_t offset) {
        std::string digits = std::to_string(offset);
        return std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }

private:
    std::string m_bytes;
    std::map<int, size_t> m_offsets;
    std::vector<int> m_pending;
    int m_lastSize = 0;
};

/// Big-endian bytes of `value` in `width` bytes.
inline std::string be(uint64_t value, int width) {
    std::string s;
    for (int i = width - 1; i >= 0; --i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

/// The template used throughout: two pages under one /Pages node (the first inherits its
/// /MediaBox, the second has its own and /Rotate 90), a font, two content streams, and an
/// information dictionary.
inline PdfWriter twoPageDocument(const std::string& title = "(Conto \\(2023\\))") {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 595 842] >>");
    w.object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> /Contents 6 0 R >>");
    w.object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    w.object(5,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 "
             "/Resources << /Font << /F1 4 0 R >> >> /Contents 7 0 R >>");
    w.object(6, streamBody("", "BT /F1 24 Tf 72 700 Td (Marker) Tj ET"));
    w.object(7, streamBody("", "BT /F1 24 Tf 72 500 Td (Second) Tj ET"));
    w.object(8, "<< /Title " + title + " /Author (Mario Rossi) /Subject (Registro) /Producer (Hand) >>");
    w.xrefTable("/Root 1 0 R /Info 8 0 R");
    return w;
}

}  // namespace pdffixtures
