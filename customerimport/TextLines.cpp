/*
 * Reads a file by loading every byte in one piece and splitting it with the platform's line
 * splitter; writes by joining the lines, each ended with CR LF, and writing them in one piece.
 */
#include "customerimport/TextLines.h"

#include "platform/BinaryFile.h"
#include "platform/TextLines.h"

namespace customerimport {

std::vector<std::string> splitTextLines(std::string_view text) {
    const std::vector<std::string_view> lines = platform::textLines(text);
    // The views point into `text`, so each line is copied into its own string.
    return {lines.begin(), lines.end()};
}

std::vector<std::string> readTextLines(const std::filesystem::path& file) {
    platform::BinaryFile input;
    input.open(file, platform::OpenMode::Input);
    return splitTextLines(input.readSome(static_cast<size_t>(input.length())));
}

void writeTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    platform::BinaryFile output;
    output.open(file, platform::OpenMode::Output);
    output.write(text);
    output.close();
}

}  // namespace customerimport
