// Foliomat: the writers of annotations, of the outline and of the named destinations.
#include "pdf/core/Foliomat.h"
#include "pdf/core/ObjectRef.h"
#include "pdf/graphics/AttachedFile.h"

namespace foliomat {

std::string& Foliomat::annotationRefsTarget() {
    // Annotations made while a form object is defined go with that object, and reach every
    // page it is drawn on; all others go with the open page.
    if (m_target.objectOpen) return m_formObjects.last().annotationRefs;
    return m_pageState.annotationRefs;
}

int32_t Foliomat::pageObjectOf(int32_t pageNumber) const {
    int32_t p = pageNumber;
    if (p > m_pages.pageCount) p = m_pages.pageCount;
    if (p < 1) p = 1;
    return m_pages.pages[static_cast<size_t>(m_pages.pageOrder[static_cast<size_t>(p)])].pageObject;
}

void Foliomat::WriteAnnotation(std::string dictionary, const std::string& contents, const std::string& annotationTitle,
                               const std::string& defaultAppearance, const std::string& target, bool embedFile,
                               int contentsCodePage) {
    // The file is read before any object is written: a file that cannot be read leaves no
    // annotation that refers to an embedded file that is not there.
    std::string fileBytes;
    if (embedFile) fileBytes = ReadAttachedFile(m_services.drives->resolve(target));

    const int32_t annotation = WriteObjStart(0);
    if (!annotationTitle.empty()) dictionary += " /T " + FormatTextString(annotationTitle);
    if (!contents.empty()) dictionary += " /Contents " + FormatTextString(contents, contentsCodePage);
    if (!defaultAppearance.empty()) dictionary += " /DA " + FormatLiteralString(defaultAppearance);
    if (embedFile) {
        dictionary += " /FS << /Type /Filespec /F " + FormatLiteralString(AttachedFileName(target)) + " /EF << /F " +
                      ref(annotation + 1) + " >> >>";
    } else if (!target.empty()) {
        dictionary += " /A " + addressAction(target) + " ";
    }
    WriteLine(dictionary + " >>");
    WriteObjEnd();

    if (embedFile) {
        WriteObjStart(annotation + 1);
        WriteLine("<< /Type /EmbeddedFile ");
        WriteStream(std::move(fileBytes), 0, "", 0, 2);
        WriteObjEnd();
    }
    annotationRefsTarget() += std::to_string(annotation) + " 0 R ";
}

int32_t Foliomat::WriteOutlines() {
    if (m_outline.count() < 2) return 0;
    const int32_t root = m_writer.lastObject() + 1;
    const int32_t topLevel = m_outline.link(root);
    const std::vector<BookmarkRecord>& items = m_outline.items();

    WriteObjStart(root);
    const std::string title = ref(items.front().objectNumber);
    WriteLine("<< /Count 1 /First " + title + " /Last " + title + " >>");
    WriteObjEnd();

    for (size_t j = 0; j < items.size(); ++j) {
        const BookmarkRecord& r = items[j];
        WriteObjStart(r.objectNumber);
        std::string text = "<< /Title " + FormatTextString(r.caption);
        text += "\r/Parent " + ref(r.parentItem);
        if (r.firstChild > 0) text += "\r/First " + ref(r.firstChild);
        if (r.lastChild > 0) text += "\r/Last " + ref(r.lastChild);
        if (r.prevSibling > 0) text += "\r/Prev " + ref(r.prevSibling);
        if (r.nextSibling > 0) text += "\r/Next " + ref(r.nextSibling);
        if (j == 0 && topLevel > 0) text += "\r/Count " + std::to_string(topLevel);
        if (!r.destination.empty()) {
            if (r.bookmarkType == 5)
                text += "\r" + r.destination;
            else
                text += "\r/Dest [" + ref(pageObjectOf(r.page)) + " " + r.destination + "]";
        }
        if (!r.color.empty()) text += "\r/C [" + r.color + "]";
        if (r.fontStyle != 0) text += "\r/F " + std::to_string(r.fontStyle);
        WriteLine(text + "\r>>");
        WriteObjEnd();
    }
    return root;
}

int32_t Foliomat::writeNamedDestinations() {
    if (m_namedDests.empty()) return 0;
    const int32_t dests = WriteObjStart(0);
    WriteLine("<<");
    for (const NamedDestRecord& d : m_namedDests.records()) {
        const int32_t page = NamedDestinations::resolvePage(d, m_pages.pageCount);
        // A destination without a view keeps the viewer's position and zoom.
        const std::string view = d.destination.empty() ? " /XYZ null null null" : d.destination;
        WriteLine(d.name + " [" + ref(pageObjectOf(page)) + " " + view + "] ");
    }
    WriteLine(">>");
    WriteObjEnd();
    return dests;
}

}  // namespace foliomat
