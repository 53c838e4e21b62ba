// Foliomat: page import. A page of an existing PDF file becomes a form object the first time
// it is drawn in a document; every call draws that form at a place and size.
#include <array>

#include "pdf/core/Foliomat.h"
#include "pdf/reader/InputPageReader.h"
#include "pdf/reader/ObjectCopier.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

// Single-precision division that fails as the run-time does on a zero divisor.
float divide(float dividend, float divisor) {
    if (divisor == 0.0f) throw platform::RuntimeError(platform::kDivisionByZero);
    return dividend / divisor;
}

}  // namespace

void Foliomat::ImportPage(const std::string& Filename, int32_t PageNumber, float DestX, float DestY, float xDim,
                          float YDim) {
    m_reader.getInfo(Filename);
    InputDocRecord* doc = m_reader.currentDocument();
    if (doc == nullptr || doc->encrypted || PageNumber > doc->pageCount) return;
    if (PageNumber < 0 || static_cast<size_t>(PageNumber) >= doc->pages.size())
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    if (PageNumber == 0) return;  // the empty record before page 1: nothing to draw

    const std::string name = m_settings.resourcePrefix + "PDF_" +
                             std::to_string(m_reader.inputDocTable().currentInputDoc) + "." +
                             std::to_string(PageNumber);
    InputPageRecord& record = doc->pages[static_cast<size_t>(PageNumber)];

    if (record.objectNumber > 0) {
        // The first time in this document: copy the page into a form object.
        InputPageContent page;
        std::array<float, 4> box{};
        {
            struct CloseInput {
                PdfReader& reader;
                ~CloseInput() { reader.closeFile(); }
            } closeInput{m_reader};
            m_reader.openCurrentFile();
            InputPageReader pageReader(m_reader.tokens(), m_reader.objects(), m_reader.pageTree(), m_reader.inflate());
            page = pageReader.read(record.objectNumber);
            // The form carries a resources dictionary: a page without one gets an empty one, so
            // that its form object stays valid.
            if (!TokenReader::isDictionary(page.resources)) page.resources = "<< >>";
            CopyReferencedObjects(page.resources);
            // A filter or its parameters given by reference are copied like resources.
            CopyReferencedObjects(page.filter);
            CopyReferencedObjects(page.decodeParms);
            box = InputPageReader::parseBox(page.box);
            record.width = box[2] - box[0];
            record.height = box[3] - box[1];
            record.rotate = InputPageReader::rotation(page.rotation);
        }

        // The box is formatted before the object starts: a number that cannot be written
        // leaves no half-written object.
        const std::string boxLine = "   /BBox [" + FormatNumber(box[0]) + " " + FormatNumber(box[1]) + " " +
                                    FormatNumber(box[2]) + " " + FormatNumber(box[3]) + " ]";
        // A media box away from the origin is moved back to it, so that the box lands on the
        // rectangle the caller gives.
        const std::string matrixLine =
            box[0] != 0.0f || box[1] != 0.0f
                ? "   /Matrix [1 0 0 1 " + FormatNumber(-box[0]) + " " + FormatNumber(-box[1]) + "]"
                : std::string();
        const int32_t form = WriteObjStart();
        if (m_security.isOn()) page.resources = ObjectCopier::encryptStrings(page.resources, form, m_security);
        WriteLine("<< /Type /XObject /Subtype /Form /FormType 1");
        WriteLine(boxLine);
        if (!matrixLine.empty()) WriteLine(matrixLine);
        WriteLine("   /Resources " + page.resources);
        if (page.hasStream) {
            WriteLine("   /Length " + std::to_string(page.data.size()));
            if (!page.filter.empty()) {
                WriteLine("   /Filter " + page.filter);
                if (!page.decodeParms.empty()) WriteLine("   /DecodeParms " + page.decodeParms);
            }
            WriteLine(">>");
            WriteLine(ObjectCopier::streamLine(page.data, form, m_security));
        } else {
            WriteLine("   /Length 0");
            WriteLine(">>");
            WriteLine("stream\r\nendstream");
        }
        WriteObjEnd();
        m_resources.xobjectResources += "/" + name + " " + std::to_string(form) + " 0 R \r";
        record.objectNumber = -record.objectNumber;
    }

    // Every call: draw the form with its lower-left corner at the bottom-left corner of the
    // placed rectangle, its y axis upwards in the y-down page space.
    SetXY(DestX, DestY);
    const float scale = m_geometry.scale;
    const float w = record.width;
    const float h = record.height;
    if (xDim == 0.0f && YDim == 0.0f) {
        xDim = divide(w, scale);
        YDim = divide(h, scale);
    } else if (xDim == 0.0f) {
        xDim = divide(YDim * w, h);
    } else if (YDim == 0.0f) {
        YDim = divide(xDim * h, w);
    }
    const float sx = divide(xDim * scale, w);
    const float sy = divide(YDim * scale, h);
    const std::string matrix = FormatNumber(sx) + " 0 0 " + FormatNumber(-sy) + " " + FormatScaled(DestX) + " " +
                               FormatScaled(DestY + YDim) + " cm";
    AppendContent("q");
    AppendContent(matrix);
    AppendContent("/" + name + " Do");
    AppendContent("Q");

    const float left = m_point.currentX;
    const float top = m_geometry.pageHeight - m_point.currentY;
    SetLastBounds(left, top, left + xDim * scale, top - YDim * scale);
    RequireVersion(doc->versionLevel);
}

void Foliomat::CopyReferencedObjects(std::string& text) {
    InputDocRecord* doc = m_reader.currentDocument();
    if (doc == nullptr) throw platform::RuntimeError(platform::kInvalidCall);
    ObjectCopier copier(m_reader.objects(), m_reader.tokens(), *doc, m_writer, m_security);
    copier.copyReferencedObjects(text);
}

}  // namespace foliomat
