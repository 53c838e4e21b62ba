#pragma once
// Hand-written FatturaPA invoices for the reader tests: a realistic invoice, one element a
// line, whose parts a test changes; and the layouts in which the same invoice arrives.
#include <string>
#include <vector>

namespace pellirontest {

struct PartyXml {
    std::string idPaese = "IT";
    std::string idCodice;       // empty: no VAT identity
    std::string codiceFiscale;  // empty: none
    std::string denominazione;  // a company, or else
    std::string nome, cognome;  // a person
    std::string indirizzo = "Via Roma 1", cap = "00100", comune = "Roma", provincia = "RM";
    std::string regime = "RF01";  // seller only
};

struct LineXml {
    std::string numero, descrizione, prezzoTotale, aliquota, natura;
};

struct SummaryXml {
    std::string aliquota, natura, imponibile, imposta;
};

struct InvoiceXml {
    std::string root = "p:FatturaElettronica";
    std::string codiceDestinatario = "ABC1234";
    PartyXml seller{
        "IT",     "09876543210", "09876543210", "Idraulica Bianchi S.r.l.", "", "", "Via dei Mille 12", "20121",
        "Milano", "MI",          "RF01"};
    std::string sellerEmail = "amministrazione@idraulicabianchi.it";
    PartyXml buyer{"IT",
                   "01234567890",
                   "01234567890",
                   "FERRAMENTA ESEMPIO SRL",
                   "",
                   "",
                   "Corso Garibaldi 5",
                   "37121",
                   "Verona",
                   "VR",
                   ""};
    std::string tipoDocumento = "TD01", data = "2024-03-05", numero = "42/A";
    std::string ritenuta, cassa;  // empty: absent
    std::string totale = "1342.00";
    std::vector<LineXml> lines{{"1", "Raccordi in ottone 3/4 pollice", "600.00", "22.00", ""},
                               {"2", "Valvole a sfera DN20", "500.00", "22.00", ""},
                               {"3", "Trasporto", "0.00", "0.00", "N1"}};
    std::vector<SummaryXml> summaries{{"22.00", "", "1100.00", "242.00"}, {"0.00", "N1", "0.00", "0.00"}};
    std::string afterBody;  // elements between the summary block and the body's end (e.g. Allegati)
    int bodies = 1;
};

/// The invoice, one element a line, indented with blanks, lines ended by CR LF.
std::string invoiceXml(const InvoiceXml& invoice);

/// The same text with its lines ended by LF only.
std::string withLf(const std::string& crlfText);
/// The same text with the indentation made of tabs.
std::string withTabs(const std::string& crlfText);
/// The same text on one line: every line stripped of its indentation and joined.
std::string onOneLine(const std::string& crlfText);

}  // namespace pellirontest
