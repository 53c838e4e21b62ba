#pragma once
// The page engine of the listing reports: every page has the package's empty template as
// background and its text in a drawing space turned a quarter turn, so that the lines run
// along the long side of the portrait A4 sheet; body lines are counted on the page and a
// full page is closed before the next one starts.
#include <string>
#include <string_view>

#include "reports/common/ReportSession.h"

namespace reports {

class ListingPages {
public:
    /// Pages whose body lines are numbered 0 to `lastLine`.
    ListingPages(ReportSession& session, int lastLine);

    /// The template of the listings on the data drive: unita & "\qorn\coge\vuoto.pdf".
    static std::string templateOn(std::string_view unita);

    /// The start of every page: BeginPage with the template, text colour black, `pagina` + 1,
    /// the header font (7 points) and the turned drawing space. `riga` is not touched.
    void beginPage();
    /// EndSpace, then EndPage.
    void endPage();
    /// `riga` + 1; true when it has passed the page's last line, so the page is full.
    bool advance();
    /// Pages are numbered on from `lastPage`, the last page printed before this run, taken
    /// as a whole number (halves to even).
    void startAfter(double lastPage);
    /// "Pagina n.", the page number with a blank before it, "/" and `suffix`.
    std::string pageNumberText(std::string_view suffix) const;
    /// The y of body line `line` from `top` with `pitch`, reckoned in double precision and
    /// handed to the writer as a single.
    static float lineY(double top, double pitch, int line) { return static_cast<float>(top + pitch * line); }

    double pagina = 0;  ///< number of the page being printed
    int riga = 0;       ///< body line on the current page, from 0
    std::string templatePath;

private:
    ReportSession& m_session;
    int m_lastLine;
};

}  // namespace reports
