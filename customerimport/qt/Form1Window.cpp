#include "customerimport/qt/Form1Window.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/qt/QtText.h"

namespace customerimport {

using qtui::toQString;

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr qint64 kProgressPaintMs = 200;  // five times a second

// The path boxes hold paths of this machine: their bytes as the file system has them.
std::string machinePath(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

// A place and size in twips, as the form gives them.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

struct ButtonPlace {
    const char* name;
    const char* caption;
    QRect place;
    void (Form1::*handler)();
};

}  // namespace

Form1Window::Form1Window(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("Form1");
    setWindowTitle(toQString(Form1::kCaption));
    setWindowIcon(QIcon::fromTheme("document-import", style()->standardIcon(QStyle::SP_DialogSaveButton)));
    // Where MS Sans Serif is missing, Liberation Sans stands in at the same size.
    QFont font;
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPointSize(8);
    setFont(font);
    setFixedSize(twips(0, 0, 5475, 2265).size());
}

void Form1Window::setModel(Form1& model) {
    m_model = &model;

    auto* label1 = new QLabel(QStringLiteral("File di origine dati"), this);
    label1->setObjectName("Label1");
    label1->setGeometry(twips(120, 120, 3735, 255));
    auto* label2 = new QLabel(QStringLiteral("File di destinazione dati"), this);
    label2->setObjectName("Label2");
    label2->setGeometry(twips(120, 960, 3735, 255));

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName("Text1");
    m_text1->setGeometry(twips(120, 360, 4575, 300));
    connect(m_text1, &QLineEdit::textEdited, this, [this](const QString& t) { m_model->Text1 = machinePath(t); });
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName("Text2");
    m_text2->setGeometry(twips(120, 1200, 4575, 300));
    connect(m_text2, &QLineEdit::textEdited, this, [this](const QString& t) { m_model->Text2 = machinePath(t); });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBar1");
    m_progress->setGeometry(twips(120, 1800, 3135, 375));
    m_progress->setTextVisible(false);

    // Not one of the form's controls: the line of a wait, shown only while the import waits.
    m_waitingLine = new QLabel(this);
    m_waitingLine->setObjectName("WaitingLine");
    m_waitingLine->setGeometry(twips(120, 1530, 5235, 255));
    m_waitingLine->hide();

    const ButtonPlace buttons[] = {
        {"Command1", "...", twips(4800, 360, 615, 300), &Form1::Command1_Click},
        {"Command2", "...", twips(4800, 1200, 615, 300), &Form1::Command2_Click},
        {"Command3", "Razuzez", twips(3360, 1800, 975, 375), &Form1::Command3_Click},
        {"Command4", "Chiudi", twips(4440, 1800, 975, 375), &Form1::Command4_Click},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(b.name);
        button->setGeometry(b.place);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler = b.handler] { runHandler(handler); });
        m_buttons[b.name] = button;
    }
    setTabOrder(m_text1, m_buttons["Command1"]);
    setTabOrder(m_buttons["Command1"], m_text2);
    setTabOrder(m_text2, m_buttons["Command2"]);
    setTabOrder(m_buttons["Command2"], m_buttons["Command3"]);
    setTabOrder(m_buttons["Command3"], m_buttons["Command4"]);

    if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
    refresh();
}

void Form1Window::refresh() {
    if (!m_model) return;
    const QString text1 = QFile::decodeName(m_model->Text1.c_str()), text2 = QFile::decodeName(m_model->Text2.c_str());
    if (m_text1->text() != text1) m_text1->setText(text1);
    if (m_text2->text() != text2) m_text2->setText(text2);
    showProgress(true);
}

void Form1Window::progressChanged() {
    showProgress(false);
}

void Form1Window::showProgress(bool now) {
    if (!m_model) return;
    const auto& bar = m_model->ProgressBar1;
    // The import tells every line and does not return to the event loop until it ends: the
    // bar follows at a human pace, and at once when it appears, empties, fills or goes.
    const bool due = now || bar.visible == m_progress->isHidden() || bar.value <= 0 || bar.value >= bar.max ||
                     !m_sincePaint.isValid() || m_sincePaint.elapsed() >= kProgressPaintMs;
    if (!due) return;
    // A range of nothing stays an empty bar, not Qt's busy indicator.
    m_progress->setRange(0, std::max(bar.max, 1));
    m_progress->setValue(bar.value);
    m_progress->setVisible(bar.visible);
    if (bar.visible) m_progress->repaint();
    m_sincePaint.start();
}

void Form1Window::unload() {
    close();
}

void Form1Window::showWaitingLine(const QString& line) {
    m_waitingLine->setToolTip(line);
    m_waitingLine->setText(m_waitingLine->fontMetrics().elidedText(line, Qt::ElideMiddle, m_waitingLine->width()));
    m_waitingLine->setVisible(!line.isEmpty());
}

void Form1Window::runHandler(void (Form1::*handler)()) {
    if (!m_model) return;
    (m_model->*handler)();
    refresh();
}

}  // namespace customerimport
