/*
 * ByteSource hands out the bytes one at a time and SequenceRunner spends them. run rewrites the
 * templates and clears the log, then reads one byte per call and gives it to call, which
 * dispatches through invoke or, for the drawing members, invokeDrawing. number, integer, text,
 * path, target and inputPath each consume one byte; attachment consumes one or two, and numbers
 * one plus one per value. Each reader appends what it chose to the log, so the log lists calls and
 * arguments in the order their bytes were read. m_pdf, m_bytes and m_output are the state a run
 * shares between these members.
 */
#pragma once
// Drives Foliomat's public members with a sequence of calls read from bytes: each call is
// chosen by one byte (bit 6 set: the drawing, table, outline, annotation, field, layer and
// barcode members), its arguments by further bytes from tables of ordinary and edge values (empty,
// huge, NaN, delimiters, long texts, folders and devices for files). Run-time errors that a member raises are
// ignored, as the report programs ignore a statement that fails. After every EndDoc that
// returns normally while ErrNumber() is 0 the caller's check sees the finished file and the
// page count it should hold. Used by the libFuzzer target and by a seeded test.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "pdf/core/Foliomat.h"
#include "platform/RuntimeError.h"

namespace memberfuzz {

/// The bytes that choose calls and arguments; past the end every byte reads as 0.
class ByteSource {
public:
    // Only a pointer to the caller's bytes is kept, so they must outlive the source.
    ByteSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_pos >= m_size; }
    // Past the end m_pos stays put and 0 comes back, so a call whose arguments run past the data
    // gets the first entry of each table: 0.0f from number, 0 from integer, the empty text from
    // text.
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

/// A minimal page with a text, and one whose resources hold a name that contains the word
/// "stream" before a reference: page import must copy the object after it.
inline std::string templatePdf(bool upstreamName) {
    // The /Length below is taken from this text's size, so it counts exactly the bytes between the
    // stream and endstream lines.
    const std::string kContent = "BT /F1 12 Tf 10 40 Td (Marker) Tj ET";
    // Objects are numbered by their position, 1 to 7, and the references inside them (2 0 R, 4 0
    // R, 6 0 R) rely on this order. Object 7 is written in both files, but only the upstream
    // resources refer to it.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources 5 0 R >>",
        "<< /Length " + std::to_string(kContent.size()) + " >>\nstream\n" + kContent + "\nendstream",
        upstreamName ? "<< /Font << /F1 6 0 R >> /Properties << /Upstream 7 0 R >> >>" : "<< /Font << /F1 6 0 R >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /OCG /Name (Layer) >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each offset is taken before the object's header is appended. The header line
        // "%PDF-1.4\n" is nine bytes, so object 1 starts at offset 9.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // startxref must give the offset of the xref keyword itself, taken here before the table is
    // written.
    const size_t xref = pdf.size();
    // One entry per object plus entry 0, the head of the free list, which is why the count is the
    // object count plus one.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        std::string number = std::to_string(offset);
        // Offsets are padded to ten digits, e.g. 9 becomes 0000000009. With the generation, the n
        // and the space and line feed, every entry is twenty bytes.
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// One runner serves many runs: it keeps its work folder and reuses the same template and output
// names in it.
class SequenceRunner {
public:
    /// Called with the finished file and the page count it must hold.
    using Check = std::function<void(const std::filesystem::path& pdf, int32_t pages)>;

    /// `workDir` receives the output files and the page-import templates.
    explicit SequenceRunner(std::filesystem::path workDir) : m_dir(std::move(workDir)) {
        // Creates the folder and any missing parents; a folder that already exists is left as it
        // is.
        std::filesystem::create_directories(m_dir);
    }

    /// Runs the calls that `bytes` spell on `pdf`, then ends the document.
    void run(foliomat::Foliomat& pdf, ByteSource& bytes, const Check& check) {
        // A sequence may write over a template: each run starts from fresh ones.
        writeFile(m_dir / "template.pdf", templatePdf(false));
        writeFile(m_dir / "upstream.pdf", templatePdf(true));
        // Everything a run touches is reset here. m_pdf and m_bytes point at the caller's objects,
        // which must outlive the run.
        m_log.clear();
        m_pdf = &pdf;
        m_bytes = &bytes;
        // Clearing m_output keeps an EndDoc in this run from checking a file that an earlier run
        // named.
        m_output.clear();
        // Each pass reads one op byte and then the argument bytes that call needs. The loop stops
        // when the bytes run out or after 400 calls, and the closing EndDoc runs either way, even
        // on empty input. Example: bytes 0x0D 0x01 0x02 run SetXY(1, -1) and then EndDoc.
        for (int calls = 0; !bytes.done() && calls < kMaxCalls; ++calls) call(bytes.next(), check);
        call(kEndDoc, check);
    }

    /// The calls of the last run, one a line, for a failure message.
    const std::string& log() const { return m_log; }

private:
    // Counts calls only; argument bytes do not count toward this bound.
    static constexpr int kMaxCalls = 400;
    // A zero byte in op position ends the document mid-sequence, and the loop goes on with the
    // bytes after it.
    static constexpr uint8_t kEndDoc = 0;

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        // Binary mode writes the line feeds unchanged, so the xref offsets stay true. trunc drops
        // any longer content left from before.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    float number() {
        static const float kValues[] = {0.0f,
                                        1.0f,
                                        -1.0f,
                                        0.5f,
                                        2.5f,
                                        10.0f,
                                        12.0f,
                                        30.0f,
                                        72.0f,
                                        90.0f,
                                        100.0f,
                                        200.0f,
                                        595.5f,
                                        -45.0f,
                                        360.0f,
                                        1e-30f,
                                        1e4f,
                                        1e6f,
                                        1e9f,
                                        -1e9f,
                                        2147483648.0f,
                                        3e9f,
                                        1e30f,
                                        -1e30f,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::max(),
                                        3.0f,
                                        5.0f,
                                        20.0f,
                                        50.0f};
        // 256 byte values spread evenly over the 32 entries, e.g. byte 0x21 (33) picks index 1,
        // the value 1.0f.
        const float v = kValues[m_bytes->next() % std::size(kValues)];
        m_log += ' ' + std::to_string(v);
        return v;
    }

    int32_t integer() {
        static const int32_t kValues[] = {
            0,      1,      -1,   2,         3,         4,   5,   7,   8,   9,    12,     15,        16,    17,
            18,     31,     32,   64,        128,       161, 204, 238, 255, 256,  4096,   4116,      32767, 65535,
            -32768, 100000, 8192, INT32_MAX, INT32_MIN, 6,   129, 512, 514, 1024, 100001, 2000000000};
        // With 40 entries, byte 45 picks index 5, the value 4. 256 is six times 40 plus 16, so the
        // first 16 entries are each reached by seven byte values and the rest by six.
        const int32_t v = kValues[m_bytes->next() % std::size(kValues)];
        m_log += ' ' + std::to_string(v);
        return v;
    }

    std::string text() {
        // The explicit length keeps the bytes that follow the embedded NUL, which the pointer-only
        // constructor would drop. The adjacent literals near the end stop a hex escape before
        // letters that are hex digits, so "\xFF" "ab" keeps a and b as their own characters.
        static const std::vector<std::string> kValues = {
            "",
            "Arial",
            "courier new",
            "Times",
            "Symbol",
            "ZapfDingbats",
            "Font<>[]{}",
            "a b#c/d%e(f)",
            "Fancy",
            "Text (with) \\ parens\r\nand lines",
            std::string("\xE8\x80\xFF\x01\x7F bytes\x00 nul", 17),
            std::string(1000, 'W'),
            std::string(200, 'n'),
            std::string(40000, 'x'),
            "Red",
            "Black",
            "#FF8000",
            " # 1 0 0",
            "@0 0 0 1",
            "%50",
            "  % 0.5",
            "Pat|Red",
            "1;2;0.5",
            "Dash",
            "DashDot",
            "zzz",
            "#GG",
            "word word  word ",
            "|",
            "SCREEN",
            // Text strings that PDFDocEncoding says at other codes (euro, quotes, dashes), one
            // that needs UTF-16 (soft hyphen, undefined byte), and Greek in code page 1253
            // with small mu, capital delta and omega.
            "\x80 12 \x93netti\x94 \x96 \x85",
            "sil\xADlaba \x81",
            "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xC4\xD9",
            // Texts whose PDFDocEncoding bytes begin as a UTF-16 or a UTF-8 byte-order mark.
            "\xFE\xFF"
            "ab",
            "\xEF\xBB\xBF"
            "Registro",
        };
        const std::string& v = kValues[m_bytes->next() % kValues.size()];
        m_log += " \"";
        // At most 24 bytes are logged. Printable ASCII stays as it is, and any other byte becomes
        // \x and two hex digits; a carriage return, 13, shows as \x0D.
        for (char c : v.substr(0, 24)) {
            const auto b = static_cast<unsigned char>(c);
            static const char kDigits[] = "0123456789ABCDEF";
            if (b >= 32 && b < 127)
                m_log += c;
            else
                m_log += std::string("\\x") + kDigits[b >> 4] + kDigits[b & 15];
        }
        // A longer text adds its full size, e.g. the 40000-x text logs 24 x's and then ...(40000).
        if (v.size() > 24) m_log += "...(" + std::to_string(v.size()) + ")";
        m_log += '"';
        return v;
    }

    std::string path() {
        // Eight choices: 0, 2 and 4 give out.pdf, 1, 3 and 5 give second.pdf, 6 gives a file in a
        // folder that does not exist, and 7 gives the template itself.
        const uint8_t which = m_bytes->next() % 8;
        std::string p;
        switch (which) {
            case 6:
                p = (m_dir / "no" / "such" / "folder.pdf").string();
                break;
            case 7:
                // BeginDoc on this path writes over the page-import template, which run writes
                // again before the next sequence.
                p = (m_dir / "template.pdf").string();
                break;
            default:
                p = (m_dir / (which % 2 == 0 ? "out.pdf" : "second.pdf")).string();
                break;
        }
        m_log += ' ' + p;
        return p;
    }

    /// A link or bookmark target of each kind the members tell apart.
    std::string target() {
        static const char* const kValues[] = {"",
                                              "http://example.org/a(b)",
                                              "https://example.org",
                                              "mailto:a@b.it",
                                              "file:other.pdf",
                                              "script:app.alert('x');",
                                              "layer:ON(SCREEN)OFF(Note,b)TOGGLE(c",
                                              "ref:here",
                                              "page:1",
                                              "page:#NEXT",
                                              "page:-1",
                                              "page:",
                                              "bookmark:@1",
                                              "bookmark:@99",
                                              "bookmark:1"};
        // 15 entries, one of each kind of target, e.g. byte 16 picks index 1, the http one.
        const char* v = kValues[m_bytes->next() % std::size(kValues)];
        m_log += std::string(" \"") + v + '"';
        return v;
    }

    /// What an attachment icon is given: a folder, a device, a file, a missing file, with or
    /// without a description, or any text.
    std::string attachment() {
        // Seven choices. 5 and 6 fall through to text(), which reads one more byte and logs its
        // own value, so that branch returns before the log step below.
        const uint8_t which = m_bytes->next() % 7;
        std::string p;
        switch (which) {
            case 0:
                p = m_dir.string();
                break;
            case 1:
                p = "/dev/null|device";
                break;
            case 2:
                p = (m_dir / "template.pdf").string();
                break;
            case 3:
                p = (m_dir / "template.pdf").string() + "|Descrizione";
                break;
            case 4:
                p = (m_dir / "missing.txt").string();
                break;
            default:
                return text();
        }
        m_log += ' ' + p;
        return p;
    }

    std::vector<float> numbers(size_t most) {
        // The first byte gives the count, from 0 up to and including most: with most 7, byte 10
        // gives 10 % 8 = 2 values, each read from one further byte.
        std::vector<float> values(m_bytes->next() % (most + 1));
        for (float& v : values) v = number();
        return values;
    }

    std::string inputPath() {
        const uint8_t which = m_bytes->next() % 8;
        // 0 names a file that is never written, 1 to 3 the upstream template, and 4 to 7 the plain
        // one.
        std::string p = (m_dir / (which == 0 ? "missing.pdf" : which < 4 ? "upstream.pdf" : "template.pdf")).string();
        m_log += ' ' + p;
        return p;
    }

    void name(const char* member) {
        // Each call starts a new log line, and its argument readers append to it, e.g. "SetXY
        // 1.000000 -1.000000".
        m_log += '\n';
        m_log += member;
    }

    void call(uint8_t op, const Check& check) {
        foliomat::Foliomat& f = *m_pdf;
        try {
            invoke(f, op, check);
        } catch (const platform::RuntimeError& e) {
            m_log += "  -> error " + std::to_string(e.number());
        }
    }

    void invoke(foliomat::Foliomat& f, uint8_t op, const Check& check) {
        // Bit 6 picks the drawing members. The % 64 in both branches drops bit 7, so 0x80 runs
        // EndDoc as 0x00 does, and 0xC5 runs DrawRect as 0x45 does.
        if (op & 64) {
            invokeDrawing(f, op % 64);
            return;
        }
        switch (op % 64) {
            case kEndDoc: {
                name("EndDoc");
                f.EndDoc();
                // check runs only when EndDoc returned normally, the error number is 0 and a
                // BeginDoc in this run has named an output. m_output is set before BeginDoc runs
                // and is not cleared by EndDoc, so it still holds that last name.
                if (f.ErrNumber() == 0 && !m_output.empty()) check(m_output, f.GetPages());
                break;
            }
            case 1:
                name("Abort");
                f.Abort();
                break;
            case 2:
            // Two op values lead here, as they also do for BeginPage, ImportPage, SetFont,
            // BeginSpace, EndSpace and DrawText.
            case 3: {
                name("BeginDoc");
                m_output = path();
                f.BeginDoc(m_output);
                break;
            }
            case 4:
                name("FileSize");
                f.FileSize();
                break;
            case 5:
                name("SetMemoryUsage");
                // Narrowed to 16 bits, so 65535 arrives as -1 and 100000 as -31072.
                f.SetMemoryUsage(static_cast<int16_t>(integer()));
                break;
            case 6:
                name("SetPrecision");
                f.SetPrecision(integer());
                break;
            case 7:
            case 8: {
                name("BeginPage");
                int32_t n = integer();
                // Numbers outside 0 to 3 become 0, so 4096, -1 and INT32_MAX all arrive as 0.
                if (n > 3 || n < 0) n = 0;
                f.BeginPage(n);
                break;
            }
            case 9:
                name("BeginOnPage");
                f.BeginOnPage(integer());
                break;
            case 10:
                name("EndPage");
                f.EndPage();
                break;
            case 11:
                name("EndOnPage");
                f.EndOnPage();
                break;
            case 12: {
                name("SwapPages");
                // a is read into a local first. C++ leaves the order of a call's arguments
                // unspecified, so two inline readers could each take either byte.
                const int32_t a = integer();
                f.SwapPages(a, integer());
                break;
            }
            case 13: {
                name("SetXY");
                const float x = number();
                f.SetXY(x, number());
                break;
            }
            case 14: {
                name("SetPaperSize");
                const int32_t size = integer();
                const float w = number();
                f.SetPaperSize(size, w, number());
                break;
            }
            case 15: {
                name("SetScale");
                const int32_t mode = integer();
                f.SetScale(mode, number());
                break;
            }
            case 16: {
                name("SetMargins");
                const float l = number(), r = number(), t = number(), b = number();
                // The last byte's low bit sets the flag: an even byte gives false and an odd one
                // true.
                f.SetMargins(l, r, t, b, (m_bytes->next() & 1) != 0);
                break;
            }
            case 17:
                name("SetPageView");
                f.SetPageView(integer());
                break;
            case 18: {
                name("SetPageTransition");
                const int32_t t = integer();
                const float show = number();
                f.SetPageTransition(t, show, number());
                break;
            }
            case 19: {
                name("SetLabel");
                const int32_t style = integer();
                const std::string prefix = text();
                f.SetLabel(style, prefix, static_cast<int16_t>(integer()));
                break;
            }
            case 20:
                // Op 20 ends the document as op 0 does, and is logged under the same name.
                invoke(f, kEndDoc, check);
                break;
            case 21:
                name("SetViewerPreferences");
                f.SetViewerPreferences(integer());
                break;
            case 22:
                name("SetPDFa");
                f.SetPDFa((m_bytes->next() & 1) != 0);
                break;
            case 23: {
                name("SetDocProperty");
                const std::string a = text(), b = text(), c = text();
                f.SetDocProperty(a, b, c, text(), text(), text());
                break;
            }
            case 24: {
                name("SetCompression");
                const int32_t a = integer(), b = integer();
                f.SetCompression(a, b, integer());
                break;
            }
            case 25: {
                name("SetProtection");
                const int32_t mode = integer();
                // The user password stays empty, so that any reader opens the file.
                f.SetProtection(mode, text(), "");
                break;
            }
            case 26: {
                name("GetInfo");
                std::string title, subject, author;
                bool encrypted = false, pdfa = false;
                // The values it returns through the reference arguments land in locals that
                // nothing reads afterwards.
                f.GetInfo(inputPath(), title, subject, author, encrypted, pdfa);
                break;
            }
            case 27: {
                name("GetInfoPage");
                const std::string p = inputPath();
                float w = 0, h = 0;
                int16_t rotate = 0;
                // The page number is read after the path, since it is the only reader inside the
                // argument list.
                f.GetInfoPage(p, integer(), w, h, rotate);
                break;
            }
            case 28:
            case 29: {
                name("ImportPage");
                const std::string p = inputPath();
                const int32_t page = integer();
                const float x = number(), y = number(), w = number();
                f.ImportPage(p, page, x, y, w, number());
                break;
            }
            case 30:
            case 31: {
                name("SetFont");
                const std::string family = text();
                const float size = number();
                const int32_t style = integer();
                f.SetFont(family, size, style, integer());
                break;
            }
            case 32:
                name("SetFontSize");
                f.SetFontSize(number());
                break;
            case 33:
                name("SetColorFill");
                f.SetColorFill(text());
                break;
            case 34:
                name("SetColorLine");
                f.SetColorLine(text());
                break;
            case 35:
                name("SetColorText");
                f.SetColorText(text());
                break;
            case 36:
                name("SetAlpha");
                f.SetAlpha(static_cast<int16_t>(integer()));
                break;
            case 37:
                name("SetAlphaFill");
                f.SetAlphaFill(static_cast<int16_t>(integer()));
                break;
            case 38:
                name("SetAlphaLine");
                f.SetAlphaLine(static_cast<int16_t>(integer()));
                break;
            case 39:
                name("SetBlend");
                f.SetBlend(integer());
                break;
            case 40:
                name("SetLineWidth");
                f.SetLineWidth(number());
                break;
            case 41: {
                name("SetDash");
                const std::string pattern = text();
                f.SetDash(pattern, number());
                break;
            }
            case 42: {
                name("SetLineStyle");
                const int32_t style = integer();
                f.SetLineStyle(style, number());
                break;
            }
            case 43:
            case 44: {
                name("BeginSpace");
                const float x = number(), y = number(), sx = number(), sy = number();
                f.BeginSpace(x, y, sx, sy, number());
                break;
            }
            case 45:
            case 46:
                name("EndSpace");
                f.EndSpace();
                break;
            case 47:
                name("AxisRotation");
                f.AxisRotation(number());
                break;
            case 48: {
                name("AxisScaling");
                const float x = number();
                f.AxisScaling(x, number());
                break;
            }
            case 49: {
                name("AxisSkewing");
                const float x = number();
                f.AxisSkewing(x, number());
                break;
            }
            case 50: {
                name("AxisTranslation");
                const float x = number();
                f.AxisTranslation(x, number());
                break;
            }
            case 51: {
                name("MoveTo");
                const float x = number();
                f.MoveTo(x, number());
                break;
            }
            case 52:
                name("GetTextWidth");
                f.GetTextWidth(text());
                break;
            case 53:
                name("GetTextHeight");
                f.GetTextHeight();
                break;
            case 54:
            case 55: {
                name("DrawText");
                const float x = number(), y = number();
                const std::string t = text();
                f.DrawText(x, y, t, integer());
                break;
            }
            case 56: {
                name("WriteText");
                const std::string t = text();
                const int32_t style = integer();
                f.WriteText(t, style, number());
                break;
            }
            case 57:
                name("WriteTextLn");
                f.WriteTextLn(text());
                break;
            case 58: {
                name("DrawTextCircular");
                const float x = number(), y = number(), ray = number();
                const std::string t = text();
                const float start = number();
                // Texts longer than 64 bytes, such as the 1000-W one, are cut to their first 64;
                // the log still shows the full text that was read.
                f.DrawTextCircular(x, y, ray, t.size() > 64 ? t.substr(0, 64) : t, start, integer());
                break;
            }
            case 59:
                name("SetCharSpacing");
                f.SetCharSpacing(number());
                break;
            case 60:
                name("SetWordSpacing");
                f.SetWordSpacing(number());
                break;
            case 61:
                name("SetTextHorizontalScaling");
                f.SetTextHorizontalScaling(number());
                break;
            case 62:
                name("SetTextMode");
                f.SetTextMode(integer());
                break;
            default: {
                // Reached only by op 63, the one value of op % 64 that no case names. The page
                // width's flag takes one more byte, while the page height's flag is always true.
                name("GetX GetY GetPage GetPages GetPageWidth GetPageHeight");
                f.GetX();
                f.GetY();
                f.GetPage();
                f.GetPages();
                f.GetPageWidth((m_bytes->next() & 1) != 0);
                f.GetPageHeight(true);
                break;
            }
        }
    }

    // Shapes, tables, bookmarks and links, fields, notes, layers and barcodes.
    void invokeDrawing(foliomat::Foliomat& f, uint8_t op) {
        // op is 0 to 63 here, so op % 21 reaches case 0 from 0, 21, 42 and 63, four values, and
        // every other case from three. 20, 41 and 62 land on DrawBarCode.
        switch (op % 21) {
            case 0: {
                name("DrawLine");
                const float x1 = number(), y1 = number(), x2 = number(), y2 = number();
                f.DrawLine(x1, y1, x2, y2, integer());
                break;
            }
            case 1: {
                name("DrawLineTo");
                const float x = number(), y = number();
                f.DrawLineTo(x, y, integer());
                break;
            }
            case 2: {
                name("DrawCurve");
                const auto type = static_cast<int16_t>(integer());
                const float x1 = number(), y1 = number(), x2 = number(), y2 = number(), x3 = number(), y3 = number();
                f.DrawCurve(type, x1, y1, x2, y2, x3, y3, integer());
                break;
            }
            case 3: {
                name("DrawArc");
                const float x = number(), y = number(), ray = number(), start = number(), end = number();
                const float ratio = number();
                const bool pie = (m_bytes->next() & 1) != 0;
                const auto quality = static_cast<int16_t>(integer());
                f.DrawArc(x, y, ray, start, end, ratio, pie, quality, integer());
                break;
            }
            case 4: {
                name("DrawPolyline");
                // The count runs from 0 to 7, so the list may be empty or odd in length.
                const std::vector<float> points = numbers(7);
                f.DrawPolyline(points, integer());
                break;
            }
            case 5: {
                name("DrawRect");
                const float x = number(), y = number(), w = number(), h = number();
                const int32_t options = integer(), border = integer();
                f.DrawRect(x, y, w, h, options, border, number());
                break;
            }
            case 6: {
                name("BeginTable");
                const float x = number(), y = number(), height = number();
                // numbers(4) reads its bytes after height, since it is the only reader inside the
                // argument list.
                f.BeginTable(x, y, height, numbers(4));
                break;
            }
            case 7: {
                name("TableCell");
                const int32_t row = integer(), col = integer(), rowSpan = integer(), colSpan = integer();
                const int32_t options = integer(), border = integer();
                f.TableCell(row, col, rowSpan, colSpan, options, border, number());
                break;
            }
            case 8:
                name("TableRowHeight");
                f.TableRowHeight(number());
                break;
            case 9:
                name("EndTable");
                f.EndTable();
                break;
            case 10: {
                name("AddBookmark");
                const std::string caption = text();
                const auto level = static_cast<int16_t>(integer());
                const int32_t type = integer();
                const float p1 = number(), p2 = number(), p3 = number(), p4 = number();
                const std::string link = target(), color = text();
                f.AddBookmark(caption, level, type, p1, p2, p3, p4, link, color, integer());
                break;
            }
            case 11: {
                name("DefineRef");
                const std::string ref = text();
                const int32_t type = integer();
                const float x = number(), y = number(), w = number(), h = number();
                f.DefineRef(ref, type, x, y, w, h, number());
                break;
            }
            case 12: {
                name("LinkTo");
                const std::string destination = target();
                const auto border = static_cast<int16_t>(integer());
                const int32_t mouse = integer(), type = integer();
                const float x = number(), y = number(), w = number(), h = number();
                f.LinkTo(destination, border, mouse, type, x, y, w, h, number());
                break;
            }
            case 13: {
                name("DrawField");
                const std::string field = text();
                const int32_t type = integer();
                const float x = number(), y = number(), w = number(), h = number();
                const std::string value = text();
                const foliomat::FieldParam param =
                    (m_bytes->next() & 1) ? foliomat::FieldParam(text()) : foliomat::FieldParam(integer());
                const std::string tooltip = text();
                f.DrawField(field, type, x, y, w, h, value, param, tooltip, integer());
                break;
            }
            case 14: {
                name("DrawNote");
                const std::string note = text();
                const float x = number(), y = number(), w = number(), h = number();
                const int32_t align = integer(), border = integer();
                const float on = number(), off = number();
                f.DrawNote(note, x, y, w, h, align, border, on, off, integer());
                break;
            }
            case 15: {
                name("DrawPlaceHolder");
                // May be a folder, a device, a file, a missing file or any text, depending on the
                // next byte.
                const std::string content = attachment();
                const int32_t code = integer();
                const float x = number(), y = number(), w = number(), h = number();
                f.DrawPlaceHolder(content, code, x, y, w, h, integer());
                break;
            }
            case 16: {
                name("BeginLayer");
                const std::string layer = text();
                // start is read before listed, because the declarators of one declaration are
                // initialised in order.
                const bool start = (m_bytes->next() & 1) != 0, listed = (m_bytes->next() & 1) != 0;
                f.BeginLayer(layer, start, listed, text());
                break;
            }
            case 17:
                name("EndLayer");
                f.EndLayer();
                break;
            case 18: {
                name("BeginConditionalLayer");
                const std::string layers = text();
                f.BeginConditionalLayer(layers, integer());
                break;
            }
            case 19:
                name("EndConditionalLayer");
                f.EndConditionalLayer();
                break;
            default: {
                name("DrawBarCode");
                const int32_t type = integer();
                const std::string code = text();
                const float x = number(), y = number();
                const bool show = (m_bytes->next() & 1) != 0;
                const float zoom = number(), height = number();
                // The final flag is the only reader inside the argument list, so it takes the last
                // byte of the call.
                f.DrawBarCode(type, code, x, y, show, zoom, height, (m_bytes->next() & 1) != 0);
                break;
            }
        }
    }

    // Output names and both templates are built under this folder.
    std::filesystem::path m_dir;
    // Cleared at the start of each run and grown by every call and argument read.
    std::string m_log;
    // Set by run to the caller's document; not owned here.
    foliomat::Foliomat* m_pdf = nullptr;
    // Set by run to the caller's byte source; not owned here.
    ByteSource* m_bytes = nullptr;
    std::filesystem::path m_output;  // the file the last BeginDoc named
};

}  // namespace memberfuzz
