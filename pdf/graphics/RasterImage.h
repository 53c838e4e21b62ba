#pragma once
// What a picture reader hands to the image object writer, and how readers report the steps
// that fail.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/RuntimeError.h"

namespace foliomat {

/// How the image object writer declares the samples (its first argument).
enum class ImageWriterKind : uint8_t {
    GivenSpace = 0,  ///< a whole JPEG file, or 8-bit samples in the colour space given
    Truecolor = 1,   ///< 8-bit RGB samples
    Pattern = 2,     ///< raw samples given by the caller
    Gif = 3,         ///< packed palette indices
    Bitmap = 4,      ///< palette indices or 8-bit RGB samples
    PngIndexed = 5,  ///< PNG image data over a palette
    PngDirect = 6,   ///< PNG image data in grey or RGB
};

/// How a registered picture is placed: its first stored row is the top row (`TopFirst`,
/// drawn flipped) or the bottom row.
enum class ImageRecordKind : uint8_t {
    TopFirst = 0,   ///< JPEG and PNG
    Truecolor = 1,  ///< TGA, rows in the file's order
    Pattern = 2,    ///< raw samples, top row first
    Gif = 3,        ///< bottom row first
    Bitmap = 4,     ///< bottom row first
};

/// One decoded (or passed-through) picture, ready to be written as an image object.
struct RasterImage {
    ImageWriterKind writerKind = ImageWriterKind::GivenSpace;
    ImageRecordKind recordKind = ImageRecordKind::TopFirst;
    int32_t width = 0;
    int32_t height = 0;
    int bits = 8;            ///< bits per sample, or 24 / 32 for direct colour
    std::string colorSpace;  ///< "DeviceGray", "DeviceRGB", "DeviceCMYK", "Indexed" or empty
    std::string filter;      ///< filters already applied to `samples`, or empty
    std::string palette;     ///< 3 bytes (red, green, blue) per entry
    std::string mask;        ///< colour-key ranges, or empty
    std::string decode;      ///< the numbers of a /Decode array, or empty for the default
    std::string samples;
    int16_t frame = 1;
};

/// A reader's report of a step that failed. The reader then goes on or stops, as it says.
using ImageErrorSink = std::function<void(const platform::RuntimeError&)>;

/// How a reader refuses a file: it reports error `number` and gives no image.
inline std::optional<RasterImage> RefuseImage(const ImageErrorSink& errors, int number) {
    errors(platform::RuntimeError(number));
    return std::nullopt;
}

/// Pictures are refused beyond this many pixels before anything is allocated for them:
/// about 200 MB of RGB samples.
inline constexpr int64_t kMaxImagePixels = int64_t{64} << 20;

/// The colour that a colour-key mask leaves unpainted, as bytes.
struct ColorKey {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

/// The colour key of a normalised colour text: its components when it is "#r g b", black
/// for any other form.
ColorKey ColorKeyOf(const std::string& colorText);

/// One value as a colour-key range of the mask text: the value twice, each followed by a blank.
inline std::string MaskRangeText(size_t value) {
    const std::string v = std::to_string(value);
    return v + " " + v + " ";
}

/// The mask text over a palette: the index of the last entry equal to `key`, twice, each
/// followed by a blank; empty when no entry matches. Only whole entries are searched.
std::string PaletteMaskText(const std::string& palette, const ColorKey& key);

/// The mask text of a direct colour: each component twice, each followed by a blank.
std::string DirectMaskText(const ColorKey& key);

}  // namespace foliomat
