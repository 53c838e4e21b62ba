/*
 * Joins the record files, the main window's model and its Qt window, then loads and shows the
 * window.
 */
#include "invoiceimport/qt/Pelliron.h"

namespace invoiceimport {

namespace {
platform::Services withDesktop(platform::Services services, platform::Desktop& desktop) {
    services.messageBox = &desktop;
    return services;
}
}  // namespace

Pelliron::Pelliron(platform::Services services, platform::Desktop& desktop)
    : m_archivi(withDesktop(std::move(services), desktop)), m_frmmain(m_archivi, desktop, m_window) {
    m_archivi.setWaiter(desktop);
    m_window.setModel(m_frmmain);
}

void Pelliron::Main() {
    m_frmmain.Form_Load();
    m_window.refresh();
    m_window.show();
}

}  // namespace invoiceimport
