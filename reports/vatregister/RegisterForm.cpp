#include "reports/vatregister/RegisterForm.h"

#include <cmath>
#include <optional>

#include "platform/Text.h"
#include "reports/common/AmountFormat.h"
#include "reports/vatregister/RegisterLines.h"

namespace vatregister {

namespace {
constexpr const char* kHeaderPath = "C:\\qorn\\regd.tmp";
constexpr int16_t kRecordLength = 1300;
constexpr double kBodyTop = 2.6;
constexpr double kBodyPitch = 0.3;
constexpr double kTotalsPitch = 0.4;
constexpr int kEndMarkField = 9;  // a document whose field 9 reads 0 ends the register

// Labels of the totals (20 characters each) with their header fields.
struct Labelled {
    const char* label;
    int field;
};
constexpr Labelled kSpecialVat[] = {
    {"IVA INDETRAIBILE    ", 71}, {"IVA INTRACOMUNITARIA", 73}, {"IVA DETRAZ.FINE ANNO", 75}};
constexpr Labelled kTwoColumns[] = {{"IMPORTI ESENTI      ", 57}, {"IMPORTI NON IMPONIB.", 58},
                                    {"IMPORTI NON IMP.ART8", 59}, {"OPERAZ.A TERREMOTATI", 60},
                                    {"IMPORTI FUORI IVA   ", 61}, {"ALTRE OPER.NON IMP. ", 62},
                                    {"DICHIARAZ.D'INTENTO ", 63}, {"OPERAZIONI ART.74   ", 64},
                                    {"OPERAZIONI SENZA IVA", 65}, {"OPERAZ.SPLIT PAYMENT", 66}};
constexpr Labelled kOneColumn[] = {
    {"IVA SOSPESA X CASSA ", 67}, {"IVA SOSP.INCASSATA  ", 68}, {"PLAFOND PRECEDENTE  ", 69},
    {"PLAFOND ATTUALE     ", 70}, {"ART.74 CORR.INT.CEE ", 77}, {"ART.74 CORRISP.MISTI", 78},
    {"ART.74 COR.FUORI CEE", 79}, {"ART.74 COSTI INT.CEE", 80}, {"ART.74 C.MISTI P.CEE", 81},
    {"ART.74 C.FUORI CEE  ", 82}, {"ART.74 C.MISTI F.CEE", 83}};
}  // namespace

RegisterForm::RegisterForm(RegisterVariant variant, reports::ReportEnvironment environment)
    : session(reports::captioned(std::move(environment), variant.title), variant.program),
      pages(session, kLastLine),
      campo(session.archivi.campo),
      testata(session.archivi.testata),
      m_variant(std::move(variant)) {}

int RegisterForm::run() {
    return session.run([&] { load(); }, [&] { return stampamodulo(); });
}

void RegisterForm::load() {
    session.leggiunita();
    separatore = std::string(153, '-');
    session.openExport(kHeaderPath, kRecordLength);
    session.checkRecords();
    session.readRecord(1);
    session.cut(m_variant.header, testata);
    ultimorecord = reports::required(session.count(testata, 16));
    pages.startAfter(reports::required(session.value(testata, 11)));
    session.archivi.closeFile(6);
}

bool RegisterForm::leggearchivio() {
    if (!session.readRecord(session.archivi.numrecord)) return false;
    session.cut(m_variant.detail, campo);
    campo[3] = reports::allineadestra(campo[3], 6);
    return true;
}

int RegisterForm::stampamodulo() {
    session.openDocument(m_variant.outputStem, testata[1]);
    session.openExport(m_variant.exportPath, kRecordLength);
    session.checkRecords();
    pages.templatePath = reports::ListingPages::templateOn(session.archivi.unita);

    // The record count is tested before every read, the first one included, and the listing
    // also ends where the export does.
    session.archivi.numrecord = 1;
    bool more = ultimorecord >= 1 && leggearchivio();
    bool endMark = false;
    if (more && m_variant.subAccountCodeField != 0) {
        sottoconto = campo[static_cast<size_t>(m_variant.subAccountCodeField)];
        nomesottoconto = campo[static_cast<size_t>(m_variant.subAccountNameField)];
    }
    intestazionepagina(true);
    pages.riga = 0;

    while (more) {
        session.setFont(9);
        formatField(campo, 12);
        formatField(campo, 13);
        formatField(campo, 7);
        // An amount of 10^16 or more has no text, like one that cannot be read: neither is
        // taken, so the fallback total always has its text.
        const std::optional<double> lastTotal = session.value(campo, m_variant.lastTotalField);
        if (lastTotal && *lastTotal > 0 && session.cents(campo, m_variant.lastTotalField)) ultimototale = *lastTotal;
        // The register ends at a mark of 0; this record is not printed.
        const std::optional<double> mark = session.value(campo, kEndMarkField);
        if (mark && *mark == 0) {
            endMark = true;
            break;
        }
        stampadocumento();
        session.archivi.numrecord += 1;
        more = session.archivi.numrecord <= ultimorecord && leggearchivio();
    }
    // A listing that ends at a mark or at the export's end before the header's count is said.
    // The package counts its closing record: a mark on the last counted record, whose total
    // has been read above, is the normal end of the register.
    const int32_t stoppedAt = session.archivi.numrecord;
    const bool closingRecord = endMark && stoppedAt + 1 > ultimorecord;
    if (stoppedAt <= ultimorecord && !closingRecord)
        session.listingStopped(stoppedAt, endMark ? kEndMarkField : 0, stoppedAt - 1, std::floor(ultimorecord));

    stampatotali();
    pages.endPage();  // EndSpace here; EndDoc ends the page
    return session.closeDocument();
}

void RegisterForm::intestazionepagina(bool primapagina) {
    pages.beginPage();
    const auto& h = testata;
    session.drawText(0.6f, 0, h[1]);
    session.drawText(9, 0, "Attivita' " + h[8]);
    session.drawText(14, 0, " Codice " + h[5] + "   Partita iva " + h[3] + "   Cod.Fiscale " + h[4] + "    ");
    session.drawText(0.6f, 0.4f, "Sede " + platform::trimRight(h[7]) + "  " + platform::trimRight(h[6]));
    std::string period = "Periodo " + platform::trimRight(h[17]) + " " + platform::trimRight(h[13]);
    if (m_variant.subAccountCodeField != 0) period += "   Sottoconto da elaborare " + sottoconto + " " + nomesottoconto;
    session.drawText(0.6f, 0.8f, period);
    session.setFont(10);
    session.drawText(12.3f, 1.4f, h[12] + (primapagina ? m_variant.firstPageTitleTail : std::string()));
    session.setFont(7);
    if (h[15] == "S") session.drawText(24, 1.4f, pages.pageNumberText(h[13]));
    session.setFont(9);
    session.drawText(0.6f, 1.7f, separatore);
    session.drawText(0.6f, 2.0f, platform::left(h[9], 124) + "  C/P CONTABILITA'");
    session.drawText(0.6f, 2.3f, separatore);
}

void RegisterForm::newPage() {
    pages.endPage();
    pages.riga = 0;
    intestazionepagina(false);
}

void RegisterForm::rigasuccessiva() {
    if (pages.advance()) newPage();
}

void RegisterForm::drawLine(float x, double pitch, const std::string& text) {
    session.drawText(x, reports::ListingPages::lineY(kBodyTop, pitch, pages.riga), text);
    rigasuccessiva();
}

void RegisterForm::formatField(reports::FieldTable& table, int field) {
    table.at(static_cast<size_t>(field)) = session.amountText(table, field, reports::formattaimporto);
}

bool RegisterForm::shown(const reports::FieldTable& table, int field, bool (*test)(double)) {
    const std::optional<double> v = session.value(table, field);
    return !v || test(*v);
}

bool RegisterForm::codeText(int field) {
    const std::optional<double> v = session.value(campo, field);
    return v && printsCodeText(*v);
}

void RegisterForm::stampadocumento() {
    // A type that cannot be read has no text, like a type outside the table.
    const std::optional<double> type = session.value(campo, m_variant.typeField);
    testoriga = documentLine(campo, documentTypeText(type ? *type : -1), codeText(11));
    drawLine(0.6f, kBodyPitch, testoriga);
    for (int k = 1; k <= 6; ++k) {
        const int code = 11 + 7 * k;
        // The document's VAT lines end where the two amounts add up to 0; a line with an
        // amount that cannot be read is printed.
        const std::optional<double> taxable = session.value(campo, code + 1);
        const std::optional<double> vat = session.value(campo, code + 2);
        if (taxable && vat && *taxable + *vat == 0) break;
        formatField(campo, code + 1);
        formatField(campo, code + 2);
        testoriga = vatLine(campo, code, codeText(code));
        drawLine(15.65f, kBodyPitch, testoriga);
    }
    drawLine(0.6f, kBodyPitch, separatore);
}

std::vector<RegisterForm::TotalsLine> RegisterForm::rigatotali() {
    auto& h = testata;
    auto f = [&](int n) -> std::string& { return h.at(static_cast<size_t>(n)); };
    const auto aboveZero = [](double v) { return v > 0; };
    const auto notZero = [](double v) { return v != 0; };
    const std::string rule(44, '-');
    std::vector<TotalsLine> lines;
    lines.push_back({0.6f, "Totali Registro " + f(12) + " Periodo " + platform::trimRight(f(17)) + " " +
                               platform::trimRight(f(13)) + m_variant.totalsHeading});
    lines.push_back({0.6f, separatore.substr(0, 125)});

    // A line whose tested amount cannot be read is printed, with the amount as stored.
    for (int g = 0; g < 8; ++g)
        for (int n = 22 + 4 * g; n < 25 + 4 * g; ++n) formatField(h, n);
    for (int g = 0; g < 8; ++g) {
        const int b = 22 + 4 * g;
        // Groups 1 to 5 are shown when their total is above 0, the others when their tax is.
        const int tested = g < 5 ? b + 2 : b + 1;
        if (shown(h, tested, aboveZero))
            lines.push_back({15.7f, f(b) + "  " + platform::left(f(b + 3), 5) + f(b + 1) + " " + f(b + 2)});
    }
    lines.push_back({16.1f, rule});

    for (int n = 54; n <= 83; ++n) formatField(h, n);
    lines.push_back({11.9f, "------ TOTALI ------" + f(54) + std::string(7, ' ') + f(55) + " " + f(56)});

    // Sums are kept in cents, so they are exact. A sum with an amount that cannot be read
    // cannot be made: its cell stays blank.
    using Cents = std::optional<int64_t>;
    const auto sum = [](Cents a, Cents b) -> Cents { return a && b ? Cents(*a + *b) : std::nullopt; };
    const auto cellText = [](Cents c) {
        return c ? reports::allineadestra(reports::formattaimporto(reports::splitCents(*c)), 12) : std::string(12, ' ');
    };
    const Cents cell1 = sum(session.cents(h, 54), session.cents(h, 84));
    const Cents cell2 = sum(session.cents(h, 55), session.cents(h, 85));
    const Cents cell3 = sum(cell1, cell2);
    totali[1] = cellText(cell1);
    totali[2] = cellText(cell2);
    totali[3] = cellText(cell3);

    for (const Labelled& s : kSpecialVat) {
        const Cents both = sum(session.cents(h, s.field), session.cents(h, s.field + 1));
        if (!both || *both != 0)
            lines.push_back({11.9f, s.label + f(s.field) + std::string(7, ' ') + f(s.field + 1) + " " +
                                        (both ? reports::formattaimporto(reports::splitCents(*both)) : "")});
    }
    for (const Labelled& s : kTwoColumns)
        if (shown(h, s.field, notZero)) lines.push_back({11.9f, s.label + f(s.field) + std::string(20, ' ') + f(s.field)});
    for (const Labelled& s : kOneColumn)
        if (shown(h, s.field, notZero)) lines.push_back({11.9f, s.label + f(s.field)});
    lines.push_back({16.1f, rule});

    // The listing takes only a fallback total that has cents (below 10^16).
    const int64_t fallback = reports::toCents(ultimototale);
    totali[4] = reports::formattaimporto(ultimototale);
    if (fallback > 0 && cell3 && *cell3 == 0) totali[3] = totali[4];
    lines.push_back({11.9f, "TOTALI COMPLESSIVI  " + totali[1] + std::string(7, ' ') + totali[2] + " " + totali[3]});

    if (m_variant.deferredVatLine) {
        formatField(h, 86);
        if (shown(h, 86, notZero)) {
            lines.push_back({11.9f, "IVA DIFFERITA X CASSA                  " + f(86)});
            lines.push_back({16.1f, rule});
        }
    }
    return lines;
}

void RegisterForm::stampatotali() {
    const std::vector<TotalsLine> lines = rigatotali();
    if (pages.riga > m_variant.totalsNewPageAbove)
        newPage();
    else if (m_variant.blankLineBeforeTotals)
        rigasuccessiva();
    // Every line must land on the page: a block that would run past the page's edge starts
    // on a new page, where the longest block fits.
    if (pages.riga + static_cast<int>(lines.size()) - 1 > kLastTotalsLine) newPage();
    for (const TotalsLine& line : lines) {
        testoriga = line.text;
        drawLine(line.x, kTotalsPitch, testoriga);
    }
}

}  // namespace vatregister
