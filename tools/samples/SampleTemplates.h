#pragma once
// Template pages of the accounting package, written by our own PDF writer: A4 portrait
// pages with light grey printing and a marker word, so that a reader of the output can
// tell that the template lies under the text.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace samples {

/// A text of the template: position in centimetres from the top-left corner, size in points.
struct TemplateText {
    float x, y, size;
    std::string text;
};

/// Writes a one-page template holding `texts` in light grey. The output depends on nothing
/// but its arguments (fixed date and resource names).
void writeTemplate(const std::filesystem::path& path, const std::vector<TemplateText>& texts);

/// The empty listing page under the registers and the journal: `marker` at its foot.
void writeListingTemplate(const std::filesystem::path& path, std::string_view marker);

/// The two pages of the periodic VAT statement, liq1.pdf and liq2.pdf in `folder`: labels
/// beside the places the statement fills, and `marker` with the page's name at the foot.
void writeStatementTemplates(const std::filesystem::path& folder, std::string_view marker);

}  // namespace samples
