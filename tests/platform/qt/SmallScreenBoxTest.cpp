// The desktop's message boxes on an 800x600 screen (this test program's virtual display): a box
// that names a long file lies within the screen and shows all of the name.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "platform/qt/QtDesktop.h"
#include "tests/support/QtTestSupport.h"

namespace {

// The letters, digits and signs of a text, without its blanks, line ends and the marks of places
// where a word may break: what the eye reads of it.
QString readable(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.isLetterOrNumber() || c.isPunct()) out += c;
    return out;
}

}  // namespace

// A file name of 150 characters, without a blank, in a box: the box fits the screen, and every
// character of the message is painted inside the box's text, none cut at its edge nor left out.
TEST(MessageBoxOnASmallScreen, ALongFileNameIsShownWholeWithinTheScreen) {
    QWidget window;
    window.resize(400, 300);
    ASSERT_TRUE(testsupport::showActive(window));
    EXPECT_EQ(window.screen()->geometry().size(), QSize(800, 600)) << "the test needs an 800x600 display";
    std::string name = "IT01234567890_";
    while (name.size() < 146) name += "fattura_del_fornitore_" + std::to_string(name.size()) + "_";
    name = name.substr(0, 146) + ".xml";
    ASSERT_EQ(name.size(), 150u);
    const std::string text = "Il file " + name +
                             " non e' un file XML: non contiene alcun elemento\r\nSelezionare altro File Fattura "
                             "Elettronica";
    qtui::QtDesktop desktop;
    desktop.setWindow(&window);
    testsupport::withNextModal(
        [&](QWidget& modal) {
            testsupport::expectWithinScreen(modal);
            auto* label = modal.findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            testsupport::expectInReach(*label);
            testsupport::saveScreenshot(modal, "message-box-long-name-800x600");
            QString painted;
            for (const testsupport::PaintedText& piece : testsupport::paintedTexts(*label)) {
                painted += piece.text;
                EXPECT_TRUE(QRectF(label->contentsRect()).adjusted(-1, -1, 1, 1).contains(piece.place))
                    << piece.text.toStdString() << " is painted beyond the box's text";
            }
            EXPECT_EQ(readable(painted), readable(QString::fromStdString(text)));
            // What the user selects and copies out of the box is the name as it is, without the
            // marks of the places where it breaks.
            label->setFocus();
            label->setSelection(0, int(label->text().size()));
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            const QString copied = QGuiApplication::clipboard()->text();
            EXPECT_TRUE(copied.contains(QString::fromStdString(name))) << copied.toStdString();
            EXPECT_FALSE(copied.contains(QChar(0x200B)));
            QTest::keyClick(&modal, Qt::Key_Return);
        },
        [&] { desktop.show(text, "Pelliron", platform::MessageButtons::Ok, platform::MessageIcon::Critical); });
}
