/*
 * Declares, for each supported code page, the code points of bytes 0x80 to 0xFF as a 128-entry
 * table, and a list of that code page's undefined bytes with the list's length. The declarations
 * are extern constants, so every file that includes them shares one definition. CodePage.cpp
 * indexes each table by byte minus 0x80 and searches each list linearly.
 */
#pragma once
// Upper halves of the supported Windows code pages (generated data).
#include <cstddef>

namespace platform::detail {
extern const char32_t kUpperHalf1250[128];
extern const char32_t kUpperHalf1251[128];
extern const char32_t kUpperHalf1252[128];
extern const char32_t kUpperHalf1253[128];
extern const char32_t kUpperHalf1254[128];
extern const char32_t kUpperHalf1257[128];
extern const unsigned char kUndefined1250[];
extern const size_t kUndefinedCount1250;
extern const unsigned char kUndefined1251[];
extern const size_t kUndefinedCount1251;
extern const unsigned char kUndefined1252[];
extern const size_t kUndefinedCount1252;
extern const unsigned char kUndefined1253[];
extern const size_t kUndefinedCount1253;
extern const unsigned char kUndefined1254[];
extern const size_t kUndefinedCount1254;
extern const unsigned char kUndefined1257[];
extern const size_t kUndefinedCount1257;
}  // namespace platform::detail
