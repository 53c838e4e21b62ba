// Names of embedded files.
#include <gtest/gtest.h>

#include "pdf/graphics/AttachedFile.h"

// The name is what follows the last slash, backslash or drive colon, in any mix. A trailing
// separator gives an empty name.
TEST(AttachedFileName, OnlyTheBaseName) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\data\\list.csv", "list.csv"}, {"D:list.csv", "list.csv"}, {"/tmp/out/list.csv", "list.csv"},
        {"c:/dati\\sub/x.txt", "x.txt"},    {"list.csv", "list.csv"},   {"C:\\data\\", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(foliomat::AttachedFileName(c.path), c.name) << c.path;
}
