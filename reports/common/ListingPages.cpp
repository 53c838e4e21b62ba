/*
 * Runs the page cycle of a listing: beginPage opens a page on the template and counts it in
 * pagina, callers step riga with advance and close a full page with endPage before opening the
 * next. riga is reset by the caller.
 */
#include "reports/common/ListingPages.h"

#include "platform/Numbers.h"

namespace reports {

ListingPages::ListingPages(ReportSession& session, int lastLine) : m_session(session), m_lastLine(lastLine) {}

std::string ListingPages::templateOn(std::string_view unita) {
    return std::string(unita) + "\\qorn\\coge\\vuoto.pdf";
}

void ListingPages::beginPage() {
    m_session.beginPage(templatePath);
    pagina += 1;
    m_session.setFont(7);
    m_session.beginTurnedSpace();
}

void ListingPages::endPage() {
    m_session.endSpace();
    m_session.endPage();
}

void ListingPages::startAfter(double lastPage) {
    pagina = platform::roundHalfEven(lastPage);
}

bool ListingPages::advance() {
    // The increment happens first: with lastLine 40, riga going from 40 to 41 returns true.
    return ++riga > m_lastLine;
}

std::string ListingPages::pageNumberText(std::string_view suffix) const {
    return "Pagina n." + platform::str(pagina) + "/" + std::string(suffix);
}

}  // namespace reports
