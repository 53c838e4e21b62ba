#include "customerimport/TextLines.h"

#include "platform/BinaryFile.h"

namespace customerimport {

std::vector<std::string> splitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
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
