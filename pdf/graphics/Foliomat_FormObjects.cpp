// Foliomat: reusable form objects, drawn by name or placed on the pages their options choose.
#include <algorithm>

#include "pdf/core/Foliomat.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/ResourceEntry.h"

namespace foliomat {

void Foliomat::BeginObject(const std::string& Alias, int32_t Options) {
    if (m_target.objectOpen) return;
    resourceName(Alias);  // a name too long fails before anything changes
    m_target.objectOpen = true;
    m_formObjects.add(FormObjectRecord{Alias, "", Options, 0});
    m_objectContent.reset();
    ++m_contentSerials[kObjectContent];  // a space's Q stays in the content that got its q
}

int32_t Foliomat::writeFormObject(const std::string& name, std::string content) {
    const PageGeometry& g = m_geometry;
    // The box is twice the page in every direction; the object uses the resources of the
    // page that draws it.
    const int32_t number = WriteObjStart();
    WriteLine("<< /Type /XObject /Subtype /Form /FormType 1 /Name /" + resourceName(name) + "\r/BBox [" +
              FormatNumber(-2 * g.pageWidth) + " " + FormatNumber(-2 * g.pageHeight) + " " +
              FormatNumber(2 * g.pageWidth) + " " + FormatNumber(2 * g.pageHeight) + "]\r/Matrix [1 0 0 1 0 0]");
    WriteStream(std::move(content), 0, "", 0, 0);
    WriteObjEnd();
    PutResourceEntry(m_resources.xobjectResources, resourceName(name), number);
    return number;
}

void Foliomat::EndObject() {
    if (!m_target.objectOpen) return;  // no object being defined: nothing to write
    FormObjectRecord& record = m_formObjects.last();
    std::string content(m_objectContent.text());
    m_objectContent.reset();
    record.objectNumber = writeFormObject(record.name, std::move(content));
    m_target.objectOpen = false;
    // Pages already ended that drew the object before it existed get its annotations.
    const std::string placeholder = AnnotationPlaceholder(record.name);
    for (int32_t k = 1; k <= m_pages.pageCount; ++k) {
        PageRecord& page = m_pages.pages[static_cast<size_t>(k)];
        if (!page.hasPlaceholders) continue;
        const size_t at = page.annotations.find(placeholder);
        if (at == std::string::npos) continue;
        page.annotations.replace(at, placeholder.size(), record.annotationRefs);
        page.hasPlaceholders = page.annotations.find("##") != std::string::npos;
    }
}

void Foliomat::DrawObject(const std::string& Name) {
    const std::string resource = resourceName(Name);
    const FormObjectRecord* record = m_formObjects.find(Name);
    // An object cannot draw itself: its content would never end.
    if (record && m_target.objectOpen && record == &m_formObjects.last()) return;
    m_formObjects.noteDrawn(Name);
    AppendContent("q /" + resource + " Do Q");
    m_pageState.annotationRefs += record ? record->annotationRefs : AnnotationPlaceholder(Name) + " ";
}

void Foliomat::PlaceOnPageObjects(bool foreground) {
    const std::vector<FormObjectRecord>& records = m_formObjects.records();
    for (size_t i = 0; i < records.size(); ++i) {
        // The object being defined is not placed into its own content.
        if (m_target.objectOpen && i + 1 == records.size()) continue;
        const FormObjectRecord& record = records[i];
        if (!PlacedOnPage(record.options, m_pages.currentPage, foreground)) continue;
        AppendContent("q /" + resourceName(record.name) + " Do Q");
        m_pageState.annotationRefs += record.annotationRefs;
    }
}

void Foliomat::finishFormObjects() {
    // A name drawn but never defined gets an empty object, so that no content refers to a
    // resource that does not exist.
    const auto& drawn = m_formObjects.drawnNames();
    for (const std::string& name : drawn)
        if (!m_formObjects.findWritten(name)) writeFormObject(name, "");
    // Placeholders still in the page lists (the page open when the object was ended, a second
    // drawing before the definition) become the object's annotations; longer names first, so
    // that no name is taken for the end of another.
    std::vector<std::string> names(drawn.begin(), drawn.end());
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (int32_t k = 1; k <= m_pages.pageCount; ++k) {
        PageRecord& page = m_pages.pages[static_cast<size_t>(k)];
        if (!page.hasPlaceholders) continue;
        for (const std::string& name : names) {
            const FormObjectRecord* record = m_formObjects.findWritten(name);
            page.annotations =
                ReplaceText(page.annotations, AnnotationPlaceholder(name) + " ", record ? record->annotationRefs : "");
        }
        page.hasPlaceholders = false;
    }
}

}  // namespace foliomat
