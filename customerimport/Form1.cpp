/*
 * The customer importer's window. Form_Load restores the source and destination paths from the
 * config file, and the two browse buttons replace them. Command3_Click reads the whole source
 * file, asks for confirmation, and imports every line into the destination inside one transaction,
 * then saves the paths. Each line is cut into fixed-width fields, and its numeric code selects
 * rows by ID_CONTAB: the first row found is edited, or else a record is added. A DatabaseError on
 * any line rolls back the whole import and reports that line.
 */
#include "customerimport/Form1.h"

#include <system_error>

#include "customerimport/TextLines.h"
#include "platform/CodePage.h"
#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace customerimport {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// A path of this machine in a message box, whose texts are code-page text.
std::string shownPath(std::string_view machinePath) {
    return platform::fromUtf8(machinePath);
}

// Whether a text is well-formed UTF-8.
bool isUtf8(std::string_view text) {
    // Each lead byte's high bits give 0 to 3 continuation bytes, each of which must have the form
    // 10xxxxxx. For example, 0xE8 followed by 'a' asks for two, and 'a' & 0xC0 is 0x40, so the
    // text is not UTF-8.
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra;
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3;
        else
            return false;
        // Fails when fewer than `extra` bytes follow the lead. For example, size 3, i 1 and extra
        // 2 give 2 <= 2, so only one byte is left where two are needed.
        if (text.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

// The starts and widths run back to back, except that start 39 falls in no field: 35 + 4 reaches
// 39, and the next field begins at 40.
CustomerLine CustomerLine::cut(std::string_view line) {
    using platform::mid;
    return {mid(line, 1, 34),  mid(line, 35, 4), mid(line, 40, 11), mid(line, 51, 16),
            mid(line, 67, 26), mid(line, 93, 5), mid(line, 98, 17), mid(line, 115, 2)};
}

// After trimming, an optional sign must be followed by one or more digits. An empty or sign-only
// text, or any other character, gives nullopt. For example, " -12 " gives -12.
std::optional<int32_t> customerCode(std::string_view code) {
    const std::string digits = platform::trim(code);
    size_t at = !digits.empty() && (digits[0] == '+' || digits[0] == '-') ? 1 : 0;
    if (at == digits.size()) return std::nullopt;
    int32_t value = 0;
    for (; at < digits.size(); ++at) {
        if (digits[at] < '0' || digits[at] > '9') return std::nullopt;
        value = value * 10 + (digits[at] - '0');  // four characters at most: no overflow
    }
    return digits[0] == '-' ? -value : value;
}

Form1::Form1(platform::Desktop& desktop, DataControl& data1, const platform::Clock& clock,
             const platform::DriveMap& drives, std::filesystem::path configFile, Form1Host& host)
    : m_desktop(desktop),
      m_data1(data1),
      m_clock(clock),
      m_drives(drives),
      m_configFile(std::move(configFile)),
      m_host(host) {}

void Form1::show(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    m_desktop.show(text, kTitle, buttons, icon);
}

void Form1::Form_Load() {
    std::error_code ec;
    // A missing config file is no error: both boxes keep their values.
    if (!std::filesystem::exists(m_configFile, ec)) return;
    std::vector<std::string> lines;
    try {
        lines = readTextLines(m_configFile);
    } catch (const platform::RuntimeError& e) {
        show("Impossibile leggere " + shownPath(m_configFile.string()) + ": " + e.description(), MessageButtons::Ok,
             MessageIcon::Exclamation);
        return;
    }
    // A file of fewer than two lines leaves the missing paths empty. The paths are this
    // machine's; a line that is no UTF-8 was written in the code page (by an earlier version).
    lines.resize(2);
    for (std::string& line : lines)
        if (!isUtf8(line)) line = platform::toUtf8(line);
    Text1 = lines[0];
    Text2 = lines[1];
    // The loaded destination also becomes the data control's database.
    m_data1.setDatabaseName(Text2);
}

void Form1::Command1_Click() {
    // Cancel leaves the box as it was.
    const auto chosen = m_desktop.chooseFileToOpenFrom("", fileName);
    if (!chosen) return;
    fileName = chosen->string();
    Text1 = fileName;
}

void Form1::Command2_Click() {
    const auto chosen = m_desktop.chooseFileToOpenFrom("", fileName);
    if (!chosen) return;
    fileName = chosen->string();
    Text2 = fileName;
    // Keeps the data control's database in step with the chosen destination.
    m_data1.setDatabaseName(Text2);
}

void Form1::Command4_Click() {
    m_host.unload();
}

void Form1::setProgress(int value, int max, bool visible) {
    ProgressBar1 = {value, max, visible};
    m_host.progressChanged();
}

void Form1::Command3_Click() {
    // Blanks alone count as no path; only the test trims both sides.
    if (platform::trim(Text1).empty() || platform::trim(Text2).empty()) {
        show("Selezionare i file di origine e destinazione", MessageButtons::Ok, MessageIcon::None);
        return;
    }
    std::filesystem::path source;
    bool present = false;
    try {
        // As on Windows, blanks after a path name no other file.
        source = m_drives.resolveMachinePath(platform::trimRight(Text1));
        std::error_code ec;
        present = std::filesystem::is_regular_file(source, ec);
    } catch (const platform::RuntimeError&) {  // an unmapped drive: no file there either
    }
    if (!present) {
        show("File non presente!", MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    // The file is read once, so the lines imported are the lines counted.
    std::vector<std::string> lines;
    try {
        lines = readTextLines(source);
    } catch (const platform::RuntimeError& e) {
        show("Impossibile leggere il file " + shownPath(Text1) + ": " + e.description(), MessageButtons::Ok,
             MessageIcon::Critical);
        return;
    }
    const int n = static_cast<int>(lines.size());
    // No is the default answer, and anything but Yes ends here before the database or the progress
    // bar is touched.
    if (m_desktop.showWithDefault("Saranno importati in anagrafica " + std::to_string(n) + " clienti. Continuare?",
                                  kTitle, MessageButtons::YesNo, MessageIcon::Question,
                                  MessageAnswer::No) != MessageAnswer::Yes)
        return;

    setProgress(0, n, true);
    Counts counts;
    // The typed destination is the one imported into, as it is the one remembered.
    m_data1.setDatabaseName(Text2);
    int lineNumber = 0;
    try {
        m_data1.beginTrans();
        for (const auto& line : lines) {
            ++lineNumber;
            importLine(line, counts);
            // The bar advances for every line, discarded ones included, so it ends at n.
            setProgress(ProgressBar1.value + 1, n, true);
        }
        lineNumber = 0;  // a commit that fails is no line's failure
        m_data1.commitTrans();
    } catch (const DatabaseError& e) {
        // Rollback never raises, so the original error is the one reported.
        m_data1.rollback();
        std::string text;
        if (lineNumber > 0) text = "Errore alla riga " + std::to_string(lineNumber) + " del file di origine.\r\n";
        text += e.what();
        text += "\r\nImportazione annullata: l'archivio di destinazione non \xe8 stato modificato.";
        show(text, MessageButtons::Ok, MessageIcon::Critical);
        // Hides the bar but keeps the count it reached.
        setProgress(ProgressBar1.value, n, false);
        return;
    }

    // The paths are saved only after a commit; a failed write only warns, and the import stands.
    saveConfig();
    std::string done = "Sono stati aggiunti " + std::to_string(counts.aggiunti) + " e modificati " +
                       std::to_string(counts.modificati) + " clienti!";
    if (counts.scartati > 0)
        done += "\r\nRighe scartate perch\xe9 il codice cliente non \xe8 un numero: " + std::to_string(counts.scartati);
    show(done, MessageButtons::Ok, MessageIcon::Information);
    setProgress(ProgressBar1.value, n, false);
}

void Form1::importLine(const std::string& line, Counts& counts) {
    const CustomerLine c = CustomerLine::cut(line);
    const std::optional<int32_t> code = customerCode(c.codice);
    // A code that is not a number is counted and skipped, not treated as an error.
    if (!code) {
        ++counts.scartati;
        return;
    }
    using platform::trim;
    // The code is bound as a parameter, and each line reruns the query.
    m_data1.setRecordSource({kTable, "ID_CONTAB=?", {*code}});
    m_data1.refresh();
    const platform::LocalDateTime now = m_clock.now();
    // Either position test is true when the query found no row, so the line becomes a new record.
    if (m_data1.atEnd() || m_data1.atBeginning()) {
        m_data1.addNew();
        m_data1.setField("RAGIONESOCIALE", platform::upperCase(trim(c.ragioneSociale)));
        m_data1.setField("ID_CONTAB", *code);
        m_data1.setField("DATAINS", now);
        ++counts.aggiunti;
    } else {
        m_data1.edit();  // the first row found, when several share the code
        ++counts.modificati;
    }
    // These fields are set on both paths. Name, code and insert date are set only on new records,
    // so an edit keeps a customer's existing name and DATAINS.
    m_data1.setField("PIVA", trim(c.partitaIva));
    m_data1.setField("CF", trim(c.codiceFiscale));
    m_data1.setField("INDIRIZZO", trim(c.indirizzo));
    m_data1.setField("CAP", trim(c.cap));
    m_data1.setField("CITTA", trim(c.citta));
    m_data1.setField("PROV", trim(c.provincia));
    m_data1.setField("ID_NAZIONE", std::string("IT"));
    m_data1.setField("VARUTE", now);
    m_data1.setField("ID_UTENTE", int16_t{999});
    m_data1.update();
}

void Form1::saveConfig() {
    try {
        writeTextLines(m_configFile, {Text1, Text2});
    } catch (const platform::RuntimeError& e) {
        show("Impossibile scrivere " + shownPath(m_configFile.string()) + ": " + e.description(), MessageButtons::Ok,
             MessageIcon::Exclamation);
    }
}

}  // namespace customerimport
