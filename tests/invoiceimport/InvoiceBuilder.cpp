/*
 * Builds the text of a FatturaPA invoice from the fields of InvoiceXml, one element per line,
 * indented two blanks a level and ended by CR LF. It also turns that text into the other layouts a
 * reader must accept. invoiceXml writes the declaration, the root with its namespace, the header
 * with both parties, then one body for each count in bodies. party and body share one Writer,
 * whose depth rises and falls with every open and close. withLf, withTabs and onOneLine rework a
 * finished text line by line through eachLine, after every CR has been dropped.
 */
#include "tests/invoiceimport/InvoiceBuilder.h"

#include <sstream>

namespace pellirontest {

namespace {

// Appends lines to one growing string. open and close must pair up, because the indentation of
// every later line follows the depth they leave behind.
class Writer {
public:
    void open(const std::string& tag) {
        line("<" + tag + ">");
        ++m_depth;
    }
    void close(const std::string& tag) {
        // The depth drops before the end tag is written, so the end tag lines up with its start
        // tag.
        --m_depth;
        line("</" + tag + ">");
    }
    void element(const std::string& tag, const std::string& value) { line("<" + tag + ">" + value + "</" + tag + ">"); }
    // An empty value writes nothing at all, so the element is absent rather than empty.
    void optional(const std::string& tag, const std::string& value) {
        if (!value.empty()) element(tag, value);
    }
    // At depth 2 a line gets four leading blanks, then the text, then CR LF.
    void line(const std::string& text) { m_out += std::string(static_cast<size_t>(m_depth) * 2, ' ') + text + "\r\n"; }
    // Adds the text as given, with no indentation and no line end; the caller must supply both.
    void raw(const std::string& text) { m_out += text; }
    const std::string& text() const { return m_out; }

private:
    std::string m_out;
    int m_depth = 0;
};

// Leaves the party's element open. The caller closes it, which lets the seller's Contatti go
// inside first.
void party(Writer& w, const std::string& tag, const PartyXml& p, bool seller) {
    w.open(tag);
    w.open("DatiAnagrafici");
    if (!p.idCodice.empty()) {
        w.open("IdFiscaleIVA");
        w.element("IdPaese", p.idPaese);
        w.element("IdCodice", p.idCodice);
        w.close("IdFiscaleIVA");
    }
    w.optional("CodiceFiscale", p.codiceFiscale);
    w.open("Anagrafica");
    // A company name wins. Without one, the first and last names are written, even when they are
    // empty.
    if (!p.denominazione.empty()) {
        w.element("Denominazione", p.denominazione);
    } else {
        w.element("Nome", p.nome);
        w.element("Cognome", p.cognome);
    }
    w.close("Anagrafica");
    if (seller) w.element("RegimeFiscale", p.regime);
    w.close("DatiAnagrafici");
    w.open("Sede");
    w.element("Indirizzo", p.indirizzo);
    w.element("CAP", p.cap);
    w.element("Comune", p.comune);
    w.optional("Provincia", p.provincia);
    // The seat's country is taken from the same field as the VAT identity's country.
    w.element("Nazione", p.idPaese);
    w.close("Sede");
}

void body(Writer& w, const InvoiceXml& inv) {
    w.open("FatturaElettronicaBody");
    w.open("DatiGenerali");
    w.open("DatiGeneraliDocumento");
    w.element("TipoDocumento", inv.tipoDocumento);
    w.element("Divisa", "EUR");
    w.element("Data", inv.data);
    w.element("Numero", inv.numero);
    if (!inv.ritenuta.empty()) {
        w.open("DatiRitenuta");
        w.element("TipoRitenuta", "RT01");
        w.element("ImportoRitenuta", inv.ritenuta);
        w.element("AliquotaRitenuta", "20.00");
        w.element("CausalePagamento", "A");
        w.close("DatiRitenuta");
    }
    if (!inv.cassa.empty()) {
        w.open("DatiCassaPrevidenziale");
        w.element("TipoCassa", "TC22");
        w.element("AlCassa", "4.00");
        w.element("ImportoContributoCassa", inv.cassa);
        w.element("AliquotaIVA", "22.00");
        w.close("DatiCassaPrevidenziale");
    }
    w.optional("ImportoTotaleDocumento", inv.totale);
    w.close("DatiGeneraliDocumento");
    w.close("DatiGenerali");
    w.open("DatiBeniServizi");
    for (const LineXml& l : inv.lines) {
        w.open("DettaglioLinee");
        w.element("NumeroLinea", l.numero);
        w.element("Descrizione", l.descrizione);
        // With a quantity of one, the unit price is the line total.
        w.element("Quantita", "1.00");
        w.element("PrezzoUnitario", l.prezzoTotale);
        w.element("PrezzoTotale", l.prezzoTotale);
        w.element("AliquotaIVA", l.aliquota);
        w.optional("Natura", l.natura);
        w.close("DettaglioLinee");
    }
    for (const SummaryXml& s : inv.summaries) {
        w.open("DatiRiepilogo");
        w.element("AliquotaIVA", s.aliquota);
        w.optional("Natura", s.natura);
        w.element("ImponibileImporto", s.imponibile);
        w.element("Imposta", s.imposta);
        // Only summaries without a Natura carry EsigibilitaIVA.
        if (s.natura.empty()) w.element("EsigibilitaIVA", "I");
        w.close("DatiRiepilogo");
    }
    w.close("DatiBeniServizi");
    // Whatever the test puts here lands after the summaries and before the body's end. The writer
    // does not indent it, so it needs its own blanks and line ends.
    w.raw(inv.afterBody);
    w.close("FatturaElettronicaBody");
}

}  // namespace

std::string invoiceXml(const InvoiceXml& inv) {
    Writer w;
    w.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The prefix is what comes before the colon: "p:FatturaElettronica" gives "p". A root with no
    // colon makes find return npos, and the whole root becomes the prefix.
    const std::string prefix = inv.root.substr(0, inv.root.find(':'));
    // The root is written with line, not open, so the header and the bodies sit at the root's own
    // indentation.
    w.line("<" + inv.root + " versione=\"FPR12\" xmlns:" + prefix +
           "=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">");
    w.open("FatturaElettronicaHeader");
    w.open("DatiTrasmissione");
    w.open("IdTrasmittente");
    w.element("IdPaese", "IT");
    w.element("IdCodice", "09876543210");
    w.close("IdTrasmittente");
    w.element("ProgressivoInvio", "00042");
    w.element("FormatoTrasmissione", "FPR12");
    w.element("CodiceDestinatario", inv.codiceDestinatario);
    w.close("DatiTrasmissione");
    party(w, "CedentePrestatore", inv.seller, true);
    if (!inv.sellerEmail.empty()) {
        w.open("Contatti");
        w.element("Email", inv.sellerEmail);
        w.close("Contatti");
    }
    w.close("CedentePrestatore");
    party(w, "CessionarioCommittente", inv.buyer, false);
    w.close("CessionarioCommittente");
    w.close("FatturaElettronicaHeader");
    // Every body is written from the same fields, so all bodies are alike; a count of 0 writes
    // none.
    for (int b = 0; b < inv.bodies; ++b) body(w, inv);
    w.line("</" + inv.root + ">");
    return w.text();
}

std::string withLf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

namespace {
template <typename F>
std::string eachLine(const std::string& text, F f) {
    std::string out, line;
    // getline splits on LF only, so the CRs are dropped first. A last line without a line end is
    // still read.
    std::istringstream in(withLf(text));
    while (std::getline(in, line)) out += f(line);
    return out;
}
}  // namespace

std::string withTabs(const std::string& text) {
    return eachLine(text, [](const std::string& line) {
        const size_t start = line.find_first_not_of(' ');
        // Two leading blanks make one tab, so an odd blank is lost: five blanks give two tabs. A
        // line of blanks only becomes a bare CR LF.
        return std::string(start == std::string::npos ? 0 : start / 2, '\t') +
               (start == std::string::npos ? "" : line.substr(start)) + "\r\n";
    });
}

std::string onOneLine(const std::string& text) {
    return eachLine(text, [](const std::string& line) {
        const size_t start = line.find_first_not_of(' ');
        // Lines made of blanks only vanish, and the remaining lines are joined with nothing
        // between them.
        return start == std::string::npos ? std::string() : line.substr(start);
    });
}

}  // namespace pellirontest
