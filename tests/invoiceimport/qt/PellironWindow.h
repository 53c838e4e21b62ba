#pragma once
// The importer's real window over a scripted desktop, shown and active on the test's display,
// started on drive E: of a scratch drive layout that holds the accounting package's files of
// company 7.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "invoiceimport/qt/Pelliron.h"
#include "platform/qt/QtDesktop.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

namespace pellirontest {

struct Window {
    testsupport::FakePlatform fake{"Pelliron"};
    qtui::ScriptedQtDesktop desktop;
    std::unique_ptr<invoiceimport::Pelliron> program;
    testsupport::TempDir folder;

    explicit Window(const std::string& year = "2023") {
        testsupport::writeFile(fake.drive('c') / "disco.ute", "E:        ");
        testsupport::writeFile(fake.drive('e') / "RIVUV" / "anno1.dat", year + "      ");
        const std::string suffix = "." + year.substr(1);
        writeCompanies(driveE(), {{3, "FERRAMENTA BIANCHI SNC", "03333333333", "03333333333", true, 0, suffix},
                                  {7, "FERRAMENTA ESEMPIO SRL", "01234567890", "01234567890", true, 0, suffix},
                                  {12, "STUDIO ASSOCIATO VERDI", "01212121212", "VRDLGU70B02F205X", true, 0, suffix}});
        testsupport::writeFile(coge(driveE()) / "7" / ("sottg7" + suffix),
                               chart({{412, "IDRAULICA BIANCHI S.R.L.", 2, 1, "09876543210"},
                                      {4105, "MERCI C/ACQUISTI", 0},
                                      {6010, "ACQUISTI MATERIALE", 0}}));
        testsupport::writeFile(coge(driveE()) / "racfe.dat",
                               raccordo({" 1 ", " 2 ", " 3 ", " 4 "}, {"4105", "4105", "6010", "6010"}));
        testsupport::writeFile(
            coge(driveE()) / "causa",
            causali({{1, "FATT.VENDITA"}, {2, "N.CRED.VEND."}, {3, "FATT.ACQUISTI"}, {4, "N.CRED.ACQ."}}, 20));
        testsupport::writeFile(coge(driveE()) / "peivg", codiciIva({"IVA 22%", "IVA 10%", "ESENTE ART.10"}));
        program = std::make_unique<invoiceimport::Pelliron>(fake.services(), desktop);
        desktop.setWindow(&program->window());
        program->Main();
        testsupport::showActive(program->window());
    }

    std::filesystem::path driveE() { return fake.drive('e'); }
    invoiceimport::FrmMain& model() { return program->frmmain(); }
    invoiceimport::FrmMainWindow& window() { return program->window(); }
    QString boxText(const char* name) { return window().findChild<QLineEdit*>(name)->text(); }
    QString status() { return window().findChild<QLabel*>("StatusBar1")->text(); }
    void click(const char* button) { QTest::mouseClick(window().button(button), Qt::LeftButton); }

    /// Company 7 as if chosen.
    void company7() {
        invoiceimport::FrmMain& m = model();
        m.Text8.setText("  7");
        m.Text1.setText("FERRAMENTA ESEMPIO SRL");
        m.Text2.setText("01234567890");
        m.Text4.setText("01234567890");
        program->archivi().codazienda = "7";
        window().refresh();
    }

    /// An invoice read through the window, with the proposals a user would then see, for the
    /// picture and the print.
    void fillWithInvoice() {
        InvoiceXml invoice;
        testsupport::writeFile(folder / "IT09876543210_00042.xml", invoiceXml(invoice));
        company7();
        desktop.fileChoices.push_back(folder / "IT09876543210_00042.xml");
        click("Command2");
        invoiceimport::FrmMain& m = model();
        const std::pair<int, const char*> chosen[] = {{68, " FATT.ACQUISTI"}, {59, "201"}, {77, "IVA 22%"}};
        for (const auto& [index, text] : chosen) m.Tx[static_cast<size_t>(index)].setText(text);
        window().refresh();
    }
};

}  // namespace pellirontest
