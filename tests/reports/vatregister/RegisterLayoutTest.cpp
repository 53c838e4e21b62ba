// The record layouts against the export formats, written out field by field.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "reports/vatregister/RegisterVariant.h"
#include "tests/reports/vatregister/RegisterFixture.h"

using vatregister::RegisterVariant;

namespace {

struct Place {
    int field, position, length;
};

// The size is asserted first, so the loop never indexes past either list; the entries must match
// in order as well as in value.
void expectLayout(const reports::RecordLayout& layout, const std::vector<Place>& places) {
    ASSERT_EQ(layout.fields().size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const reports::FieldPlace& f = layout.fields()[i];
        EXPECT_EQ(f.field, places[i].field) << "entry " << i;
        EXPECT_EQ(f.position, places[i].position) << "field " << places[i].field;
        EXPECT_EQ(f.length, places[i].length) << "field " << places[i].field;
    }
}

std::vector<Place> headerPlaces(bool withDeferredVat) {
    std::vector<Place> s = {{1, 2, 34},    {2, 36, 3},    {3, 39, 11},   {4, 50, 16},    {5, 66, 6},    {6, 72, 16},
                            {7, 88, 24},   {8, 112, 24},  {9, 136, 132}, {10, 268, 132}, {11, 400, 4},  {12, 404, 32},
                            {13, 436, 4},  {14, 440, 3},  {15, 443, 1},  {16, 444, 6},   {17, 450, 18}, {18, 468, 1},
                            {19, 469, 1},  {20, 470, 1},  {21, 471, 1},  {22, 472, 12},  {23, 484, 12}, {24, 496, 12},
                            {25, 508, 6},  {26, 514, 12}, {27, 526, 12}, {28, 538, 12},  {29, 550, 6},  {30, 556, 12},
                            {31, 568, 12}, {32, 580, 12}, {33, 592, 6},  {34, 598, 12},  {35, 610, 12}, {36, 622, 12},
                            {37, 634, 6},  {38, 640, 12}, {39, 652, 12}, {40, 664, 12},  {41, 676, 6},  {42, 682, 12},
                            {43, 694, 12}, {44, 706, 12}, {45, 718, 6},  {46, 724, 12},  {47, 736, 12}, {48, 748, 12},
                            {49, 760, 6},  {50, 766, 12}, {51, 778, 12}, {52, 790, 12},  {53, 802, 6}};
    // Each entry is 808 + 12k for k from 0 to 31. The last one ends at 1191, just before the
    // deferred VAT at 1193.
    const int amounts[] = {808,  820,  832,  844,  856,  868,  880,  892,  904,  916,  928,
                           940,  952,  964,  976,  988,  1000, 1012, 1024, 1036, 1048, 1060,
                           1072, 1084, 1096, 1108, 1120, 1132, 1144, 1156, 1168, 1180};
    for (int k = 0; k < 32; ++k) s.push_back({54 + k, amounts[k], 12});
    // Field 86, the deferred VAT, belongs only to the layout that prints it.
    if (withDeferredVat) s.push_back({86, 1193, 10});
    return s;
}

std::vector<Place> documentPlaces() {
    // Fields 1 to 10 are the document's own fields; the VAT lines and fields 60 to 63 follow.
    std::vector<Place> s = {{1, 2, 10}, {2, 12, 10}, {3, 22, 6},  {4, 28, 13}, {5, 41, 3},
                            {6, 44, 5}, {7, 49, 12}, {8, 61, 12}, {9, 73, 2},  {10, 75, 2}};
    // The seven VAT lines: code, taxable, VAT, two unprinted fields, description, text.
    const int lines[7][7] = {{77, 83, 95, 107, 111, 112, 140},    {154, 160, 172, 184, 188, 189, 217},
                             {231, 237, 249, 261, 265, 266, 294}, {308, 314, 326, 338, 342, 343, 371},
                             {385, 391, 403, 415, 419, 420, 448}, {462, 468, 480, 492, 496, 497, 525},
                             {539, 545, 557, 569, 573, 574, 602}};
    const int lengths[7] = {6, 12, 12, 4, 1, 27, 14};
    // Line k, field i gets number 11 + 7k + i, so the code of the second line is field 18, the one
    // RegisterLinesTest passes to vatLine.
    for (int k = 0; k < 7; ++k)
        for (int i = 0; i < 7; ++i) s.push_back({11 + 7 * k + i, lines[k][i], lengths[i]});
    // Field 61 starts at 635, the last byte of field 60 (616 to 635), so the two fields share that
    // byte.
    s.insert(s.end(), {{60, 616, 20}, {61, 635, 11}, {62, 647, 26}, {63, 673, 22}});
    return s;
}

TEST(RegisterLayout, HeaderFields) {
    expectLayout(RegisterVariant::sreg().header, headerPlaces(true));
    expectLayout(RegisterVariant::sreg1().header, headerPlaces(false));
}

TEST(RegisterLayout, DocumentFieldsOfTheTwoExports) {
    std::vector<Place> register_ = documentPlaces();
    // The register ends with field 64 at 727. The sub-account export puts its own fields 64 and 65
    // at 695 and 699, which moves the 727 amount to field 66.
    register_.push_back({64, 727, 12});
    expectLayout(RegisterVariant::sreg().detail, register_);
    std::vector<Place> subAccount = documentPlaces();
    subAccount.insert(subAccount.end(), {{64, 695, 4}, {65, 699, 28}, {66, 727, 12}});
    expectLayout(RegisterVariant::sreg1().detail, subAccount);
}

TEST(RegisterLayout, ReadingADocumentRightAlignsField3AndSharesByte635) {
    struct Case {
        std::string stored, read;
    };
    // Reading right-aligns field 3 within its 6 bytes and keeps its inner blanks: "1 2   " is read
    // as "   1 2", and an all-blank field stays blank.
    const Case cases[] = {{"12    ", "    12"}, {"  12  ", "    12"}, {"  1234", "  1234"},
                          {"      ", "      "}, {"AB1234", "AB1234"}, {"1 2   ", "   1 2"}};
    for (const Case& c : cases) {
        registertest::RegisterFixture f;
        std::string record = registertest::Doc{}.record();
        // Index 21 is position 22, where field 3 starts.
        record.replace(21, 6, c.stored);
        // Bytes 616 to 646 are overwritten. Field 60 reads 20 bytes up to the "X" at 635; field 61
        // reads 11 bytes from that same "X".
        record.replace(615, 31, "CUSTOMER NAME HERE XYZABCDEFGHI");  // fields 60, 61 and byte 646
        f.putExport("regd.tmp", registertest::Header{}.record());
        f.putExport("regi.tmp", record);
        vatregister::RegisterForm form(RegisterVariant::sreg(), f.environment());
        form.load();
        form.session.openExport("C:\\qorn\\regi.tmp", 1300);
        // The record to read is set by hand; the check below shows that reading record 1 leaves
        // the count at 1 rather than advancing it.
        form.session.archivi.numrecord = 1;
        ASSERT_TRUE(form.leggearchivio());
        EXPECT_EQ(form.campo[3], c.read) << c.stored;
        EXPECT_EQ(form.campo[60], "CUSTOMER NAME HERE X");
        EXPECT_EQ(form.campo[61], "XYZABCDEFGH");
        EXPECT_EQ(form.session.archivi.numrecord, 1);
    }
}

TEST(RegisterLayout, LoadReadsDriveHeaderAndCounts) {
    struct Case {
        std::string disk, lastPage, count;
        std::string unita;
        double pagina, ultimorecord;
    };
    // The drive comes from the first byte of the drive record and keeps its case; a blank gives "
    // :\". The last page (field 11) and the record count (field 16) are read with or without
    // leading zeros, and all-blank fields read as 0.
    const Case cases[] = {
        {"D         ", "  12", "    12", "D:\\", 12, 12},
        {"e         ", "0041", "000012", "e:\\", 41, 12},
        {"          ", "    ", "      ", " :\\", 0, 0},
    };
    for (const Case& c : cases) {
        registertest::RegisterFixture f;
        f.putDiskRecord(c.disk);
        std::string header = registertest::Header{}.record();
        // Index 399 is field 11 at position 400, and index 443 is field 16 at position 444.
        header.replace(399, 4, c.lastPage);
        header.replace(443, 6, c.count);
        f.putExport("regd.tmp", header);
        vatregister::RegisterForm form(RegisterVariant::sreg(), f.environment());
        form.load();
        EXPECT_EQ(form.session.archivi.unita, c.unita);
        EXPECT_EQ(form.pages.pagina, c.pagina);
        EXPECT_EQ(form.ultimorecord, c.ultimorecord);
        EXPECT_EQ(form.testata[1], platform::fitLeft("ALFA COMMERCIO S.R.L.", 34));
        // The separator is as wide as a document line: 153 characters.
        EXPECT_EQ(form.separatore, std::string(153, '-'));
        EXPECT_TRUE(f.fake.messages.shown().empty());
    }
}

TEST(RegisterLayout, AShortOrMissingHeaderLeavesEveryFieldEmpty) {
    // A missing header and one a byte short of a record both fail the read of record 1 with a
    // single message, and leave the header fields empty and the counts at 0.
    for (const std::string& bytes : {std::string(), registertest::Header{}.record().substr(0, 1299)}) {
        registertest::RegisterFixture f;
        f.putExport("regi.tmp", "");
        if (!bytes.empty()) f.putExport("regd.tmp", bytes);
        vatregister::RegisterForm form(RegisterVariant::sreg(), f.environment());
        form.load();
        EXPECT_EQ(form.testata[1], "");
        EXPECT_EQ(form.ultimorecord, 0);
        EXPECT_EQ(form.pages.pagina, 0);
        EXPECT_EQ(f.fake.messages.texts(), std::vector<std::string>{"Errore di lettura tipo  62 nel file binario "
                                                                    "C:\\qorn\\regd.tmp al record  1"});
    }
}

}  // namespace
