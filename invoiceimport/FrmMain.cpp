/*
 * Implements the main window's handlers. Form_Load reuses file slot 10 twice: first for the
 * drive-prefix file, then for the year file under that drive. The buttons hand forms to the host
 * and printing or the editor to the desktop, and report failures through mostraerrore. saveWindow
 * and restoreWindow copy the same six fields, so a failed reading or import can be undone.
 */
#include "invoiceimport/FrmMain.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

using platform::RuntimeError;

namespace invoiceimport {

namespace {
// Maximum lengths of the boxes that have one: the extra number, the document number, the
// two dates, the extra description and the counterparty's name.
constexpr std::pair<int, int> kMaxLengths[] = {{0, 3}, {20, 14}, {69, 6}, {95, 6}, {71, 45}, {84, 45}};
}  // namespace

FrmMain::FrmMain(Archivi& archivi, platform::Desktop& desktop, FormHost& host)
    : m_archivi(archivi), m_desktop(desktop), m_host(host) {
    // Only the indices in kMaxLengths get a length limit, for example box 20 a limit of 14; every
    // other box keeps a default TextBox.
    for (const auto& [index, length] : kMaxLengths) Tx[static_cast<size_t>(index)] = TextBox(length);
}

void FrmMain::Form_Load() {
    Archivi& a = m_archivi;
    // Records of 10 bytes, and record 1 of c:\disco.ute holds the drive prefix in its first two
    // characters.
    a.numfile = 10;
    a.nomefile[10] = "c:\\disco.ute";
    a.lunrecord[10] = 10;
    a.apriarchivio();
    a.numrecord = 1;
    // A record that could not be read gives nothing: the buffer's old text is not the drive.
    a.unita = a.leggirecord() ? platform::left(a.buflettura[10], 2) : std::string();
    Text6.setText(a.unita);

    // With an empty prefix the path begins with "\RIVUV".
    a.nomefile[10] = a.unita + "\\RIVUV\\anno1.dat";
    a.lunrecord[10] = 10;
    bool created = false;
    // The year 2022 is written only into a file this call created; an existing file is never
    // rewritten here.
    if (!a.esistefile(a.nomefile[10])) created = a.creaarchivio();
    // creaarchivio leaves the slot closed, so the file is opened again before the write and the
    // read.
    a.apriarchivio();
    if (created) {
        a.bufscrittura[10] = platform::fitLeft("2022", 10);
        a.numrecord = 1;
        a.scrivirecord();
    }
    a.numrecord = 1;
    a.esercizio = a.leggirecord() ? platform::left(a.buflettura[10], 4) : std::string();
    Text3.setText(a.esercizio);
    // The year's last three digits follow the dot: "2022" gives ".022".
    a.suffissoesercizio = "." + platform::mid(a.esercizio, 2, 3);
    Messaggio(kStartHint);
    // Both files used slot 10, so one close at the end releases it.
    a.closeFile(10);
}

FrmMain::WindowState FrmMain::saveWindow() const {
    return {Tx, Text5, Label4, filefattura, filetemporaneo, m_outline};
}

void FrmMain::restoreWindow(const WindowState& state) {
    Tx = state.Tx;
    Text5 = state.Text5;
    Label4 = state.Label4;
    filefattura = state.filefattura;
    filetemporaneo = state.filetemporaneo;
    m_outline = state.outline;
}

void FrmMain::Command3_Click() {
    m_host.unload();
}

void FrmMain::Command16_Click() {
    try {
        m_desktop.printWindow();
    } catch (const RuntimeError& e) {
        mostraerrore(e);
    }
}

void FrmMain::Command19_Click() {
    m_host.showModal(Form::Scheda);
}

void FrmMain::Command25_Click() {
    m_host.showModal(Form::Raccordo);
}

void FrmMain::Command26_Click() {
    // The editor is started directly on the invoice, the path one argument of its own: no
    // command line is built from the path, so no character of a file name can change it.
    m_archivi.closeAll();
    // The first element of argv is the program and the rest are its arguments.
    const std::vector<std::string> argv = platform::editorCommand(filefattura);
    try {
        m_desktop.startProgram(argv.front(), std::vector<std::string>(argv.begin() + 1, argv.end()));
    } catch (const RuntimeError& e) {
        mostraerrore(e);
    }
}

void FrmMain::Tx_GotFocus(int index) {
    // Box 0 is neither trimmed nor selected, but its help is still shown.
    if (index >= 1 && index <= 95) {
        TextBox& box = Tx[static_cast<size_t>(index)];
        box.setText(platform::trim(box.text()));
        box.selStart = 0;
        box.selLength = static_cast<int>(box.text().size());
    }
    messaggi(index);
}

void FrmMain::Messaggio(const std::string& text) {
    StatusBar1 = text;
}

// An index without its own case leaves testoaiuto unchanged, so the status bar repeats the help
// shown last.
void FrmMain::messaggi(int index) {
    switch (index) {
        case 0:
            m_archivi.testoaiuto = " Descrizione aggiuntiva numero 3 caratteri ";
            break;
        case 69:
            m_archivi.testoaiuto =
                " Data di ricezione del documento da parte del destinatario - Data di registrazione - ggmmaa";
            break;
        case 70:
            m_archivi.testoaiuto =
                " Codice Sottoconto Cliente/Fornitore intercettato nel Piano dei Conti. Se inesistente sara' "
                "possibile crearlo in contabilita'";
            break;
        case 71:
            m_archivi.testoaiuto = " Descrizione aggiuntiva di 45 caratteri ";
            break;
        case 95:
            m_archivi.testoaiuto = " Data relativa al periodo di liquidazione iva del documento - ggmmaa";
            break;
        default:
            break;
    }
    Messaggio(m_archivi.testoaiuto);
}

void FrmMain::avviso(const std::string& problem, const std::string& action, platform::MessageIcon icon) {
    m_desktop.show(problem + "\r\n" + action, m_archivi.services().appTitle, platform::MessageButtons::Ok, icon);
}

void FrmMain::mostraerrore(const RuntimeError& error) {
    const std::string& title = m_archivi.services().appTitle;
    auto box = [&](const std::string& text) {
        m_desktop.show(text, title, platform::MessageButtons::Ok, platform::MessageIcon::None);
    };
    // Three separate boxes appear one after another; the program's title also serves as the
    // error's source.
    box("errore numero: " + std::to_string(error.number()));
    box("descrizione: " + error.description());
    box("sorgente dell'errore: " + title);
}

}  // namespace invoiceimport
