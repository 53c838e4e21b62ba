#pragma once
// The VAT register form: its load handler reads the data drive and the register header, and
// its print procedure lists every document of the export over the template pages, prints
// the register totals from the header and hands the PDF to the viewer.
#include <array>
#include <string>
#include <vector>

#include "reports/common/FieldCut.h"
#include "reports/common/ListingPages.h"
#include "reports/common/ReportSession.h"
#include "reports/vatregister/RegisterVariant.h"

namespace vatregister {

class RegisterForm {
public:
    RegisterForm(RegisterVariant variant, reports::ReportEnvironment environment);

    /// The whole program: the load handler, then the print procedure. Returns the exit status.
    int run();

    /// Load handler: the data drive, the header fields, `pagina` and `ultimorecord`.
    void load();
    /// Print procedure: the document, the listing, the totals, EndDoc and the viewer.
    /// Returns the exit status.
    int stampamodulo();
    /// Reads document record `numrecord` and cuts it into `campo`; false when the read
    /// failed (the fields then stay as they were).
    bool leggearchivio();
    /// Starts a page and draws its header; leaves the body font (9 points) selected.
    void intestazionepagina(bool primapagina);
    /// Moves to the next body line, breaking the page after its line 53.
    void rigasuccessiva();
    /// Prints the current document: its line, its further VAT lines and the rule under it.
    void stampadocumento();

    struct TotalsLine {
        float x;
        std::string text;
    };
    /// The lines of the register totals, in order, with the header amounts and the
    /// grand-total cells formatted in place (only the lines whose condition holds).
    std::vector<TotalsLine> rigatotali();
    /// Prints the totals, starting on a new page when they would not fit on this one.
    void stampatotali();

    /// Last body line of a page, and the last line of the totals (0.4 cm apart) that still
    /// lies on the turned page.
    static constexpr int kLastLine = 53;
    static constexpr int kLastTotalsLine = 44;

    reports::ReportSession session;
    reports::ListingPages pages;
    reports::FieldTable& campo;
    reports::FieldTable& testata;

    double ultimorecord = 0;                 ///< number of documents in the export
    std::string separatore;                  ///< the rule of 153 "-"
    std::string testoriga;                   ///< the line being built
    double ultimototale = 0;                 ///< last positive fallback total met in the listing, below 10^16
    std::array<std::string, 11> totali;      ///< cells 1 to 4 of the grand-total line
    std::string sottoconto, nomesottoconto;  ///< the sub-account of the first document

private:
    /// Replaces a field by the formatted text of its value (kept as it is when that fails).
    void formatField(reports::FieldTable& table, int field);
    /// Whether a conditional line is printed: its field passes `test`, or cannot be read.
    bool shown(const reports::FieldTable& table, int field, bool (*test)(double));
    /// Whether the VAT code in detail field `field` prints its text (a code that cannot be
    /// read does not).
    bool codeText(int field);
    void drawLine(float x, double pitch, const std::string& text);
    void newPage();

    RegisterVariant m_variant;
};

}  // namespace vatregister
