#pragma once
// Files that the document embeds: only regular files, read whole up to a size limit, and
// named in the document by their base name alone.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace foliomat {

/// Largest file the writer embeds.
inline constexpr int64_t kMaxAttachedFileBytes = 64 * 1024 * 1024;

/// The bytes of the file at `diskPath`. Raises run-time error 53 when nothing is there, 75
/// when it is not a regular file, 7 when it is larger than kMaxAttachedFileBytes, and the
/// mapped error when it cannot be read.
std::string ReadAttachedFile(const std::filesystem::path& diskPath);

/// The name of a file without its folders: the part after the last "\" or "/", or, with
/// neither, after the last ":" (a drive letter); else the whole path.
std::string AttachedFileName(std::string_view path);

}  // namespace foliomat
