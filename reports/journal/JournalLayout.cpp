/*
 * Places each field of the journal export's header and operation records, and builds the printed
 * lines from the cut fields. accountFields gives the field numbers of an account line to both
 * operationLayout and the line builders, so the cut and the printing agree.
 */
#include "reports/journal/JournalLayout.h"

#include "platform/Text.h"

namespace journal {

// Each add takes a field number, a start column and a width; the fields follow one another without
// gaps, from field 1 at column 2 to field 22 ending at column 429.
const reports::RecordLayout& headerLayout() {
    static const reports::RecordLayout layout = [] {
        reports::RecordLayout l;
        l.add(1, 2, 34).add(2, 36, 24).add(3, 60, 6).add(4, 66, 24).add(5, 90, 16).add(6, 106, 5).add(7, 111, 2);
        l.add(8, 113, 11).add(9, 124, 16).add(10, 140, 30).add(11, 170, 68).add(12, 238, 1).add(13, 239, 4);
        l.add(14, 243, 132).add(15, 375, 6).add(16, 381, 6).add(17, 387, 6).add(18, 393, 12).add(19, 405, 12);
        l.add(20, 417, 6).add(21, 423, 1).add(22, 424, 6);
        return l;
    }();
    return layout;
}

const reports::RecordLayout& operationLayout() {
    static const reports::RecordLayout layout = [] {
        reports::RecordLayout l;
        l.add(1, 2, 6).add(2, 8, 8).add(3, 16, 8).add(4, 24, 3).add(5, 27, 6).add(6, 33, 3).add(7, 36, 13);
        l.add(8, 49, 32).add(9, 81, 34);
        // Blocks of 67 characters from 115: account, debit and credit of line k, then the
        // description of line k + 1 (the eleventh block's description is not read).
        for (int k = 1; k <= 11; ++k) {
            const int p = 115 + 67 * (k - 1);
            const AccountFields f = accountFields(k - 1);
            l.add(f.account, p, 5).add(f.debit, p + 5, 15).add(f.credit, p + 20, 15);
            if (k < 11) l.add(accountFields(k).description, p + 35, 32);
        }
        return l;
    }();
    return layout;
}

AccountFields accountFields(int gruppo) {
    // From gruppo 1 on, the four fields run in fours: gruppo 1 gives 13 to 16, and gruppo 10 gives
    // 49 to 52.
    if (gruppo == 0) return {8, 10, 11, 12};
    return {4 * gruppo + 9, 4 * gruppo + 10, 4 * gruppo + 11, 4 * gruppo + 12};
}

std::string columnHeading(std::string_view h) {
    using platform::mid;
    return mid(h, 1, 5) + "   " + mid(h, 7, 10) + mid(h, 17, 8) + "OPERAZIONE" + "   " + mid(h, 30, 50) +
           std::string(17, ' ') + mid(h, 86, 34) + mid(h, 121, 20);
}

using reports::field;

std::string firstLine(const reports::FieldTable& c, std::string_view debit, std::string_view credit) {
    return platform::mid(field(c, 1), 2, 5) + "   " + field(c, 2) + "  " + field(c, 6) + field(c, 7) +
           platform::left(field(c, 9), 21) + " " + field(c, 3) + "  " + field(c, 5) + " " +
           platform::upperCase(field(c, 8)) + std::string(12, ' ') + field(c, 10) + std::string(debit) +
           std::string(credit);
}

std::string accountLine(const reports::FieldTable& c, int gruppo, std::string_view debit, std::string_view credit) {
    const AccountFields f = accountFields(gruppo);
    return platform::upperCase(field(c, f.description)) + std::string(12, ' ') + field(c, f.account) +
           std::string(debit) + std::string(credit);
}

}  // namespace journal
