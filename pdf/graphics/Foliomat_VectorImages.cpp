// Foliomat: vector pictures. EPS, AI and WMF files are turned into content operators at
// every drawing; they register nothing and leave the current point and the last bounds.
#include "pdf/core/Foliomat.h"
#include "pdf/graphics/EpsReader.h"
#include "pdf/graphics/WmfReader.h"

namespace foliomat {

void Foliomat::DrawEpsImage(const std::string& path, float x, float y, float width, float height) {
    std::string storage;
    const std::optional<std::string_view> text = readImageSource(path, path, {}, storage);
    if (!text) return;
    const VectorPlacement place{x, y, width, height, m_geometry.scale, m_settings.precision};
    for (const std::string& line : TranslateEps(*text, place, imageErrors(path))) AppendContent(line);
}

void Foliomat::DrawWmfImage(const std::string& path, float x, float y, float width, float height) {
    std::string storage;
    const std::optional<std::string_view> bytes = readImageSource(path, path, {}, storage);
    if (!bytes) return;
    const VectorPlacement place{x, y, width, height, m_geometry.scale, m_settings.precision};
    for (const std::string& line : TranslateWmf(*bytes, place, imageErrors(path))) AppendContent(line);
}

}  // namespace foliomat
