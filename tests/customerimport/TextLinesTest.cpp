/*
 * Tests splitting text into lines, where CR LF, a lone CR or a lone LF each end one line and a
 * final line end adds no empty line after it. It also tests writing lines back with CR LF after
 * each, replacing the old content.
 */
#include <gtest/gtest.h>

#include "customerimport/TextLines.h"
#include "tests/support/TestSupport.h"

using customerimport::splitTextLines;
using Lines = std::vector<std::string>;

TEST(TextLines, EachLineEndEndsOneLine) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\rb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"a\n\r\nb\r", {"a", "", "b"}},
        {"  caff\xe8 \t\r\n", {"  caff\xe8 \t"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(splitTextLines(text), lines) << testing::PrintToString(text);
}

TEST(TextLines, WritesEachLineWithCarriageReturnAndLineFeed) {
    testsupport::TempDir dir;
    const auto file = dir / "CONFIG.INI";
    testsupport::writeFile(file, "a much longer old content that must disappear\r\n");
    customerimport::writeTextLines(file, {" C:\\dati\\clienti.txt  ", ""});
    EXPECT_EQ(testsupport::readFile(file), " C:\\dati\\clienti.txt  \r\n\r\n");
    EXPECT_EQ(customerimport::readTextLines(file), (Lines{" C:\\dati\\clienti.txt  ", ""}));
    // Reading a missing file and writing into a missing folder each report a different error
    // number.
    EXPECT_EQ(testsupport::errorOf([&] { customerimport::readTextLines(dir / "manca.txt"); }), 53);
    EXPECT_EQ(testsupport::errorOf([&] { customerimport::writeTextLines(dir / "no" / "x.ini", {"a"}); }), 76);
}
