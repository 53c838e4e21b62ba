#pragma once
// Foliomat: one PDF document written from front to back into one output file.
// Life cycle: create (or Abort), BeginDoc, pages (BeginPage ... EndPage), EndDoc, OpenDoc.
// Positions are user units from the top-left corner of the area inside the margins, y down.
#include <cstdint>
#include <filesystem>
#include <string>

#include "pdf/core/DocumentState.h"
#include "pdf/core/ObjectWriter.h"
#include "pdf/core/PageTable.h"
#include "pdf/core/ResourceLists.h"
#include "pdf/core/SecurityHandler.h"
#include "pdf/reader/PdfReader.h"
#include "pdf/core/StreamFilters.h"
#include "pdf/graphics/ColorState.h"
#include "pdf/graphics/ExtGStateCache.h"
#include "pdf/graphics/GraphicsStateStack.h"
#include "pdf/graphics/LastBounds.h"
#include "pdf/text/FontTable.h"
#include "pdf/text/TextState.h"
#include "platform/RuntimeError.h"
#include "platform/Services.h"

namespace foliomat {

class Foliomat {
public:
    /// A new document object with every default; `services` supply clock, random numbers,
    /// drives, the viewer and message boxes.
    explicit Foliomat(platform::Services services = platform::standardServices("Foliomat"));
    ~Foliomat();
    Foliomat(const Foliomat&) = delete;
    Foliomat& operator=(const Foliomat&) = delete;

    // ---- Document life cycle and settings ----
    /// Closes an open output file without finishing it and restores every default.
    void Abort();
    /// Starts the output file (a made-up "~XXXXXX.pdf" when the name is empty); returns its path.
    std::string BeginDoc(const std::string& strFileName = "");
    /// Opens the output file in the system's viewer.
    void OpenDoc();
    /// Length of the open output file, or of the finished one.
    int32_t FileSize();
    /// The writer's version text.
    std::string Version() const;
    /// Number, source and description of the last recorded error.
    int32_t ErrNumber() const { return m_error.number; }
    std::string ErrSource() const { return m_error.source; }
    std::string ErrDescription() const { return m_error.description; }
    /// Growth factor of the tables, 1..10; other values are ignored.
    void SetMemoryUsage(int16_t Value);
    /// Decimals of every number written, 0..6; other values are ignored.
    void SetPrecision(int32_t w);

    // ---- Pages and geometry ----
    /// Starts a page at place `PageNumber` (0 appends; the variable receives the number).
    int32_t BeginPage(int32_t& PageNumber);
    int32_t BeginPage();
    /// Reopens an existing page to add content on top of it.
    void BeginOnPage(int32_t PageNumber);
    /// Ends the open page: writes its content stream and keeps it for EndDoc.
    void EndPage();
    /// Ends content added with BeginOnPage.
    void EndOnPage();
    /// Exchanges the places of two pages.
    void SwapPages(int32_t FirstPage, int32_t SecondPage);
    int32_t GetPage() const { return m_pages.currentPage; }
    int32_t GetPages() const { return m_pages.pageCount; }
    /// The current point in user units.
    float GetX() const;
    float GetY() const;
    void SetXY(float X, float Y);
    /// Page size in user units, optionally without the margins.
    float GetPageHeight(bool KeepMargins = false) const;
    float GetPageWidth(bool KeepMargins = false) const;
    /// Paper size by number (0 A4 portrait), or 255 with a user size.
    void SetPaperSize(int32_t PaperSize, float UserWidth = 0, float UserHeight = 0);
    /// User unit: 0 points, 1 inches, 2 millimetres, 3 centimetres, 255 a free factor.
    void SetScale(int32_t ScaleMode, float UserFactor = 1);
    void SetMargins(float Left = 0, float Right = 0, float Top = 0, float Bottom = 0, bool ClipPage = true);
    /// Rotation of the open page, or of the pages begun afterwards.
    void SetPageView(int32_t ViewMode);
    void SetPageTransition(int32_t Transition, float ShowTime = 1, float TransTime = 1);
    /// Adds a page-label range starting at the open page, or at the next one.
    void SetLabel(int32_t PageLabel, const std::string& LabelPrefix = "", int16_t FirstValue = -1);

    // ---- Document assembly ----
    /// Writes the closing objects, the cross-reference table and the trailer and closes the file.
    void EndDoc();
    void SetViewerPreferences(int32_t Mode);
    void SetPDFa(bool Value);
    void SetDocProperty(const std::string& DocTitle = "", const std::string& DocSubject = "",
                        const std::string& DocAuthor = "", const std::string& DocCreator = "",
                        const std::string& DocProducer = "", const std::string& DocKeywords = "");

    // ---- Streams ----
    /// Filter bits (low byte) and level (bits 8..11) of the content, image and file streams.
    void SetCompression(int32_t ForText = 0, int32_t ForImage = 0, int32_t ForEmbeddedFile = 0);

    // ---- Protection ----
    /// Turns on RC4 protection (40-bit, or 128-bit with Mode bit 4096) with permission bits
    /// and passwords. Does nothing once objects have been written, or in PDF/A mode.
    void SetProtection(int32_t Mode, const std::string& OwnerPwd = "", const std::string& UserPwd = "");

    // ---- Reading existing PDF files ----
    /// Opens an existing PDF file (or finds it among those already read) and returns its page
    /// count with its title, subject, author, encryption and PDF/A mark; errors are recorded.
    int16_t GetInfo(const std::string& Filename, std::string& PDFTitle, std::string& PDFSubject,
                    std::string& PDFAuthor, bool& PDFEncrypted, bool& PDFa);
    /// Size in user units and rotation of one page of an existing PDF file; true when it exists.
    bool GetInfoPage(const std::string& Filename, int32_t PageNumber, float& Width, float& Height, int16_t& Rotate);

    // ---- Page import ----
    /// Draws page `PageNumber` of an existing PDF file with its top-left corner at (DestX,
    /// DestY) and the size xDim by YDim (0 for both keeps the page's size, 0 for one keeps
    /// its proportions). The page is written once per document as a form object.
    void ImportPage(const std::string& Filename, int32_t PageNumber, float DestX, float DestY, float xDim, float YDim);

    // ---- Fonts ----
    /// Selects a font by family, size (0 keeps the size), style bits and character set; the
    /// first selection of a combination writes its font object.
    void SetFont(const std::string& FontFamily, float Size = 0, int32_t Style = 0, int32_t Encoding = 0);
    /// Changes only the font size.
    void SetFontSize(float Points);

    // ---- Graphics ----
    /// Fill colour of what is drawn next: a colour name, "#RRGGBB", "%" grey, "@" CMYK or RGB
    /// numbers, or a pattern name ("name|colour" for an uncoloured one); empty sets no fill.
    void SetColorFill(const std::string& Color = "");
    /// Stroke colour, accepting the same texts as SetColorFill.
    void SetColorLine(const std::string& Color = "");
    /// Text colour, kept until text is drawn; writes nothing.
    void SetColorText(const std::string& Color = "");
    /// Opacity of fill and stroke in percent (PDF 1.4; nothing in PDF/A).
    void SetAlpha(int16_t Value);
    /// Opacity of fills in percent.
    void SetAlphaFill(int16_t Value);
    /// Opacity of strokes in percent.
    void SetAlphaLine(int16_t Value);
    /// Blend mode 0..15, Normal to Luminosity (PDF 1.4; nothing in PDF/A).
    void SetBlend(int32_t Mode);
    /// Line width in user units; a negative width is ignored.
    void SetLineWidth(float Width);
    /// Dash pattern: "Solid", "Dash", "Dot", "DashDot", "DashDotDot" or lengths separated by ";".
    void SetDash(const std::string& Pattern = "", float Phase = 0);
    /// Line join (bits 0..2) and cap (bits 4..6), and the miter limit when it is 1 or more.
    void SetLineStyle(int32_t Style, float MiterLimit = 0);
    /// Opens a drawing space moved to (NewX, NewY), scaled and turned by Angle degrees.
    void BeginSpace(float NewX = 0, float NewY = 0, float ScaleX = 1, float ScaleY = 1, float Angle = 0);
    /// Closes the most recent drawing space and restores the state saved by it.
    void EndSpace();
    /// Turns the axes counter-clockwise on the page by Angle degrees.
    void AxisRotation(float Angle);
    /// Scales the axes by plain factors.
    void AxisScaling(float ScaleX, float ScaleY);
    /// Skews the axes by the two angles in degrees.
    void AxisSkewing(float AngleX, float AngleY);
    /// Moves the origin by user units; the current point becomes (0, 0).
    void AxisTranslation(float TranslateX, float TranslateY);
    /// Starts a new subpath at (X, Y) and makes it the current point.
    void MoveTo(float X, float Y);

    // ---- Text ----
    /// Width of a text in the current font with the current spacing and scaling, user units.
    float GetTextWidth(const std::string& Phrase) const;
    /// Line height of the current font in user units; 0 with no font selected.
    float GetTextHeight() const;
    /// Draws one line with its left end (Align 1), right end (2) or middle (4) at X, baseline at Y.
    void DrawText(float X, float Y, const std::string& Text, int32_t Align = 1);
    /// Draws at the current point, normal (0), raised (1), lowered (2) or only resized (3),
    /// and leaves the current point at the end of the text.
    void WriteText(const std::string& Text, int32_t TextStyle = 0, float PercenteSize = 66);
    /// Draws at the current point and moves it to the start of the next line.
    void WriteTextLn(const std::string& Text);
    /// Sets a text along the circle of centre (X, Y) and radius Ray, clockwise on the page.
    void DrawTextCircular(float X, float Y, float Ray, const std::string& Text, float StartAngle = 0,
                          int32_t Align = 1);
    /// Extra space after every character, in points.
    void SetCharSpacing(float w);
    /// Extra space after every blank, in points.
    void SetWordSpacing(float w);
    /// Horizontal stretch of the glyphs, in percent.
    void SetTextHorizontalScaling(float Percent);
    /// PDF text rendering mode, 0 to 7.
    void SetTextMode(int32_t Mode);

private:
    // Output primitives.
    void WriteLine(std::string_view text) { m_writer.WriteLine(text); }
    int32_t WriteObjStart(int32_t number = 0) { return m_writer.WriteObjStart(number); }
    void WriteObjEnd() { m_writer.WriteObjEnd(); }
    std::string FormatNumber(float value) const;
    std::string FormatScaled(float length) const;
    std::string FormatLiteralString(const std::string& text);
    void RequireVersion(int32_t level);
    void RecordError(const platform::RuntimeError& error, const std::string& member, const std::string& detail);

    // Pages and content.
    void AppendContent(std::string_view line);

    // Streams.
    void WriteStream(std::string_view data, int32_t objectNumber, std::string_view filterText, int32_t length1,
                     int streamClass);
    int32_t WriteStreamObject(const std::string& text);

    // Fonts.
    int32_t WriteFontObject(const std::string& name, const std::string& fontFile, int32_t length,
                            const std::string& descriptor);

    // Document assembly.
    std::string pageDictionaryTail(int32_t openScript, int32_t closeScript) const;
    void writeResourceObjects();
    std::string catalogViewerLines();
    void newResourcePrefix();
    std::string creationDateNow() const;

    // Graphics.
    friend class FoliomatTestAccess;  // tests draw paths before the shape members exist
    std::string ParseColor(std::string& color) const;
    void WriteFillColor(std::string colorText, const std::string& patternColor);
    void WriteStrokeColor(std::string colorText, const std::string& patternColor);
    void PushGraphicsState();
    void PopGraphicsState();
    void WritePaintOperator(int32_t options);
    void SetLastBounds(float x1, float y1, float x2, float y2);
    void selectExtGState(ExtGStateKind kind, int32_t value, const std::string& dictionary);

    // Page import.
    void CopyReferencedObjects(std::string& text);

    // Text.
    float MeasureTextWidth(const std::string& text, int32_t fontIndex, float fontSize) const;
    void ShowTextLine(float x, float y, float width, std::string& text, float indent, int32_t align, bool newLine);

    platform::Services m_services;
    std::filesystem::path m_diskPath;  // where the output file lies on disk

    // State groups.
    ObjectWriter m_writer;       // OutputFile and ObjectTable
    std::string m_filePath;      // path given to BeginDoc or made up by it
    int32_t m_finalSize = 0;
    DocumentInfo m_info;
    DocumentSettings m_settings;
    ErrorState m_error;
    PageGeometry m_geometry;
    CurrentPoint m_point;
    ContentTarget m_target;
    ContentBuffer m_pageContent;
    ContentBuffer m_objectContent;
    ContentBuffer m_tilingContent;
    PageTable m_pages;
    PageState m_pageState;
    std::vector<PageLabelEntry> m_pageLabels;  // written into the catalog by EndDoc
    ResourceLists m_resources;
    CompressionSettings m_compression;
    StreamEncoder m_streamEncoder;  // its buffers are kept from stream to stream
    SecurityHandler m_security;  // SecuritySettings and Rc4Cache
    PdfReader m_reader;          // input documents of page import and properties
    FontTable m_fonts;
    CurrentFont m_font;
    ColorState m_colorState;
    ExtGStateCache m_extGStateCache;
    GraphicsStateStack m_stateStack;
    LastBounds m_lastBounds;
    TextState m_textState;
};

}  // namespace foliomat
