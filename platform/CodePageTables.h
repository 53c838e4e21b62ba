#pragma once
// Upper halves of the supported Windows code pages (generated data).
namespace platform::detail {
extern const char32_t kUpperHalf1250[128];
extern const char32_t kUpperHalf1251[128];
extern const char32_t kUpperHalf1252[128];
extern const char32_t kUpperHalf1253[128];
extern const char32_t kUpperHalf1254[128];
extern const char32_t kUpperHalf1257[128];
}  // namespace platform::detail
