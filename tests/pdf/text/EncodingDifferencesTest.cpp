// The /Differences arrays of the six character sets and their glyph names.
#include "pdf/text/EncodingDifferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "pdf/text/CodePageMap.h"

namespace {

using foliomat::GetCodePageMap;
using foliomat::GetEncodingDifferences;

const int32_t kCharsets[] = {0, 161, 162, 186, 204, 238};

// A /Differences array read back: the glyph name of each code, and the codes written as numbers.
struct ParsedList {
    std::map<int, std::string> names;
    std::vector<int> numbers;
};

ParsedList parse(const std::string& list) {
    ParsedList parsed;
    if (list.size() < 2) {
        ADD_FAILURE() << "not an array: \"" << list << "\"";
        return parsed;
    }
    EXPECT_EQ(list.front(), '[');
    EXPECT_EQ(list.back(), ']');
    std::istringstream in(list.substr(1, list.size() - 2));
    std::string token;
    int code = -1;
    while (in >> token) {
        if (token[0] == '/') {
            EXPECT_GE(code, 0) << "a name before the first code: " << token;
            parsed.names[code++] = token.substr(1);
        } else {
            code = std::stoi(token);
            parsed.numbers.push_back(code);
        }
    }
    return parsed;
}

TEST(EncodingDifferencesTest, WesternListAsTheExampleShowsIt) {
    const std::string list = GetEncodingDifferences(0);
    EXPECT_EQ(list.rfind("[128 /Euro 130 /quotesinglbase /florin /quotedblbase", 0), 0u) << list;
    EXPECT_NE(list.find("/daggerdbl /circumflex /perthousand /Scaron /guilsinglleft /OE 142 /Zcaron 145 /quoteleft"),
              std::string::npos);
    // The example closes the Western list with a blank before the bracket; the rule would not.
    EXPECT_TRUE(list.ends_with(" /thorn /ydieresis ]")) << list;
}

TEST(EncodingDifferencesTest, OtherListsCloseRightAfterTheirLastName) {
    struct Case {
        int32_t charset;
        const char* ending;
    };
    const Case cases[] = {
        {161, " /upsilontonos /omegatonos]"},   // 255 is undefined: the list ends at 254
        {162, " /scedilla /ydieresis]"},
        {186, " /zcaron /dotaccent]"},
        {204, " /afii10096 /afii10097]"},
        {238, " /tcommaaccent /dotaccent]"},
    };
    for (const Case& c : cases) {
        const std::string list = GetEncodingDifferences(c.charset);
        EXPECT_TRUE(list.ends_with(c.ending)) << c.charset << ": " << list;
    }
}

TEST(EncodingDifferencesTest, ListsStartAt128AndRestartOnlyAfterUndefinedCodes) {
    const std::map<int32_t, std::vector<int>> numbersOf = {
        {0, {128, 130, 142, 145, 158}},
        {161, {128, 130, 137, 139, 145, 153, 155, 160, 171, 211}},
        {162, {128, 130, 145, 159}},
        {186, {128, 130, 132, 137, 139, 141, 145, 153, 155, 157, 160, 162, 166}},
        {204, {128, 153}},
        {238, {128, 130, 132, 137, 145, 153}},
    };
    for (const auto& [charset, numbers] : numbersOf) {
        const ParsedList parsed = parse(GetEncodingDifferences(charset));
        EXPECT_EQ(parsed.numbers, numbers) << charset;
        // Every defined code gets a name and no undefined code does.
        const auto map = GetCodePageMap(charset);
        for (int code = 128; code < 256; ++code)
            EXPECT_EQ(parsed.names.count(code), map[code] >= 0 ? 1u : 0u) << charset << " code " << code;
        ASSERT_FALSE(parsed.names.empty()) << charset;
        EXPECT_EQ(parsed.names.begin()->first, 128);
    }
}

TEST(EncodingDifferencesTest, EntriesAreSeparatedBySingleBlanks) {
    for (int32_t charset : kCharsets) {
        const std::string list = GetEncodingDifferences(charset);
        EXPECT_EQ(list.find("  "), std::string::npos) << charset;
        EXPECT_EQ(list.find("[ "), std::string::npos) << charset;
    }
}

TEST(EncodingDifferencesTest, AnyOtherCharsetGivesTheWesternList) {
    const std::string western = GetEncodingDifferences(0);
    for (int32_t charset : {1, 2, 177, 1252, -1, -161}) EXPECT_EQ(GetEncodingDifferences(charset), western) << charset;
}

// The names chosen where the glyph list gives a character several names, or none.
TEST(EncodingDifferencesTest, ChosenNames) {
    struct Case {
        int32_t charset;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0, 0xA0, "space"},         {161, 0xA0, "space"},         {162, 0xA0, "space"},
        {186, 0xA0, "space"},       {204, 0xA0, "space"},         {238, 0xA0, "space"},
        {0, 0xAD, "hyphen"},        {161, 0xAD, "hyphen"},        {162, 0xAD, "hyphen"},
        {186, 0xAD, "hyphen"},      {204, 0xAD, "hyphen"},        {238, 0xAD, "hyphen"},
        {0, 0xAF, "macron"},        {0, 0xB5, "mu"},              {0, 0xB7, "periodcentered"},
        {238, 0xD0, "Dcroat"},      {238, 0xF0, "dcroat"},        {186, 0xCB, "Edotaccent"},
        {186, 0xEB, "edotaccent"},  {162, 0xDD, "Idotaccent"},    {238, 0xAF, "Zdotaccent"},
        {238, 0xBF, "zdotaccent"},  {186, 0xCC, "Gcommaaccent"},  {186, 0xEC, "gcommaaccent"},
        {186, 0xCD, "Kcommaaccent"}, {186, 0xED, "kcommaaccent"}, {186, 0xCF, "Lcommaaccent"},
        {186, 0xEF, "lcommaaccent"}, {186, 0xD2, "Ncommaaccent"}, {186, 0xF2, "ncommaaccent"},
        {186, 0xAA, "Rcommaaccent"}, {186, 0xBA, "rcommaaccent"}, {238, 0xDE, "Tcommaaccent"},
        {238, 0xFE, "tcommaaccent"}, {238, 0xD5, "Ohungarumlaut"}, {238, 0xF5, "ohungarumlaut"},
        {238, 0xDB, "Uhungarumlaut"}, {238, 0xFB, "uhungarumlaut"}, {0, 0x98, "tilde"},
        {161, 0xA1, "dieresistonos"}, {161, 0xC4, "uni0394"},     {161, 0xD9, "uni03A9"},
        {161, 0xEC, "uni03BC"},     {161, 0xF2, "sigma1"},        {204, 0xA8, "afii10023"},
        {204, 0x80, "afii10051"},   {204, 0xC0, "afii10017"},     {204, 0xFF, "afii10097"},
        {161, 0xAF, "afii00208"},   {204, 0xB9, "afii61352"},     {204, 0x88, "Euro"},
        {0, 0x80, "Euro"},          {161, 0xB5, "mu"},
    };
    std::map<int32_t, ParsedList> lists;
    for (int32_t charset : kCharsets) lists[charset] = parse(GetEncodingDifferences(charset));
    for (const Case& c : cases) EXPECT_EQ(lists[c.charset].names[c.code], c.name) << c.charset << " code " << c.code;
}

// The Adobe Glyph List (Debian's aglfn package) is the oracle for every name: a viewer
// reads each name through it (a "uni" name by its number) as the code page's character. A
// character the list names once carries that name, but for three Greek letters; no-break
// space and soft hyphen keep the names the base encoding gives those codes, which read as
// blank and hyphen.
TEST(EncodingDifferencesTest, ViewersReadEveryNameAsTheCodePagesCharacter) {
    std::ifstream agl("/usr/share/aglfn/glyphlist.txt");
    ASSERT_TRUE(agl) << "the aglfn package is not installed";
    std::map<int32_t, std::vector<std::string>> namesOf;
    std::map<std::string, int32_t> characterOf;
    std::string line;
    while (std::getline(agl, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto semicolon = line.find(';');
        const std::string codes = line.substr(semicolon + 1);
        if (codes.find(' ') != std::string::npos) continue;  // a sequence of characters
        const int32_t u = std::stoi(codes, nullptr, 16);
        namesOf[u].push_back(line.substr(0, semicolon));
        characterOf[line.substr(0, semicolon)] = u;
    }
    ASSERT_GT(namesOf.size(), 3000u);
    const auto readAs = [&](const std::string& name) -> int32_t {
        if (const auto it = characterOf.find(name); it != characterOf.end()) return it->second;
        if (name.size() == 7 && name.rfind("uni", 0) == 0) return std::stoi(name.substr(3), nullptr, 16);
        return -1;
    };
    const std::map<int32_t, std::string> baseEncodingNames = {{0x00A0, "space"}, {0x00AD, "hyphen"}};
    // Greek capital delta, capital omega and small mu: the list's Delta, Omega and mu are the
    // increment, ohm and micro signs, and its other names for the letters are of its legacy
    // part; "uni" names are read by every reader that follows the list's rules.
    const std::map<int32_t, std::string> uniNames = {{0x0394, "uni0394"}, {0x03A9, "uni03A9"}, {0x03BC, "uni03BC"}};
    for (int32_t charset : kCharsets) {
        const ParsedList parsed = parse(GetEncodingDifferences(charset));
        const auto map = GetCodePageMap(charset);
        for (const auto& [code, name] : parsed.names) {
            const int32_t u = map[code];
            if (const auto it = baseEncodingNames.find(u); it != baseEncodingNames.end()) {
                EXPECT_EQ(name, it->second) << charset << " code " << code;
                continue;
            }
            EXPECT_EQ(readAs(name), u) << charset << " code " << code << " " << name;
            if (const auto it = uniNames.find(u); it != uniNames.end()) {
                EXPECT_EQ(name, it->second) << charset << " code " << code;
            } else if (u >= 0x0400 && u <= 0x04FF) {
                // Cyrillic letters take their afii name, one of the list's names for them.
                EXPECT_EQ(name.rfind("afii", 0), 0u) << charset << " code " << code << " " << name;
            } else if (namesOf[u].size() == 1) {
                EXPECT_EQ(name, namesOf[u][0]) << charset << " code " << code;
            }
        }
    }
}

}  // namespace
