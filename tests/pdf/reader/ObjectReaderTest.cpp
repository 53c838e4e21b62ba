#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PdfFixtures.h"
#include "ReaderHarness.h"
#include "pdf/core/StreamEncoders.h"
#include "pdf/reader/ObjectReader.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

using testsupport::errorOf;

namespace {

using foliomat::InputDocRecord;
using foliomat::ObjectReader;
using pdffixtures::streamBody;

// One input file with the reader's components pointed at it.
struct Harness : pdffixtures::ReaderHarness {
    using ReaderHarness::ReaderHarness;
    // Entries of type 1 at the offsets of the given objects.
    void entries(const pdffixtures::PdfWriter& w, std::initializer_list<int> nums) {
        for (int n : nums) {
            doc.xrefTable.grow(n);
            auto& e = doc.xrefTable.mutableAt(n);
            e.entryType = 1;
            e.offset = static_cast<int32_t>(w.offsetOf(n));
        }
    }
    void inStream(int n, int stream, int index) {
        doc.xrefTable.grow(n);
        auto& e = doc.xrefTable.mutableAt(n);
        e.entryType = 2;
        e.streamObject = stream;
        e.streamIndex = static_cast<int16_t>(index);
    }
};

struct Read {
    int32_t header = 0;
    std::string text, type, bytes, filter;
    bool hasStream = true;
};

Read readAt(Harness& h, int32_t position, bool withStream = true) {
    Read r;
    r.hasStream = withStream;
    r.header = h.objects.readObject(0, r.text, r.type, r.hasStream, r.bytes, r.filter, position);
    return r;
}

Read readNumber(Harness& h, int32_t n, bool withStream = true) {
    Read r;
    r.hasStream = withStream;
    r.header = h.objects.readObject(n, r.text, r.type, r.hasStream, r.bytes, r.filter, 0);
    return r;
}

TEST(ObjectReaderTest, TextTypeAndHeaderNumber) {
    Harness h("12 0 obj\n<</Type/Page>>\nendobj\n");
    Read r = readAt(h, 1);
    EXPECT_EQ(r.header, 12);
    EXPECT_EQ(r.text, "<</Type/Page>> ");  // the line feed before endobj becomes a blank
    EXPECT_EQ(r.type, "Page");
    EXPECT_FALSE(r.hasStream);
    EXPECT_EQ(r.bytes, std::string(1, '\0'));
}

TEST(ObjectReaderTest, LineEndsAndBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"1 0 obj\r\n<</A 1>>\r\nendobj\r\n", "<</A 1>>"},  // CR LF before endobj is cut off
        {"1 0 obj\r<</A 1>>\rendobj\r", "<</A 1>>"},        // so is a CR alone
        {"1 0 obj <</A 1>> endobj\n", " <</A 1>> "},
        {"1 0 obj\n<</A 1   \n/B\t2>>\nendobj\n",
         "<</A 1  /B 2>> "},  // one blank before the line end goes, then one pass of "  " -> " "
        {std::string("1 0 obj\n<</A\0 1>>\nendobj\n", 25), "<</A 1>> "},
        {"1 0 obj\r\nendobj\n", ""},
        {"\x10", ""},  // no "obj" at all, and shorter than where the text would start (a fuzzer find)
    };
    for (const auto& [bytes, text] : cases) {
        Harness h(bytes);
        EXPECT_EQ(readAt(h, 1).text, text) << bytes;
    }
}

TEST(ObjectReaderTest, LongObjectsAndMarksAcrossBlockLimits) {
    // endobj in the third 4096-byte block.
    std::string big = "[" + std::string(9000, '1') + "]";
    Harness h1("3 0 obj\n" + big + "\nendobj\n");
    EXPECT_EQ(readAt(h1, 1).text, big + " ");

    // "endobj" and "stream" each split by a block limit, and a blank that is the last byte of
    // a block standing before a line feed that begins the next.
    for (size_t split = 1; split < 7; ++split) {
        std::string head = "4 0 obj\n<</Pad (";
        std::string tail = ")>>\n";
        size_t padLength = 4096 - head.size() - tail.size() - split;
        std::string body = head + std::string(padLength, 'x') + tail;
        Harness h(body + "endobj\n");
        Read r = readAt(h, 1);
        EXPECT_EQ(r.text.size(), body.size() - 8) << split;  // without "4 0 obj\n"; its last LF became a blank
        EXPECT_FALSE(r.hasStream);

        Harness hs(body.substr(0, body.size() - 1) + "stream\nabc\nendstream\nendobj\n");
        Read s = readAt(hs, 1, false);
        EXPECT_EQ(s.text.find("stream"), std::string::npos) << split;
    }
    std::string head = "5 0 obj\n<</A 1";
    std::string blanks(4096 - head.size() - 1, 'y');
    Harness hb(head + blanks + " \n/B 2>>\nendobj\n");
    EXPECT_EQ(readAt(hb, 1).text, "<</A 1" + blanks + " /B 2>> ");
}

TEST(ObjectReaderTest, StreamBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"1 0 obj\n<</Length 5>>stream\r\nhello\nendstream\nendobj\n", "hello"},
        {"1 0 obj\n<</Length 5>>stream\nhello\nendstream\nendobj\n", "hello"},
        {"1 0 obj\n<</Length 5 /Filter /FlateDecode>>\nstream\nhello\nendstream\nendobj\n", "hello"},
    };
    for (const auto& [bytes, data] : cases) {
        Harness h(bytes);
        Read r = readAt(h, 1);
        EXPECT_TRUE(r.hasStream);
        EXPECT_EQ(r.bytes, data);
        EXPECT_EQ(r.text.find("stream"), std::string::npos);
    }
    Harness hf(cases[2].first);
    Read f = readAt(hf, 1);
    EXPECT_EQ(f.filter, "/FlateDecode");
    EXPECT_EQ(f.text, "<</Length 5 /Filter /FlateDecode>> ");  // a line feed alone before "stream" stays, as a blank
}

TEST(ObjectReaderTest, IndirectLengthAndMissingLength) {
    pdffixtures::PdfWriter w;
    w.object(1, "<< /Length 2 0 R >>\nstream\nabcdefgh\nendstream");
    w.object(2, "8");
    w.object(3, "<< /Type /Thing >>\nstream\nabc\nendstream");
    w.object(4, "<< /Length\n3 >>\nstream\nabc\nendstream");
    Harness h(w.bytes());
    h.entries(w, {1, 2, 3, 4});
    Read r = readNumber(h, 1);
    EXPECT_TRUE(r.hasStream);
    EXPECT_EQ(r.bytes, "abcdefgh");
    // Without /Length no bytes are read; a line end after /Length separates it from its
    // value as a blank does.
    Read m = readNumber(h, 3);
    EXPECT_FALSE(m.hasStream);
    EXPECT_EQ(m.bytes, std::string(1, '\0'));
    Read lineEnd = readNumber(h, 4);
    EXPECT_TRUE(lineEnd.hasStream);
    EXPECT_EQ(lineEnd.bytes, "abc");
    // A /Length beyond the end of the file gives the bytes up to the end.
    Harness huge("1 0 obj\n<< /Length 2147483647 >>\nstream\nabc");
    EXPECT_EQ(readAt(huge, 1).bytes, "abc");
}

TEST(ObjectReaderTest, EntriesThatHoldNothingAndIndexErrors) {
    Harness h("1 0 obj\n<</A 1>>\nendobj\n");
    h.doc.xrefTable.grow(3);
    Read r = readNumber(h, 2);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.type, "");
    EXPECT_EQ(r.header, 0);
    EXPECT_EQ(errorOf([&] { h.objects.getObjectText(4); }), 9);
    EXPECT_EQ(errorOf([&] { h.objects.getObjectText(-1); }), 9);
    EXPECT_EQ(errorOf([&] { h.objects.getObjectText(0); }), 63);  // object 0 is "at position 0"
}

// An object stream holding objects 10, 11 and 12 ("<<...>>" texts), separated by line feeds.
std::string objectStreamData(const std::vector<std::pair<int, std::string>>& objects, std::string& header,
                             const std::string& separator = "\n") {
    std::string body;
    header.clear();
    for (const auto& [num, text] : objects) {
        header += std::to_string(num) + " " + std::to_string(body.size()) + " ";
        body += text + separator;
    }
    header += "\n";
    return header + body;
}

TEST(ObjectReaderTest, ObjectStreams) {
    std::string header;
    std::string data = objectStreamData({{10, "<</Type/Page/A 1>>"}, {11, "<</B 2>>"}, {12, "[1 2 3]"}}, header);
    std::string packed = pdffixtures::zlibCompress(data);
    pdffixtures::PdfWriter w;
    w.object(
        5, streamBody("/Type /ObjStm /N 3 /First " + std::to_string(header.size()) + " /Filter /FlateDecode", packed));
    // /First before /N, and a single object that claims index 5.
    std::string one = "20 0 <</One 1>>";
    w.object(6, streamBody("/Type /ObjStm /First 5 /N 1", one));
    w.object(7, streamBody("/Type /ObjStm /N 1 /First 5 /Filter [/FlateDecode]", pdffixtures::zlibCompress(one)));
    w.object(8, streamBody("/Type /ObjStm /N 1 /First 5 /Filter [/ASCII85Decode /FlateDecode]",
                           foliomat::EncodeAscii85(pdffixtures::zlibCompress(one))));
    w.object(9, streamBody("/Type /ObjStm /N 1 /First 5 /Filter /JPXDecode", "20 0 <</One 1>>"));
    Harness h(w.bytes());
    h.entries(w, {5, 6, 7, 8, 9});
    h.inStream(10, 5, 0);
    h.inStream(11, 5, 1);
    h.inStream(12, 5, 2);
    h.inStream(13, 5, 3);
    h.inStream(20, 6, 5);
    h.inStream(21, 7, 0);
    h.inStream(22, 8, 0);
    h.inStream(23, 9, 0);

    Read first = readNumber(h, 10);
    EXPECT_EQ(first.text, "<</Type/Page/A 1>>");  // without the separator before the next object
    EXPECT_EQ(first.type, "Page");
    EXPECT_EQ(first.header, 0);
    EXPECT_TRUE(first.hasStream);  // left as passed for objects inside object streams
    EXPECT_EQ(h.objects.getObjectText(11), "<</B 2>>");
    EXPECT_EQ(h.objects.getObjectText(12), "[1 2 3]");  // the last one runs to the end of the data
    EXPECT_EQ(h.objects.getObjectText(13), "");         // beyond the stream's objects
    EXPECT_EQ(h.doc.xrefTable.at(5).objectCount, 3);
    EXPECT_EQ(h.objects.getObjectText(20), "<</One 1>>");
    EXPECT_EQ(h.doc.xrefTable.at(20).streamIndex, 0);
    // Filters given as an array, chains of them, are decoded; a filter the reader does not
    // decode leaves the data as stored (here they happen to be plain).
    EXPECT_EQ(h.objects.getObjectText(21), "<</One 1>>");
    EXPECT_EQ(h.objects.getObjectText(22), "<</One 1>>");
    EXPECT_EQ(h.objects.getObjectText(23), "<</One 1>>");
}

// Objects cut at the next object's offset keep their last byte, whether a separator stands
// between them or not; the white space around an object is dropped.
TEST(ObjectReaderTest, ObjectsOfAnObjectStreamWithAnySeparator) {
    const std::vector<std::pair<int, std::string>> objects = {
        {10, "<</Type/Page/Annots[4 0 R]>>"}, {11, "<</BS<</W 0>>>>"}, {12, "[1 2 3]"}, {13, "42"}, {14, "(x)"}};
    for (const std::string& separator :
         {std::string(), std::string("\n"), std::string(" \r\n\t"), std::string(1, '\0')}) {
        SCOPED_TRACE(testing::PrintToString(separator));
        std::string header;
        const std::string data = objectStreamData(objects, header, separator);
        pdffixtures::PdfWriter w;
        w.object(5, streamBody("/Type /ObjStm /N 5 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                               pdffixtures::zlibCompress(data)));
        Harness h(w.bytes());
        h.entries(w, {5});
        for (int i = 0; i < 5; ++i) h.inStream(10 + i, 5, i);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(h.objects.getObjectText(10 + i), objects[static_cast<size_t>(i)].second) << i;
        EXPECT_EQ(readNumber(h, 10).type, "Page");
    }
}

TEST(ObjectReaderTest, ObjectStreamThatPointsIntoItselfEndsWithAnError) {
    // The stream's /Length is object 11, which lies inside the stream itself.
    std::string header;
    std::string data = objectStreamData({{11, "40"}}, header);
    pdffixtures::PdfWriter w;
    w.object(5, "<< /Type /ObjStm /N 1 /First " + std::to_string(header.size()) + " /Length 11 0 R >>\nstream\n" +
                    data + "\nendstream");
    Harness h(w.bytes());
    h.entries(w, {5});
    h.inStream(11, 5, 0);
    h.inStream(12, 12, 0);  // an object whose stream is itself
    EXPECT_NE(errorOf([&] { h.objects.getObjectText(11); }), 0);
    EXPECT_EQ(h.objects.getObjectText(12), "");
}

TEST(ObjectReaderTest, ObjectStreamErrors) {
    pdffixtures::PdfWriter w;
    w.object(5, streamBody("/Type /ObjStm /N 9 0 R /First 4", "1 0 <<>>"));
    w.object(6, streamBody("/Type /ObjStm /N 3 /First 4", "1 0 <<>>"));
    w.object(7, streamBody("/Type /ObjStm /N 1 /First 4 /Filter /FlateDecode", "\x78\x9c\xff\xff\xff"));
    Harness h(w.bytes());
    h.entries(w, {5, 6, 7});
    h.inStream(10, 5, 0);
    h.inStream(11, 6, 0);
    h.inStream(12, 7, 0);
    EXPECT_EQ(errorOf([&] { h.objects.getObjectText(10); }), 13);  // /N given as a reference
    EXPECT_EQ(errorOf([&] { h.objects.getObjectText(11); }), 9);   // a header with fewer numbers than /N
    EXPECT_EQ(errorOf([&] { h.objects.getObjectText(12); }), 9);   // bad Flate data
}

TEST(ObjectReaderTest, NormaliseText) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb", "a b"},
        {"a   b", "a  b"},  // one pass only
        // Every white-space character between tokens is a blank.
        {"<<\t/Type\f/Page\0/Parent\t2\f0\0R>>"s, "<< /Type /Page /Parent 2 0 R>>"},
        // Inside a literal string tabs and form feeds are content; line ends are blanks, NULs go.
        {"/T (a\tb\fc\nd\0e)\t/U"s, "/T (a\tb\fc de) /U"},
        {"/T (x \\) \t) (y\\\\)\t/U", "/T (x \\) \t) (y\\\\) /U"},  // escaped parentheses and backslashes
        {"/T (a (b\t) c\t)\t/U", "/T (a (b\t) c\t) /U"},            // balanced parentheses inside
        {"% a ( in a comment\n/K\t1", "% a ( in a comment /K 1"},
    };
    for (const auto& [raw, text] : cases) EXPECT_EQ(ObjectReader::normaliseText(raw), text) << raw;
}

}  // namespace
