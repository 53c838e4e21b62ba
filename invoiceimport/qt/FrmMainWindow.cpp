/*
 * Builds the Qt main window over an FrmMain model and keeps the two in step. Every QLineEdit is
 * bound to a TextBox of the model: the user's edits go straight into the box, and refresh copies
 * the model's texts back into the edits, the title line and the status bar. setModel must come
 * first, since the widgets are built from the model's boxes and every handler runs on it. Button
 * clicks go through runHandler, which shows any error the handler leaves and then refreshes. A
 * focus event on a Tx box lets the model choose a selection, and showModal runs the other forms as
 * modal dialogs over the same archivi.
 */
#include "invoiceimport/qt/FrmMainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <new>

#include "invoiceimport/qt/RaccordoDialog.h"
#include "invoiceimport/qt/SchedaDialog.h"
#include "invoiceimport/qt/ScrolDialog.h"
#include "invoiceimport/qt/TitleLine.h"
#include "platform/qt/QtText.h"

namespace invoiceimport {

using qtui::fromQString;
using qtui::toQString;

namespace {

// 16590 x 11355 twips at 15 twips a pixel.
constexpr int kWidth = 1106;
constexpr int kHeight = 757;

// The group box a table entry goes into; gridOf in buildWindow maps each panel to that group's
// grid.
enum class Panel { Company, Accounting, Seller, Buyer, Document };

// One box of the window: its label (none for a box that stands beside another), the grid
// cell of the box (the label goes in the cell before it), how many columns it spans, how
// many characters it is wide (0: it takes the room left), and the lookup button in the
// cell after it, if any.
struct BoxPlace {
    Panel panel;
    int row, column, span, chars;
    const char* label;
    int tx;                   // index in Tx, or -1 for a named box
    // A pointer to member lets this table name a box of FrmMain without an instance; buildWindow
    // applies it to the model with ".*".
    TextBox FrmMain::*named;  // the named box when tx is -1
    const char* name;         // the named box's name
    const char* lookup;       // lookup button after the box
};

// Read as: label in cell column-1, box in column, lookup button in column+span. For example, the
// Causale entry puts its label in column 0, Tx67 in column 1 and Command15 in column 2. Every
// lookup named here is connected by name through kBoxButtons, so it must appear there too.
constexpr BoxPlace kBoxes[] = {
    {Panel::Company, 1, 1, 1, 4, "Esercizio", -1, &FrmMain::Text3, "Text3", nullptr},
    {Panel::Company, 1, 3, 1, 2, "Unita' ", -1, &FrmMain::Text6, "Text6", nullptr},
    {Panel::Company, 2, 1, 1, 3, "Archivio ", -1, &FrmMain::Text8, "Text8", nullptr},
    {Panel::Company, 3, 0, 4, 0, nullptr, -1, &FrmMain::Text1, "Text1", nullptr},
    {Panel::Company, 4, 1, 3, 0, "Partita Iva", -1, &FrmMain::Text2, "Text2", nullptr},
    {Panel::Company, 5, 1, 3, 0, "Codice Fiscale", -1, &FrmMain::Text4, "Text4", nullptr},
    {Panel::Company, 7, 0, 3, 0, nullptr, -1, &FrmMain::Text5, "Text5", "Command26"},

    {Panel::Accounting, 0, 1, 3, 0, "Doc.", 66, nullptr, nullptr, nullptr},
    {Panel::Accounting, 1, 1, 1, 3, "Causale", 67, nullptr, nullptr, "Command15"},
    {Panel::Accounting, 2, 1, 3, 0, nullptr, 68, nullptr, nullptr, nullptr},
    {Panel::Accounting, 3, 1, 1, 6, "Data 1-2", 69, nullptr, nullptr, nullptr},
    {Panel::Accounting, 3, 3, 1, 6, nullptr, 95, nullptr, nullptr, nullptr},
    {Panel::Accounting, 4, 1, 1, 4, "Cod.Cli. Forn.", 70, nullptr, nullptr, "Command27"},
    {Panel::Accounting, 5, 1, 3, 0, "Denominazione", 84, nullptr, nullptr, nullptr},
    {Panel::Accounting, 6, 1, 3, 0, "Descrizione aggiuntiva", 71, nullptr, nullptr, nullptr},
    {Panel::Accounting, 7, 1, 1, 6, "N.Doc.", 82, nullptr, nullptr, nullptr},
    {Panel::Accounting, 8, 1, 1, 3, "N.agg.", 0, nullptr, nullptr, nullptr},

    {Panel::Seller, 0, 1, 1, 11, "Partita Iva", 1, nullptr, nullptr, nullptr},
    {Panel::Seller, 0, 3, 3, 17, "Codice Fiscale", 2, nullptr, nullptr, nullptr},
    {Panel::Seller, 1, 1, 5, 0, "Denominazione", 3, nullptr, nullptr, nullptr},
    {Panel::Seller, 2, 1, 5, 0, "Indirizzo", 4, nullptr, nullptr, nullptr},
    {Panel::Seller, 3, 1, 1, 5, "Cap", 5, nullptr, nullptr, nullptr},
    {Panel::Seller, 3, 3, 1, 0, "Comune", 6, nullptr, nullptr, nullptr},
    {Panel::Seller, 3, 5, 1, 2, "Prov.", 7, nullptr, nullptr, nullptr},
    {Panel::Seller, 4, 1, 5, 0, "@mail", 8, nullptr, nullptr, nullptr},
    {Panel::Seller, 5, 1, 1, 4, "Regime Fiscale", 64, nullptr, nullptr, nullptr},
    {Panel::Seller, 5, 2, 4, 0, nullptr, 65, nullptr, nullptr, nullptr},

    {Panel::Buyer, 0, 1, 1, 11, "Partita Iva", 9, nullptr, nullptr, nullptr},
    {Panel::Buyer, 0, 3, 3, 17, "Codice Fiscale", 16, nullptr, nullptr, nullptr},
    {Panel::Buyer, 1, 1, 5, 0, "Denominazione", 11, nullptr, nullptr, nullptr},
    {Panel::Buyer, 2, 1, 5, 0, "Indirizzo", 12, nullptr, nullptr, nullptr},
    {Panel::Buyer, 3, 1, 1, 5, "Cap", 13, nullptr, nullptr, nullptr},
    {Panel::Buyer, 3, 3, 1, 0, "Comune", 14, nullptr, nullptr, nullptr},
    {Panel::Buyer, 3, 5, 1, 2, "Prov.", 15, nullptr, nullptr, nullptr},
    {Panel::Buyer, 4, 1, 1, 7, "Codice destinatario", 10, nullptr, nullptr, nullptr},

    {Panel::Document, 0, 1, 1, 4, "Tipo Documento", 17, nullptr, nullptr, nullptr},
    {Panel::Document, 0, 2, 2, 0, nullptr, 18, nullptr, nullptr, nullptr},
    {Panel::Document, 0, 5, 1, 10, "Data", 19, nullptr, nullptr, nullptr},
    {Panel::Document, 0, 7, 1, 14, "Numero", 20, nullptr, nullptr, nullptr},
    {Panel::Document, 1, 1, 1, 10, "Ritenuta Irpef", 21, nullptr, nullptr, nullptr},
    {Panel::Document, 1, 3, 1, 10, "Cassa Prev.", 26, nullptr, nullptr, nullptr},
    {Panel::Document, 1, 5, 1, 10, "Totale fattura", 60, nullptr, nullptr, nullptr},
    {Panel::Document, 1, 7, 1, 12, "Totale documento", 83, nullptr, nullptr, nullptr},
    {Panel::Document, 2, 1, 1, 2, "Operaz.Vendita ", 85, nullptr, nullptr, "Command17"},
    {Panel::Document, 2, 3, 3, 0, nullptr, 86, nullptr, nullptr, nullptr},
    {Panel::Document, 2, 7, 1, 3, "Filiale", 89, nullptr, nullptr, nullptr},
    {Panel::Document, 3, 1, 1, 2, "Operaz.Acquisti", 87, nullptr, nullptr, "Command18"},
    {Panel::Document, 3, 3, 3, 0, nullptr, 88, nullptr, nullptr, nullptr},
};

// The columns of the detail lines (kDetailLines): description, total price, VAT rate, Natura.
constexpr int kDetailChars[] = {0, 12, 6, 5};
// The first title heads the line-number column, so title c sits in grid column c while box c sits
// in column c+1. The 0 for the description makes it take the room left, with column 1 stretching.
constexpr const char* kDetailTitles[] = {"N. Linea", "Descrizione", "Prezzo Totale", "Aliquota Iva", "Natura"};

// The lookup buttons of VAT summary rows 1 to 5 (kSummaryRows): VAT code, counter-account and
// ventilazione flag.
struct SummaryLookups {
    const char* vatCode;
    const char* account;
    const char* flag;
};
// Indexed by summary row from 0, so entry 0 holds the buttons of row 1.
constexpr SummaryLookups kSummaryLookups[5] = {
    {"Command9", "Command10", "Command20"}, {"Command11", "Command5", "Command21"},
    {"Command12", "Command6", "Command22"}, {"Command13", "Command7", "Command23"},
    {"Command14", "Command8", "Command24"},
};
// The columns of the summary rows: VAT code, Natura, taxable, tax, counter-account,
// ventilazione flag, description.
constexpr int kSummaryChars[] = {6, 5, 12, 12, 4, 1, 0};
// Eight titles for seven box columns: column 0 holds the row number. The final 0 in kSummaryChars
// lets the description take the room left, matched by the stretch on column 7.
constexpr const char* kSummaryTitles[] = {"N.",      "Codice Iva",    "Natura",    "Imponibile",
                                          "Imposta", "S/conto cont.", "Ventilaz.", "Descrizione"};

// The picture buttons of the window's foot, left to right.
struct FootButton {
    const char* name;
    const char* tooltip;
    QStyle::StandardPixmap icon;
    const char* themeIcon;
    void (FrmMain::*handler)();
};
// A theme icon, where given, replaces the standard pixmap only when the theme has it; otherwise
// the style's icon stays.
const FootButton kFootButtons[] = {
    {"Command1", "Razuzez in Contabilita'", QStyle::SP_DialogSaveButton, "document-import", &FrmMain::Command1_Click},
    {"Command25", "Raccordo Causali di Contablita'", QStyle::SP_FileDialogDetailedView, nullptr,
     &FrmMain::Command25_Click},
    {"Command19", "Visualizza elenco fatture importate", QStyle::SP_FileDialogListView, nullptr,
     &FrmMain::Command19_Click},
    {"Command16", "Stampa il documento", QStyle::SP_DesktopIcon, "document-print", &FrmMain::Command16_Click},
    {"Command3", "Esci", QStyle::SP_DialogCloseButton, "application-exit", &FrmMain::Command3_Click},
};

// The two green buttons and the buttons beside the boxes, with their handlers.
const std::pair<const char*, void (FrmMain::*)()> kBoxButtons[] = {
    {"Command4", &FrmMain::Command4_Click},   {"Command2", &FrmMain::Command2_Click},
    {"Command26", &FrmMain::Command26_Click}, {"Command15", &FrmMain::Command15_Click},
    {"Command17", &FrmMain::Command17_Click}, {"Command18", &FrmMain::Command18_Click},
    {"Command27", &FrmMain::Command27_Click}, {"Command10", &FrmMain::Command10_Click},
    {"Command5", &FrmMain::Command5_Click},   {"Command6", &FrmMain::Command6_Click},
    {"Command7", &FrmMain::Command7_Click},   {"Command8", &FrmMain::Command8_Click},
    {"Command9", &FrmMain::Command9_Click},   {"Command11", &FrmMain::Command11_Click},
    {"Command12", &FrmMain::Command12_Click}, {"Command13", &FrmMain::Command13_Click},
    {"Command14", &FrmMain::Command14_Click}, {"Command20", &FrmMain::Command20_Click},
    {"Command21", &FrmMain::Command21_Click}, {"Command22", &FrmMain::Command22_Click},
    {"Command23", &FrmMain::Command23_Click}, {"Command24", &FrmMain::Command24_Click},
};

// Column headings are given as UTF-8 literals and shown in bold.
QLabel* columnTitle(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setStyleSheet("font-weight: bold;");
    return label;
}

}  // namespace

// Only the frame is set here; the widgets are built later by setModel.
FrmMainWindow::FrmMainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmmain");
    setWindowTitle(toQString(FrmMain::kCaption));
    // Where Tahoma and Arial are missing, their metric twin Liberation Sans stands in.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(8.25);
    setFont(font);
    resize(kWidth, kHeight);
    // Subtracting the window's own centre from the screen's centre gives the top-left corner that
    // centres the 1106 x 757 window; without a primary screen the window stays where Qt puts it.
    if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

// Registers the button in m_buttons under its name, so buildWindow can connect it by name
// afterwards; `icon` is taken as a QStyle::StandardPixmap.
QToolButton* FrmMainWindow::pictureButton(const char* name, int icon, const char* tooltip) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setAutoRaise(false);
    if (tooltip) button->setToolTip(toQString(tooltip));
    m_buttons[name] = button;
    return button;
}

// The fixed width is the width of `chars` zero digits plus 14 pixels for the frame, so a
// 4-character box fits "0000"; a box with 0 chars gets only a 40-pixel minimum and grows with its
// cell.
QLineEdit* FrmMainWindow::addBox(QGridLayout* grid, int row, int column, int span, int chars, TextBox& box,
                                 const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (chars > 0)
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(chars, '0')) + 14);
    else
        edit->setMinimumWidth(40);
    // The edit refuses what the TextBox would cut anyway.
    if (box.maxLength() > 0) edit->setMaxLength(box.maxLength());
    grid->addWidget(edit, row, column, 1, span);
    // Recorded so that refresh can copy the box's text into this edit.
    m_bindings.push_back({&box, edit});
    // textEdited fires only for the user's typing, not for setText, so refresh never writes back
    // into the model. The lambda keeps a reference to the box, so the model has to live as long as
    // the edit.
    connect(edit, &QLineEdit::textEdited, this, [&box](const QString& text) { box.setText(fromQString(text)); });
    return edit;
}

// Storing the edit in m_tx lets the last loop of buildWindow find every Tx box; its object name is
// "Tx" and the index, such as "Tx67".
void FrmMainWindow::addTx(QGridLayout* grid, int row, int column, int span, int chars, size_t index) {
    m_tx[index] = addBox(grid, row, column, span, chars, m_model->Tx[index], ("Tx" + std::to_string(index)).c_str());
}

// Builds the widgets over `model`, then shows its current texts.
void FrmMainWindow::setModel(FrmMain& model) {
    m_model = &model;
    buildWindow();
    refresh();
}

void FrmMainWindow::buildWindow() {
    FrmMain& model = *m_model;
    // One slot per Tx box, all empty; the assertion at the end of buildWindow requires the tables
    // together to place every index.
    m_tx.assign(FrmMain::kBoxes, nullptr);

    auto* central = new QWidget(this);
    central->setObjectName("panel");
    central->setAutoFillBackground(true);
    // The white Window colour only paints because autoFillBackground is set on the widget.
    QPalette white = central->palette();
    white.setColor(QPalette::Window, Qt::white);
    central->setPalette(white);
    setCentralWidget(central);

    auto groupOf = [&](const char* title) {
        auto* group = new QGroupBox(QString::fromUtf8(title), central);
        group->setAlignment(Qt::AlignHCenter);
        auto* grid = new QGridLayout(group);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        return std::pair{group, grid};
    };
    auto [company, companyGrid] = groupOf("");
    auto [accounting, accountingGrid] = groupOf("");
    // The design headings are centred with leading blanks; the group titles are centred instead.
    auto [seller, sellerGrid] = groupOf("Cedente Prestatore - Mittente");
    auto [buyer, buyerGrid] = groupOf("Cessionario Committente -  Destinatario");
    auto [document, documentGrid] = groupOf("");
    auto gridOf = [&](Panel panel) {
        switch (panel) {
            case Panel::Company:
                return companyGrid;
            case Panel::Accounting:
                return accountingGrid;
            case Panel::Seller:
                return sellerGrid;
            case Panel::Buyer:
                return buyerGrid;
            case Panel::Document:
                return documentGrid;
        }
        // Reached only for a value outside the five panels; it keeps every path returning a grid.
        return companyGrid;
    };

    // The two green buttons.
    auto greenButton = [&](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(name);
        button->setStyleSheet("QPushButton { background-color: #00C0C0; padding: 4px; }");
        m_buttons[name] = button;
        return button;
    };
    // The green buttons span the four columns of rows 0 and 6, around the company boxes of rows 1
    // to 5 and 7.
    companyGrid->addWidget(greenButton("Command4", "Seleziona Azienda"), 0, 0, 1, 4);
    companyGrid->addWidget(greenButton("Command2", "Seleziona la Fattura Elettronica"), 6, 0, 1, 4);

    for (const BoxPlace& place : kBoxes) {
        QGridLayout* grid = gridOf(place.panel);
        if (place.label) grid->addWidget(new QLabel(toQString(place.label), this), place.row, place.column - 1);
        if (place.tx < 0)
            addBox(grid, place.row, place.column, place.span, place.chars, model.*place.named, place.name);
        else
            addTx(grid, place.row, place.column, place.span, place.chars, static_cast<size_t>(place.tx));
        if (place.lookup) {
            // Only Command26 edits a file; it gets the detailed-view icon and a tooltip, the other
            // lookups a plain contents icon.
            const bool edits = std::string(place.lookup) == "Command26";
            QToolButton* button = pictureButton(
                place.lookup, edits ? QStyle::SP_FileDialogDetailedView : QStyle::SP_FileDialogContentsView,
                edits ? "Modifica il file" : nullptr);
            // The cell after the box's span, so Text5 at column 0 spanning 3 gets its button in
            // column 3.
            grid->addWidget(button, place.row, place.column + place.span);
        }
    }

    // Detail lines.
    auto* details = new QGroupBox(QStringLiteral("Righe di Dettaglio"), central);
    auto* detailGrid = new QGridLayout(details);
    detailGrid->setVerticalSpacing(2);
    for (int c = 0; c < 5; ++c) detailGrid->addWidget(columnTitle(kDetailTitles[c], details), 0, c);
    for (int line = 0; line < 5; ++line) {
        detailGrid->addWidget(new QLabel(QString::number(line + 1), details), line + 1, 0, Qt::AlignCenter);
        const DetailLineBoxes& d = kDetailLines[line];
        // Listed in the order of kDetailChars, so box c gets width kDetailChars[c].
        const size_t boxes[4] = {d.description, d.price, d.rate, d.natura};
        for (int c = 0; c < 4; ++c) addTx(detailGrid, line + 1, c + 1, 1, kDetailChars[c], boxes[c]);
    }
    detailGrid->setColumnStretch(1, 1);

    // VAT summary rows: a box and its lookup button share one cell.
    auto* summary = new QGroupBox(QStringLiteral("Dati di Riepilogo"), central);
    auto* summaryGrid = new QGridLayout(summary);
    summaryGrid->setVerticalSpacing(2);
    for (int c = 0; c < 8; ++c) summaryGrid->addWidget(columnTitle(kSummaryTitles[c], summary), 0, c);
    for (int row = 0; row < 5; ++row) {
        const SummaryRowBoxes& r = kSummaryRows[row];
        const size_t boxes[7] = {r.vatCode, r.natura, r.taxable, r.tax, r.account, r.flag, r.description};
        const SummaryLookups& l = kSummaryLookups[row];
        summaryGrid->addWidget(new QLabel(QString::number(row + 1), summary), row + 1, 0, Qt::AlignCenter);
        for (int c = 0; c < 7; ++c) {
            // Only the VAT code, counter-account and ventilazione columns (0, 4 and 5) have a
            // lookup button.
            const char* lookup = c == 0 ? l.vatCode : c == 4 ? l.account : c == 5 ? l.flag : nullptr;
            auto* cell = new QHBoxLayout();
            cell->setSpacing(1);
            // addTx places into a grid, so a one-cell grid holds the box; its stretch of 1 lets
            // the box widen while the button keeps its size.
            auto* holder = new QGridLayout();
            addTx(holder, 0, 0, 1, kSummaryChars[c], boxes[c]);
            cell->addLayout(holder, 1);
            if (lookup) cell->addWidget(pictureButton(lookup, QStyle::SP_FileDialogContentsView, nullptr));
            summaryGrid->addLayout(cell, row + 1, c + 1);
        }
    }
    summaryGrid->setColumnStretch(7, 1);

    auto* documentColumn = new QVBoxLayout();
    documentColumn->addWidget(document);
    documentColumn->addWidget(details);
    documentColumn->addWidget(summary);

    // Title line and the picture under it.
    m_title = new TitleLine(central);
    m_title->setObjectName("Label4");
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    titleFont.setPointSizeF(15.75);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    // The picture under the title is drawn as a 3-pixel horizontal line in the heading colour.
    auto* picture = new QFrame(central);
    picture->setObjectName("Image2");
    picture->setFrameShape(QFrame::HLine);
    picture->setStyleSheet("color: #00C0C0;");
    picture->setLineWidth(3);

    auto* foot = new QHBoxLayout();
    foot->addStretch(1);
    for (const FootButton& b : kFootButtons) {
        QToolButton* button = pictureButton(b.name, b.icon, b.tooltip);
        if (b.themeIcon) button->setIcon(QIcon::fromTheme(b.themeIcon, button->icon()));
        button->setIconSize(QSize(32, 32));
        foot->addWidget(button);
        // Foot buttons, like all others, run their handler through runHandler, so errors are shown
        // and the window refreshed.
        if (b.handler) connect(button, &QToolButton::clicked, this, [this, h = b.handler] { runHandler(h); });
    }
    // m_buttons.at throws std::out_of_range for a name not created above, so every entry must be a
    // green button or a lookup built earlier.
    for (const auto& [name, handler] : kBoxButtons)
        connect(m_buttons.at(name), &QAbstractButton::clicked, this, [this, h = handler] { runHandler(h); });

    auto* left = new QVBoxLayout();
    left->addWidget(company);
    left->addWidget(accounting);
    left->addStretch(1);
    auto* parties = new QHBoxLayout();
    parties->addWidget(seller);
    parties->addWidget(buyer);
    auto* right = new QVBoxLayout();
    right->addLayout(parties);
    right->addLayout(documentColumn);
    auto* body = new QHBoxLayout();
    // The left column takes 3 parts of the width and the parties and document 8.
    body->addLayout(left, 3);
    body->addLayout(right, 8);

    auto* top = new QVBoxLayout(central);
    top->setContentsMargins(8, 4, 8, 4);
    top->addWidget(m_title);
    top->addWidget(picture);
    top->addLayout(body, 1);
    top->addLayout(foot);

    // The status text lives in a permanent label stretched over the bar; showWaitingLine's
    // temporary messages cover it while they show.
    m_status = new QLabel(this);
    m_status->setObjectName("StatusBar1");
    statusBar()->addWidget(m_status, 1);
    statusBar()->setSizeGripEnabled(false);

    // The txIndex property tells eventFilter which model box an edit is, and the filter is
    // installed only on Tx boxes.
    for (int i = 0; i < FrmMain::kBoxes; ++i) {
        QLineEdit* edit = m_tx[static_cast<size_t>(i)];
        Q_ASSERT(edit);
        edit->setProperty("txIndex", i);
        edit->installEventFilter(this);
    }
}

// Copies model to view. An edit is set only when its text differs, so an unchanged box keeps its
// cursor and selection.
void FrmMainWindow::refresh() {
    if (!m_model) return;
    for (const Binding& b : m_bindings) {
        const QString text = toQString(b.box->text());
        if (b.edit->text() != text) {
            b.edit->setText(text);
            b.edit->setCursorPosition(0);  // the box shows the start of a long text
        }
    }
    // The title line and status label show the model's Label4 and StatusBar1 fields.
    m_title->setCaption(toQString(m_model->Label4));
    m_status->setText(toQString(m_model->StatusBar1));
}

// The refresh runs after an error as well, so the boxes show whatever the handler changed before
// it failed.
void FrmMainWindow::runHandler(void (FrmMain::*handler)()) {
    // An error that a handler leaves unhandled (a number too large to read in a box, memory
    // that runs short) is shown in the error boxes; the program goes on.
    try {
        (m_model->*handler)();
    } catch (const platform::RuntimeError& e) {
        m_model->mostraerrore(e);
    } catch (const std::bad_alloc&) {
        // Running out of memory is turned into a RuntimeError with kOutOfMemory, so it reaches the
        // same error boxes.
        m_model->mostraerrore(platform::RuntimeError(platform::kOutOfMemory));
    }
    refresh();
}

// The event is never consumed: after the model has seen the focus, the line edit still handles it.
bool FrmMainWindow::eventFilter(QObject* watched, QEvent* event) {
    // While a handler waits, the focus coming back with the window's activation changes no box.
    if (event->type() == QEvent::FocusIn && m_model && !m_waiting) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // Only Tx edits carry txIndex; anything else gives -1 and is ignored.
        const int index = edit ? edit->property("txIndex").toInt() : -1;
        if (edit && index >= 0) {
            // Tx_GotFocus may change the box's text and its selStart and selLength, which refresh
            // and the timer then show.
            m_model->Tx_GotFocus(index);
            refresh();
            // The selection is applied once the focus event (and a mouse press that gave
            // the focus) has been handled, or the line edit would move the cursor over it.
            QTimer::singleShot(0, edit, [this, edit, index] {
                const TextBox& box = m_model->Tx[static_cast<size_t>(index)];
                // With nothing selected, the cursor stays where the line edit put it.
                if (box.selLength > 0) edit->setSelection(box.selStart, box.selLength);
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs the dialog of `form` modally; it returns once the dialog has closed.
void FrmMainWindow::showModal(Form form) {
    switch (form) {
        case Form::Scrol:
        case Form::Scrol2: {
            // Scrol2 is the list with the filter box, Scrol the plain one.
            ScrolDialog dialog(m_model->archivi(), form == Form::Scrol2, this);
            dialog.exec();
            break;
        }
        case Form::Scheda: {
            SchedaDialog dialog(m_model->archivi(), this);
            dialog.exec();
            // Every open file of the program is closed when the form closes, however it closes.
            m_model->archivi().closeAll();
            break;
        }
        case Form::Raccordo: {
            RaccordoDialog dialog(m_model->archivi(), this);
            dialog.exec();
            // As with Scheda, every open file is closed however the dialog was closed.
            m_model->archivi().closeAll();
            break;
        }
    }
    // Shows any change to the model's texts made while the dialog was open.
    refresh();
}

void FrmMainWindow::unload() {
    close();
}

// A non-empty line sets m_waiting, which eventFilter reads to leave focus events alone; an empty
// line clears the message and shows the status label again.
void FrmMainWindow::showWaitingLine(const QString& line) {
    m_waiting = !line.isEmpty();
    if (m_waiting)
        statusBar()->showMessage(line);
    else
        statusBar()->clearMessage();
}

}  // namespace invoiceimport
