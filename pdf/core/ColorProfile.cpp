/*
 * Builds, once, the bytes of an ICC version 2 RGB monitor profile whose primaries and white point
 * are computed from xy chromaticities. Matrix helpers turn the chromaticities into XYZ primaries,
 * scale them to the D65 white and adapt them to the D50 connection space with the Bradford
 * transform. Builder writes big-endian integers and s15Fixed16 numbers into a string. Small
 * functions make each tag's bytes, and buildProfile lays out the header, the tag table and the tag
 * data.
 */
#include "pdf/core/ColorProfile.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace foliomat {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

Vec3 apply(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Adjugate over determinant; precondition: a nonzero determinant, since a singular matrix yields
// infinities or NaN rather than an error.
Mat3 inverse(const Mat3& m) {
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// Converts an xy chromaticity to XYZ with Y = 1; D65 (0.3127, 0.3290) gives about (0.9505, 1,
// 1.0891). y must not be zero.
Vec3 xyToXyz(double x, double y) { return {x / y, 1.0, (1.0 - x - y) / y}; }

// Columns: the XYZ of the red, green and blue primaries in the D50 connection space.
Mat3 adaptedPrimaries() {
    const Vec3 r = xyToXyz(0.64, 0.33), g = xyToXyz(0.21, 0.71), b = xyToXyz(0.15, 0.06);
    const Vec3 d65 = xyToXyz(0.3127, 0.3290);
    const Vec3 d50 = {0.9642, 1.0, 0.8249};
    Mat3 m = {{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    // s solves m·s = white, so RGB (1,1,1) maps to D65 once each column j is scaled by s[j].
    Vec3 s = apply(inverse(m), d65);
    for (auto& row : m)
        for (int j = 0; j < 3; ++j) row[j] *= s[j];
    // Bradford chromatic adaptation from D65 to D50.
    const Mat3 bradford = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    Vec3 src = apply(bradford, d65), dst = apply(bradford, d50);
    // Adapts in the cone space: B^-1 · diag(dst/src) · B maps the D65 white onto D50, and the
    // returned product applies this to every primary column.
    Mat3 scale = {{{dst[0] / src[0], 0, 0}, {0, dst[1] / src[1], 0}, {0, 0, dst[2] / src[2]}}};
    return multiply(multiply(inverse(bradford), scale), multiply(bradford, m));
}

class Builder {
public:
    void u8(uint8_t v) { m_bytes += static_cast<char>(v); }
    // Writes big-endian: 563 (0x0233) becomes 0x02 followed by 0x33.
    void u16(uint16_t v) { u8(static_cast<uint8_t>(v >> 8)); u8(static_cast<uint8_t>(v)); }
    void u32(uint32_t v) { u16(static_cast<uint16_t>(v >> 16)); u16(static_cast<uint16_t>(v)); }
    // Copies exactly four chars, so every signature must be four long, as "XYZ " is with its
    // trailing space.
    void sig(const char* s) { m_bytes.append(s, 4); }
    // Rounds v·65536 to an integer and stores its two's-complement bits, so 1.0 becomes 0x00010000
    // and -0.5 becomes 0xFFFF8000.
    void s15f16(double v) { u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0)))); }
    void zeros(size_t n) { m_bytes.append(n, '\0'); }
    void align() { while (m_bytes.size() % 4) u8(0); }
    size_t size() const { return m_bytes.size(); }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

std::string textTag(const char* text) {
    Builder b;
    b.sig("text");
    b.zeros(4);
    b.bytes() += text;
    b.u8(0);
    return b.bytes();
}

std::string descTag(const char* text) {
    Builder b;
    b.sig("desc");
    b.zeros(4);
    std::string t(text);
    // The ASCII count includes the terminating zero byte written after the text.
    b.u32(static_cast<uint32_t>(t.size() + 1));
    b.bytes() += t;
    b.u8(0);
    b.u32(0);   // Unicode language
    b.u32(0);   // Unicode count
    b.u16(0);   // ScriptCode code
    b.u8(0);    // ScriptCode count
    b.zeros(67);
    return b.bytes();
}

std::string xyzTag(double x, double y, double z) {
    Builder b;
    b.sig("XYZ ");
    b.zeros(4);
    b.s15f16(x);
    b.s15f16(y);
    b.s15f16(z);
    return b.bytes();
}

std::string curveTag() {
    Builder b;
    b.sig("curv");
    b.zeros(4);
    // A count of one entry marks a plain gamma rather than a table; the tag is 14 bytes long, so
    // align pads the next tag by 2.
    b.u32(1);
    b.u16(563);  // gamma 563/256 as u8Fixed8
    return b.bytes();
}

std::string buildProfile() {
    const Mat3 p = adaptedPrimaries();
    const Vec3 d65 = xyToXyz(0.3127, 0.3290);
    struct Tag {
        const char* signature;
        std::string data;
    };
    const std::string curve = curveTag();
    std::array<Tag, 10> tags = {{
        {"cprt", textTag("No copyright. Computed from the published Adobe RGB (1998) colorimetry.")},
        {"desc", descTag("RGB (1998) compatible")},
        {"wtpt", xyzTag(d65[0], d65[1], d65[2])},
        {"bkpt", xyzTag(0, 0, 0)},
        {"rTRC", curve},
        {"gTRC", curve},
        {"bTRC", curve},
        {"rXYZ", xyzTag(p[0][0], p[1][0], p[2][0])},
        {"gXYZ", xyzTag(p[0][1], p[1][1], p[2][1])},
        {"bXYZ", xyzTag(p[0][2], p[1][2], p[2][2])},
    }};
    // Tag data after the header and the tag table; the three tone curves share one block.
    Builder data;
    std::array<uint32_t, 10> offsets{}, sizes{};
    // The header is 128 bytes, the tag count 4 and each table entry 12: 128 + 4 + 10·12 = 252, a
    // multiple of four, so the aligned data offsets stay aligned within the file.
    const size_t dataStart = 128 + 4 + tags.size() * 12;
    for (size_t i = 0; i < tags.size(); ++i) {
        // gTRC and bTRC point at rTRC's block, which relies on them standing at indexes 5 and 6,
        // right after rTRC at 4.
        if (i >= 5 && i <= 6) {
            offsets[i] = offsets[4];
            sizes[i] = sizes[4];
            continue;
        }
        data.align();
        offsets[i] = static_cast<uint32_t>(dataStart + data.size());
        // The size recorded is the tag's own length, without the padding that align adds after it.
        sizes[i] = static_cast<uint32_t>(tags[i].data.size());
        data.bytes() += tags[i].data;
    }
    data.align();
    const auto total = static_cast<uint32_t>(dataStart + data.size());

    Builder out;
    out.u32(total);
    out.sig("ADBE");                                  // preferred CMM
    out.u32(0x02100000);                              // version 2.1
    out.sig("mntr");                                  // device class: monitor
    out.sig("RGB ");
    out.sig("XYZ ");
    for (uint16_t v : {2000, 8, 11, 19, 51, 59}) out.u16(v);  // creation date and time
    out.sig("acsp");
    out.sig("APPL");                                  // platform
    out.zeros(4 + 4 + 4 + 8);                         // flags, manufacturer, model, attributes
    out.u32(0);                                       // rendering intent: perceptual
    out.s15f16(0.9642);                               // connection-space illuminant D50
    out.s15f16(1.0);
    out.s15f16(0.8249);
    out.zeros(4 + 16 + 28);                           // creator, profile identifier, reserved
    out.u32(static_cast<uint32_t>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) {
        out.sig(tags[i].signature);
        out.u32(offsets[i]);
        out.u32(sizes[i]);
    }
    out.bytes() += data.bytes();
    return out.bytes();
}

}  // namespace

const std::string& AdobeRgbProfile() {
    // The profile is built on the first call only; the language initialises the static once even
    // when first callers run concurrently, and every call returns the same string.
    static const std::string profile = buildProfile();
    return profile;
}

}  // namespace foliomat
