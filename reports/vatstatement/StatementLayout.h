#pragma once
// The periodic VAT statement: one record of C:\qorn\mliq.tmp cut into 65 fields, printed at
// fixed places over the package's two template pages.
#include <string>
#include <string_view>
#include <vector>

#include "reports/common/FieldCut.h"

namespace vatstatement {

/// The statement record: fields 1 to 65, end to end from position 2 to 547.
const reports::RecordLayout& statementLayout();

/// One text of a page: where it starts (cm from the top-left corner, baseline) and what.
struct Placed {
    float x, y;
    std::string text;
};

/// The heading of every page: each of the 16 characters of field 2 followed by a blank.
std::string spacedCode(std::string_view field2);

/// The texts of page 1, over liq1.pdf, in drawing order.
std::vector<Placed> firstPage(const reports::FieldTable& campo, const std::string& code);

/// The texts of block `block` (1 to 3) on pages 2 to 4, over liq2.pdf, in drawing order.
/// The second short text of block 1 moves left when the statement has four pages.
std::vector<Placed> blockPage(const reports::FieldTable& campo, const std::string& code, int block, bool fourPages);

}  // namespace vatstatement
