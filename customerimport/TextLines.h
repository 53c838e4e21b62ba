#pragma once
// Sequential text files as the importer reads and writes them: single-byte code-page text,
// one line after another.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace customerimport {

/// The lines of a text file, without their ends. A line ends at a carriage return, a
/// carriage return and line feed, or a line feed alone; an end at the very end of the file
/// starts no further line, so an empty file has no lines. Raises the run-time error of a
/// file that cannot be read.
std::vector<std::string> readTextLines(const std::filesystem::path& file);

/// The lines of a text, split as readTextLines splits a file.
std::vector<std::string> splitTextLines(std::string_view text);

/// Creates or replaces a text file holding `lines`, each followed by a carriage return and a
/// line feed. Raises the run-time error of a file that cannot be written.
void writeTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace customerimport
