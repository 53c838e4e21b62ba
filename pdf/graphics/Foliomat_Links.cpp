// Foliomat: bookmarks, named destinations and links. Bookmarks and destinations are kept
// until EndDoc writes them; a link annotation is written at once, over the element drawn last.
#include <string_view>

#include "pdf/core/Foliomat.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/NumberText.h"
#include "pdf/graphics/PageSpace.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

// Every caller here first checks starts_with with the same prefix, so the prefix length never
// passes the end of the text.
std::string after(std::string_view text, std::string_view prefix) {
    return std::string(text.substr(prefix.size()));
}

// Targets that the annotation or the bookmark reaches with a URI or remote go-to action.
bool isAddress(std::string_view target) {
    return target.starts_with("http:") || target.starts_with("https:") || target.starts_with("mailto:") ||
           target.starts_with("file:");
}

// A text inside a single-quoted JavaScript string.
std::string scriptString(std::string_view text) {
    // A backslash or a single quote gets a backslash put before it, and CR and LF become the
    // escapes \r and \n, so "it's" becomes "it\'s" and the script's string literal cannot end
    // early.
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The script of a "layer:" link: its text, without blanks, holds lists "ON(a,b)", "OFF(c)"
// and "TOGGLE(d)". Each named layer (matched by its name in upper case) is switched on, off
// or over.
std::string layerSwitchScript(std::string_view lists) {
    // Blanks are dropped first, so "ON( a , b )" is read like "ON(a,b)".
    std::string text;
    for (char c : lists)
        if (c != ' ') text += c;
    struct Kind {
        std::string_view opening;
        std::string_view action;
        std::string lines;
    };
    // Each kind gathers its own lines, so the script switches every ON name first, then OFF, then
    // TOGGLE, whatever order the lists came in.
    Kind kinds[] = {{"ON(", "ocgArray[i].state = true;", {}},
                    {"OFF(", "ocgArray[i].state = false;", {}},
                    {"TOGGLE(", "ocgArray[i].state = !ocgArray[i].state;", {}}};
    size_t i = 0;
    while (i < text.size()) {
        Kind* found = nullptr;
        // The three openings cannot match at one position together; any character outside a list
        // is stepped over one at a time.
        for (Kind& k : kinds)
            if (std::string_view(text).substr(i, k.opening.size()) == k.opening) found = &k;
        if (!found) {
            ++i;
            continue;
        }
        const size_t start = i + found->opening.size();
        size_t close = text.find(')', start);
        // A list with no closing parenthesis runs to the end of the text.
        if (close == std::string::npos) close = text.size();
        // "ON(a,b)OFF(c)" gives two ON tests, for 'A' and 'B', and one OFF test, for 'C'; empty
        // names, as in "ON(a,,b)", are skipped.
        for (const std::string& name : SplitText(std::string_view(text).substr(start, close - start), ",")) {
            if (name.empty()) continue;
            found->lines += "if (ocgArray[i].name == '" + scriptString(platform::upperCase(name)) + "') { " +
                            std::string(found->action) + " };\r";
        }
        // When close was set to the text's size, i passes the end and the loop stops.
        i = close + 1;
    }
    // The script's lines are separated by CR; the loop's closing brace is added after all the
    // tests.
    std::string script = "var ocgArray = this.getOCGs();for (var i=0; i < ocgArray.length; i++) {\r";
    for (const Kind& k : kinds) script += k.lines;
    return script + "}";
}

}  // namespace

// Returns "" for a level deeper than Outline::kMaxLevel; otherwise it returns "@" and the item
// number from m_outline.add, the form LinkTo accepts as "bookmark:@n".
std::string Foliomat::AddBookmark(const std::string& Caption, int16_t Level, int32_t TypeOfBookmark, float Param1,
                                  float Param2, float Param3, float Param4, const std::string& LinkParam,
                                  const std::string& Color, int32_t FontStyle) {
    const int32_t level = m_outline.levelFor(Level);
    if (level > Outline::kMaxLevel) return "";

    BookmarkRecord record;
    record.bookmarkType = TypeOfBookmark;
    record.caption = Caption;
    record.level = static_cast<int16_t>(level);
    // A bookmark added before the first page is given page 1.
    record.page = m_pages.currentPage < 1 ? 1 : m_pages.currentPage;

    // Everything is worked out before an action object is written.
    bool raisesVersion = false;
    if (!Color.empty()) {
        std::string color = Color;
        ParseColor(color);
        // An outline colour is an RGB triple: a grey becomes three equal components; CMYK
        // and pattern colours have no outline form and are dropped.
        if (!color.empty() && color[0] == '#')
            record.color = color.substr(1);
        else if (!color.empty() && color[0] == '%')
            record.color = color.substr(1) + " " + color.substr(1) + " " + color.substr(1);
        // The version is raised for any colour given, even one that was dropped.
        raisesVersion = true;
    }
    if (FontStyle != 0) {
        // The two low bits are swapped: FontStyle 1 gives 2, 2 gives 1, and 3 gives 3; higher bits
        // are ignored.
        record.fontStyle = static_cast<int16_t>(((FontStyle & 2) ? 1 : 0) + ((FontStyle & 1) ? 2 : 0));
        raisesVersion = true;
    }
    if (TypeOfBookmark == 5) {
        // Type 5 is an action item: bookmarkAction may write an action object now, and an unusable
        // LinkParam leaves the destination empty.
        record.destination = bookmarkAction(LinkParam);
    } else {
        const float x = PageSpaceX(Param1, m_geometry);
        // Type 2 takes its y from Param1, the other types from Param2.
        const float y = PageSpaceY(TypeOfBookmark == 2 ? Param1 : Param2, m_geometry);
        record.destination = DestinationView(TypeOfBookmark, x, y, PageSpaceLength(Param3, m_geometry),
                                             PageSpaceLength(Param4, m_geometry), Param3, m_settings.precision);
    }
    if (raisesVersion) RequireVersion(1);
    return "@" + std::to_string(m_outline.add(std::move(record)));
}

std::string Foliomat::addressAction(const std::string& target) {
    // A "file:" target loses its prefix and becomes a go-to-remote action; every other address
    // keeps its full text as a URI.
    if (target.starts_with("file:"))
        return "<< /Type /Action /S /GoToR /F " + FormatLiteralString(after(target, "file:")) +
               " /D [-1 /XYZ 0 0 0] >>";
    return "<< /S /URI /URI " + FormatLiteralString(target) + " >>";
}

std::string Foliomat::bookmarkAction(const std::string& linkParam) {
    if (isAddress(linkParam)) {
        // The address action becomes its own object, and the bookmark's text only refers to it.
        const int32_t action = WriteObjStart(0);
        WriteLine(addressAction(linkParam) + " ");
        WriteObjEnd();
        return "/A " + std::to_string(action) + " 0 R ";
    }
    // In archival mode a script, like any other parameter, gives "", so the bookmark gets no
    // action.
    if (linkParam.starts_with("script:") && !m_settings.archivalMode) {
        const int32_t script = WriteStreamObject(after(linkParam, "script:"));
        return "/A << /S /JavaScript /JS " + std::to_string(script) + " 0 R >>";
    }
    return "";
}

std::string Foliomat::refName(const std::string& name) const {
    // A name that is none (holding a NUL, or too long) would damage the file: error 5.
    const std::string prefix = m_settings.resourcePrefix + "REF_";
    const std::string encoded = EncodeName(name);
    // The check is given the prefix length, since the prefix is part of the written name too.
    if (!IsWritableName(name, encoded, prefix.size())) throw platform::RuntimeError(platform::kInvalidCall);
    return prefix + encoded;
}

void Foliomat::DefineRef(const std::string& RefName, int32_t TypeOfBookmark, float X, float Y, float Width,
                         float Height, float Zoom) {
    // An X or Y of zero means the current point; the current Y is measured from the top, so it is
    // turned over against the page height. An explicit zero coordinate cannot be asked for.
    const float x = X == 0 ? m_point.currentX : PageSpaceX(X, m_geometry);
    const float y = Y == 0 ? m_geometry.pageHeight - m_point.currentY : PageSpaceY(Y, m_geometry);
    NamedDestRecord record;
    record.page = m_pages.currentPage;
    record.name = "/" + refName(RefName);
    record.destination = DestinationView(TypeOfBookmark, x, y, PageSpaceLength(Width, m_geometry),
                                         PageSpaceLength(Height, m_geometry), Zoom, m_settings.precision);
    m_namedDests.define(std::move(record));
}

void Foliomat::LinkTo(const std::string& Destination, int16_t BorderWidth, int32_t OnMouseDown, int32_t TypeOfLink,
                      float X, float Y, float Width, float Height, float Zoom) {
    static constexpr const char* kHighlights[] = {" /H /N", " /H /I", " /H /O", " /H /P"};
    const LastBounds& b = m_lastBounds;
    // The link covers the bounds of the element drawn last, so it must be called right after
    // drawing that element.
    const std::string rect = FormatNumber(b.boundsX1) + " " + FormatNumber(b.boundsY1) + " " +
                             FormatNumber(b.boundsX2) + " " + FormatNumber(b.boundsY2);
    std::string border =
        BorderWidth == 0 ? std::string("/Border [ 0 0 0] ") : "/Border [ 0 0 " + std::to_string(BorderWidth) + "]\r";
    // Only the values 0 to 3 pick a highlight mode; any other value writes none.
    if (OnMouseDown >= 0 && OnMouseDown <= 3) border += std::string(kHighlights[OnMouseDown]) + "\r";
    const std::string head = "<< /Type /Annot\r/Subtype /Link /Rect [" + rect + "]\r" + border + "\r";
    const std::string& prefix = m_settings.resourcePrefix;

    std::string dictionary;
    std::string target;
    if (isAddress(Destination)) {
        dictionary = head;
        // An address stays out of the dictionary; it goes to WriteAnnotation as the target.
        target = Destination;
    } else if (Destination.starts_with("script:") || Destination.starts_with("layer:")) {
        // In archival mode no annotation at all is written for a script or layer link.
        if (m_settings.archivalMode) return;  // PDF/A carries no scripts
        const std::string script = Destination.starts_with("script:") ? after(Destination, "script:")
                                                                      : layerSwitchScript(after(Destination, "layer:"));
        const int32_t object = WriteStreamObject(script);
        dictionary = head + "/A << /S /JavaScript /JS " + std::to_string(object) + " 0 R >>";
        if (Destination.starts_with("layer:")) dictionary += " ";
    } else if (Destination.starts_with("ref:")) {
        // The name is encoded and checked the same way as in DefineRef; whether it was defined is
        // not checked here.
        dictionary = head + "/Dest /" + refName(after(Destination, "ref:"));
    } else if (Destination.starts_with("page:") || Destination.starts_with("bookmark:")) {
        NamedDestRecord record;
        if (Destination.starts_with("page:")) {
            const std::string page = after(Destination, "page:");
            record.page = m_pages.currentPage;
            // "page:+1" or "page:#2" is kept as text in pageSpec (with page left at the current
            // page); "page:3" is read as the number 3.
            if (!page.empty() && (page[0] == '#' || page[0] == '+' || page[0] == '-'))
                record.pageSpec = page;
            else
                record.page = ConvertToWholeNumber(page);
            const std::string view = DestinationView(TypeOfLink, PageSpaceX(X, m_geometry), PageSpaceY(Y, m_geometry),
                                                     PageSpaceLength(Width, m_geometry),
                                                     PageSpaceLength(Height, m_geometry), Zoom, m_settings.precision);
            // An empty view leaves the destination empty rather than a lone blank.
            if (!view.empty()) record.destination = " " + view;
        } else {
            const std::string item = after(Destination, "bookmark:");
            if (!item.starts_with("@")) return;  // only "@" and an item number name a bookmark
            // The text after "@" is read as the item number that AddBookmark handed out.
            const BookmarkRecord& bookmark = m_outline.item(ConvertToWholeNumber(item.substr(1)));
            if (bookmark.bookmarkType == 5) {
                // An action item has no place to go to: the link runs the same action.
                if (bookmark.destination.empty()) return;
                dictionary = head + bookmark.destination;
            }
            // For an item with a view, the new named destination copies its page and view.
            record.page = bookmark.page;
            record.destination = bookmark.destination;
        }
        if (dictionary.empty()) {
            // Names are numbered from the count of named destinations, so each link gets a new
            // one.
            const std::string name = prefix + "LINK_" + std::to_string(m_namedDests.count() + 1);
            record.name = "/" + name;
            m_namedDests.define(std::move(record));
            // This dictionary refers to the new destination by name; it is rebuilt from the same
            // rect and border as head.
            dictionary = "<< /Type /Annot\r/Subtype /Link\r/Rect [" + rect + "]\r" + border + "/Dest /" + name;
        }
    } else {
        return;  // not a kind of link
    }
    // The target is non-empty only for an address link.
    WriteAnnotation(dictionary, "", "", "", target, false);
}

}  // namespace foliomat
