#include "reports/vatregister/RegisterVariant.h"

namespace vatregister {

reports::RecordLayout registerHeaderLayout(bool withDeferredVat) {
    reports::RecordLayout layout;
    layout.add(1, 2, 34).add(2, 36, 3).add(3, 39, 11).add(4, 50, 16).add(5, 66, 6).add(6, 72, 16);
    layout.add(7, 88, 24).add(8, 112, 24).add(9, 136, 132).add(10, 268, 132).add(11, 400, 4);
    layout.add(12, 404, 32).add(13, 436, 4).add(14, 440, 3).add(15, 443, 1).add(16, 444, 6).add(17, 450, 18);
    layout.run(18, 4, 468, 1);
    // Eight rate groups of 42 characters: taxable, tax and total (12 each), then the rate (6).
    for (int g = 0; g < 8; ++g) layout.run(22 + 4 * g, 3, 472 + 42 * g, 12).add(25 + 4 * g, 508 + 42 * g, 6);
    layout.run(54, 32, 808, 12);
    if (withDeferredVat) layout.add(86, 1193, 10);
    return layout;
}

namespace {

// Fields 1 to 63 of a document record, the same in both exports.
reports::RecordLayout documentLayout() {
    reports::RecordLayout layout;
    layout.add(1, 2, 10).add(2, 12, 10).add(3, 22, 6).add(4, 28, 13).add(5, 41, 3).add(6, 44, 5);
    layout.add(7, 49, 12).add(8, 61, 12).add(9, 73, 2).add(10, 75, 2);
    // Seven VAT lines of 77 characters: code, taxable, VAT, two unprinted fields, description,
    // one unread character, and the text printed for codes 100 to 300.
    for (int k = 0; k < 7; ++k) {
        const int f = 11 + 7 * k, p = 77 + 77 * k;
        layout.add(f, p, 6).add(f + 1, p + 6, 12).add(f + 2, p + 18, 12).add(f + 3, p + 30, 4);
        layout.add(f + 4, p + 34, 1).add(f + 5, p + 35, 27).add(f + 6, p + 63, 14);
    }
    // Field 61 starts on the last character of field 60.
    layout.add(60, 616, 20).add(61, 635, 11).add(62, 647, 26).add(63, 673, 22);
    return layout;
}

const char* const kTotalsHeadingTail = "IMPONIBILE   %            IVA       TOTALE";

}  // namespace

RegisterVariant RegisterVariant::sreg() {
    RegisterVariant v;
    v.program = "marsolt";
    v.title = "Marsolt";
    v.exportPath = "C:\\qorn\\regi.tmp";
    v.outputStem = "reg-iva ";
    v.header = registerHeaderLayout(true);
    v.detail = documentLayout();
    v.detail.add(64, 727, 12);
    v.typeField = 10;
    v.lastTotalField = 64;
    v.subAccountCodeField = v.subAccountNameField = 0;
    v.totalsNewPageAbove = 28;
    v.blankLineBeforeTotals = true;
    v.totalsHeading = std::string(6, ' ') + kTotalsHeadingTail;
    v.deferredVatLine = true;
    return v;
}

RegisterVariant RegisterVariant::sreg1() {
    RegisterVariant v;
    v.program = "marsolt1";
    v.title = "Marsolt1";
    v.exportPath = "C:\\qorn\\regi1.tmp";
    v.outputStem = "Reg-iva ";
    v.header = registerHeaderLayout(false);
    v.detail = documentLayout();
    v.detail.add(64, 695, 4).add(65, 699, 28).add(66, 727, 12);
    v.typeField = 9;
    v.lastTotalField = 66;
    v.subAccountCodeField = 64;
    v.subAccountNameField = 65;
    v.totalsNewPageAbove = 44;
    v.blankLineBeforeTotals = false;
    v.firstPageTitleTail = "* ";
    v.totalsHeading = std::string(2, ' ') + kTotalsHeadingTail;
    v.deferredVatLine = false;
    return v;
}

}  // namespace vatregister
