// Reading the files that the document embeds.
#include "pdf/graphics/AttachedFile.h"

#include <system_error>

#include "platform/BinaryFile.h"
#include "platform/RuntimeError.h"

namespace foliomat {

std::string ReadAttachedFile(const std::filesystem::path& diskPath) {
    std::error_code error;
    const auto status = std::filesystem::status(diskPath, error);
    if (!std::filesystem::exists(status)) throw platform::RuntimeError(platform::kFileNotFound);
    // Devices, pipes and folders are not files to embed: reading them may never end.
    if (!std::filesystem::is_regular_file(status)) throw platform::RuntimeError(platform::kPathFileAccessError);
    platform::BinaryFile file;
    file.open(diskPath, platform::OpenMode::Input);
    const int64_t length = file.length();
    if (length > kMaxAttachedFileBytes) throw platform::RuntimeError(platform::kOutOfMemory);
    std::string bytes = file.read(static_cast<size_t>(length));
    file.close();
    return bytes;
}

std::string AttachedFileName(std::string_view path) {
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) cut = path.rfind(':');
    if (cut == std::string_view::npos) return std::string(path);
    return std::string(path.substr(cut + 1));
}

}  // namespace foliomat
