#pragma once
// Foliomat: one PDF document written from front to back into one output file.
// Life cycle: create (or Abort), BeginDoc, pages (BeginPage ... EndPage), EndDoc, OpenDoc.
// Positions are user units from the top-left corner of the area inside the margins, y down.
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "pdf/core/DocumentState.h"
#include "pdf/core/NumberFormat.h"
#include "pdf/core/ObjectWriter.h"
#include "pdf/core/PageTable.h"
#include "pdf/core/ResourceLists.h"
#include "pdf/core/SecurityHandler.h"
#include "pdf/reader/PdfReader.h"
#include "pdf/core/StreamFilters.h"
#include "pdf/graphics/ColorState.h"
#include "pdf/graphics/ColorText.h"
#include "pdf/graphics/ExtGStateCache.h"
#include "pdf/graphics/FormObjectTable.h"
#include "pdf/graphics/GraphicsStateStack.h"
#include "pdf/graphics/ImageTable.h"
#include "pdf/graphics/LastBounds.h"
#include "pdf/graphics/PatternTable.h"
#include "pdf/graphics/DocumentScripts.h"
#include "pdf/graphics/FormFields.h"
#include "pdf/graphics/LayerTable.h"
#include "pdf/graphics/NamedDestinations.h"
#include "pdf/graphics/Outline.h"
#include "pdf/graphics/RasterImage.h"
#include "pdf/text/BoxStyle.h"
#include "pdf/text/FontTable.h"
#include "pdf/text/RichText.h"
#include "pdf/text/TableStack.h"
#include "pdf/text/TextObjectHead.h"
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
    /// A document begun earlier on this object is left as it stands and the new one starts
    /// afresh, with the information, settings, geometry, compression and protection kept.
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
    /// Ends the open page: writes its content stream and keeps it for EndDoc. Content added
    /// with BeginOnPage is ended as EndOnPage ends it.
    void EndPage();
    /// Ends content added with BeginOnPage; a page begun with BeginPage is ended as EndPage
    /// ends it.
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
    /// Paper size by number (0 A4 portrait), or 255 with a user size (error 6 from 2^31 points).
    void SetPaperSize(int32_t PaperSize, float UserWidth = 0, float UserHeight = 0);
    /// User unit: 0 points, 1 inches, 2 millimetres, 3 centimetres, 255 a free factor.
    void SetScale(int32_t ScaleMode, float UserFactor = 1);
    /// Margins in user units; one of 2^31 points or more is error 6 and changes nothing.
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
    /// and passwords. Once an object holding a string or a stream has been written, or in
    /// PDF/A mode, it turns nothing on and records error 5.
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
    /// first selection of a combination writes its font object. A name that is no PDF name
    /// (longer than 127 bytes with the prefix, or holding NUL) is error 5 and selects nothing.
    void SetFont(const std::string& FontFamily, float Size = 0, int32_t Style = 0, int32_t Encoding = 0);
    /// Changes only the font size.
    void SetFontSize(float Points);
    /// Reads a TrueType font file and writes its font objects (the file embedded whole when
    /// Embedded is set), for the code page of the character set Encoding; returns the alias
    /// that SetFont selects it by (the font's full name without blanks when FontAlias is
    /// empty), or "" when no file is there. Failures are recorded, not raised.
    std::string AddFont(const std::string& TTFFile, const std::string& FontAlias = "", bool Embedded = true,
                        int32_t Encoding = 0);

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
    /// Restores the drawing state saved last (by a space or a table) and, for a space opened in
    /// the same content, writes its "Q".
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

    // ---- Paths and shapes (Options: 1 no stroke, 2 close, 4 fill even-odd, 128 clip) ----
    /// A line from (X1, Y1) to (X2, Y2).
    void DrawLine(float X1, float Y1, float X2, float Y2, int32_t Options = 0);
    /// A line from the current path point to (X, Y); with no path open, from the current point.
    void DrawLineTo(float X, float Y, int32_t Options = 0);
    /// A Bezier curve from the current path point: 1 through two control points to (X3, Y3),
    /// 2 and 3 with one control point (the first or the last) to (X2, Y2). With no path open
    /// the curve starts at the current point; another CurveType only paints the open path.
    void DrawCurve(int16_t CurveType, float X1, float Y1, float X2, float Y2, float X3 = 0, float Y3 = 0,
                   int32_t Options = 0);
    /// An ellipse of centre (X, Y) and radii XRay, YRay.
    void DrawEllipse(float X, float Y, float XRay, float YRay, int32_t Options = 0);
    /// A circle of centre (X, Y).
    void DrawCircle(float X, float Y, float Ray, int32_t Options = 0);
    /// An arc or pie from StartAngle to EndAngle degrees (clockwise on the page), one straight
    /// segment every Quality degrees, one full turn at most; Ratio flattens it vertically.
    void DrawArc(float X, float Y, float Ray, float StartAngle = 0, float EndAngle = 360, float Ratio = 1,
                 bool Pie = false, int16_t Quality = 1, int32_t Options = 0);
    /// A regular closed polygon inscribed in the circle of centre (X, Y).
    void DrawPolygon(float X, float Y, float Ray, int16_t Sides, int32_t Options = 0);
    /// A path through x, y pairs given as number texts; no pairs paint the open path, if any.
    void DrawPolyline(const std::vector<std::string>& Points, int32_t Options = 0);
    /// A path through x, y pairs.
    void DrawPolyline(const std::vector<float>& Points, int32_t Options = 0);
    /// A rectangle; Border bits choose the sides (1 left, 2 right, 4 top, 8 bottom) and the
    /// corners rounded by Ray (16 top-left, 32 top-right, 64 bottom-right, 128 bottom-left).
    void DrawRect(float X, float Y, float xDim, float YDim, int32_t Options = 0, int32_t Border = 255, float Ray = 0);

    // ---- Gradients, tiling patterns and form objects ----
    /// Writes an axial (Style other than 1) or radial (1) gradient between two colours of one
    /// kind, used afterwards as a colour by its alias. Coordinates from the page's top-left corner.
    void AddGradient(const std::string& Alias, int32_t Style, const std::string& StartColor,
                     const std::string& EndColor, float XStart, float YStart, float XEnd, float YEnd, float RStart = 0,
                     float REnd = 0, bool ExtendBefore = false, bool ExtendAfter = false);
    /// Starts a tiling pattern cell: coloured (Style 0) or uncoloured (1, painted in the colour
    /// given with "alias|colour"). Drawing goes into the cell until EndTiling.
    void BeginTiling(const std::string& Alias, float XMin, float YMin, float XMax, float YMax, float XStep, float YStep,
                     int32_t Style = 0);
    /// Writes the tiling pattern being defined.
    void EndTiling();
    /// Starts a reusable form object; Options choose the pages it is placed on (1 first, 2 even,
    /// 4 odd, 8 never page 1, 16 in front of the content).
    void BeginObject(const std::string& Alias, int32_t Options = 0);
    /// Writes the form object being defined.
    void EndObject();
    /// Draws a form object by its alias (case counts).
    void DrawObject(const std::string& Name);

    // ---- Barcodes ----
    /// Draws a barcode with its quiet zones from X and its bars from Y down, the text under it
    /// when ShowCode is set: 0 EAN-13, 1 Code 39, 2 Interleaved 2 of 5, 3 POSTNET, 4 Code 128,
    /// 5 EAN-8. Zoom 0.8..2; Height covers bars and text (0 for the default). Returns the
    /// symbol's width, 0 for an unknown type or data the symbology cannot carry.
    float DrawBarCode(int32_t BarCodeType, const std::string& code, float X, float Y, bool ShowCode = true,
                      float ZoomFactor = 1, float Height = 0, bool AddCheck = false);

    // ---- Images ----
    /// Registers a picture given as the bytes of a whole file, its format chosen by the alias's
    /// extension (.GIF, .BMP, .JPG, .PNG, .TGA); returns the alias, or an empty text for any
    /// other extension. Load failures are recorded in the error state.
    std::string AddImage(const std::string& Alias, const std::string& ImgSample, int16_t FrameNumber = 1,
                         const std::string& ColorMask = "");
    /// Registers raw samples: RGB bytes, or palette indices (1, 4 or 8 bits by the palette's
    /// size) over a palette of RGB bytes; rows from the top down. Returns the alias.
    std::string AddImagePattern(const std::string& Alias, int32_t ImgWidth, int32_t ImgHeight,
                                const std::string& ImgSample, const std::string& ImgPalette,
                                const std::string& ColorMask = "");
    /// Draws a registered picture, or a picture file loaded on first use, with its top-left
    /// corner at (DestX, DestY); a size of 0 follows from the other or from the pixels.
    /// EPS, AI and WMF files are drawn as vector operators.
    void DrawImage(const std::string& Filename, float DestX, float DestY, float ImgWidth = 0, float ImgHeight = 0,
                   int16_t FrameNumber = 1, const std::string& ColorMask = "");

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

    // ---- Bookmarks, destinations and links ----
    /// Adds an outline item viewing the open page (types 0..4) or running an action (type 5,
    /// from LinkParam); Level -1 is a child of the last item, 0 its sibling. Returns "@" and
    /// the item's number, or "" when the item would be too deep. A view number of 2^31 points
    /// or more is error 6 and adds nothing.
    std::string AddBookmark(const std::string& Caption, int16_t Level = 0, int32_t TypeOfBookmark = 0,
                            float Param1 = 0, float Param2 = 0, float Param3 = 0, float Param4 = 0,
                            const std::string& LinkParam = "", const std::string& Color = "",
                            int32_t FontStyle = 0);
    /// Names a view of the open page, which links reach with "ref:" and the name (error 6, and
    /// nothing named, for a view number of 2^31 points or more; error 5 for a name holding NUL
    /// or too long for a PDF name).
    void DefineRef(const std::string& RefName, int32_t TypeOfBookmark = 0, float X = 0, float Y = 0,
                   float Width = 0, float Height = 0, float Zoom = 0);
    /// Lays a link over the element drawn last: "http:", "https:", "mailto:", "file:",
    /// "script:", "layer:", "ref:", "page:" or "bookmark:@" followed by its target.
    void LinkTo(const std::string& Destination, int16_t BorderWidth = 0, int32_t OnMouseDown = 0,
                int32_t TypeOfLink = 0, float X = 0, float Y = 0, float Width = 0, float Height = 0,
                float Zoom = 0);

    // ---- Form fields ----
    /// Places a field on the open page, written when the page ends: 0 text, 1 check box,
    /// 2 list box, 3 combo box, 4 radio button, 5 push button. Param is the text's maximum
    /// length, the selected option (from 1) or the button's script. Any other type is error 5.
    /// With no font selected the appearance names the sans-serif standard font.
    void DrawField(const std::string& FieldName, int32_t FieldType, float X, float Y, float xDim, float YDim,
                   const std::string& Value, const FieldParam& Param = 0, const std::string& Tooltip = "",
                   int32_t Options = 0);
    /// Gives the open page's fields named FieldName (or FieldName and "." and more) a script
    /// for an event: 0 activation, 1 mouse down, 2 enter, 3 exit, 4 focus, 5 blur,
    /// 6 keystroke, 7 validate, 8 calculate, 9 format.
    void OnFieldEvent(int32_t OnEvent, const std::string& FieldName, const std::string& Action);

    // ---- Notes, stamps, document scripts and attachments ----
    /// Places a note whose text shows on the page (in the sans-serif standard font when no font
    /// is selected).
    void DrawNote(const std::string& Text, float X, float Y, float Width, float Height, int32_t TextAlign = 1,
                  int32_t Border = 0, float DashOn = 1, float DashOff = 1, int32_t Flag = 0);
    /// Places a note icon (0..255), a stamp (256..269) or a file-attachment icon (512 and up,
    /// Content being the file's path, "|" and a description; nothing when that is no file).
    void DrawPlaceHolder(const std::string& Content, int32_t PlaceHolder, float X = 0, float Y = 0, float Width = 0,
                         float Height = 0, int32_t Flag = 4);
    /// Adds to (or with ResetScript replaces) the script of an event: 0 page open, 1 page
    /// close, 2 document open, 3 will close, 4 will print, 5 will save, 6 did print, 7 did
    /// save, 8 the document-level script.
    void OnDocEvent(int32_t EventType, const std::string& Script, bool ResetScript = false);
    /// Embeds a file in the document under Filename (its base name when empty, which the
    /// variable receives); true when it was embedded.
    bool AddAttach(const std::string& FilePath);
    bool AddAttach(const std::string& FilePath, std::string& Filename, const std::string& Description = "");

    // ---- Layers ----
    /// Puts the content that follows on a layer, made when the name (in any case) is new.
    void BeginLayer(const std::string& Layer, bool StartState = true, bool ShowInList = true,
                    const std::string& Parent = "");
    /// Ends the innermost open layer of either kind; with none open in this content, nothing.
    void EndLayer();
    /// Puts the content that follows on a conditional layer: visible when any (0) of the
    /// named layers is on, any is off (1), all are on (2) or all are off (3).
    void BeginConditionalLayer(const std::string& Layers, int32_t Visibility = 0);
    /// Ends the innermost open layer of either kind, as EndLayer does.
    void EndConditionalLayer();

    // ---- Text boxes, rich text and tables ----
    /// Line spacing, first-line indentation, paddings (user units), frame border bits and
    /// corner radius of the boxes drawn next; an omitted value takes its default.
    void SetBoxStyle(float LineSpacing = 1, float Indentation = 0, float PaddingLeft = 0, float PaddingTop = 0,
                     float PaddingRight = 0, float PaddingBottom = 0, int32_t BoxBorder = 15, float Ray = 0);
    /// Wraps Text into the box (Width 0: to the right margin; Height 0: as tall as the text)
    /// and draws it; returns the text that did not fit, ready for the next box.
    std::string DrawTextBox(float X, float Y, float Width, float Height, const std::string& Text, int32_t Align = 9,
                            int32_t Options = 1);
    /// Defines or replaces the tag style used as <TagName> ... </TagName>; an empty name
    /// removes every tag. Empty texts, size 0 and style -1 keep the enclosing style.
    void SetTextTag(const std::string& TagName = "", const std::string& FontFamily = "", float FontSize = 0,
                    int32_t FontStyle = -1, int32_t Encoding = 0, const std::string& FontColor = "",
                    const std::string& BackColor = "");
    /// Lays out text marked up with tags inside a box like DrawTextBox; lines that do not fit
    /// are not drawn.
    void DrawTextRich(float X, float Y, float Width, float Height, const std::string& Text, int32_t Align = 9,
                      int32_t Options = 1);
    /// Opens a table with its top-left corner at (X, Y), one row of RowsHeight and the given
    /// column widths (100,000 at most: error 7 beyond); saves the drawing state.
    void BeginTable(float X, float Y, float RowsHeight, const std::vector<float>& ColsWidth);
    /// Draws the cell at Row, Col (from 1) of the innermost table, spanning RowSpan rows and
    /// ColSpan columns; returns its x, y, width and height. A cell reaching beyond row 100,000
    /// is error 7 and changes nothing.
    std::array<float, 4> TableCell(int32_t Row, int32_t Col, int32_t RowSpan = 1, int32_t ColSpan = 1,
                                   int32_t Options = 1, int32_t BoxBorder = 15, float Ray = 0);
    /// Height of the rows that later cells add to the innermost table.
    void TableRowHeight(float Value);
    /// Closes the innermost table and restores the drawing state saved by its BeginTable.
    void EndTable();

private:
    // Output primitives.
    void WriteLine(std::string_view text) { m_writer.WriteLine(text); }
    int32_t WriteObjStart(int32_t number = 0) { return m_writer.WriteObjStart(number); }
    void WriteObjEnd() { m_writer.WriteObjEnd(); }
    std::string FormatNumber(float value) const;
    std::string FormatScaled(float length) const;
    /// FormatNumber and FormatScaled held in place, for lines put together without allocating.
    FormattedNumber numberText(float value) const;
    FormattedNumber scaledText(float length) const;
    std::string FormatLiteralString(const std::string& text);
    /// A text string (title, note, field value, document information) as a literal string
    /// that viewers read as the caller's characters (EncodeTextString), encrypted like any;
    /// `codePage` is the code page the caller's text is in.
    std::string FormatTextString(const std::string& text, int codePage = 1252);
    void RequireVersion(int32_t level);
    void RecordError(const platform::RuntimeError& error, const std::string& member, const std::string& detail);

    // Pages and content.
    void AppendContent(std::string_view line);
    /// AppendContent of the line that the pieces make, without joining them first.
    void appendContentLine(std::initializer_list<std::string_view> pieces);
    /// The buffer that AppendContent writes into now; nullptr when no content is open.
    ContentBuffer* activeContent();
    void endOpenPage();
    void finishNewPage();
    void finishReopenedPage();
    /// Identifies the content stream that AppendContent writes into now (0: none). A content
    /// begun afresh gets a new id: its begin member counts it in `m_contentSerials`.
    uint64_t activeContentId() const;
    static constexpr size_t kObjectContent = 1, kTilingContent = 2, kPageContent = 3;

    // Streams.
    void WriteStream(std::string_view data, int32_t objectNumber, std::string_view filterText, int32_t length1,
                     int streamClass);
    int32_t WriteStreamObject(const std::string& text);

    // Fonts.
    int32_t WriteFontObject(const FontRecord& record, const std::string& name, const std::string& fontFile,
                            int32_t length, const std::string& descriptor);

    // Document assembly.
    std::string pageDictionaryTail(int32_t openScript, int32_t closeScript) const;
    void writeResourceObjects();
    std::string catalogViewerLines();
    void newResourcePrefix();
    void restartDocument();
    std::string creationDateNow() const;

    // Graphics.
    friend class FoliomatTestAccess;  // tests reach the private procedures and state
    std::string ParseColor(std::string& color) const;
    bool isUnknownPattern(const std::string& colorText) const;
    void WriteFillColor(const std::string& colorText, const std::string& patternColor);
    void WriteStrokeColor(const std::string& colorText, const std::string& patternColor);
    void writeColor(ColorRole role, const std::string& colorText, const std::string& patternColor);
    /// Saves the drawing record; `opensSpace` when the caller (BeginSpace) writes "q" with it.
    void PushGraphicsState(bool opensSpace = false);
    void PopGraphicsState();
    void WritePaintOperator(int32_t options);
    /// Records that the active content ends with a path left open (a move, or a path whose
    /// painting line painted nothing).
    void markPathOpen();
    /// Whether the active content still ends with the path recorded open: nothing else has
    /// been appended to any content since.
    bool pathOpen() const;
    /// The move that starts a path at the current point, for the members that continue one.
    std::string currentPointMove() const;
    void SetLastBounds(float x1, float y1, float x2, float y2);
    void selectExtGState(ExtGStateKind kind, int32_t value, const std::string& dictionary);
    std::string pointText(float x, float y) const;
    LastBounds pageBounds(float x1, float y1, float x2, float y2) const;
    void drawPolylineValues(const std::vector<double>& values, int32_t Options);
    std::string resourceName(std::string_view name) const;
    int32_t writeFormObject(const std::string& name, std::string content);
    void PlaceOnPageObjects(bool foreground);
    void finishFormObjects();

    // Barcodes.
    float PutBarCodeEan13(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height);
    float PutBarCode39(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height,
                       bool AddCheck);
    float PutBarCodeI2of5(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height,
                          bool AddCheck);
    float PutBarCodePostnet(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor);
    float PutBarCode128(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height);
    float PutBarCodeEan8(std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height);
    float drawEan(const std::string& text, float X, float Y, bool ShowCode, float ZoomFactor, float Height, bool ean13);
    std::string barcodeRect(float x, float y, float width, float height) const;
    void barcodeText(float x, float y, const std::string& text, int32_t align, float zoom);

    // Images. A loader reads the file at `openPath` when `path` (the upper-cased key that its
    // errors name) is not empty, else the bytes given.
    int32_t WriteImageObject(uint8_t kind, const std::string& data, const std::string& palette, int32_t width,
                             int32_t height, int bits, const std::string& resourceName, const std::string& colorSpace,
                             const std::string& filterText, const std::string& maskText,
                             const std::string& decodeText = "");
    void LoadBmpImage(const std::string& path, std::string maskColor, std::string_view bytes,
                      const std::string& openPath);
    void LoadGifImage(const std::string& path, std::string_view bytes, int16_t frame, const std::string& openPath);
    void LoadJpegImage(const std::string& path, std::string_view bytes, const std::string& openPath);
    void LoadPngImage(const std::string& path, std::string_view bytes, const std::string& openPath);
    void LoadTgaImage(const std::string& path, std::string_view bytes, const std::string& openPath);
    void DrawEpsImage(const std::string& path, float x, float y, float width, float height);
    void DrawWmfImage(const std::string& path, float x, float y, float width, float height);
    std::optional<std::string_view> readImageSource(const std::string& path, const std::string& openPath,
                                                    std::string_view given, std::string& storage);
    ImageErrorSink imageErrors(const std::string& path);
    void registerImage(const std::optional<RasterImage>& image, const std::string& path);

    // Page import.
    void CopyReferencedObjects(std::string& text);

    // Bookmarks, destinations, links and annotations.
    int32_t WriteOutlines();
    int32_t writeNamedDestinations();
    void WriteAnnotation(std::string dictionary, const std::string& contents, const std::string& annotationTitle,
                         const std::string& defaultAppearance, const std::string& target, bool embedFile,
                         int contentsCodePage = 1252);
    std::string bookmarkAction(const std::string& linkParam);
    /// The name of a destination of DefineRef ("ref:" links), without its "/"; error 5 for a
    /// name that PDF readers do not accept.
    std::string refName(const std::string& name) const;
    /// The action dictionary that opens a "file:" target or any other address, its text
    /// formatted for the object being written.
    std::string addressAction(const std::string& target);
    int32_t pageObjectOf(int32_t pageNumber) const;
    std::string& annotationRefsTarget();

    // Form fields, notes, scripts, attachments and layers.
    void writeFieldWidgets();
    void writeRadioGroups();
    std::string acroFormEntry() const;
    bool fileExists(const std::string& path) const;
    /// The resource name of the font a field's or note's default appearance names: the
    /// current font, or the sans-serif standard font when none is selected in this document.
    std::string appearanceFontResource();
    /// The code page of the text that a field or note draws with the current font: that of
    /// the font's character set, or Windows-1252 with no font selected or a symbol font.
    int appearanceCodePage() const;
    ScriptObjects writeDocumentScripts();
    std::string embeddedFilesTree();
    void writeCatalogInteractiveEntries(const ScriptObjects& scripts);
    void writeLayers();
    void closeMarkedContent();
    std::string ocPropertiesEntry();

    // Text.
    float MeasureTextWidth(std::string_view text, int32_t fontIndex, float fontSize) const;
    /// Draws one line; a justified line's text is first changed in place (one blank between
    /// words, none at the end).
    void ShowTextLine(float x, float y, float width, std::string& text, float indent, int32_t align, bool newLine);
    /// ShowTextLine of a text that is not justified, or already changed for justifying.
    void showTextLine(float x, float y, float width, std::string_view text, float indent, int32_t align, bool newLine);

    // Text boxes, rich text and tables.
    void MeasureRichRun(int32_t lineNumber, int32_t runNumber, const std::string& text,
                        const std::vector<TextTagRecord>& styles, int32_t styleNumber, float& height, float& descent);
    void restoreRichBaseStyle(const TextTagRecord& base, const CurrentFont& before);
    void paintRunBackground(const RichRunRecord& run, float currentX, float baseline, float extra);

    platform::Services m_services;
    std::filesystem::path m_diskPath;  // where the output file lies on disk

    // State groups.
    ObjectWriter m_writer;       // OutputFile and ObjectTable
    bool m_fileStarted = false;  // a BeginDoc since the last Abort opened its file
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
    std::array<uint32_t, 4> m_contentSerials{};  // contents begun, by kind (activeContentId)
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
    uint64_t m_contentLines = 0;  // lines appended to any content so far
    struct OpenPath {
        uint64_t contentId = 0;  // the content whose path is open (0: none)
        uint64_t line = 0;       // m_contentLines when it was left open
    } m_openPath;
    FormObjectTable m_formObjects;
    PatternTable m_patterns;  // gradients and tiling patterns
    ImageTable m_images;
    TextState m_textState;
    TextObjectHead m_textHead;  // kept from line to line
    Outline m_outline;  // bookmarks, item 1 the title
    NamedDestinations m_namedDests;
    FormFields m_fields;  // fields of the open page, references of the document's fields
    DocumentScripts m_scripts;
    std::vector<AttachmentEntry> m_attachments;
    LayerTable m_layers;
    BoxStyle m_boxStyle;                      // text boxes and rich text
    TextTagTable m_textTags;                  // rich text tag styles, kept across documents
    std::vector<RichLineRecord> m_richLines;  // lines of the last rich text
    TableStack m_tables;                      // open tables, kept across documents
};

}  // namespace foliomat
