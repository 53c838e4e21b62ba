#pragma once
// The VAT register is printed by two programs: the whole register (form `sreg`) and the
// register of one sub-account (form `sreg1`). They read the same header export and print
// the same pages; what differs between them is data, gathered here.
#include <string>

#include "reports/common/FieldCut.h"

namespace vatregister {

struct RegisterVariant {
    std::string program;     ///< name in diagnostics ("marsolt")
    std::string title;       ///< caption of the program's message boxes
    std::string exportPath;  ///< the document export on drive C
    std::string outputStem;  ///< output file name before the company name
    reports::RecordLayout header;
    reports::RecordLayout detail;
    int typeField;            ///< detail field whose value indexes the document types
    int lastTotalField;       ///< detail field whose last positive value is the fallback total
    int subAccountCodeField;  ///< detail fields of the sub-account shown in the page header (0: none)
    int subAccountNameField;
    int totalsNewPageAbove;          ///< the totals start on a new page when the listing ends below this line
    bool blankLineBeforeTotals;      ///< otherwise one line is left empty before them
    std::string firstPageTitleTail;  ///< added to the register title on the first page
    std::string totalsHeading;       ///< column names at the end of the totals' title
    bool deferredVatLine;            ///< the totals end with the deferred VAT of header field 86

    /// `Marsolt`: the VAT register, from C:\qorn\regi.tmp.
    static RegisterVariant sreg();
    /// `Marsolt1`: the VAT register of one sub-account, from C:\qorn\regi1.tmp.
    static RegisterVariant sreg1();
};

/// Header record of C:\qorn\regd.tmp: fields 1 to 85, and 86 when `withDeferredVat`.
reports::RecordLayout registerHeaderLayout(bool withDeferredVat);

}  // namespace vatregister
