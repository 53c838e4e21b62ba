/*
 * Builds two sets of sample files. importerFiles pairs each relative path with the Windows-1252
 * bytes of a fixed-record package file (year, companies, charts, transaction and VAT codes, link
 * table, import queue), each made by its own builder on FixedRecord. sampleInvoices runs each
 * constant Invoice through invoiceXml, which first derives the VAT summary rows, pension
 * contribution, withholding and totals from the lines, then writes the XML through XmlLines. No
 * builder keeps state between calls.
 */
#include "tools/samples/InvoiceImportSample.h"

#include <optional>
#include <string_view>

#include "tools/samples/FixedRecord.h"

namespace fs = std::filesystem;

namespace samples {

namespace {

// ---- The package's files, in Windows-1252 --------------------------------------------------

struct Company {
    // A company of the package; in importerFiles its number names both its folder and the suffix
    // of its company file.
    int number;
    std::string name, taxCode, vatNumber;
};
const Company kCompanies[] = {
    {1, "ESEMPIO S.R.L.", "01234567890", "01234567890"},
    {2, "STUDIO TECNICO ING. LUCA BRUNO", "BRNLCU75C12H501X", "02345678901"},
};

// An account of a chart; the defaults describe a general account, so general entries give only
// number and name.
struct Account {
    int number;  // the record number
    std::string name;
    unsigned char kind = 0;    // 0 general, 1 customer, 2 supplier
    unsigned char idKind = 1;  // 0 a 16-character tax code, 1 an 11-digit VAT number
    // Written in 16 bytes when idKind is 0 and in 11 otherwise, so a 16-character tax code keeps
    // all its characters.
    std::string identifier = "";
};

// The general accounts that racfe.dat proposes (10 for sales, 15 for purchases) stand in
// both charts, as the link table serves every company.
const std::vector<Account> kChartOfCompany1 = {
    {1, "CASSA"},
    {2, "BANCA POPOLARE C/C"},
    {10, "MERCI C/VENDITE"},
    {11, "RICAVI PER PRESTAZIONI"},
    {12, "RIMBORSI SPESE ANTICIPATE"},
    {15, "MERCI C/ACQUISTI"},
    {16, "CANCELLERIA E STAMPATI"},
    {17, "CONSULENZE TECNICHE"},
    {18, "ERARIO C/RITENUTE DA VERSARE"},
    {21, "VERDI & FIGLI SNC", 1, 1, "05678901234"},
    {22, "ROSSI MARIO", 1, 0, "RSSMRA70A01H501W"},
    {23, "TRATTORIA DA GINO", 1, 1, "06789012345"},
    {31, "BRUNO LUCA STUDIO TECNICO", 2, 1, "02345678901"},
    {32, "CARTOLERIA SANT'ANNA SRL", 2, 1, "03456789012"},
    {33, "IDRAULICA COLOMBO SRL", 2, 1, "04567890123"},
};
// This chart skips numbers such as 11, 12 and 17, which chart writes as blank records.
const std::vector<Account> kChartOfCompany2 = {
    {1, "CASSA"},
    {2, "BANCA DI CREDITO COOPERATIVO C/C"},
    {10, "PRESTAZIONI PROFESSIONALI"},
    {15, "ACQUISTI E SPESE GENERALI"},
    {16, "CANCELLERIA E STAMPATI"},
    {18, "ERARIO C/RITENUTE SUBITE"},
    {21, "ESEMPIO S.R.L.", 1, 1, "01234567890"},
    {31, "CARTOLERIA SANT'ANNA SRL", 2, 1, "03456789012"},
};

// One raw byte of that value, not its digit: byteValue(0) is a NUL byte, while "0" would be the
// digit's byte.
std::string byteValue(unsigned char value) {
    return std::string(1, static_cast<char>(value));
}

// Company file dittg: record 1 holds the company, record 10 the kind of its chart (0: one
// chart a year).
std::string companyFile(const Company& c) {
    // Record 1 of 600 bytes: "$" at 1, name in 3..36, tax code in 134..149, VAT number in
    // 150..160.
    FixedRecord first(600);
    first.put(1, "$").put(3, c.name, 34).put(134, c.taxCode, 16).put(150, c.vatNumber, 11);
    std::string bytes = first.text();
    for (int r = 2; r <= 10; ++r) {
        FixedRecord record(600);
        // Records 2..9 stay all blanks, so the file is always 6000 bytes.
        if (r == 10) record.put(178, byteValue(0));
        bytes += record.text();
    }
    return bytes;
}

// Chart of accounts sottg: the record number is the account; records without one are blank.
std::string chart(const std::vector<Account>& accounts) {
    std::string bytes;
    for (const Account& a : accounts) {
        // Pads with blanks up to the start of record a.number, at (a.number - 1) × 500: account 10
        // starts at 4500, leaving records 3..9 blank after accounts 1 and 2. Accounts must come in
        // rising order without repeats, since a smaller size would cut records already written;
        // nothing follows the last account.
        bytes.resize(static_cast<size_t>(a.number - 1) * 500, ' ');
        FixedRecord r(500);
        // Kind and identifier kind go in as single raw bytes at 62 and 76, not as digits.
        r.put(1, "$").put(4, a.name, 34).put(62, byteValue(a.kind)).put(76, byteValue(a.idKind));
        r.put(88, a.identifier, a.idKind == 0 ? 16 : 11);
        bytes += r.text();
    }
    return bytes;
}

// Transaction codes causa: record n describes code n.
std::string transactionCodes() {
    const char* const names[] = {"FATT.VENDITA", "N.CRED.VEND.",  "FATT.ACQUISTI", "N.CRED.ACQ.",
                                 "PARCELLA",     "INCASSO",       "PAGAMENTO",     "GIROCONTO",
                                 "RIT.ACCONTO",  "CORRISPETTIVI", "AUTOFATTURA",   "STORNO"};
    std::string bytes;
    // Each name becomes a 100-byte record, "$" at 1 and the name fitted to 13 bytes at 2..14, so
    // the array's order alone fixes the codes: the first name is code 1, the twelfth code 12.
    for (const char* name : names) bytes += FixedRecord(100).put(1, "$").put(2, name, 13).text();
    return bytes;
}

// VAT codes peivg: one record, the descriptions of codes 201 to 215.
std::string vatCodes() {
    const char* const descriptions[] = {"ESCLUSE ART.15",  "NON SOGG.ART.2", "N.I. ART.8 C.1", "N.I. ART.9",
                                        "N.I. ART.41",     "ESENTE ART.10",  "REV.CHARGE 17",  "RITENUTA IRPEF",
                                        "FUORI CAMPO IVA", "SPLIT PAYMENT",  "EDITORIA ART74", "MARGINE ART.36",
                                        "IVA INDETRAIB.",  "AUTOFATTURA",    "ART.17 C.6 A"};
    FixedRecord r(600);
    r.put(1, "$");
    // Description i starts at 15i - 13 and takes 14 bytes: 2..15, 17..30, up to 212..225, leaving
    // one blank between neighbours and the rest of the 600 bytes blank.
    for (int i = 1; i <= 15; ++i) r.put(15 * i - 13, descriptions[i - 1], 14);
    return r.text();
}

// The link table racfe.dat: transaction code and counter-account of each document kind
// (sale, credit note issued, purchase, credit note received), as its window stores them: the
// codes as picked from the list of transaction codes, the accounts right-aligned.
std::string linkTable() {
    FixedRecord r(30);
    r.put(1, "$");
    const char* const codes[] = {" 1 ", " 2 ", " 3 ", " 4 "};
    const char* const accounts[] = {"10", "10", "15", "15"};
    for (int k = 0; k < 4; ++k) {
        // Codes fill 2..13 in steps of 3 and accounts 14..29 in steps of 4, right-aligned so "10"
        // becomes "  10"; byte 30 stays blank. Codes 1 to 4 are the first four records
        // transactionCodes writes, and accounts 10 and 15 stand in both charts.
        r.put(2 + 3 * k, codes[k], 3);
        r.putRight(14 + 4 * k, accounts[k], 4);
    }
    return r.text();
}

// One record of the import queue, as the importer writes it and the package marks it: the
// texts as they stand in their fields, numbers as the importer writes them.
struct QueuedInvoice {
    // Every value is already text; the empty defaults let importQueue's designated initializers
    // omit fields, and the flags default to a sale not yet processed.
    std::string transactionCode = "", description = "", date = "", documentDate = "", number = "";
    std::string account = "", total = "", rate = "", taxable = "", tax = "", counterAccount = "";
    bool purchase = false;
    std::string key = "", importDate = "";
    bool processed = false;
    std::string vat = "", taxCode = "", name = "", address = "", postcode = "", town = "", province = "";
    std::string protocol = "";
};

// Lays one 600-byte queue record; the document number goes in twice, cut to 6 bytes at 62 and
// padded to 14 at 71 after the fixed "ELE".
std::string queueRecord(const QueuedInvoice& q) {
    FixedRecord r(600);
    r.put(1, "$").put(2, q.transactionCode, 3).put(5, q.description, 45).put(50, q.date, 6);
    r.put(56, q.documentDate, 6).put(62, q.number, 6).put(68, "ELE", 3).put(71, q.number, 14);
    r.put(88, q.account, 4).put(92, q.total, 12);
    for (int row = 0; row < 5; ++row) {
        // Five VAT rows of 32 bytes start at 104, 136, 168, 200 and 232, the last ending at 263;
        // each holds rate 3, a "0", taxable 12, tax 12 and counter-account 4, and only row 0
        // carries the invoice's values, the others "0" padded.
        const int at = 104 + 32 * row;
        const bool used = row == 0;
        r.put(at, used ? q.rate : "0", 3).put(at + 3, "0", 1);
        r.put(at + 4, used ? q.taxable : "0", 12).put(at + 16, used ? q.tax : "0", 12);
        r.put(at + 28, used ? q.counterAccount : "0", 4);
    }
    r.put(264, q.purchase ? "1" : "0").put(265, q.key, 25).put(290, q.importDate, 10);
    r.put(300, q.processed ? "1" : "0");
    // Position 303 holds "3" for a purchase and "0" for a sale, after the "0" padded into
    // 301..302.
    r.put(301, "0", 2).put(303, q.purchase ? "3" : "0", 2);
    r.put(305, q.vat, 11).put(316, q.taxCode, 16).put(332, q.name, 34).put(366, q.address, 26);
    r.put(392, q.postcode, 5).put(397, q.town, 24).put(421, q.province, 2);
    r.put(423, "0000").put(427, q.protocol, 5).put(432, q.date, 6);
    // The 163 NUL bytes fill 438..600 exactly; one more would pass the record's end and throw.
    r.put(438, std::string(163, '\0'));
    return r.text();
}

std::string importQueue() {
    // Two records back to back, 1200 bytes: a processed purchase, then a sale left unprocessed by
    // the defaults. Their transaction codes 3 and 1 and counter-accounts 15 and 10 are those the
    // link table gives purchases and sales, their accounts 33 and 23 stand in the first company's
    // chart, and the purchase totals 480 + 105.6 = 585.6.
    const QueuedInvoice invoices[] = {
        {.transactionCode = "3",
         .description = "IDRAULICA COLOMBO SRL",
         .date = "190224",
         .documentDate = "190224",
         .number = "57",
         .account = "33",
         .total = "585.6",
         .rate = "22",
         .taxable = "480",
         .tax = "105.6",
         .counterAccount = "15",
         .purchase = true,
         .key = "IT04567890123_00057.tmp",
         .importDate = "02-20-2024",
         .processed = true,
         .vat = "04567890123",
         .taxCode = "04567890123",
         .name = "IDRAULICA COLOMBO SRL",
         .address = "VIA DEI MILLE 14",
         .postcode = "00185",
         .town = "ROMA",
         .province = "RM",
         .protocol = "00045"},
        {.transactionCode = "1",
         .description = "TRATTORIA DA GINO",
         .date = "10324",
         .documentDate = "010324",
         .number = "109",
         .account = "23",
         .total = "732",
         .rate = "22",
         .taxable = "600",
         .tax = "132",
         .counterAccount = "10",
         .key = "IT01234567890_00109.tmp",
         .importDate = "03-01-2024",
         .vat = "06789012345",
         .taxCode = "06789012345",
         .name = "TRATTORIA DA GINO",
         .address = "PIAZZA NAVONA 8",
         .postcode = "00186",
         .town = "ROMA",
         .province = "RM",
         .protocol = "00000"},
    };
    std::string bytes;
    for (const QueuedInvoice& q : invoices) bytes += queueRecord(q);
    return bytes;
}

// ---- The invoices, in UTF-8 -----------------------------------------------------------------

// An XML text of one element a line, indented by two blanks a level. Element texts are given
// as they stand in the file, with the references that FatturaPA writers use (&amp; &apos;).
class XmlLines {
public:
    // Indents by two blanks per level of m_depth and ends every line with a newline.
    void line(std::string_view text) { m_text.append(static_cast<size_t>(m_depth) * 2, ' ').append(text).append("\n"); }
    /// A line that opens a level, and the line that closes it.
    void begin(std::string_view text) {
        line(text);
        ++m_depth;
    }
    void end(std::string_view text) {
        // The closing line is written after the decrement, so it lines up with the line that
        // opened the level; each begin or open needs its end or close for the depth to return to
        // 0.
        --m_depth;
        line(text);
    }
    void open(std::string_view tag) { begin("<" + std::string(tag) + ">"); }
    void close(std::string_view tag) { end("</" + std::string(tag) + ">"); }
    void element(std::string_view tag, std::string_view value) {
        line("<" + std::string(tag) + ">" + std::string(value) + "</" + std::string(tag) + ">");
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    int m_depth = 0;
};

// A non-empty name selects the company form; otherwise party writes first name and surname.
struct Party {
    std::string vat = "", taxCode = "";
    std::string name = "";                     // a company, or else
    std::string firstName = "", surname = "";  // a person
    std::string address = "", postcode = "", town = "", province = "";
    std::string email = "";  // the seller's only
};

// Quantity stays text, unitPrice and total are cents, and total is given rather than computed. An
// empty unit or natura leaves out its element; an empty natura also marks the line as taxed at its
// rate.
struct Line {
    std::string description, quantity, unit;
    long long unitPrice, total;  // cents
    int rate;                    // percent
    std::string natura = "";
    bool withheld = false;
};

// An absent percent leaves out its whole section and any effect on the totals.
struct Invoice {
    std::string progressive = "";
    std::string recipientCode = "0000000";  // none: the buyer's own address at the exchange
    Party seller = {}, buyer = {};
    std::string type = "TD01", date = "", number = "";
    std::vector<Line> lines = {};
    std::optional<int> pensionFundPercent = {};  // Inarcassa contribution on the withheld lines
    std::optional<int> withholdingPercent = {};  // on the withheld lines
    std::string reason = "", dueDate = "", iban = "";
};

// Percent to two decimals through amountText: 22 becomes 2200 cents and so "22.00".
std::string rateText(int percent) {
    return amountText(percent * 100LL);
}

std::string fileNameOf(const Invoice& inv) {
    return "IT" + inv.seller.vat + "_" + inv.progressive + ".xml";
}

// Writes one party block; only the seller gets RegimeFiscale and, when it has an e-mail, the
// Contatti block.
void party(XmlLines& x, std::string_view tag, const Party& p, bool seller) {
    x.open(tag);
    x.open("DatiAnagrafici");
    x.open("IdFiscaleIVA");
    x.element("IdPaese", "IT");
    x.element("IdCodice", p.vat);
    x.close("IdFiscaleIVA");
    x.element("CodiceFiscale", p.taxCode);
    x.open("Anagrafica");
    if (!p.name.empty()) {
        x.element("Denominazione", p.name);
    } else {
        x.element("Nome", p.firstName);
        x.element("Cognome", p.surname);
    }
    x.close("Anagrafica");
    if (seller) x.element("RegimeFiscale", "RF01");
    x.close("DatiAnagrafici");
    x.open("Sede");
    x.element("Indirizzo", p.address);
    x.element("CAP", p.postcode);
    x.element("Comune", p.town);
    x.element("Provincia", p.province);
    x.element("Nazione", "IT");
    x.close("Sede");
    if (seller && !p.email.empty()) {
        x.open("Contatti");
        x.element("Email", p.email);
        x.close("Contatti");
    }
    x.close(tag);
}

std::string invoiceXml(const Invoice& inv) {
    // The VAT summary: one row per rate and Natura, in the order of the lines.
    struct Row {
        int rate;
        std::string natura;
        long long taxable = 0, tax = 0;
    };
    std::vector<Row> rows;
    // Finds the row with both the rate and the natura, or appends one, so rows keep the order in
    // which lines first use them.
    auto rowOf = [&](int rate, const std::string& natura) -> Row& {
        for (Row& r : rows)
            if (r.rate == rate && r.natura == natura) return r;
        return rows.emplace_back(Row{rate, natura});
    };
    long long withheld = 0;
    for (const Line& l : inv.lines) {
        rowOf(l.rate, l.natura).taxable += l.total;
        // Only lines marked withheld form the base of the pension contribution and of the
        // withholding.
        if (l.withheld) withheld += l.total;
    }
    long long contribution = 0;
    if (inv.pensionFundPercent) {
        // The contribution is cut to whole cents and taxed in the 22% row, made if no line uses
        // it: the second invoice's withheld 100000 cents at 4% give 4000, so that row holds
        // 104000.
        contribution = withheld * *inv.pensionFundPercent / 100;
        rowOf(22, "").taxable += contribution;
    }
    long long total = 0;
    for (Row& r : rows) {
        // Tax rounds half up to the cent: (104000 × 22 + 50) / 100 gives 22880. In the first
        // invoice 118500 at 22% gives 26070, 40000 at 10% gives 4000 and 3500 at 0% nothing, so
        // the total is 192070, written "1920.70".
        r.tax = (r.taxable * r.rate + 50) / 100;
        total += r.taxable + r.tax;
    }
    // Cut to whole cents, and 0 without a percent: 20% of 100000 gives 20000.
    const long long withholding = inv.withholdingPercent ? withheld * *inv.withholdingPercent / 100 : 0;

    XmlLines x;
    x.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    x.begin(
        "<p:FatturaElettronica versione=\"FPR12\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    x.open("FatturaElettronicaHeader");
    x.open("DatiTrasmissione");
    x.open("IdTrasmittente");
    x.element("IdPaese", "IT");
    // The transmitter is the seller, by its VAT number.
    x.element("IdCodice", inv.seller.vat);
    x.close("IdTrasmittente");
    x.element("ProgressivoInvio", inv.progressive);
    x.element("FormatoTrasmissione", "FPR12");
    x.element("CodiceDestinatario", inv.recipientCode);
    x.close("DatiTrasmissione");
    party(x, "CedentePrestatore", inv.seller, true);
    party(x, "CessionarioCommittente", inv.buyer, false);
    x.close("FatturaElettronicaHeader");

    x.open("FatturaElettronicaBody");
    x.open("DatiGenerali");
    x.open("DatiGeneraliDocumento");
    x.element("TipoDocumento", inv.type);
    x.element("Divisa", "EUR");
    x.element("Data", inv.date);
    x.element("Numero", inv.number);
    if (inv.withholdingPercent) {
        x.open("DatiRitenuta");
        x.element("TipoRitenuta", "RT01");
        x.element("ImportoRitenuta", amountText(withholding));
        x.element("AliquotaRitenuta", rateText(*inv.withholdingPercent));
        x.element("CausalePagamento", "A");
        x.close("DatiRitenuta");
    }
    if (inv.pensionFundPercent) {
        x.open("DatiCassaPrevidenziale");
        x.element("TipoCassa", "TC04");
        x.element("AlCassa", rateText(*inv.pensionFundPercent));
        x.element("ImportoContributoCassa", amountText(contribution));
        x.element("ImponibileCassa", amountText(withheld));
        // This fixed 22% is the row the contribution was added to above.
        x.element("AliquotaIVA", rateText(22));
        x.close("DatiCassaPrevidenziale");
    }
    x.element("ImportoTotaleDocumento", amountText(total));
    x.element("Causale", inv.reason);
    x.close("DatiGeneraliDocumento");
    x.close("DatiGenerali");

    x.open("DatiBeniServizi");
    for (size_t i = 0; i < inv.lines.size(); ++i) {
        const Line& l = inv.lines[i];
        x.open("DettaglioLinee");
        x.element("NumeroLinea", std::to_string(i + 1));
        x.element("Descrizione", l.description);
        x.element("Quantita", l.quantity);
        if (!l.unit.empty()) x.element("UnitaMisura", l.unit);
        x.element("PrezzoUnitario", amountText(l.unitPrice));
        x.element("PrezzoTotale", amountText(l.total));
        x.element("AliquotaIVA", rateText(l.rate));
        if (l.withheld) x.element("Ritenuta", "SI");
        if (!l.natura.empty()) x.element("Natura", l.natura);
        x.close("DettaglioLinee");
    }
    for (const Row& r : rows) {
        x.open("DatiRiepilogo");
        x.element("AliquotaIVA", rateText(r.rate));
        if (!r.natura.empty()) x.element("Natura", r.natura);
        x.element("ImponibileImporto", amountText(r.taxable));
        x.element("Imposta", amountText(r.tax));
        // EsigibilitaIVA goes only in taxed rows, and the legal reference only in an N1 row.
        if (r.natura.empty()) x.element("EsigibilitaIVA", "I");
        if (r.natura == "N1") x.element("RiferimentoNormativo", "Escluse art.15 DPR 633/72");
        x.close("DatiRiepilogo");
    }
    x.close("DatiBeniServizi");

    x.open("DatiPagamento");
    x.element("CondizioniPagamento", "TP02");
    x.open("DettaglioPagamento");
    x.element("ModalitaPagamento", "MP05");
    x.element("DataScadenzaPagamento", inv.dueDate);
    // The total less the withholding: for the second invoice 126880 - 20000 = 106880, written
    // "1068.80".
    x.element("ImportoPagamento", amountText(total - withholding));
    x.element("IBAN", inv.iban);
    x.close("DettaglioPagamento");
    x.close("DatiPagamento");
    x.close("FatturaElettronicaBody");
    x.end("</p:FatturaElettronica>");
    return x.text();
}

// Seller of the first invoice and buyer of the other two; its VAT number is the first company's in
// kCompanies and in the queue's second key.
const Party kEsempio{.vat = "01234567890",
                     .taxCode = "01234567890",
                     .name = "ESEMPIO S.R.L.",
                     .address = "VIA DEL CORSO 101",
                     .postcode = "00186",
                     .town = "ROMA",
                     .province = "RM",
                     .email = "amministrazione@esempio.example"};
// A person: with no name set, party writes first name and surname.
const Party kBruno{.vat = "02345678901",
                   .taxCode = "BRNLCU75C12H501X",
                   .firstName = "LUCA",
                   .surname = "BRUNO",
                   .address = "VIA TIBURTINA 220",
                   .postcode = "00159",
                   .town = "ROMA",
                   .province = "RM",
                   .email = "studio@ingbruno.example"};
const Party kVerdi{.vat = "05678901234",
                   .taxCode = "05678901234",
                   .name = "VERDI &amp; FIGLI SNC",
                   .address = "VIA GARIBALDI 12",
                   .postcode = "00153",
                   .town = "ROMA",
                   .province = "RM"};
const Party kCartoleria{.vat = "03456789012",
                        .taxCode = "03456789012",
                        .name = "CARTOLERIA SANT&apos;ANNA SRL",
                        .address = "VIA DEI CAPPELLARI 30",
                        .postcode = "00186",
                        .town = "ROMA",
                        .province = "RM",
                        .email = "fatture@cartoleriasantanna.example"};

}  // namespace

std::vector<SampleFile> importerFiles() {
    const fs::path coge = fs::path("qorn") / "coge";
    // Starts with the year record: four characters padded with blanks to 10 bytes.
    std::vector<SampleFile> files = {{fs::path("RIVUV") / "anno1.dat", FixedRecord(10).put(1, "2024", 4).text()}};
    for (const Company& c : kCompanies) {
        const std::string n = std::to_string(c.number);
        // Each company gets a folder and file named by its number; the queue goes only to the
        // first company, while transaction codes, VAT codes and link table stand once in the
        // shared folder.
        files.push_back({coge / n / ("dittg" + n + ".024"), companyFile(c)});
    }
    files.push_back({coge / "1" / "sottg1.024", chart(kChartOfCompany1)});
    files.push_back({coge / "2" / "sottg2.024", chart(kChartOfCompany2)});
    files.push_back({coge / "1" / "imfe1.024", importQueue()});
    files.push_back({coge / "causa", transactionCodes()});
    files.push_back({coge / "peivg", vatCodes()});
    files.push_back({coge / "racfe.dat", linkTable()});
    return files;
}

std::vector<SampleFile> sampleInvoices() {
    // Each line lists description, quantity, unit, unit price and total in cents, rate, then
    // natura and withheld where needed; each total here equals quantity × price, as 40 × 2500 =
    // 100000. The third invoice's 23000 cents at 22% give 5060 tax and 28060 in all.
    const Invoice invoices[] = {
        {.progressive = "00112",
         .seller = kEsempio,
         .buyer = kVerdi,
         .date = "2024-03-05",
         .number = "112",
         .lines = {{"Piastrelle in gres porcellanato 60x60, prima scelta", "40.00", "MQ", 2500, 100000, 22},
                   {"Colla cementizia per piastrelle C2TE, sacco da 25 kg", "10.00", "PZ", 1850, 18500, 22},
                   {"Posa in opera in abitazione privata (attivit\u00e0 di manutenzione)", "1.00", "", 40000, 40000,
                    10},
                   {"Spese di trasporto anticipate in nome e per conto del cliente", "1.00", "", 3500, 3500, 0, "N1"}},
         .reason = "Fornitura e posa di pavimento, ordine del 20/02/2024",
         .dueDate = "2024-04-04",
         .iban = "IT60X0542811101000000123456"},
        {.progressive = "00007",
         .seller = kBruno,
         .buyer = kEsempio,
         .date = "2024-03-12",
         .number = "7/2024",
         .lines = {{"Progetto dell&apos;impianto elettrico del magazzino di via Tiburtina", "1.00", "", 100000, 100000,
                    22, "", true}},
         .pensionFundPercent = 4,
         .withholdingPercent = 20,
         .reason = "Onorario per progettazione impiantistica",
         .dueDate = "2024-04-11",
         .iban = "IT02L1234512345123456789012"},
        {.progressive = "00318",
         .seller = kCartoleria,
         .buyer = kEsempio,
         .date = "2024-03-14",
         .number = "318/FE",
         .lines = {{"Carta per fotocopie A4 80 g, risma da 500 fogli", "20.00", "PZ", 420, 8400, 22},
                   {"Toner nero per stampante laser", "2.00", "PZ", 5800, 11600, 22},
                   {"Raccoglitori ad anelli, dorso 8 cm", "12.00", "PZ", 250, 3000, 22}},
         .reason = "Materiale di cancelleria",
         .dueDate = "2024-03-14",
         .iban = "IT40S0542811101000000654321"},
    };
    std::vector<SampleFile> out;
    // One file per invoice, in the listed order, named from its seller and progressive number.
    for (const Invoice& inv : invoices) out.push_back({fileNameOf(inv), invoiceXml(inv)});
    return out;
}

}  // namespace samples
