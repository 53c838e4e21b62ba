#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/reader/TokenReader.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

using testsupport::errorOf;

namespace {

using foliomat::TokenReader;

// Object texts for the references that values resolve.
class FakeObjects : public foliomat::ObjectSource {
public:
    std::map<int32_t, std::string> texts;
    std::string getObjectText(int32_t n) override {
        auto it = texts.find(n);
        if (it == texts.end()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
        return it->second;
    }
};

TEST(TokenReaderTest, Primitives) {
    TokenReader r;
    r.loadReader("abcdef");
    EXPECT_EQ(r.getReaderLength(), 6);
    EXPECT_EQ(r.getReaderPos(), 1);
    EXPECT_EQ(r.peekReader(3), "abc");
    EXPECT_EQ(r.peekReader(10, 5), "ef");
    EXPECT_EQ(r.peekReader(2, 9), "");
    EXPECT_EQ(r.findInReader("cd"), 3);
    EXPECT_EQ(r.findInReader("ab", 2), 0);
    r.advanceReader(4);
    EXPECT_EQ(r.getReaderPos(), 5);
    EXPECT_EQ(r.findInReader("c"), 0);  // from the cursor
    r.setReaderPos(2147483600);
    EXPECT_EQ(errorOf([&] { r.advanceReader(100); }), 6);
}

struct NumberCase {
    std::string text;
    double value;
    int cursorAfter;
};

TEST(TokenReaderTest, ParseNumber) {
    const NumberCase cases[] = {
        {"  42  /Next", 42, 7},  // white space after it is skipped: the cursor is on "/"
        {"+5", 0, 1},            // "+" is not collected and nothing moves
        {"-3 0 R", -3, 4},      {"12.5]", 12.5, 5},
        {".5 ", 0.5, 4},        {"/Name", 0, 1},
        {"\r\n\t 7", 7, 6},     {std::string("\f\0 8 ", 5), 8, 6},  // form feed and NUL are white space too
    };
    TokenReader r;
    for (const auto& c : cases) {
        r.loadReader(c.text);
        EXPECT_EQ(r.parseNumber(), c.value) << c.text;
        EXPECT_EQ(r.getReaderPos(), c.cursorAfter) << c.text;
    }
    for (const char* bad : {"1-2", "1.2.3", "-", ".", "5-"}) {
        r.loadReader(bad);
        EXPECT_EQ(errorOf([&] { r.parseNumber(); }), 13) << bad;
    }
}

TEST(TokenReaderTest, NumbersAreSinglePrecisionButLargeOffsetsStayExact) {
    TokenReader r;
    r.loadReader("2.50000001");  // single precision: exactly 2.5, so the whole value is 2
    EXPECT_EQ(TokenReader::wholeNumber(r.parseNumber()), 2);
    r.loadReader("123456789");  // beyond 2^24 a float would give 123456792
    EXPECT_EQ(TokenReader::wholeNumber(r.parseNumber()), 123456789);
    r.loadReader("99999999999");
    EXPECT_EQ(errorOf([&] { TokenReader::wholeNumber(r.parseNumber()); }), 6);
}

TEST(TokenReaderTest, ParseReference) {
    TokenReader r;
    r.loadReader("12 0 R]");
    EXPECT_EQ(r.parseReference(), 12);
    EXPECT_EQ(r.peekReader(1), "]");
    r.loadReader("12 0 obj");
    EXPECT_EQ(r.parseReference(), 0);
}

TEST(TokenReaderTest, ReadNumberOrReference) {
    FakeObjects objects;
    objects.texts[7] = "<<\r\n/Type  /Page\n\n>>";
    TokenReader r(&objects);
    r.loadReader("612 792]");
    EXPECT_EQ(r.readNumberOrReference(), "");
    r.loadReader("612]");
    EXPECT_EQ(r.readNumberOrReference(), "612");
    r.loadReader("7 0 R");
    EXPECT_EQ(r.readNumberOrReference(), "<< /Type /Page >>");
    EXPECT_EQ(r.peekReader(1), "R");  // the "R" is not consumed
}

struct ValueCase {
    std::string text;
    bool resolve;
    std::string value;
    std::string rest;  // what follows the cursor afterwards
};

TEST(TokenReaderTest, ParseValue) {
    FakeObjects objects;
    objects.texts[5] = "[0 0 595 842]";
    const ValueCase cases[] = {
        {"/Type/Page", false, "/Type", "/Page"},
        {"/Page>>", false, "/Page", ">>"},
        {"/Page\t/Parent", false, "/Page", "\t/Parent"},  // a name ends at any white space
        {std::string("/Page\f\0/P", 9), false, "/Page", std::string("\f\0/P", 4)},
        {"5 0 R/Foo", false, "5 0 R", "/Foo"},
        {"5 0 R/Foo", true, "[0 0 595 842]", "/Foo"},
        {"612]", false, "612", ""},
        {"612 792]", false, "", ""},
        {"true", false, "", "true"},
        // Signed numbers and numbers that begin with their point are whole numbers, never
        // references, and the cursor stays after them.
        {"-1 0", false, "-1", "0"},
        {"-90/Next", true, "-90", "/Next"},
        {"+180 ", false, "180", ""},
        {"-.6]", false, "-1", "]"},
        {".5 x", false, "0", "x"},
        {"- 1", false, "", "- 1"},
        {"-/A", false, "", "-/A"},
        {"[0\r0\n612   792] /X", false, "[0 0 612 792]", " /X"},
        {"[1 [2 3] 4]x", false, "[1 [2 3] 4]", "x"},
        {"<</A <</B 1>> /C 2>> rest", false, "<</A <</B 1>> /C 2>>", " rest"},
        {"(a\\(b\\)c) x", false, "a(b)c", " x"},
        {"(x\\n)", false, "x", ""},
        {"(\\101)", false, "A", ""},
        {"(a(b)c)", false, "a(b", "c)"},  // nested parentheses are not balanced
        {"<48656C6C6F>/N", false, "Hello", "/N"},
        {"<0D0A41>", false, "A", ""},
        {"[1 2", false, "[1 2", ""},  // a missing close runs to the end of the text
        {"(open", false, "open", ""},
        {"<414", false, "", ""},
    };
    TokenReader r(&objects);
    for (const auto& c : cases) {
        r.loadReader(c.text);
        std::string value;
        int err = errorOf([&] { value = r.parseValue(c.resolve); });
        if (c.text == "<414") {
            EXPECT_EQ(err, 13);  // an odd number of digits
            continue;
        }
        EXPECT_EQ(err, 0) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(r.getReaderText().substr(static_cast<size_t>(r.getReaderPos() - 1)), c.rest) << c.text;
    }
}

TEST(TokenReaderTest, ParseValueErrors) {
    TokenReader r;
    r.loadReader("<48 65>");
    EXPECT_EQ(errorOf([&] { r.parseValue(false); }), 13);  // no white space inside hexadecimal strings
    r.loadReader("<4G>");
    EXPECT_EQ(errorOf([&] { r.parseValue(false); }), 13);
    r.loadReader("(" + std::string(32767, 'a') + ")");
    EXPECT_EQ(errorOf([&] { r.parseValue(false); }), 0);
    r.loadReader("(" + std::string(32768, 'a') + ")");
    EXPECT_EQ(errorOf([&] { r.parseValue(false); }), 6);  // longer than a 16-bit count
    r.loadReader("[" + std::string(40000, ' ') + "]");
    EXPECT_EQ(errorOf([&] { r.parseValue(false); }), 6);
}

TEST(TokenReaderTest, FindDictKey) {
    TokenReader r;
    r.loadReader("<</Type/Pages/Kids[3 0 R]>>");
    EXPECT_TRUE(r.findDictKey("Kids"));
    EXPECT_EQ(r.peekReader(1), "[");

    r.loadReader("<</Resources <</Font 5 0 R>> >>");
    EXPECT_FALSE(r.findDictKey("Font"));  // only inside a nested dictionary

    r.loadReader("<</Name 1 /N 2>>");
    EXPECT_TRUE(r.findDictKey("N"));  // a plain substring match: "/N" inside "/Name"
    EXPECT_EQ(r.peekReader(4), "ame ");

    r.loadReader("<</Length\n5 /Length 7>>");
    EXPECT_TRUE(r.findDictKey("Length "));  // a key with a blank matches only before a blank
    EXPECT_EQ(r.parseNumber(), 7);

    r.loadReader("/Type /Page");
    EXPECT_FALSE(r.findDictKey("Type"));  // nothing before the first "<<" is looked at

    // One level of nesting is skipped: the first ">>" inside returns to the top.
    r.loadReader("<</A <</B <</C 1>> /D 2>> /E 3>>");
    EXPECT_TRUE(r.findDictKey("D"));
    r.loadReader("<</A <</B 1>> /C 2>>");
    EXPECT_TRUE(r.findDictKey("C"));

    // start 0 means the cursor, and the caller's variable receives it.
    r.loadReader("<</A 1>> <</A 2>>");
    r.setReaderPos(9);
    int32_t start = 0;
    EXPECT_TRUE(r.findDictKey("A", start));
    EXPECT_EQ(start, 9);
    EXPECT_EQ(r.parseNumber(), 2);
}

TEST(TokenReaderTest, ReferenceLists) {
    TokenReader r;
    std::vector<int32_t> list;
    r.loadReader("[3 0 R 4 0 R]");
    r.parseReferenceList(list);
    EXPECT_EQ(list, (std::vector<int32_t>{3, 4}));

    list.clear();
    r.loadReader(" 7 0 R");
    r.parseReferenceList(list);
    EXPECT_EQ(list, (std::vector<int32_t>{7}));

    list = {9};
    r.loadReader("/Name");
    r.parseReferenceList(list);
    EXPECT_EQ(list, (std::vector<int32_t>{9}));  // left as it was

    // Something that is neither white space nor a reference is stepped over.
    list.clear();
    r.loadReader("[3 0 R /X (y) 4 0 R null 5 0 R]");
    r.parseReferenceList(list);
    EXPECT_EQ(list, (std::vector<int32_t>{3, 4, 5}));

    list.clear();
    r.loadReader("<</Kids [1 0 R 2 0 R]>>");
    r.setReaderPos(5);
    r.parseReferenceArray(" [11 0 R 12 0 R]", list);
    EXPECT_EQ(list, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(r.getReaderText(), "<</Kids [1 0 R 2 0 R]>>");  // the state is kept
    EXPECT_EQ(r.getReaderPos(), 5);
}

TEST(TokenReaderTest, UnescapeString) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a\\\\b", "a\\b"},
        {"\\(x\\)", "(x)"},
        {"tab\\tend", "tabend"},  // other escapes give nothing
        {"\\101\\102", "AB"},
        {"\\7", "\x07"},                   // one digit
        {"\\41x", "!x"},                   // two digits: 4 x 8 + 1
        {"\\000A", "A"},                   // code 0 gives nothing
        {"\\376\\377\\000T\\000i", "Ti"},  // UTF-16 with its byte-order mark: only the letters stay
        {"\\999", ""},                     // 9 x 64 + 9 x 8 + 9 = 657: outside 1..253
        {"end\\", "end\\"},                // a backslash at the end is kept
        {std::string("a\0b\xFE\xFF"
                     "c",
                     6),
         "abc"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TokenReader::unescapeString(in), out) << in;
}

TEST(TokenReaderTest, WholeNumberConversions) {
    EXPECT_EQ(TokenReader::mustWholeNumber(" 12 "), 12);
    EXPECT_EQ(TokenReader::mustWholeNumber("2.5"), 2);
    EXPECT_EQ(TokenReader::mustWholeNumber("3.5"), 4);
    EXPECT_EQ(errorOf([] { TokenReader::mustWholeNumber("5 0 R"); }), 13);
    EXPECT_EQ(errorOf([] { TokenReader::mustWholeNumber(""); }), 13);
    EXPECT_EQ(TokenReader::leadingWholeNumber("0000000009"), 9);
    EXPECT_EQ(TokenReader::leadingWholeNumber("12 34/"), 1234);  // blanks inside are skipped
    EXPECT_EQ(TokenReader::leadingWholeNumber("abc"), 0);
}

}  // namespace
