// The reading of an electronic invoice into the main window: the working copy, then passes
// over it that find each tag as literal text at the start of a line.
#include <sys/stat.h>

#include <cerrno>
#include <new>

#include "invoiceimport/FrmMain.h"
#include "invoiceimport/InvoiceOutline.h"
#include "invoiceimport/InvoiceText.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"
#include "platform/OutputFile.h"
#include "platform/Text.h"
#include "platform/TextLines.h"

namespace fs = std::filesystem;
using platform::RuntimeError;

namespace invoiceimport {

namespace {

constexpr size_t kValueLength = 79;

// Descriptions of the document types and the fiscal regimes, in the window's code page.
constexpr std::pair<const char*, const char*> kDocumentTypes[] = {
    {"TD01", "Fattura"},         {"TD02", "Acconto/Anticipo Fattura"}, {"TD03", "Acconto/Anticipo Parcella"},
    {"TD04", "Nota di credito"}, {"TD05", "Nota di debito"},           {"TD06", "Parcella"},
};
constexpr std::pair<const char*, const char*> kFiscalRegimes[] = {
    {"RF01", "Ordinario"},
    {"RF02", "Contribuenti minimi (art.1, c.96-117, L. 244/07)"},
    {"RF03", "Nuove iniziative produttive (art.13, L. 388/00)"},
    {"RF04", "Agricoltura e attivit\xe0 connesse e pesca (artt.34 e 34-bis, DPR 633/72)"},
    {"RF05", "Vendita sali e tabacchi (art.74, c.1, DPR. 633/72)"},
    {"RF06", "Commercio fiammiferi (art.74, c.1, DPR 633/72)"},
    {"RF07", "Editoria (art.74, c.1, DPR 633/72)"},
    {"RF08", "Gestione servizi telefonia pubblica (art.74, c.1, DPR 633/72)"},
    {"RF09", "Rivendita documenti di trasporto pubblico e di sosta (art.74, c.1, DPR 633/72)"},
    {"RF10",
     "Intrattenimenti, giochi e altre attivit\xe0 di cui alla tariffa allegata al DPR 640/72 (art.74, c.6, DPR "
     "633/72)"},
    {"RF11", "Agenzie viaggi e turismo (art.74-ter, DPR 633/72)"},
    {"RF12", "Agriturismo (art.5, c.2, L. 413/91)"},
    {"RF13", "Vendite a domicilio (art.25-bis, c.6, DPR 600/73)"},
    {"RF14",
     "Rivendita beni usati, oggetti d\x92"
     "arte, d\x92"
     "antiquariato o da collezione (art.36, DL 41/95)"},
    {"RF15",
     "Agenzie di vendite all\x92"
     "asta di oggetti d\x92"
     "arte, antiquariato o da collezione (art.40-bis, DL 41/95)"},
    {"RF16", "IVA per cassa P.A. (art.6, c.5, DPR 633/72)"},
    {"RF17", "IVA per cassa (art. 32-bis, DL 83/2012)"},
    {"RF18", "altro"},
    {"RF19", "Regime forfettario (art.1, c.54-89, L. 190/2014"},
};

template <size_t N>
const char* describe(const std::pair<const char*, const char*> (&table)[N], const std::string& code) {
    for (const auto& [key, text] : table)
        if (code == key) return text;
    return nullptr;
}

// Puts `bytes` in place as the file `path`: written beside it under a name of its own, flushed,
// and renamed into place only when whole, so that a reading that fails leaves an earlier copy
// (perhaps the key of an invoice already queued) as it was and leaves no file of its own. A
// symbolic link in the copy's place is refused: the copy only ever lies beside the invoice.
void putInPlace(const fs::path& path, const std::string& bytes) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        throw RuntimeError::fromSystem(platform::kPathFileAccessError, ELOOP);
    platform::OutputFile copy;
    if (const int err = copy.create(path); err != 0)
        throw RuntimeError::fromSystem(platform::errorNumberFromErrno(err, true), err);
    if (const int err = copy.write(bytes); err != 0)
        throw RuntimeError::fromSystem(platform::errorNumberFromErrno(err, false), err);
    const platform::OutputFile::Placement placed = copy.place();
    if (!placed.inPlace()) {
        // A folder moved away during the write leaves no error of the system: its path names nothing.
        const int err = placed.err != 0 ? placed.err : ENOENT;
        throw RuntimeError::fromSystem(platform::errorNumberFromErrno(err, false), err);
    }
}

// The largest file read as an invoice, far beyond any invoice's size (the exchange system
// takes files of a few megabytes; an invoice with large attachments stays well below this).
constexpr int64_t kLargestInvoice = 256 << 20;

int64_t megabytes(int64_t bytes) {
    return (bytes + (1 << 20) - 1) >> 20;
}

std::string tooLarge(int64_t bytes) {
    return "e' troppo grande per una fattura elettronica: " + std::to_string(megabytes(bytes)) + " MB, oltre i " +
           std::to_string(megabytes(kLargestInvoice)) + " MB che il programma legge";
}

int64_t fileLength(const fs::path& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

}  // namespace

void FrmMain::Command2_Click() {
    if (platform::val(Text8.text()) == 0) {
        avviso("Non e' stata selezionata alcuna Azienda di contabilita'!", "Premere il pulsante Seleziona Azienda");
        return;
    }
    const std::optional<fs::path> chosen = m_desktop.chooseFileToOpen("Seleziona il file da aprire");
    if (!chosen || chosen->empty()) return;
    // The file's name becomes the invoice's key in the queue, in the package's code page: a
    // name that the code page cannot hold would share its key with other names.
    const std::string name = chosen->filename().string();
    const std::string codePageName = platform::fromUtf8(name);
    if (platform::toUtf8(codePageName) != name) {
        avviso("Il nome del file " + codePageName +
                   " contiene caratteri che l'archivio della contabilita' non puo' registrare (indicati con ?)",
               "Rinominare il file senza quei caratteri e selezionarlo di nuovo");
        return;
    }
    // A reading that fails (a file that is no invoice, or one that cannot be read or copied)
    // leaves the window and the chosen file as they were: nothing can then be imported under
    // the name of a file whose reading failed, nor a part of it under another's.
    const WindowState before = saveWindow();
    filefattura = *chosen;
    Text5.setText(codePageName);
    if (!leggifattura()) {
        restoreWindow(before);
        return;
    }
    proponivalori();
    segnalaesclusi();
}

void FrmMain::segnalaesclusi() {
    std::string problems;
    if (m_outline.invoices > 1)
        problems += "Il file contiene " + std::to_string(m_outline.invoices) +
                    " fatture: sara' importata solo la prima, N." + Tx[20].text() + " Del " + Tx[19].text() + ".\r\n";
    const int shown = static_cast<int>(std::size(kSummaryRows));
    if (m_outline.summaryRows > shown)
        problems += "La fattura ha " + std::to_string(m_outline.summaryRows) +
                    " righe di riepilogo IVA: saranno importate solo le prime " + std::to_string(shown) +
                    " e il totale documento non comprende le altre " + std::to_string(m_outline.summaryRows - shown) +
                    ".\r\n";
    if (problems.empty()) return;
    m_desktop.show(problems + "Registrare a parte in contabilita' quanto non viene importato",
                   m_archivi.services().appTitle, platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
}

bool FrmMain::leggifattura() {
    auto tag = [&](const char* section, const char* name, int box) {
        if (section) sezionecercata = section;
        m_archivi.testocercato = name;
        leggitag();
        Tx[static_cast<size_t>(box)].setText(m_archivi.campo[1]);
    };
    // The working copy in memory goes with the reading, however it ends.
    struct Release {
        FrmMain& frm;
        ~Release() { frm.releaseCopy(); }
    } release{*this};
    const std::string name = platform::fromUtf8(filefattura.filename().string());
    try {
        preparafile();
        if (!m_outline.refusal.empty()) {
            avviso("Il file " + name + " " + m_outline.refusal,
                   m_outline.remedy.empty() ? "Selezionare altro File Fattura Elettronica" : m_outline.remedy,
                   platform::MessageIcon::Critical);
            return false;
        }
        leggidenominazioni();
        leggicodicifiscali();
        leggipartitaivacessionario();
        tag("<Contatti>", "<Email>", 8);
        tag("<DatiTrasmissione>", "<CodiceDestinatario>", 10);
        tag("<CedentePrestatore>", "<Indirizzo>", 4);
        tag("<CessionarioCommittente>", "<Indirizzo>", 12);
        tag("<CedentePrestatore>", "<CAP>", 5);
        tag("<CessionarioCommittente>", "<CAP>", 13);
        tag("<DatiGenerali>", "<TipoDocumento>", 17);
        if (const char* text = describe(kDocumentTypes, Tx[17].text())) Tx[18].setText(text);
        tag("<CedentePrestatore>", "<RegimeFiscale>", 64);
        if (const char* text = describe(kFiscalRegimes, Tx[64].text())) Tx[65].setText(text);
        // The totals stand in the body, after both parties: the seller's section line serves.
        tag(nullptr, "<ImportoTotaleDocumento>", 60);
        tag(nullptr, "<ImportoRitenuta>", 21);
        tag(nullptr, "<ImportoContributoCassa>", 26);
        tag("<CedentePrestatore>", "<Comune>", 6);
        tag("<CessionarioCommittente>", "<Comune>", 14);
        tag("<CedentePrestatore>", "<Provincia>", 7);
        tag("<CessionarioCommittente>", "<Provincia>", 15);
        m_archivi.testocercato = "<Data>";
        leggitag();
        const std::string& date = m_archivi.campo[1];
        Tx[19].setText(platform::mid(date, 9, 2) + "/" + platform::mid(date, 6, 2) + "/" + platform::mid(date, 1, 4));
        tag(nullptr, "<Numero>", 20);
        Label4 += " N." + Tx[20].text() + " Del " + Tx[19].text();
        leggirighe();
        leggiriepilogo();
        Tx[0].setText("ELE");
    } catch (const RuntimeError& e) {
        mostraerrore(e);
        return false;
    } catch (const std::bad_alloc&) {
        // Not enough memory for this file's texts: refused, as a file that cannot be read.
        releaseCopy();
        avviso("Il file " + name + " non si puo' leggere: la memoria non basta per i suoi " +
                   std::to_string(megabytes(fileLength(filefattura))) + " MB",
               "Chiudere altri programmi e riprovare, o selezionare altro File Fattura Elettronica",
               platform::MessageIcon::Critical);
        return false;
    }
    return true;
}

void FrmMain::releaseCopy() {
    std::vector<std::string_view>().swap(m_lines);
    std::string().swap(m_copy);
}

void FrmMain::preparafile() {
    m_outline = {};
    platform::BinaryFile& invoice = m_archivi.file(2);
    invoice.close();
    invoice.open(filefattura, platform::OpenMode::Input);
    // A file far larger than any invoice is refused before it is read. It is read to its end,
    // not to the length the system reports, so that a read that fails is seen.
    if (invoice.length() > kLargestInvoice) {
        m_outline.refusal = tooLarge(invoice.length());
        invoice.close();
        return;
    }
    std::string bytes = invoice.readToEnd(static_cast<size_t>(kLargestInvoice) + 1);
    invoice.close();
    if (static_cast<int64_t>(bytes.size()) > kLargestInvoice) {
        m_outline.refusal = tooLarge(static_cast<int64_t>(bytes.size()));
        return;
    }
    // A file that is no ordinary invoice gets no working copy: it is refused as a whole.
    m_outline = outlineInvoice(bytes);
    if (!m_outline.refusal.empty()) return;

    // The copy is named like the invoice up to its first "." followed by "tmp", and lies
    // beside it: that name is the import's key. A name without "." gives no name at all.
    const std::string name = filefattura.filename().string();
    const size_t dot = name.find('.');
    if (dot == std::string::npos) throw RuntimeError(platform::kBadFileNameOrNumber);
    filetemporaneo = name.substr(0, dot + 1) + "tmp";
    const fs::path copy = filefattura.parent_path() / filetemporaneo;
    // An invoice named like its own copy would be overwritten by it.
    std::error_code ec;
    if (copy == filefattura || fs::equivalent(copy, filefattura, ec)) throw RuntimeError(platform::kFileAlreadyOpen);

    m_archivi.testocercato = "><";
    // Each text is let go once the next is made: the reading needs about twice the file's size.
    std::string text = invoiceToCodePage(bytes);
    std::string().swap(bytes);
    m_copy = normaliseInvoice(text);
    std::string().swap(text);
    putInPlace(copy, m_copy);
    m_lines = platform::textLines(m_copy);
}

FrmMain::Scan FrmMain::apricopia(bool endsAtRoot) {
    return Scan{&m_lines, 0, endsAtRoot};
}

bool FrmMain::leggiriga(Scan& scan) {
    if (scan.next >= scan.lines->size()) return false;
    std::string_view line = platform::trimmed((*scan.lines)[scan.next++]);
    if (!line.empty() && line[0] != '<') {
        const size_t tag = line.find('<');
        if (tag != std::string_view::npos) line.remove_prefix(tag);
    }
    rigacorrente.assign(line);
    if (rigacorrente == "</FatturaElettronicaBody>") return false;
    return !(scan.endsAtRoot && rigacorrente == "</p:FatturaElettronica>");
}

bool FrmMain::iniziacon(std::string_view tag) const {
    return std::string_view(rigacorrente).substr(0, tag.size()) == tag;
}

bool FrmMain::cercariga(Scan& scan, std::string_view tag) {
    while (leggiriga(scan))
        if (rigacorrente.find(tag) != std::string::npos) return true;
    return false;
}

void FrmMain::estraivalore() {
    const std::string& tag = m_archivi.testocercato;
    std::string text = platform::trim(std::string_view(rigacorrente).substr(std::min(tag.size(), rigacorrente.size())));
    if (std::string_view(text).substr(0, tag.size()) == tag) text.erase(0, tag.size());
    const size_t end = text.find('<');
    if (end != std::string::npos) text.resize(end);
    // The value as the invoice means it ("SOCIETA&apos;" is SOCIETA'), cut once decoded.
    valoretag = platform::left(decodeReferences(text), kValueLength);
}

std::string FrmMain::valoredi(std::string_view tag) {
    m_archivi.testocercato = tag;
    estraivalore();
    return valoretag;
}

void FrmMain::leggitag() {
    std::string& value = m_archivi.campo[1];
    value.clear();
    Scan scan = apricopia(false);
    if (!cercariga(scan, sezionecercata)) return;
    while (leggiriga(scan)) {
        if (iniziacon(m_archivi.testocercato)) {
            estraivalore();
            value = valoretag;
            return;
        }
    }
}

void FrmMain::leggidenominazioni() {
    auto& campo = m_archivi.campo;
    Scan scan = apricopia(true);
    if (!cercariga(scan, "<CedentePrestatore>") || !cercariga(scan, "<Anagrafica>") || !leggiriga(scan)) return;
    bool named = false;
    if (iniziacon("<Nome>")) {
        campo[1] = valoredi("<Nome>");
        if (!leggiriga(scan)) return;
        if (iniziacon("<Cognome>")) {
            campo[2] = valoredi("<Cognome>");
            Tx[3].setText(campo[1] + " " + campo[2]);
            named = true;
        }
    }
    if (!named && iniziacon("<Denominazione>")) {
        campo[1] = valoredi("<Denominazione>");
        Tx[3].setText(campo[1]);
    }

    if (!cercariga(scan, "<CessionarioCommittente>") || !cercariga(scan, "<Anagrafica>") || !leggiriga(scan)) return;
    // A surname without a first name joins no first name of an earlier invoice.
    campo[3].clear();
    if (iniziacon("<Nome>")) {
        campo[3] = valoredi("<Nome>");
        if (!leggiriga(scan)) return;
    }
    if (iniziacon("<Cognome>")) {
        campo[4] = valoredi("<Cognome>");
        Tx[11].setText(campo[3] + " " + campo[4]);
        if (!leggiriga(scan)) return;
    }
    if (iniziacon("<Denominazione>")) {
        campo[3] = valoredi("<Denominazione>");
        Tx[11].setText(campo[3]);
    }
}

void FrmMain::leggicodicifiscali() {
    auto& campo = m_archivi.campo;
    Scan scan = apricopia(true);
    if (!cercariga(scan, "<CedentePrestatore>") || !leggiriga(scan)) return;
    while (!iniziacon("<IdCodice>"))
        if (!leggiriga(scan)) return;
    campo[1] = valoredi("<IdCodice>");
    Tx[1].setText(campo[1]);
    // The seller's tax code is looked for only inside the seller's section.
    while (true) {
        if (!leggiriga(scan)) return;
        if (rigacorrente == "</CedentePrestatore>") break;
        if (iniziacon("<CodiceFiscale>")) {
            campo[2] = valoredi("<CodiceFiscale>");
            Tx[2].setText(campo[2]);
            break;
        }
    }
    if (!cercariga(scan, "<CessionarioCommittente>") || !leggiriga(scan)) return;
    while (!iniziacon("<CodiceFiscale>"))
        if (!leggiriga(scan)) return;
    campo[3] = valoredi("<CodiceFiscale>");
    Tx[16].setText(campo[3]);
}

void FrmMain::leggipartitaivacessionario() {
    // The buyer's VAT number is taken from the buyer's own identity only: a buyer without
    // one (a private person) leaves the box empty rather than taking a later party's number.
    Tx[9].setText("");
    Scan scan = apricopia(true);
    if (!cercariga(scan, "<CessionarioCommittente>")) return;
    while (leggiriga(scan)) {
        if (iniziacon("</DatiAnagrafici>") || iniziacon("</CessionarioCommittente>")) return;
        if (iniziacon("<IdCodice>")) {
            Tx[9].setText(valoredi("<IdCodice>"));
            return;
        }
    }
}

void FrmMain::leggirighe() {
    for (const DetailLineBoxes& line : kDetailLines)
        for (size_t box : {line.description, line.price, line.rate, line.natura}) Tx[box].setText("");
    Scan scan = apricopia(true);
    if (!cercariga(scan, "<DettaglioLinee>") || !leggiriga(scan)) return;
    while (true) {
        while (!iniziacon("<NumeroLinea>")) {
            if (iniziacon("</DatiRiepilogo>") || !leggiriga(scan)) return;
        }
        // The line number selects a row when it is exactly 1 to 5; compared as text, one
        // above "5" (6, 50, 5.1) ends the reading, any other (10, 0, 05) selects no row.
        const std::string number = valoredi("<NumeroLinea>");
        int row = -1;
        for (int k = 1; k <= 5; ++k)
            if (number == std::to_string(k)) row = k - 1;
        if (row < 0 && number > "5") return;
        auto put = [&](size_t DetailLineBoxes::*column, const std::string& value) {
            if (row >= 0) Tx[kDetailLines[row].*column].setText(value);
        };
        do {
            if (!leggiriga(scan)) return;
        } while (!iniziacon("<Descrizione>"));
        put(&DetailLineBoxes::description, valoredi("<Descrizione>"));
        if (!leggiriga(scan)) return;
        while (!iniziacon("<PrezzoTotale>"))
            if (!leggiriga(scan)) return;
        put(&DetailLineBoxes::price, valoredi("<PrezzoTotale>"));
        while (!iniziacon("<AliquotaIVA>"))
            if (!leggiriga(scan)) return;
        put(&DetailLineBoxes::rate, valoredi("<AliquotaIVA>"));
        while (!iniziacon("</DettaglioLinee>")) {
            if (iniziacon("<Natura>")) {
                put(&DetailLineBoxes::natura, valoredi("<Natura>"));
                if (!leggiriga(scan)) return;
                break;
            }
            if (!leggiriga(scan)) return;
        }
    }
}

void FrmMain::leggiriepilogo() {
    Text5.setText(platform::fromUtf8(filetemporaneo.string()));
    for (const SummaryRowBoxes& boxes : kSummaryRows)
        for (size_t box : {boxes.vatCode, boxes.natura, boxes.taxable, boxes.tax, boxes.account, boxes.flag})
            Tx[box].setText("");
    Scan scan = apricopia(true);
    if (!cercariga(scan, "<DatiRiepilogo>") || !leggiriga(scan)) return;
    int row = 0;  // counted at each rate; only rows 1 to 5 have boxes
    auto put = [&](size_t SummaryRowBoxes::*column, const std::string& value) {
        if (row >= 1 && row <= 5) Tx[kSummaryRows[row - 1].*column].setText(value);
    };
    enum class Step { Rate, Natura, Taxable, Tax } step = Step::Rate;
    while (true) {
        // Each step tests the current line; when no case applies the next line is read.
        switch (step) {
            case Step::Rate:
                if (iniziacon("</DatiBeniServizi>")) return;
                if (iniziacon("<ImponibileImporto>")) {
                    step = Step::Taxable;
                    continue;
                }
                if (iniziacon("<AliquotaIVA>")) {
                    ++row;
                    put(&SummaryRowBoxes::vatCode, valoredi("<AliquotaIVA>"));
                    step = Step::Natura;
                    continue;
                }
                break;
            case Step::Natura:
                if (iniziacon("</DatiRiepilogo>")) {
                    if (!leggiriga(scan)) return;
                    step = Step::Taxable;
                    continue;
                }
                if (iniziacon("<ImponibileImporto>")) {
                    step = Step::Taxable;
                    continue;
                }
                if (iniziacon("<Natura>")) {
                    put(&SummaryRowBoxes::natura, valoredi("<Natura>"));
                    step = Step::Taxable;
                    continue;
                }
                break;
            case Step::Taxable:
                if (iniziacon("</DatiRiepilogo>")) {
                    step = Step::Rate;
                    continue;
                }
                if (iniziacon("<ImponibileImporto>")) {
                    put(&SummaryRowBoxes::taxable, valoredi("<ImponibileImporto>"));
                    step = Step::Tax;
                    continue;
                }
                break;
            case Step::Tax:
                if (iniziacon("</DatiRiepilogo>")) {
                    step = Step::Rate;
                    continue;
                }
                if (iniziacon("<Imposta>")) {
                    put(&SummaryRowBoxes::tax, valoredi("<Imposta>"));
                    if (!leggiriga(scan)) return;
                    step = Step::Rate;
                    continue;
                }
                break;
        }
        if (!leggiriga(scan)) return;
    }
}

}  // namespace invoiceimport
