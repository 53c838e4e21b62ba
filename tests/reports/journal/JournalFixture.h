/*
 * Builds the journal export that the journal program reads and runs that program over it. The
 * export holds one 1000-byte header record and then one 1000-byte record per operation, each
 * filled field by field through FixedRecord. JournalFixture::put joins the header and the
 * operations' records into giod.tmp, and run() then hands the fixture's environment to a
 * JournalForm. A test must call put before run, since the form reads the file that put writes.
 */
#pragma once
// Journal exports written by the tests at the positions of the export layout, and runs of
// the journal program over them.
#include <string>
#include <vector>

#include "reports/journal/JournalForm.h"
#include "tests/reports/support/ReportFixture.h"
#include "tools/samples/FixedRecord.h"

namespace journaltest {

struct AccountLine {
    // Each member is text as it goes into the record; debit and credit are amount strings, and an
    // empty one leaves its place blank.
    std::string description, account, debit, credit;
};

struct Operation {
    std::string number = "012345", date = "15/01/24", docDate = "14/01/24", docNumber = "A/17";
    std::string cause = "001", causeName = "FATTURA VEND.", description = "VENDITA MERCI A ROSSI";
    std::vector<AccountLine> lines = {{"Clienti Italia", "1401", "122.00", ""},
                                      {"Ricavi vendite", "7001", "", "100.00"},
                                      {"Erario c/IVA", "5801", "", "22.00"}};

    // A line past the eleventh is dropped, since the record has places for eleven lines only.
    std::string record() const {
        samples::FixedRecord r(1000);
        r.put(2, number, 6).put(8, date, 8).put(16, docDate, 8).put(27, docNumber, 6).put(33, cause, 3);
        r.put(36, causeName, 13).put(81, description, 34);
        for (size_t k = 0; k < lines.size() && k < 11; ++k) {
            const int p = 115 + 67 * static_cast<int>(k);
            r.put(k == 0 ? 49 : 150 + 67 * (static_cast<int>(k) - 1), lines[k].description, 32);
            r.put(p, lines[k].account, 5).putRight(p + 5, lines[k].debit, 15).putRight(p + 20, lines[k].credit, 15);
        }
        return r.text();
    }
};

struct JournalHeader {
    std::string lastPage = "    41", debit = "1000.00", credit = "1000.00";
    // With 3 operations the default writes 4; a test sets a value of its own to make the header
    // disagree with the records that follow.
    int lastRecord = -1;  // header field 22; -1: one more than the operations
    std::string heading = std::string(132, ' ');

    std::string record(size_t operations) const {
        samples::FixedRecord h(1000);
        // Positions 238, 381, 387, 417 and 423 of the header layout are never written and stay as
        // FixedRecord leaves them.
        h.put(2, "BETA SERVIZI SNC", 34).put(36, "CONSULENZA", 24).put(60, "000077", 6).put(66, "VIA ROMA 3", 24);
        h.put(90, "MILANO", 16).put(106, "20100", 5).put(111, "MI", 2).put(113, "09876543210", 11);
        h.put(124, "BTASVZ80A01F205X", 16).put(140, "GENNAIO 2024", 30).put(170, "LIBRO GIORNALE", 68);
        h.put(239, "2024", 4).put(243, heading, 132).put(375, lastPage, 6).putRight(393, debit, 12);
        h.putRight(405, credit, 12);
        h.putRight(424, std::to_string(lastRecord < 0 ? static_cast<int>(operations) + 1 : lastRecord), 6);
        return h.text();
    }
};

struct JournalFixture : reporttest::ReportFixture {
    // The disk record names drive D, although the file itself is written on drive c.
    JournalFixture() { putDiskFile('D'); }

    // The header's last record is worked out from operations.size() unless the header sets its
    // own.
    void put(const JournalHeader& header, const std::vector<Operation>& operations) {
        std::string bytes = header.record(operations.size());
        for (const Operation& o : operations) bytes += o.record();
        putExport("giod.tmp", bytes);
    }
    int run() {
        journal::JournalForm form(environment());
        return form.run();
    }
    // The name is fixed for the company name written in the header.
    std::filesystem::path pdf() const { return output("Giornale BETA SERVI .pdf"); }
};

}  // namespace journaltest
