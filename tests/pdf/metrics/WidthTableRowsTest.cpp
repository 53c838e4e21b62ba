// The rows that the width-table Parts show, one table of cases per Part, read back through the
// family loaders exactly as SetFont will call them.
#include <gtest/gtest.h>

#include <vector>

#include "pdf/metrics/ArialMetrics.h"
#include "pdf/metrics/TimesMetrics.h"

namespace {

using foliomat::FontRecord;

// first and last are inclusive; for one code they are equal.
struct Row {
    int first, last;   // a code, or a range of codes with the same widths
    int16_t width[4];  // regular, bold, italic, bold italic
};

// charset is the value put in the record's encoding before loading, so it decides which table the
// loader reads.
struct PartRows {
    const char* name;
    void (*load)(FontRecord&, int32_t);
    int32_t charset;
    std::vector<Row> rows;
};

// The first overload gives all four faces one width; the second gives them in the order regular,
// bold, italic, bold italic.
Row row(int code, int16_t all) { return {code, code, {all, all, all, all}}; }
Row row(int code, int16_t r, int16_t b, int16_t i, int16_t bi) { return {code, code, {r, b, i, bi}}; }

// Both cover codes 0 to 31. Sans controls differ by face (272/311/259/311), while every serif face
// has 333.
const Row kSansControl{0, 31, {272, 311, 259, 311}};
const Row kSerifControl{0, 31, {333, 333, 333, 333}};

// The rows of one part may overlap and need not be in order. Serif1252 checks 0x09 once in the
// control range and again alone, so both rows must agree; Sans1252 lists 157 before 151.
const std::vector<PartRows> kParts = {
    {"Sans1252", foliomat::LoadArialMetrics, 0,
     {kSansControl, row(32, 278), row(39, 191, 238, 191, 238), row(64, 1015, 975, 1015, 975),
      row(65, 667, 722, 667, 722), row(87, 944), row(105, 222, 278, 222, 278), row(109, 833, 889, 833, 889),
      row(127, 750), row(128, 556), row(129, 750), row(141, 750), row(143, 750), row(144, 750), row(157, 750),
      row(151, 1000), row(160, 278), row(198, 1000), row(223, 611), row(232, 556, 556, 556, 556),
      row(236, 278), row(242, 556, 611, 556, 611), row(255, 500, 556, 500, 556)}},
    {"Sans1257", foliomat::LoadArialMetrics, 186,
     {kSansControl, row(32, 277), row(64, 1015, 975, 1015, 975), row(65, 666, 722, 666, 722), row(87, 943),
      row(109, 833, 889, 833, 889), row(127, 750), row(128, 556), row(129, 750), row(141, 333), row(157, 552),
      row(161, 750), row(165, 750), row(168, 777), row(175, 1000), row(192, 666, 722, 666, 722), row(200, 722),
      row(208, 666), row(222, 610), row(232, 500, 556, 500, 556), row(254, 500), row(255, 333)}},
    {"Sans1251", foliomat::LoadArialMetrics, 204,
     {kSansControl, row(32, 277), row(65, 666, 722, 666, 722), row(127, 750), row(128, 864, 885, 842, 885),
      row(136, 556), row(152, 750), row(185, 1072, 1114, 1083, 1145), row(192, 666, 722, 666, 722),
      row(227, 364, 416, 493, 533), row(239, 541, 604, 550, 610), row(242, 458, 489, 833, 889),
      row(255, 541, 583, 534, 588)}},
    {"Sans1250", foliomat::LoadArialMetrics, 238,
     {kSansControl, row(32, 277), row(65, 666, 722, 666, 722), row(127, 750), row(128, 556), row(129, 750),
      row(152, 750), row(157, 375, 479, 354, 479), row(163, 556, 610, 556, 610), row(190, 291, 385, 281, 395),
      row(239, 614, 718, 625, 739), row(248, 333, 389, 333, 389), row(255, 333)}},
    {"Sans1253", foliomat::LoadArialMetrics, 161,
     {kSansControl, row(0x20, 277), row(0x26, 666, 722, 666, 722), row(0x40, 1015, 975, 1015, 975), row(0x7F, 750),
      row(0xA2, 667, 722, 666, 722), row(0xC1, 666, 722, 666, 722), row(0xC3, 550, 601, 570, 609), row(0xD2, 750),
      row(0xD3, 618, 600, 599, 590), row(0xF9, 780, 844, 778, 834), row(0xFF, 750)}},
    {"Sans1254", foliomat::LoadArialMetrics, 162,
     {kSansControl, row(0x20, 277), row(0x26, 666, 722, 666, 722), row(0x40, 1015, 975, 1015, 975), row(0x7F, 750),
      row(0x8E, 750), row(0xD0, 777), row(0xDD, 277), row(0xDE, 666), row(0xF0, 556, 610, 556, 610), row(0xFD, 277),
      row(0xFE, 500, 556, 500, 556)}},
    {"Serif1252", foliomat::LoadTimesMetrics, 0,
     {kSerifControl, row(0x09, 333), row(0x20, 250), row(0x26, 778, 833, 778, 778), row(0x27, 180, 278, 214, 278),
      row(0x7F, 778), row(0x80, 500), row(0x81, 778), row(0x8D, 778), row(0x8F, 778), row(0x90, 778), row(0x9D, 778),
      row(0x89, 1000), row(0x8C, 889, 1000, 944, 944), row(0x97, 1000, 1000, 889, 1000),
      row(0xD7, 564, 570, 675, 570), row(0xFF, 500, 500, 444, 444)}},
    {"Serif1257", foliomat::LoadTimesMetrics, 186,
     {kSerifControl, row(0x20, 250), row(0x26, 777, 833, 777, 777), row(0x7F, 777), row(0x81, 777), row(0x89, 1000),
      row(0x9D, 500), row(0xC0, 722, 722, 610, 666), row(0xE1, 277, 277, 278, 277), row(0xE2, 443, 500, 500, 500),
      row(0xFE, 443, 443, 389, 389), row(0xFF, 333)}},
    {"Serif1251", foliomat::LoadTimesMetrics, 204,
     {kSerifControl, row(0x20, 250), row(0x26, 777, 833, 777, 777), row(0x7F, 777), row(0x88, 500), row(0x98, 777),
      row(0xA8, 610, 666, 610, 666), row(0xC0, 722, 722, 610, 666), row(0xD9, 1008, 1098, 1042, 1125),
      row(0xDE, 1027, 1125, 1032, 1056), row(0xDF, 666, 722, 657, 688), row(0xFF, 459, 541, 464, 515)}},
    {"Serif1250", foliomat::LoadTimesMetrics, 238,
     {kSerifControl, row(0x20, 250), row(0x26, 777, 833, 777, 777), row(0x7F, 777), row(0x81, 777), row(0x89, 1000),
      row(0x9A, 389), row(0x9D, 427, 520, 363, 531), row(0xA3, 610, 666, 556, 610), row(0xBF, 443, 443, 389, 389),
      row(0xD5, 722, 777, 722, 722), row(0xEF, 646, 733, 608, 748)}},
    {"Serif1253", foliomat::LoadTimesMetrics, 161,
     {kSerifControl, row(0x20, 250), row(0x26, 777, 833, 777, 777), row(0x7F, 777), row(0xAF, 1000),
      row(0xB5, 576), row(0xC1, 722, 722, 610, 666), row(0xD2, 777), row(0xD9, 743, 800, 723, 746),
      row(0xE1, 523, 558, 524, 553), row(0xDC, 523, 558, 524, 553), row(0xEC, 536, 566, 501, 556),
      row(0xF9, 658, 730, 706, 723), row(0xFE, 658, 730, 697, 723), row(0xFF, 777)}},
    {"Serif1254", foliomat::LoadTimesMetrics, 162,
     {kSerifControl, row(0x20, 250), row(0x26, 777, 833, 777, 777), row(0x7F, 777), row(0x89, 1000), row(0x8E, 777),
      row(0xD0, 722, 777, 722, 722), row(0xDD, 333, 389, 333, 389), row(0xDE, 556, 556, 500, 556), row(0xF0, 500),
      row(0xFD, 277), row(0xFE, 389)}},
};

void PrintTo(const PartRows& p, std::ostream* os) { *os << p.name; }

class WidthTableRowsTest : public ::testing::TestWithParam<PartRows> {};

// Every row is checked against each of the four styles in turn.
TEST_P(WidthTableRowsTest, RowsMatch) {
    const PartRows& part = GetParam();
    static const char* const kFaces[4] = {"regular", "bold", "italic", "bold italic"};
    for (int32_t style = 0; style < 4; ++style) {
        // A default record with only its encoding set, unlike newRecord in the loader test, so the
        // widths read back are whatever the loader wrote.
        FontRecord record;
        record.encoding = part.charset;
        part.load(record, style);
        for (const Row& r : part.rows)
            for (int code = r.first; code <= r.last; ++code)
                EXPECT_EQ(record.widths[code], r.width[style]) << kFaces[style] << " code 0x" << std::hex << code;
    }
}

// The test names come from the part names, which must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Parts, WidthTableRowsTest, ::testing::ValuesIn(kParts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
