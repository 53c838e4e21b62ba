#pragma once
// The general journal export C:\qorn\giod.tmp and the lines that print it: record 1 is the
// journal header, every later record one operation with up to eleven account lines.
#include <string>
#include <string_view>

#include "reports/common/FieldCut.h"

namespace journal {

/// Header record: fields 1 to 22.
const reports::RecordLayout& headerLayout();
/// Operation record: nine operation fields, then eleven account lines (description, account
/// code, debit, credit), the description of line 1 being operation field 8.
const reports::RecordLayout& operationLayout();

/// The fields of account line n = gruppo + 1 (gruppo 0 is the first line).
struct AccountFields {
    int description, account, debit, credit;
};
AccountFields accountFields(int gruppo);

/// The 152-character column heading cut from the 132 characters of header field 14.
std::string columnHeading(std::string_view heading);

/// The first line of an operation (152 characters), with the formatted debit and credit of
/// its first account line.
std::string firstLine(const reports::FieldTable& campo, std::string_view debit, std::string_view credit);

/// The line of account line gruppo + 1 (79 characters), with its formatted amounts.
std::string accountLine(const reports::FieldTable& campo, int gruppo, std::string_view debit, std::string_view credit);

}  // namespace journal
