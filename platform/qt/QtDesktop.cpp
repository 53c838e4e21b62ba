#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "platform/RuntimeError.h"
#include "platform/Viewer.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWaiting.h"

namespace qtui {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Words longer than this (a long file name, a path) may break anywhere in a box.
constexpr qsizetype kLongWord = 40;

// A box grows with its longest word, up to the width of a small screen, and cuts a word wider
// than that at its edge: a long word may break after each of its characters instead (a
// zero-width space marks each place), so that it wraps onto the next lines, all of it shown.
QString breakableLongWords(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    qsizetype start = 0;
    for (qsizetype end = 0; end <= text.size(); ++end) {
        if (end < text.size() && !text[end].isSpace()) continue;
        const QStringView word = QStringView(text).mid(start, end - start);
        for (qsizetype i = 0; i < word.size(); ++i) {
            out += word[i];
            // Never inside a character of two halves, nor before an accent that joins it.
            const bool joined = word[i].isHighSurrogate() || (i + 1 < word.size() && word[i + 1].isMark());
            if (word.size() > kLongWord && i + 1 < word.size() && !joined) out += QChar(0x200B);
        }
        if (end < text.size()) out += text[end];
        start = end + 1;
    }
    return out;
}

}  // namespace

void printWidget(QWidget& window, QPrinter& printer) {
    // Qt renders a widget onto a printer through a bitmap; recorded into a picture first, the
    // window reaches the printer as drawing and text, sharp at the printer's resolution.
    QPicture picture;
    QPainter recorder(&picture);
    window.render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    recorder.end();

    QPainter painter;
    if (!painter.begin(&printer)) throw platform::RuntimeError(platform::kDeviceIoError);
    // The painter's origin is the corner of the printable area. The picture plays at the
    // printer's resolution; it is scaled further to fit that area and centred in it.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const double played = static_cast<double>(printer.logicalDpiX()) / picture.logicalDpiX();
    const double width = std::max(1, window.width()) * played, height = std::max(1, window.height()) * played;
    const double fit = std::min(area.width() / width, area.height() / height);
    painter.translate((area.width() - width * fit) / 2, (area.height() - height * fit) / 2);
    painter.scale(fit, fit);
    painter.drawPicture(0, 0, picture);
    painter.end();
}

QWidget* QtDesktop::dialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return window();
}

MessageAnswer QtDesktop::show(const std::string& text, const std::string& caption, MessageButtons buttons,
                              MessageIcon icon) {
    return showBox(text, caption, buttons, icon, std::nullopt);
}

MessageAnswer QtDesktop::showWithDefault(const std::string& text, const std::string& caption, MessageButtons buttons,
                                         MessageIcon icon, MessageAnswer defaultAnswer) {
    return showBox(text, caption, buttons, icon, defaultAnswer);
}

MessageAnswer QtDesktop::showBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                                 MessageIcon icon, std::optional<MessageAnswer> defaultAnswer) {
    QMessageBox box(dialogParent());
    box.setWindowTitle(toQString(caption));
    QString body = toQString(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QChar('\r'), QChar('\n'));
    box.setTextFormat(Qt::PlainText);
    box.setText(breakableLongWords(body));
    switch (icon) {
        case MessageIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
        case MessageButtons::Ok:
            set = QMessageBox::Ok;
            break;
        case MessageButtons::OkCancel:
            set = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MessageButtons::YesNo:
            set = QMessageBox::Yes | QMessageBox::No;
            break;
        case MessageButtons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case MessageButtons::RetryCancel:
            set = QMessageBox::Retry | QMessageBox::Cancel;
            break;
    }
    box.setStandardButtons(set);
    // The programs speak Italian; so do their buttons.
    const std::pair<QMessageBox::StandardButton, const char*> labels[] = {{QMessageBox::Ok, "OK"},
                                                                          {QMessageBox::Cancel, "Annulla"},
                                                                          {QMessageBox::Yes, "S\u00ec"},
                                                                          {QMessageBox::No, "No"},
                                                                          {QMessageBox::Retry, "Riprova"}};
    for (const auto& [button, label] : labels)
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(label));
    if (defaultAnswer) {
        const std::pair<MessageAnswer, QMessageBox::StandardButton> standard[] = {
            {MessageAnswer::Ok, QMessageBox::Ok},
            {MessageAnswer::Cancel, QMessageBox::Cancel},
            {MessageAnswer::Yes, QMessageBox::Yes},
            {MessageAnswer::No, QMessageBox::No},
            {MessageAnswer::Retry, QMessageBox::Retry}};
        for (const auto& [answer, button] : standard)
            if (answer == *defaultAnswer) box.setDefaultButton(button);
    }
    // The break marks are for the eye only: text the user selects and copies out of the box is
    // the message as written, so a file name pasted elsewhere is the file's name.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMetaObject::Connection plainCopies =
        QObject::connect(clipboard, &QClipboard::dataChanged, &box, [clipboard] {
            const QString copied = clipboard->text();
            if (copied.contains(QChar(0x200B))) clipboard->setText(QString(copied).remove(QChar(0x200B)));
        });
    const int pressed = box.exec();
    QObject::disconnect(plainCopies);
    switch (pressed) {
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Retry:
            return MessageAnswer::Retry;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        default:
            return buttons == MessageButtons::YesNo ? MessageAnswer::No : platform::firstButton(buttons);
    }
}

std::optional<std::filesystem::path> QtDesktop::chooseFileToOpen(const std::string& title,
                                                                 const std::vector<platform::FileFilter>& filters) {
    return chooseFileToOpenFrom(title, {}, filters);
}

std::optional<std::filesystem::path> QtDesktop::chooseFileToOpenFrom(const std::string& title,
                                                                     const std::filesystem::path& start,
                                                                     const std::vector<platform::FileFilter>& filters) {
    QStringList entries;
    for (const auto& f : filters) {
        QStringList patterns;
        for (const auto& p : f.patterns) patterns << toQString(p);
        entries << toQString(f.description) + " (" + patterns.join(' ') + ")";
    }
    const QString chosen = QFileDialog::getOpenFileName(dialogParent(), toQString(title),
                                                        QFile::decodeName(start.c_str()), entries.join(";;"));
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(chosen).toStdString());
}

bool QtDesktop::printWindow() {
    QWidget* shown = window();
    if (!shown) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(shown->width() > shown->height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, dialogParent());
    if (dialog.exec() != QDialog::Accepted) return false;
    printWidget(*shown, printer);
    return true;
}

void QtDesktop::startProgram(const std::string& program, const std::vector<std::string>& args) {
    platform::startDetached(program, args);
}

void ScriptedQtDesktop::printConfirmed() {
    QWidget* shown = window();
    if (!shown) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(m_pdf.c_str()));
    printer.setPageOrientation(shown->width() > shown->height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printWidget(*shown, printer);
}

}  // namespace qtui
