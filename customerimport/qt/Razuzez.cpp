/*
 * Members are built in declaration order, so the record set and window exist before the model that
 * takes both. The record set's waits go through the desktop, and Main loads the form before
 * showing it.
 */
#include "customerimport/qt/Razuzez.h"

namespace customerimport {

Razuzez::Razuzez(platform::Desktop& desktop, const platform::Clock& clock, const platform::DriveMap& drives,
                 std::filesystem::path configFile, std::vector<OdbcRoute> routes)
    : m_data1(drives, std::move(routes)), m_form1(desktop, m_data1, clock, drives, std::move(configFile), m_window) {
    m_data1.setWaiter(desktop);
    m_window.setModel(m_form1);
}

void Razuzez::Main() {
    m_form1.Form_Load();
    m_window.refresh();
    m_window.show();
}

}  // namespace customerimport
