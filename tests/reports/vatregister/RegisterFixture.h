#pragma once
// Register exports written by the tests, field by field at the positions of the export
// layouts, and runs of the two register programs over them.
#include <string>
#include <vector>

#include "reports/vatregister/RegisterForm.h"
#include "tests/reports/support/ReportFixture.h"
#include "tools/samples/FixedRecord.h"

namespace registertest {

struct VatRow {
    std::string code, taxable, vat, description, text;
};

/// One document record; both programs read the same positions.
struct Doc {
    std::string date = "15/01/2024", docDate = "14/01/2024", number = "12", section = "A", protocol = "00007";
    std::string customer = "ROSSI MARIO";
    std::string field9 = " 1", field10 = " 1";  // end mark and type (register); type (sub-account)
    std::string total = "122.00";
    std::vector<VatRow> vat = {{"22", "100.00", "22.00", "IVA 22%", ""}};
    std::string subCode = "0412", subName = "CLIENTI ITALIA";
    std::string fallback;  // the amount at 727

    std::string record() const;
};

/// The register header: company data, `documents` as the record count, `lastPage` as the
/// last page printed, and amounts put at their fields by `amounts` (header field, text).
struct Header {
    int documents = 1;
    std::string lastPage = "  12";
    std::string pageNumbers = "S";
    std::vector<std::pair<int, std::string>> amounts;
    std::string deferredVat;  // field 86

    std::string record() const;
};

/// `n` documents of two lines each (document line and rule).
std::vector<Doc> plainDocs(int n);

struct RegisterFixture : reporttest::ReportFixture {
    RegisterFixture() { putDiskFile('D'); }

    /// Writes regd.tmp and the document export of `variant`.
    void put(const Header& header, const std::vector<Doc>& docs, const std::string& exportName = "regi.tmp");
    /// Runs the program of `variant`; returns its exit status.
    int run(const vatregister::RegisterVariant& variant);
};

}  // namespace registertest
