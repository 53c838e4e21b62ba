// Foliomat: pages, content buffers and page geometry.
#include "pdf/core/Foliomat.h"

#include <utility>

#include "pdf/core/NumberLimits.h"

namespace foliomat {

namespace {
struct PaperSize {
    int32_t code;
    float width, height;
};
constexpr PaperSize kPaperSizes[] = {
    {-8, 2384, 3371}, {-7, 3371, 2384}, {-6, 1685, 2384}, {-5, 2384, 1685}, {-4, 1192, 1685}, {-3, 1685, 1192},
    {-2, 842, 1192},  {-1, 1192, 842},  {0, 596, 842},    {1, 842, 596},    {2, 421, 596},    {3, 596, 421},
    {4, 298, 421},    {5, 421, 298},    {6, 210, 298},    {7, 298, 210},    {8, 612, 792},    {9, 792, 612},
    {10, 792, 1224},  {11, 1224, 792},  {12, 612, 1008},  {13, 1008, 612},  {14, 396, 612},   {15, 612, 396},
    {16, 522, 756},   {17, 756, 522},
};

constexpr const char* kTransitionStyles[] = {
    "",
    "/S /Split /Dm /H /M /I >> ",
    "/S /Split /Dm /V /M /I >> ",
    "/S /Split /Dm /H /M /O >> ",
    "/S /Split /Dm /V /M /O >> ",
    "/S /Wipe /Di 180 >> ",
    "/S /Wipe /Di 0 >> ",
    "/S /Wipe /Di 270 >> ",
    "/S /Wipe /Di 90 >> ",
    "/S /Box /M /I >> ",
    "/S /Box /M /O >> ",
    "/S /Blinds /Dm /H >> ",
    "/S /Blinds /Dm /V >> ",
    "/S /Dissolve >> ",
    "/S /Glitter /Di 0 >> ",
    "/S /Glitter /Di 270 >> ",
    "/S /Glitter /Di 315 >> ",
    "/S /R >> ",
};
}  // namespace

uint64_t Foliomat::activeContentId() const {
    // The kind of content (1 form object, 2 tiling pattern, 3 page) and how many contents of
    // that kind were begun: each page content stream has its own id.
    const uint64_t kind = m_target.objectOpen ? 1 : m_target.tilingOpen ? 2 : m_target.pageOpen ? 3 : 0;
    return kind == 0 ? 0 : kind << 32 | m_contentSerials[kind];
}

ContentBuffer* Foliomat::activeContent() {
    return m_target.objectOpen   ? &m_objectContent
           : m_target.tilingOpen ? &m_tilingContent
           : m_target.pageOpen   ? &m_pageContent
                                 : nullptr;
}

void Foliomat::AppendContent(std::string_view line) {
    appendContentLine({line});
}

void Foliomat::appendContentLine(std::initializer_list<std::string_view> pieces) {
    ContentBuffer* target = activeContent();
    if (!target) return;  // no page, form object or pattern open: the line is dropped
    target->appendLine(pieces);
    ++m_contentLines;
}

int32_t Foliomat::BeginPage() {
    int32_t pageNumber = 0;
    return BeginPage(pageNumber);
}

int32_t Foliomat::BeginPage(int32_t& PageNumber) {
    endOpenPage();
    m_pages.pageCount += 1;
    // A number beyond the end (or below 1) appends, so that every page number keeps a record.
    if (PageNumber <= 0 || PageNumber > m_pages.pageCount) PageNumber = m_pages.pageCount;
    if (m_pages.pageCount == 1) {
        m_pages.pages.assign(1, PageRecord{});
        m_pages.pageOrder.assign(1, 0);
    }
    const auto count = static_cast<size_t>(m_pages.pageCount);
    m_pages.pages.resize(count + 1);
    m_pages.pageOrder.resize(count + 1, 0);
    if (PageNumber < m_pages.pageCount) {
        for (size_t k = count - 1; k >= static_cast<size_t>(PageNumber); --k) m_pages.pageOrder[k + 1] = m_pages.pageOrder[k];
        m_pages.pageOrder[static_cast<size_t>(PageNumber)] = 0;
    }
    m_pages.currentPage = PageNumber;
    m_pageState.annotationRefs.clear();
    m_pageState.pageOpenScript.clear();
    m_pageState.pageCloseScript.clear();
    m_fields.clearPage();
    m_pageContent.reset();
    ++m_contentSerials[kPageContent];
    m_target.pageOpen = true;
    m_target.pageReopened = false;
    PlaceOnPageObjects(false);  // background objects come before anything else on the page
    m_geometry.viewMode = m_geometry.nextViewMode;
    m_textState = TextState{};
    m_point = CurrentPoint{};
    m_pageState.transition = m_pageState.nextTransition;
    m_pageState.duration = m_pageState.nextDuration;
    return m_pages.currentPage;
}

std::string Foliomat::pageDictionaryTail(int32_t openScript, int32_t closeScript) const {
    const std::string w = FormatNumber(m_geometry.pageWidth);
    const std::string h = FormatNumber(m_geometry.pageHeight);
    std::string tail = "/Parent 1 0 R \r";
    switch (m_geometry.viewMode) {
        case 1: tail += "/Rotate 270\r"; break;
        case 2: tail += "/Rotate 180\r"; break;
        case 3: tail += "/Rotate 90\r"; break;
        default: break;
    }
    tail += "/MediaBox [0 0 " + w + " " + h + "]\r";
    tail += "/CropBox [0 0 " + w + " " + h + "]\r";
    tail += "/BleedBox [0 0 " + w + " " + h + "]\r";
    tail += "/Resources 2 0 R";
    if (!m_pageState.transition.empty())
        tail += "\r/Dur " + FormatNumber(m_pageState.duration) + " /Trans " + m_pageState.transition;
    if (openScript != 0 || closeScript != 0) {
        tail += "\n/AA <<";
        if (openScript != 0)
            tail += " /O << /Type /Action /S /JavaScript /JS " + std::to_string(openScript) + " 0 R >>\r";
        if (closeScript != 0)
            tail += " /C << /Type /Action /S /JavaScript /JS " + std::to_string(closeScript) + " 0 R >>\r";
        tail += ">> ";
    }
    return tail + ">>";
}

void Foliomat::endOpenPage() {
    if (!m_target.pageOpen) return;
    if (m_target.pageReopened)
        finishReopenedPage();
    else
        finishNewPage();
}

// Both ending members end the open page the way it was opened: a page begun with BeginPage
// gets its record and place, content added with BeginOnPage joins its page's record.
void Foliomat::EndPage() {
    endOpenPage();
}

void Foliomat::EndOnPage() {
    endOpenPage();
}

void Foliomat::finishNewPage() {
    PlaceOnPageObjects(true);  // foreground objects come last
    // Compute first: a number that cannot be written, or no open file, leaves the page open
    // as it was, so that no page is counted without its record.
    const PageGeometry& g = m_geometry;
    std::string content = "1 0 0 -1 " + FormatNumber(g.marginLeft) + " " + FormatNumber(g.pageHeight - g.marginTop) +
                          " cm \r";
    if (g.clipPage) {
        float width = g.pageWidth - g.marginRight - g.marginLeft;
        float height = g.pageHeight - g.marginBottom - g.marginTop;
        content += "0 0 " + FormatNumber(width) + " " + FormatNumber(height) + " re W n\r";
    }
    pageDictionaryTail(0, 0);  // raises what the real tail would raise, before anything is written
    if (!m_writer.isOpen()) throw platform::RuntimeError(platform::kBadFileNameOrNumber);
    m_pageContent.prepend(content);  // the frame goes in front in place: no copy of the page

    int32_t openScript = 0, closeScript = 0;
    if (!m_pageState.pageOpenScript.empty()) openScript = WriteStreamObject(m_pageState.pageOpenScript);
    if (!m_pageState.pageCloseScript.empty()) closeScript = WriteStreamObject(m_pageState.pageCloseScript);
    writeFieldWidgets();

    // The page dictionary keeps the number in front of its content stream; EndDoc writes it.
    const int32_t stream = WriteObjStart(m_writer.lastObject() + 2);
    WriteLine("<<");
    WriteStream(m_pageContent.text(), 0, "", 0, 0);
    WriteObjEnd();

    m_target.pageOpen = false;
    PageRecord& record = m_pages.pages[static_cast<size_t>(m_pages.pageCount)];
    record.pageObject = stream - 1;
    m_pages.pageOrder[static_cast<size_t>(m_pages.currentPage)] = m_pages.pageCount;
    record.annotations = m_pageState.annotationRefs;
    record.pageDictionary = pageDictionaryTail(openScript, closeScript);
    record.hasPlaceholders = m_pageState.annotationRefs.find("##") != std::string::npos;
}

void Foliomat::BeginOnPage(int32_t PageNumber) {
    // Content can only be added to a page that exists, or to the page begun with BeginPage
    // that is open and gets its record when it ends here; anything else would leave a
    // content stream that no page refers to.
    const bool endsThatPage = m_target.pageOpen && !m_target.pageReopened && PageNumber == m_pages.currentPage;
    if (PageNumber < 1 || PageNumber > m_pages.pageCount ||
        (m_pages.pageOrder[static_cast<size_t>(PageNumber)] == 0 && !endsThatPage))
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    endOpenPage();
    m_pages.currentPage = PageNumber;
    m_pageContent.reset();
    ++m_contentSerials[kPageContent];
    m_target.pageOpen = true;
    m_target.pageReopened = true;
    SetColorFill("Black");
    SetColorLine("Black");
    SetColorText("Black");
    m_textState = TextState{};
    m_point = CurrentPoint{};
    m_pageState.annotationRefs.clear();
}

void Foliomat::finishReopenedPage() {
    if (!m_writer.isOpen()) throw platform::RuntimeError(platform::kBadFileNameOrNumber);
    const int32_t n = WriteObjStart(0);
    WriteLine("<<");
    WriteStream(m_pageContent.text(), 0, "", 0, 0);
    WriteObjEnd();
    m_target.pageOpen = false;
    m_target.pageReopened = false;
    PageRecord& record =
        m_pages.pages[static_cast<size_t>(m_pages.pageOrder[static_cast<size_t>(m_pages.currentPage)])];
    record.annotations += m_pageState.annotationRefs;
    if (m_pageState.annotationRefs.find("##") != std::string::npos) record.hasPlaceholders = true;
    record.extraContents += std::to_string(n) + " 0 R ";
}

void Foliomat::SwapPages(int32_t FirstPage, int32_t SecondPage) {
    if (FirstPage < 1 || FirstPage > m_pages.pageCount || SecondPage < 1 || SecondPage > m_pages.pageCount ||
        FirstPage == SecondPage)
        return;
    std::swap(m_pages.pageOrder[static_cast<size_t>(FirstPage)], m_pages.pageOrder[static_cast<size_t>(SecondPage)]);
    m_namedDests.swapPages(FirstPage, SecondPage);
    if (m_outline.count() >= 2) m_outline.swapPages(FirstPage, SecondPage);  // the title item alone stays on page 1
    // An open page has no place in the order until it ends: it moves with the swap, so that
    // EndPage puts it where it now belongs.
    if (m_target.pageOpen) {
        if (m_pages.currentPage == FirstPage) m_pages.currentPage = SecondPage;
        else if (m_pages.currentPage == SecondPage) m_pages.currentPage = FirstPage;
    }
}

float Foliomat::GetX() const { return m_point.currentX / m_geometry.scale; }
float Foliomat::GetY() const { return m_point.currentY / m_geometry.scale; }

void Foliomat::SetXY(float X, float Y) {
    m_point.currentX = X * m_geometry.scale;
    m_point.currentY = Y * m_geometry.scale;
}

float Foliomat::GetPageHeight(bool KeepMargins) const {
    float margins = KeepMargins ? m_geometry.marginTop + m_geometry.marginBottom : 0.0f;
    return (m_geometry.pageHeight - margins) / m_geometry.scale;
}

float Foliomat::GetPageWidth(bool KeepMargins) const {
    float margins = KeepMargins ? m_geometry.marginLeft + m_geometry.marginRight : 0.0f;
    return (m_geometry.pageWidth - margins) / m_geometry.scale;
}

void Foliomat::SetPaperSize(int32_t PaperSize, float UserWidth, float UserHeight) {
    if (PaperSize == 255) {
        // A size that no reader accepts changes nothing.
        const float width = writable(UserWidth * m_geometry.scale);
        const float height = writable(UserHeight * m_geometry.scale);
        m_geometry.pageWidth = width;
        m_geometry.pageHeight = height;
        return;
    }
    for (const auto& p : kPaperSizes) {
        if (p.code == PaperSize) {
            m_geometry.pageWidth = p.width;
            m_geometry.pageHeight = p.height;
            return;
        }
    }
}

void Foliomat::SetScale(int32_t ScaleMode, float UserFactor) {
    switch (ScaleMode) {
        case 0: m_geometry.scale = 1.0f; break;
        case 1: m_geometry.scale = 72.0f; break;
        case 2: m_geometry.scale = 2.8346455f; break;
        case 3: m_geometry.scale = 28.346457f; break;
        case 255: m_geometry.scale = UserFactor; break;
        default: break;
    }
}

void Foliomat::SetMargins(float Left, float Right, float Top, float Bottom, bool ClipPage) {
    // Margins that no reader accepts change nothing.
    const float left = writable(Left * m_geometry.scale);
    const float right = writable(Right * m_geometry.scale);
    const float top = writable(Top * m_geometry.scale);
    const float bottom = writable(Bottom * m_geometry.scale);
    m_geometry.marginLeft = left;
    m_geometry.marginRight = right;
    m_geometry.marginTop = top;
    m_geometry.marginBottom = bottom;
    m_geometry.clipPage = ClipPage;
}

void Foliomat::SetPageView(int32_t ViewMode) {
    if (m_target.pageOpen) m_geometry.viewMode = ViewMode;
    else m_geometry.nextViewMode = ViewMode;
}

void Foliomat::SetPageTransition(int32_t Transition, float ShowTime, float TransTime) {
    // A style number outside the table would make a dictionary without its end: ignored.
    if (Transition < 0 || Transition > 17) return;
    // The display time is written when the page ends: one that no reader accepts changes nothing.
    if (Transition != 0) writable(ShowTime);
    std::string text;
    if (Transition != 0) text = "<< /Type /Trans /D " + FormatNumber(TransTime) + " " + kTransitionStyles[Transition];
    if (m_target.pageOpen) {
        m_pageState.transition = text;
        m_pageState.duration = ShowTime;
    } else {
        m_pageState.nextTransition = text;
        m_pageState.nextDuration = ShowTime;
    }
}

void Foliomat::SetLabel(int32_t PageLabel, const std::string& LabelPrefix, int16_t FirstValue) {
    static constexpr const char* kStyles[] = {"", " /S /D", " /S /R", " /S /r", " /S /A", " /S /a"};
    if (PageLabel < 1 || PageLabel > 5) return;
    PageLabelEntry entry;
    entry.pageIndex = m_target.pageOpen ? m_pages.currentPage - 1 : m_pages.currentPage;
    entry.style = kStyles[PageLabel];
    entry.prefix = LabelPrefix;
    entry.firstValue = FirstValue;
    m_pageLabels.push_back(std::move(entry));
}

}  // namespace foliomat
