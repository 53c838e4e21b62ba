#pragma once
// A made-up VAT register as the accounting package would export it: the header record of
// C:\qorn\regd.tmp with totals that agree with the documents, and one record per document
// for C:\qorn\regi.tmp. The document records also carry the sub-account, so the same bytes
// serve as C:\qorn\regi1.tmp. Everything follows from the seed.
#include <cstdint>
#include <ostream>
#include <string>

namespace samples {

struct RegisterOptions {
    int documents = 300;
    uint64_t seed = 1;
    int lastPagePrinted = 12;  ///< page number stored in the header
};

/// The rows of the register, produced one document at a time so that large registers
/// never sit in memory.
class RegisterGenerator {
public:
    explicit RegisterGenerator(RegisterOptions options);
    /// The next document record (1300 characters).
    std::string nextDocument();
    /// The header record (1300 characters), with the totals of the documents made so far.
    std::string header() const;

private:
    uint64_t next();
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

    RegisterOptions m_options;
    uint64_t m_state;
    int m_made = 0;
    long long m_runningTotal = 0;
    // Sums in cents: per rate group (taxable, tax), and the special amounts.
    long long m_groupTaxable[4] = {}, m_groupTax[4] = {};
    long long m_exempt = 0, m_articleEight = 0, m_outOfScope = 0;
};

/// Writes the documents to `documents` and returns the header.
std::string writeRegister(const RegisterOptions& options, std::ostream& documents);

/// The drive file c:\disco.ute naming `drive` as the data drive: its letter and a colon
/// (the report programs read the letter, the invoice importer both).
std::string diskFile(char drive);

}  // namespace samples
