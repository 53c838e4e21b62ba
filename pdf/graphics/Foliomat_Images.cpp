// Foliomat: raster pictures. Each picture is written once as an image object when it is
// registered and drawn by its resource name as often as wanted; the loaders record their
// own failures and go on.
#include <bit>

#include "pdf/core/Foliomat.h"
#include "pdf/graphics/BmpReader.h"
#include "pdf/graphics/GifReader.h"
#include "pdf/graphics/JpegReader.h"
#include "pdf/graphics/PngReader.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "pdf/graphics/TgaReader.h"
#include "platform/BinaryFile.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

namespace {
// None stands for any extension this file does not load as a raster picture.
enum class ImageFormat { Gif, Bmp, Jpeg, Png, Tga, None };

ImageFormat formatOf(const std::string& upperName) {
    // The name must already be upper case, and only its last four characters are compared, so
    // "X.JPEG" gives None.
    const std::string ext = platform::right(upperName, 4);
    if (ext == ".GIF") return ImageFormat::Gif;
    if (ext == ".BMP") return ImageFormat::Bmp;
    if (ext == ".JPG") return ImageFormat::Jpeg;
    if (ext == ".PNG") return ImageFormat::Png;
    if (ext == ".TGA") return ImageFormat::Tga;
    return ImageFormat::None;
}

// The resource name of picture `number`, with its leading "/".
std::string imageResourceName(const std::string& prefix, int32_t number) {
    // For example, prefix "P" and number 3 give "/PIMG_3".
    return "/" + prefix + "IMG_" + std::to_string(number);
}
}  // namespace

std::string Foliomat::AddImage(const std::string& Alias, const std::string& ImgSample, int16_t FrameNumber,
                               const std::string& ColorMask) {
    // The slot is reserved before loading; registerImage fills it because it uses the current
    // image count as the picture's number.
    const int32_t n = m_images.reserve();
    const std::string key = platform::upperCase(Alias);
    switch (formatOf(key)) {
        case ImageFormat::Gif:
            // An empty path makes the loader read the given sample bytes instead of a file.
            LoadGifImage("", ImgSample, FrameNumber, "");
            break;
        case ImageFormat::Tga:
            LoadTgaImage("", ImgSample, "");
            break;
        case ImageFormat::Bmp:
            LoadBmpImage("", ColorMask, ImgSample, "");
            break;
        case ImageFormat::Jpeg:
            LoadJpegImage("", ImgSample, "");
            break;
        case ImageFormat::Png:
            LoadPngImage("", ImgSample, "");
            break;
        default:
            // An extension of no known raster format returns an empty text and loads nothing.
            return "";
    }
    // The upper-cased alias replaces the empty path registerImage stored, so a later DrawImage
    // with that alias finds the picture.
    m_images.record(n).name = key;
    return Alias;
}

std::string Foliomat::AddImagePattern(const std::string& Alias, int32_t ImgWidth, int32_t ImgHeight,
                                      const std::string& ImgSample, const std::string& ImgPalette,
                                      const std::string& ColorMask) {
    // Each palette entry takes three bytes.
    const size_t entries = ImgPalette.size() / 3;
    // No palette gives 24 bits, 2 entries give 1 bit, 16 give 4 bits and any other count gives 8;
    // for example, a 768-byte palette has 256 entries and gives 8.
    const int bits = entries == 0 ? 24 : entries == 2 ? 1 : entries == 16 ? 4 : 8;
    const int32_t n = m_images.reserve();
    std::string mask;
    if (!ColorMask.empty()) {
        std::string color = ColorMask;
        // ParseColor may throw for an unreadable colour, and nothing has been written into the
        // reserved record at that point.
        ParseColor(color);
        const ColorKey key = ColorKeyOf(color);
        // An indexed picture matches the mask against its palette; a 24-bit one uses the colour
        // key directly.
        mask = bits <= 8 ? PaletteMaskText(ImgPalette, key) : DirectMaskText(key);
    }
    ImageRecord& record = m_images.record(n);
    record.name = platform::upperCase(Alias);
    record.frame = 1;
    record.height = ImgHeight;
    record.width = ImgWidth;
    // A pattern picture is drawn with its rows flipped by DrawImage.
    record.kind = static_cast<uint8_t>(ImageRecordKind::Pattern);
    const std::string resourceName = imageResourceName(m_settings.resourcePrefix, n);
    record.objectNumber = WriteImageObject(static_cast<uint8_t>(ImageWriterKind::Pattern), ImgSample, ImgPalette,
                                           ImgWidth, ImgHeight, bits, resourceName, "", "", mask);
    // The resource entry is appended only after the image object has been written.
    m_resources.xobjectResources += resourceName + " " + std::to_string(record.objectNumber) + " 0 R ";
    return Alias;
}

void Foliomat::DrawImage(const std::string& Filename, float DestX, float DestY, float ImgWidth, float ImgHeight,
                         int16_t FrameNumber, const std::string& ColorMask) {
    const std::string key = platform::upperCase(Filename);
    // Vector formats are drawn by their own methods and get no image record.
    if (platform::right(key, 3) == ".AI" || platform::right(key, 4) == ".EPS") {
        DrawEpsImage(Filename, DestX, DestY, ImgWidth, ImgHeight);
        return;
    }
    if (platform::right(key, 4) == ".WMF") {
        DrawWmfImage(Filename, DestX, DestY, ImgWidth, ImgHeight);
        return;
    }

    // A picture is looked up by its upper-cased name and frame; 0 means none is registered yet.
    int32_t b = m_images.find(key, FrameNumber);
    if (b == 0) {
        b = m_images.reserve();
        // Name and frame are set before loading, and registerImage sets them again from the loaded
        // picture.
        ImageRecord& record = m_images.record(b);
        record.name = key;
        record.frame = FrameNumber;
        switch (formatOf(key)) {
            case ImageFormat::Gif:
                LoadGifImage(key, {}, record.frame, Filename);
                break;
            case ImageFormat::Tga:
                LoadTgaImage(key, {}, Filename);
                break;
            case ImageFormat::Bmp:
                LoadBmpImage(key, ColorMask, {}, Filename);
                break;
            case ImageFormat::Png:
                LoadPngImage(key, {}, Filename);
                break;
            case ImageFormat::Jpeg:
                LoadJpegImage(key, {}, Filename);
                break;
            default:
                break;
        }
    }
    // The current point moves to the destination even when the picture is not drawn.
    SetXY(DestX, DestY);
    const ImageRecord& record = m_images.record(b);
    // A picture that could not be loaded (its error is recorded) is not drawn: a "Do" of a
    // resource the document lacks would break the page.
    if (record.objectNumber == 0) return;

    const float s = m_geometry.scale;
    const double w = record.width;
    const double h = record.height;
    // With both sizes 0 the pixel size is divided by the scale; with one size 0 the other keeps
    // the aspect ratio, for example 200×100 pixels with width 50 gives height 25.
    if (ImgWidth == 0.0f && ImgHeight == 0.0f) {
        ImgWidth = toSingle(w / s);
        ImgHeight = toSingle(h / s);
    } else if (ImgWidth == 0.0f) {
        ImgWidth = toSingle(ImgHeight * w / h);
    } else if (ImgHeight == 0.0f) {
        ImgHeight = toSingle(ImgWidth * h / w);
    }
    const float left = m_point.currentX;
    const float top = m_geometry.pageHeight - m_point.currentY;
    // The bounds are in page space, with top measured from the page's bottom edge.
    SetLastBounds(left, top, left + ImgWidth * s, top - ImgHeight * s);

    const std::string name = " cm " + imageResourceName(m_settings.resourcePrefix, b) + " Do Q";
    const auto kind = static_cast<ImageRecordKind>(record.kind);
    // Top-first and pattern pictures get a negative height, with their origin moved to DestY plus
    // the height, which flips them vertically.
    if (kind == ImageRecordKind::TopFirst || kind == ImageRecordKind::Pattern)
        AppendContent("q " + FormatScaled(ImgWidth) + " 0 0 " + FormatScaled(-ImgHeight) + " " + FormatScaled(DestX) +
                      " " + FormatScaled(DestY + ImgHeight) + name);
    else
        AppendContent("q " + FormatScaled(ImgWidth) + " 0 0 " + FormatScaled(ImgHeight) + " " + FormatScaled(DestX) +
                      " " + FormatScaled(DestY) + name);
}

int32_t Foliomat::WriteImageObject(uint8_t kind, const std::string& data, const std::string& palette, int32_t width,
                                   int32_t height, int bits, const std::string& resourceName,
                                   const std::string& colorSpace, const std::string& filterText,
                                   const std::string& maskText, const std::string& decodeText) {
    // Only kinds 0 and 6 keep the given colour space; every other kind is written as DeviceRGB.
    const std::string space = kind == 0 || kind == 6 ? colorSpace : "DeviceRGB";
    const std::string bitsText = std::to_string(bits);
    const int32_t object = WriteObjStart(0);
    // The palette, when one is written, is expected to be the next object, object + 1, written
    // just after this one.
    const std::string palettePlace = " " + std::to_string(object + 1) + " 0 R]";
    WriteLine("<< /Type /XObject /Subtype /Image /Name " + resourceName + " /Width " + std::to_string(width) +
              " /Height " + std::to_string(height));
    if (!maskText.empty()) WriteLine("/Mask [" + maskText + "]");
    if (filterText != "/FlateDecode") {
        // Kinds 0 and 1, and any 24-bit picture, get 8 bits per component and a direct colour
        // space; other pictures of 8 bits or fewer are indexed with top index (1 << bits) - 1, for
        // example 15 for 4 bits.
        if (kind == 0 || kind == 1 || bits == 24)
            WriteLine("/BitsPerComponent 8 /ColorSpace /" + space +
                      (decodeText.empty() ? "" : " /Decode [" + decodeText + "]"));
        else if (bits <= 8)
            WriteLine("/BitsPerComponent " + bitsText + " /ColorSpace [/Indexed /" + space + " " +
                      std::to_string((1 << bits) - 1) + palettePlace);
    } else {
        if (kind == 5) {
            // For Flate-coded kind 5 the top index comes from the palette length: 48 bytes give 16
            // entries and top index 15.
            const auto entries = static_cast<int64_t>(platform::roundHalfEven(static_cast<double>(palette.size()) / 3));
            WriteLine("/BitsPerComponent " + bitsText + " /ColorSpace [/Indexed /" + space + " " +
                      std::to_string(entries - 1) + palettePlace);
        } else {
            WriteLine("/BitsPerComponent " + bitsText + " /ColorSpace /" + space);
        }
        // The predictor parameters count 3 colours for DeviceRGB and 1 for any other space.
        std::string parms = "<</Predictor 15 /Colors " + std::string(colorSpace == "DeviceRGB" ? "3" : "1") +
                            " /BitsPerComponent " + bitsText + " /Columns " + std::to_string(width) + ">>";
        // ASCII encodings of the image class stand before the Flate step in the filter
        // array; the parameters then follow the array form, one entry per filter.
        const int asciiSteps =
            std::popcount(static_cast<uint32_t>(m_compression.imageFilters & (kAscii85 | kAsciiHex)));
        if (asciiSteps > 0 && !data.empty()) {
            std::string nulls;
            for (int i = 0; i < asciiSteps; ++i) nulls += "null ";
            // Each ASCII filter gets a null slot before the Flate parameters, for example "[null
            // <<...>>]" with one filter; empty data keeps the plain dictionary.
            parms = "[" + nulls + parms + "]";
        }
        WriteLine("/DecodeParms " + parms);
    }
    WriteStream(data, 0, filterText, 0, 1);
    WriteObjEnd();
    // The palette object is written for exactly the cases that got a palette reference above.
    if (bits <= 8 && kind >= 2 && kind <= 5) {
        WriteObjStart(0);
        WriteLine("<<");
        WriteStream(palette, 0, "", 0, 1);
        WriteObjEnd();
    }
    return object;
}

std::optional<std::string_view> Foliomat::readImageSource(const std::string& path, const std::string& openPath,
                                                          std::string_view given, std::string& storage) {
    std::string_view bytes = given;
    // A non-empty path reads the file at openPath and ignores the given bytes.
    if (!path.empty()) {
        bytes = {};
        try {
            const std::filesystem::path disk = m_services.drives->resolve(openPath);
            std::error_code ec;
            // A missing or non-regular file leaves the bytes empty, which is reported as file not
            // found below.
            if (std::filesystem::is_regular_file(disk, ec)) {
                platform::BinaryFile file;
                file.open(disk, platform::OpenMode::Input);
                // The bytes stay in the caller's storage, so the returned view is valid only while
                // that storage lives.
                storage = file.read(static_cast<size_t>(file.length()));
                bytes = storage;
            }
        } catch (const platform::RuntimeError& e) {
            // A failed open or read records its own error and then also reaches the file-not-found
            // check below, because the bytes are still empty.
            RecordError(e, "DrawImage", path);
        }
    }
    // Nothing to read, or a single byte: "file not found", as the platform reports it.
    if (bytes.size() <= 1) {
        RecordError(platform::RuntimeError(platform::kFileNotFound), "DrawImage", path);
        return std::nullopt;
    }
    return bytes;
}

ImageErrorSink Foliomat::imageErrors(const std::string& path) {
    // The sink holds this object and a copy of the path, so it must not be used after this object
    // is gone.
    return [this, path](const platform::RuntimeError& e) { RecordError(e, "DrawImage", path); };
}

void Foliomat::registerImage(const std::optional<RasterImage>& image, const std::string& path) {
    // A loader that failed gives no picture, and nothing is written or registered.
    if (!image) return;
    try {
        // The picture's number and resource name come from the current image count.
        const int32_t n = m_images.count();
        const std::string resourceName = imageResourceName(m_settings.resourcePrefix, n);
        const int32_t object = WriteImageObject(static_cast<uint8_t>(image->writerKind), image->samples, image->palette,
                                                image->width, image->height, image->bits, resourceName,
                                                image->colorSpace, image->filter, image->mask, image->decode);
        ImageRecord& record = m_images.record(n);
        record.name = path;
        record.height = image->height;
        record.width = image->width;
        record.kind = static_cast<uint8_t>(image->recordKind);
        record.frame = image->frame;
        record.objectNumber = object;
        // The resource entry is added only after the object has been written without error.
        m_resources.xobjectResources += resourceName + " " + std::to_string(object) + " 0 R ";
    } catch (const platform::RuntimeError& e) {
        RecordError(e, "DrawImage", path);
    }
}

void Foliomat::LoadBmpImage(const std::string& path, std::string maskColor, std::string_view bytes,
                            const std::string& openPath) {
    std::string storage;
    const std::optional<std::string_view> source = readImageSource(path, openPath, bytes, storage);
    if (!source) return;
    // Errors during decoding, and an unreadable mask colour, are recorded under this path.
    const ImageErrorSink errors = imageErrors(path);
    std::optional<ColorKey> key;
    if (!maskColor.empty()) {
        try {
            // maskColor is taken by value because ParseColor rewrites it into ColorText.
            ParseColor(maskColor);
            key = ColorKeyOf(maskColor);
        } catch (const platform::RuntimeError& e) {
            errors(e);  // a colour that cannot be read masks nothing
        }
    }
    registerImage(ReadBmpImage(*source, key, errors), path);
}

void Foliomat::LoadGifImage(const std::string& path, std::string_view bytes, int16_t frame,
                            const std::string& openPath) {
    std::string storage;
    const std::optional<std::string_view> source = readImageSource(path, openPath, bytes, storage);
    // When no bytes could be read, nothing is decoded or registered.
    if (source) registerImage(ReadGifImage(*source, frame, imageErrors(path)), path);
}

void Foliomat::LoadTgaImage(const std::string& path, std::string_view bytes, const std::string& openPath) {
    std::string storage;
    const std::optional<std::string_view> source = readImageSource(path, openPath, bytes, storage);
    if (source) registerImage(ReadTgaImage(*source, imageErrors(path)), path);
}

void Foliomat::LoadJpegImage(const std::string& path, std::string_view bytes, const std::string& openPath) {
    std::string storage;
    const std::optional<std::string_view> source = readImageSource(path, openPath, bytes, storage);
    if (source) registerImage(ReadJpegImage(*source, imageErrors(path)), path);
}

void Foliomat::LoadPngImage(const std::string& path, std::string_view bytes, const std::string& openPath) {
    std::string storage;
    const std::optional<std::string_view> source = readImageSource(path, openPath, bytes, storage);
    if (source) registerImage(ReadPngImage(*source, imageErrors(path)), path);
}

}  // namespace foliomat
