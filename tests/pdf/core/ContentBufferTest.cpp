// The content buffer against a std::string built alongside: appends of every kind, the room a
// writer fills and commits, the frame put in front, across many growths of the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pdf/core/ContentBuffer.h"
#include "tests/support/TestSupport.h"

namespace {

using foliomat::ContentBuffer;

TEST(ContentBuffer, KeepsEveryByteAcrossGrowth) {
    ContentBuffer buffer;
    EXPECT_EQ(buffer.text(), "");
    buffer.append("");
    buffer.prepend("");
    EXPECT_EQ(buffer.text(), "");
    std::string expected;
    for (uint32_t i = 0; i < 3000; ++i) {
        const std::string piece = testsupport::randomBytes(i % 41, i);
        switch (i % 4) {
            case 0:
                buffer.append(piece);
                expected += piece;
                break;
            case 1:
                buffer.appendLine({piece, "", " Tj"});
                expected += "\r" + piece + " Tj";
                break;
            case 2: {
                // More room than the writer uses: only what it commits counts.
                char* out = buffer.room(piece.size() + 100);
                if (!piece.empty()) std::memcpy(out, piece.data(), piece.size());
                buffer.commit(out + piece.size());
                expected += piece;
                break;
            }
            default:
                if (i % 500 == 3) {
                    buffer.prepend(piece);
                    expected.insert(0, piece);
                } else {
                    buffer.append("\r");
                    expected += "\r";
                }
                break;
        }
    }
    ASSERT_GT(expected.size(), 40000u);
    EXPECT_EQ(buffer.text(), expected);
    // A new page in the same memory.
    buffer.reset();
    EXPECT_EQ(buffer.text(), "");
    buffer.appendLine({"q"});
    buffer.prepend("1 0 0 -1 0 842 cm ");
    EXPECT_EQ(buffer.text(), "1 0 0 -1 0 842 cm \rq");
}

}  // namespace
