#include "invoiceimport/ListSelection.h"

#include <algorithm>

#include "platform/Text.h"

namespace invoiceimport {

ListSelection::ListSelection(Archivi& archivi, bool withFilter) : m_archivi(archivi), m_withFilter(withFilter) {}

namespace {
// How many lines of voci the caller filled, within the table.
int filledLines(const Archivi& archivi) {
    return std::clamp<int>(archivi.numvoci, 0, static_cast<int>(archivi.voci.size()) - 1);
}
}  // namespace

void ListSelection::Form_Load() {
    m_lines.clear();
    // A longer list shows its first lines; the filter reaches the others.
    const int count = std::min(filledLines(m_archivi), Archivi::kMaxVoci);
    for (int i = 1; i <= count; ++i) m_lines.push_back(m_archivi.voci[static_cast<size_t>(i)]);
    // Every showing starts without a choice, so that Conferma never accepts a line chosen in
    // an earlier dialog.
    m_archivi.vocescelta.clear();
    m_chosen.clear();
    filter.clear();
}

void ListSelection::List1_Click(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_lines.size()) return;
    m_archivi.vocescelta = m_lines[static_cast<size_t>(index)];
    m_chosen = m_archivi.vocescelta;
}

bool ListSelection::Conferma_Click() {
    m_archivi.esitoselezione = 0;
    if (m_archivi.vocescelta.empty()) {
        m_archivi.services().messageBox->show("Scegli un elemento oppure clicca Annulla", "Selezione",
                                              platform::MessageButtons::Ok, platform::MessageIcon::Critical);
        return false;
    }
    return true;
}

void ListSelection::Annulla_Click() {
    m_archivi.esitoselezione = 1;
    m_archivi.vocescelta = std::string(m_archivi.vocescelta.size(), ' ');
    m_lines.clear();
}

void ListSelection::Filtra_Click() {
    m_lines.clear();
    const std::string wanted = platform::upperCase(platform::trim(filter));
    if (wanted.empty()) {
        m_archivi.showMessage("Devi inserire la descrizione, o parte di essa, per poter effettuare la ricerca");
        return;
    }
    const int count = filledLines(m_archivi);
    for (int i = 1; i <= count && m_lines.size() < static_cast<size_t>(Archivi::kMaxVoci); ++i) {
        const std::string& line = m_archivi.voci[static_cast<size_t>(i)];
        if (platform::upperCase(platform::mid(line, kDescriptionStart, static_cast<long long>(wanted.size()))) ==
            wanted)
            m_lines.push_back(line);
    }
}

}  // namespace invoiceimport
