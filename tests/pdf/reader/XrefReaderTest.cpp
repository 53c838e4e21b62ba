#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PdfFixtures.h"
#include "ReaderHarness.h"
#include "pdf/reader/XrefReader.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

using testsupport::errorOf;

namespace {

using foliomat::InputDocRecord;
using pdffixtures::be;
using pdffixtures::PdfWriter;
using pdffixtures::streamBody;

struct Harness : pdffixtures::ReaderHarness {
    using ReaderHarness::ReaderHarness;
    void parse(int32_t offset) { xref.parseXref(doc, file, offset, root, info); }
    int16_t type(int n) const { return doc.xrefTable.at(n).entryType; }
    int32_t offset(int n) const { return doc.xrefTable.at(n).offset; }

    platform::RecordingMessageBox messages;
    foliomat::XrefReader xref{tokens, objects, inflate, messages, "Marsolt"};
    int32_t root = 0;
    int32_t info = 0;
};

TEST(XrefReaderTest, ClassicTable) {
    PdfWriter w;
    for (int n = 1; n <= 5; ++n) w.object(n, "<< /N " + std::to_string(n) + " >>");
    size_t at = w.xrefTable("/Root 1 0 R /Info 5 0 R");
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(at));
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(h.type(n), 1);
        EXPECT_EQ(h.offset(n), static_cast<int32_t>(w.offsetOf(n)));
    }
    EXPECT_EQ(h.type(0), 1);  // the free head becomes an in-file entry at offset 0
    EXPECT_EQ(h.offset(0), 0);
    EXPECT_EQ(h.root, 1);
    EXPECT_EQ(h.info, 5);
    EXPECT_EQ(h.doc.xrefTable.lastIndex(), 5);
    EXPECT_FALSE(h.doc.encrypted);
    EXPECT_TRUE(h.messages.shown().empty());
    // startxref pointing at "ref" instead of "xref" reads the same table.
    Harness r(w.bytes());
    r.parse(static_cast<int32_t>(at + 1));
    EXPECT_EQ(r.offset(3), static_cast<int32_t>(w.offsetOf(3)));
}

TEST(XrefReaderTest, IncrementalUpdateNewestWins) {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog >>");
    w.object(2, "<< /Old true >>");
    size_t first = w.xrefTable("/Root 1 0 R");
    w.object(2, "<< /New true >>");
    w.object(3, "<< /Type /Catalog /Newer true >>");
    size_t second = w.xrefTable("/Root 3 0 R /Encrypt 9 0 R /Prev " + std::to_string(first));
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(second));
    EXPECT_EQ(h.offset(2), static_cast<int32_t>(w.offsetOf(2)));  // the update's offset
    EXPECT_EQ(h.offset(1), static_cast<int32_t>(w.offsetOf(1)));
    EXPECT_EQ(h.root, 3);
    EXPECT_TRUE(h.doc.encrypted);
    EXPECT_EQ(h.objects.getObjectText(2), "<< /New true >> ");
}

// Entries are read by their fields: lines of 19, 20 or 21 bytes, and any white space between
// the numbers of a subsection header, read alike.
TEST(XrefReaderTest, TableLinesWithAnyLineEnd) {
    PdfWriter w;
    for (int n = 1; n <= 5; ++n) w.object(n, "<< /N " + std::to_string(n) + " >>");
    const std::string ends[] = {"\n", "\r\n", " \r\n", " \n", "\r"};
    const size_t at = w.size();
    std::string table = "xref\r\n0\t6 \n0000000000 65535 f\r";
    for (int n = 1; n <= 5; ++n) table += PdfWriter::entry(w.offsetOf(n)).substr(0, 18) + ends[n - 1];
    w.raw(table + "trailer\n<< /Size 6 /Root 1 0 R >>\n");
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(at));
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(h.type(n), 1) << n;
        EXPECT_EQ(h.offset(n), static_cast<int32_t>(w.offsetOf(n))) << n;
    }
    EXPECT_EQ(h.root, 1);
    EXPECT_TRUE(h.messages.shown().empty());
}

// The /XRefStm stream of a hybrid file fills what its table leaves empty or lists as free,
// before the older sections; what the table lists in use stands.
TEST(XrefReaderTest, HybridStreamFillsWhatTheTableLeavesOut) {
    PdfWriter w;
    for (int n = 1; n <= 5; ++n) w.object(n, "<< /N " + std::to_string(n) + " >>");
    // An older section that lists objects 3 to 5 at other offsets.
    const size_t older = w.size();
    w.raw("xref\n3 3\n" + PdfWriter::entry(w.offsetOf(1)) + PdfWriter::entry(w.offsetOf(1)) +
          PdfWriter::entry(w.offsetOf(1)) + "trailer\n<< /Size 6 >>\n");
    // Rows for objects 1 to 5: in use in the table, free in the table, free in both, not in
    // the table (in an object stream, at an offset).
    const std::string rows = be(2, 1) + be(9, 2) + be(0, 1) + be(2, 1) + be(9, 2) + be(1, 1) + be(0, 1) + be(0, 2) +
                             be(0, 1) + be(2, 1) + be(9, 2) + be(2, 1) + be(1, 1) + be(w.offsetOf(5), 2) + be(0, 1);
    w.object(8, streamBody("/Type /XRef /W [1 2 1] /Index [1 5] /Size 9 /Root 7 0 R /Prev 1 /Filter /FlateDecode",
                           pdffixtures::zlibCompress(rows)));
    const size_t at = w.size();
    w.raw("xref\n0 4\n0000000002 65535 f \n" + PdfWriter::entry(w.offsetOf(1)) + "0000000003 00001 f \n" +
          "0000000000 00001 f \ntrailer\n<< /Size 9 /Root 1 0 R /XRefStm " + std::to_string(w.offsetOf(8)) + " /Prev " +
          std::to_string(older) + " >>\n");
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(at));
    EXPECT_EQ(h.type(1), 1);  // in use in the table: the stream does not change it
    EXPECT_EQ(h.offset(1), static_cast<int32_t>(w.offsetOf(1)));
    EXPECT_EQ(h.type(2), 2);  // free in the table: the stream places it
    EXPECT_EQ(h.doc.xrefTable.at(2).streamObject, 9);
    EXPECT_EQ(h.doc.xrefTable.at(2).streamIndex, 1);
    EXPECT_EQ(h.type(3), 1);  // free in both: the table's free entry stands, no older one returns
    EXPECT_EQ(h.offset(3), 0);
    EXPECT_EQ(h.type(4), 2);  // not in the table: the stream wins over the older section
    EXPECT_EQ(h.doc.xrefTable.at(4).streamIndex, 2);
    EXPECT_EQ(h.offset(5), static_cast<int32_t>(w.offsetOf(5)));
    EXPECT_EQ(h.offset(8), static_cast<int32_t>(w.offsetOf(8)));  // the stream object itself
    EXPECT_EQ(h.root, 1);                                         // the table's trailer speaks for the file
    EXPECT_TRUE(h.messages.shown().empty());
}

TEST(XrefReaderTest, TrailerKeysBeyond1024BytesAreNotFound) {
    PdfWriter w;
    w.object(1, "<< >>");
    size_t at = w.xrefTable("/Pad (" + std::string(1100, 'p') + ") /Root 1 0 R");
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(at));
    EXPECT_EQ(h.root, 0);
    EXPECT_EQ(h.offset(1), static_cast<int32_t>(w.offsetOf(1)));
}

TEST(XrefReaderTest, PrevLoopsEndTheChain) {
    // Two sections that name each other, and one that names itself.
    PdfWriter w;
    w.object(1, "<< >>");
    std::string bytes = w.bytes();
    size_t a = bytes.size();
    std::string sectionA = "xref\n1 1\n" + PdfWriter::entry(w.offsetOf(1)) + "trailer\n<< /Size 2 /Prev ";
    // Offsets of both sections are known once section A's length is fixed (10-digit /Prev).
    size_t aLength = sectionA.size() + 10 + 4;
    size_t b = a + aLength;
    auto pad = [](size_t v) {
        std::string d = std::to_string(v);
        return std::string(10 - d.size(), '0') + d;
    };
    bytes += sectionA + pad(b) + " >>\n";
    bytes +=
        "xref\n2 0\ntrailer\n<< /Root 1 0 R /Prev " + pad(a) + " >>\nstartxref\n" + std::to_string(b) + "\n%%EOF\n";
    Harness h(bytes);
    h.parse(static_cast<int32_t>(b));
    EXPECT_EQ(h.root, 1);
    EXPECT_EQ(h.offset(1), static_cast<int32_t>(w.offsetOf(1)));

    PdfWriter s;
    s.object(1, "<< >>");
    std::string self = s.bytes();
    size_t at = self.size();
    self += "xref\n1 1\n" + PdfWriter::entry(s.offsetOf(1)) + "trailer\n<< /Root 1 0 R /Prev " + std::to_string(at) +
            " >>\n";
    Harness hs(self);
    hs.parse(static_cast<int32_t>(at));
    EXPECT_EQ(hs.root, 1);
}

TEST(XrefReaderTest, LongPrevChainEndsWithOutOfStackSpace) {
    std::string bytes = "%PDF-1.4\n";
    size_t previous = 0;
    for (int i = 0; i < 1100; ++i) {
        size_t at = bytes.size();
        bytes += "xref\ntrailer\n<< " + (i ? "/Prev " + std::to_string(previous) : std::string()) + " >>\n";
        previous = at;
    }
    Harness h(bytes);
    EXPECT_EQ(errorOf([&] { h.parse(static_cast<int32_t>(previous)); }), 28);
}

TEST(XrefReaderTest, GarbageAtTheOffsetShowsTheMessage) {
    Harness h("%PDF-1.4\n\r\n% no cross-reference data here\n");
    h.parse(11);
    ASSERT_EQ(h.messages.shown().size(), 1u);
    EXPECT_EQ(h.messages.shown()[0].text, "Parsing XRef error");
    EXPECT_EQ(h.messages.shown()[0].caption, "Marsolt");
    EXPECT_EQ(h.messages.shown()[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(h.root, 0);
}

// A cross-reference stream of objects 1..3 plus itself (object 4), written with `w` widths.
struct StreamCase {
    const char* name;
    std::string w;
    std::string index;
    std::string rows;
    std::string extra;
    bool flate;
};

TEST(XrefReaderTest, CrossReferenceStreams) {
    PdfWriter base;
    base.object(1, "<< /Type /Catalog >>");
    base.object(2, "<< /A 1 >>");
    base.object(3, "<< /B 2 >>");
    const std::string prefix = base.bytes();
    auto off = [&](int n) { return static_cast<uint64_t>(base.offsetOf(n)); };
    std::string rows121 = be(0, 1) + be(0, 2) + be(255, 1);
    for (int n = 1; n <= 3; ++n) rows121 += be(1, 1) + be(off(n), 2) + be(0, 1);

    const StreamCase cases[] = {
        {"W [1 2 1]", "[1 2 1]", "", rows121, "/Size 4", true},
        {"blanks in /W and /Index", "[ 1 2 1 ]", "[ 0 4 ]", rows121, "/Size 4", true},
        {"not Flate-encoded", "[1 2 1]", "", rows121, "/Size 4", false},
        {"W [0 2 1]: every entry type 1", "[0 2 1]", "[1 3]",
         be(off(1), 2) + be(0, 1) + be(off(2), 2) + be(0, 1) + be(off(3), 2) + be(0, 1), "/Size 4", true},
    };
    for (const auto& c : cases) {
        PdfWriter w(prefix);
        size_t at = w.xrefStream(4, c.w, c.index, c.rows, c.extra + " /Root 1 0 R", c.flate);
        Harness h(w.bytes());
        h.parse(static_cast<int32_t>(at));
        EXPECT_EQ(h.root, 1) << c.name;
        EXPECT_EQ(h.type(0), 0) << c.name;  // object 0 never gets an entry
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(h.type(n), 1) << c.name;
            EXPECT_EQ(h.offset(n), static_cast<int32_t>(off(n))) << c.name;
        }
        EXPECT_EQ(h.type(4), 1) << c.name;  // the stream's own object, at its offset
        EXPECT_EQ(h.offset(4), static_cast<int32_t>(at)) << c.name;
    }
}

TEST(XrefReaderTest, PredictorRowsAreReconstructed) {
    // /W [1 2 1] with PNG Up rows of 4 columns: each stored row is the difference from the
    // row above.
    std::vector<std::string> plain = {be(0, 1) + be(0, 2) + be(255, 1), be(1, 1) + be(15, 2) + be(0, 1),
                                      be(1, 1) + be(300, 2) + be(0, 1), be(2, 1) + be(7, 2) + be(4, 1)};
    std::string stored;
    std::string above(4, '\0');
    for (const auto& row : plain) {
        stored += '\x02';
        for (size_t i = 0; i < 4; ++i) stored += static_cast<char>(row[i] - above[i]);
        above = row;
    }
    PdfWriter w;
    size_t at = w.xrefStream(9, "[1 2 1]", "", stored, "/Size 4 /DecodeParms << /Columns 4 /Predictor 12 >>");
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(at));
    EXPECT_EQ(h.offset(1), 15);
    EXPECT_EQ(h.offset(2), 300);
    EXPECT_EQ(h.type(3), 2);
    EXPECT_EQ(h.doc.xrefTable.at(3).streamObject, 7);
    EXPECT_EQ(h.doc.xrefTable.at(3).streamIndex, 4);
}

TEST(XrefReaderTest, WideFieldsAndIndexSections) {
    // /W [1 3 2]: an index of 300 and an offset of 70000; /Index [0 10] gives rows 1..9 to
    // objects 1..9.
    std::string rows = be(0, 1) + be(0, 3) + be(0, 2);
    rows += be(2, 1) + be(5, 3) + be(300, 2);
    rows += be(1, 1) + be(70000, 3) + be(0, 2);
    for (int n = 3; n <= 9; ++n) rows += be(1, 1) + be(static_cast<uint64_t>(n * 100), 3) + be(0, 2);
    PdfWriter w;
    size_t at = w.xrefStream(10, "[1 3 2]", "[0 10]", rows, "/Size 11");
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(at));
    EXPECT_EQ(h.type(0), 0);
    EXPECT_EQ(h.type(1), 2);
    EXPECT_EQ(h.doc.xrefTable.at(1).streamObject, 5);
    EXPECT_EQ(h.doc.xrefTable.at(1).streamIndex, 300);
    EXPECT_EQ(h.offset(2), 70000);
    EXPECT_EQ(h.offset(9), 900);

    // Two sections: rows continue from one to the next.
    std::string two =
        be(1, 1) + be(111, 3) + be(0, 2) + be(1, 1) + be(222, 3) + be(0, 2) + be(1, 1) + be(333, 3) + be(0, 2);
    PdfWriter w2;
    size_t at2 = w2.xrefStream(30, "[1 3 2]", "[5 1 20 2]", two, "/Size 31");
    Harness h2(w2.bytes());
    h2.parse(static_cast<int32_t>(at2));
    EXPECT_EQ(h2.offset(5), 111);
    EXPECT_EQ(h2.offset(20), 222);
    EXPECT_EQ(h2.offset(21), 333);
    EXPECT_EQ(h2.type(6), 0);
}

TEST(XrefReaderTest, StreamSectionOverwritesTheTableItReachesThroughPrev) {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog >>");
    w.object(2, "<< /Old 1 >>");
    size_t table = w.xrefTable("/Root 1 0 R");
    w.object(2, "<< /New 1 >>");
    std::string rows = be(1, 1) + be(w.offsetOf(2), 2) + be(0, 1);
    size_t stream = w.xrefStream(3, "[1 2 1]", "[2 1]", rows, "/Size 4 /Prev " + std::to_string(table));
    Harness h(w.bytes());
    h.parse(static_cast<int32_t>(stream));
    EXPECT_EQ(h.offset(2), static_cast<int32_t>(w.offsetOf(2)));
    EXPECT_EQ(h.offset(1), static_cast<int32_t>(w.offsetOf(1)));
    EXPECT_EQ(h.root, 1);
}

TEST(XrefReaderTest, StreamSectionsThatRecordNothingOrFail) {
    PdfWriter w;
    w.object(1, pdffixtures::streamBody("/Type /XObject", "x"));
    Harness notXref(w.bytes());
    notXref.parse(static_cast<int32_t>(w.offsetOf(1)));
    EXPECT_EQ(notXref.doc.xrefTable.lastIndex(), 0);
    EXPECT_TRUE(notXref.messages.shown().empty());

    PdfWriter noW;
    size_t at = noW.xrefStream(2, "", "", "abc", "/Size 3", false);
    std::string bytes = noW.bytes();
    bytes.replace(bytes.find("/W "), 3, "/X ");
    Harness h(bytes);
    EXPECT_EQ(errorOf([&] { h.parse(static_cast<int32_t>(at)); }), 11);  // a row length of zero

    PdfWriter bomb;
    size_t bombAt = bomb.xrefStream(2, "[1 2 1]", "", std::string(8 << 20, '\0'), "/Size 3");
    Harness hb(bomb.bytes());
    hb.inflate.setOutputLimit(1 << 20);
    EXPECT_EQ(errorOf([&] { hb.parse(static_cast<int32_t>(bombAt)); }), 7);
}

}  // namespace
