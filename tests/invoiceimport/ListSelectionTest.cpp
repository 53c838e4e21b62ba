/*
 * Tests drive a ListSelection dialog over the fixture's archivi table. `fill` writes the table:
 * `voci` from index 1, and `numvoci`. `Form_Load` takes the offered lines from that table, and
 * `List1_Click` picks one by its 0-based place among the lines shown. `Conferma_Click` and
 * `Annulla_Click` write the outcome back into `esitoselezione` and `vocescelta`. With the
 * constructor's second argument true, the `filter` field and `Filtra_Click` narrow the shown lines
 * first. Every test calls `Form_Load` before any click, because the clicks act on the lines it
 * loaded.
 */
#include <gtest/gtest.h>

#include "invoiceimport/ListSelection.h"
#include "tests/invoiceimport/PellironFixture.h"

using invoiceimport::ListSelection;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Fixture whose `fill` stores lines in the 1-based `voci` table, so lines[0] goes to voci[1], and
// narrows the count to the int16_t `numvoci`.
struct Lists : pellirontest::PellironFixture {
    void fill(const std::vector<std::string>& lines) {
        archivi.numvoci = static_cast<int16_t>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) archivi.voci[i + 1] = lines[i];
    }
};

// Every line but "8 ros" has its description from the sixth character on. The filter cases below
// expect "8 ros" never to be kept, even for "ros".
const std::vector<std::string> kAccounts = {
    "1    CASSA", "12   ROSSI MARIO",         "250  Rossini Srl", "251  BIANCHI SPA", "300  ROS", "7    rosa dei venti",
    "8 ros",      "4000 CREDITI VERSO ROSSI",
};

}  // namespace

TEST(ListSelection, ListsTheLinesInOrderWithNothingChosen) {
    Lists f;
    // Three lines go in, and a fourth is then set in voci[4] past `numvoci`: only the first three
    // may be offered.
    f.fill({"  3 PRIMA", "  1 SECONDA", " 12 TERZA"});
    f.archivi.voci[4] = "not offered";
    // A choice left by an earlier dialog, which `Form_Load` is expected to blank.
    f.archivi.vocescelta = "  7 FROM AN EARLIER DIALOG";
    ListSelection dialog(f.archivi, false);
    dialog.Form_Load();
    EXPECT_EQ(dialog.lines(), (std::vector<std::string>{"  3 PRIMA", "  1 SECONDA", " 12 TERZA"}));
    EXPECT_EQ(dialog.chosen(), "");
    EXPECT_EQ(f.archivi.vocescelta, "");
}

TEST(ListSelection, ConfermaAfterAClickClosesWithOutcomeZero) {
    Lists f;
    f.fill({"  3 PRIMA", " 12 TERZA"});
    f.archivi.esitoselezione = 1;
    ListSelection dialog(f.archivi, false);
    dialog.Form_Load();
    // The index counts from 0 among the shown lines, so 1 picks the second line, " 12 TERZA".
    dialog.List1_Click(1);
    EXPECT_EQ(dialog.chosen(), " 12 TERZA");
    EXPECT_TRUE(dialog.Conferma_Click());
    EXPECT_EQ(f.archivi.esitoselezione, 0);
    EXPECT_EQ(f.archivi.vocescelta, " 12 TERZA");
    EXPECT_TRUE(f.messages().empty());
}

TEST(ListSelection, ConfermaWithoutAChoiceInThisDialogIsRefused) {
    // A line chosen in an earlier dialog does not count: each showing starts without a choice.
    for (const std::string earlier : {"", "  7 FROM AN EARLIER DIALOG", "     "}) {
        Lists f;
        f.fill({"  3 PRIMA"});
        f.archivi.vocescelta = earlier;
        f.archivi.esitoselezione = 1;
        ListSelection dialog(f.archivi, false);
        dialog.Form_Load();
        // Refused: it returns false and shows one critical box captioned "Selezione".
        EXPECT_FALSE(dialog.Conferma_Click());
        EXPECT_EQ(f.archivi.esitoselezione, 0);  // set before the test, as the dialog does
        ASSERT_EQ(f.desktop.messages.shown().size(), 1u);
        const auto& box = f.desktop.messages.shown()[0];
        EXPECT_EQ(box.text, "Scegli un elemento oppure clicca Annulla");
        EXPECT_EQ(box.caption, "Selezione");
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(box.icon, MessageIcon::Critical);
        // The dialog stays open and a click then lets it close.
        dialog.List1_Click(0);
        EXPECT_TRUE(dialog.Conferma_Click());
    }
}

TEST(ListSelection, EmptyListCannotBeConfirmed) {
    // With `numvoci` 0 nothing is listed, so a click at index 0 picks nothing and Conferma is
    // still refused.
    Lists f;
    f.archivi.numvoci = 0;
    ListSelection dialog(f.archivi, false);
    dialog.Form_Load();
    EXPECT_TRUE(dialog.lines().empty());
    dialog.List1_Click(0);
    EXPECT_FALSE(dialog.Conferma_Click());
}

TEST(ListSelection, AnnullaBlanksTheChoiceAndClearsTheList) {
    Lists f;
    // One line of 20 characters and one shorter line, to show that the blank choice is 20 blanks
    // whatever the lines' lengths.
    f.fill({"12345678901234567890", "short"});
    ListSelection dialog(f.archivi, false);
    dialog.Form_Load();
    dialog.List1_Click(0);
    // Annulla sets `esitoselezione` to 1 and `vocescelta` to 20 blanks, and empties the dialog's
    // lines.
    dialog.Annulla_Click();
    EXPECT_EQ(f.archivi.esitoselezione, 1);
    EXPECT_EQ(f.archivi.vocescelta, std::string(20, ' '));
    EXPECT_TRUE(dialog.lines().empty());
    EXPECT_EQ(f.archivi.voci[1], "12345678901234567890");  // the table itself survives
}

TEST(ListSelection, AnnullaAfterARefusedConfermaStillCancels) {
    Lists f;
    f.fill({"  3 PRIMA"});
    ListSelection dialog(f.archivi, false);
    dialog.Form_Load();
    // Refused here, because nothing was clicked, and the dialog stays usable.
    dialog.Conferma_Click();
    dialog.Annulla_Click();
    EXPECT_EQ(f.archivi.esitoselezione, 1);
}

TEST(ListSelection, FilterKeepsTheDescriptionsThatStartWithTheTextInAnyCase) {
    struct Case {
        std::string typed;
        std::vector<std::string> kept;
    };
    // Typed text is trimmed on both sides ("  Rossi  " acts as "Rossi") and compared in any case
    // with the start of each description. Text longer than a description keeps nothing. A match
    // later in the line ("ROSSI" in "CREDITI VERSO ROSSI") does not count.
    const Case cases[] = {
        {"ros", {"12   ROSSI MARIO", "250  Rossini Srl", "300  ROS", "7    rosa dei venti"}},
        {"  Rossi  ", {"12   ROSSI MARIO", "250  Rossini Srl"}},
        {"ROSSI MARIO", {"12   ROSSI MARIO"}},
        {"ROSSI MARIO ROSSI", {}},  // longer than the description
        {"cre", {"4000 CREDITI VERSO ROSSI"}},
        {"\xe8", {}},
    };
    for (const Case& c : cases) {
        Lists f;
        f.fill(kAccounts);
        ListSelection dialog(f.archivi, true);
        dialog.Form_Load();
        dialog.filter = c.typed;
        dialog.Filtra_Click();
        EXPECT_EQ(dialog.lines(), c.kept) << "filter '" << c.typed << "'";
        EXPECT_TRUE(f.messages().empty());
        // Filtering only changes the shown lines: the table's count stays as filled.
        EXPECT_EQ(f.archivi.numvoci, static_cast<int16_t>(kAccounts.size()));
    }
}

TEST(ListSelection, FilterMatchesAccentedCapitals) {
    Lists f;
    f.fill({"10   \xc8 VERO", "11   \xe8 vero", "12   E VERO"});
    ListSelection dialog(f.archivi, true);
    dialog.Form_Load();
    // This filter keeps the lines whose descriptions start with byte \xc8 and with byte \xe8, but
    // not the plain "E VERO" line.
    dialog.filter = "\xe8 v";
    dialog.Filtra_Click();
    EXPECT_EQ(dialog.lines(), (std::vector<std::string>{"10   \xc8 VERO", "11   \xe8 vero"}));
}

TEST(ListSelection, BlankFilterShowsTheMessageAndAnEmptyList) {
    Lists f;
    f.fill(kAccounts);
    ListSelection dialog(f.archivi, true);
    dialog.Form_Load();
    // Blanks only trim to nothing, so a box captioned "Pelliron" asks for text and the list is
    // left empty.
    dialog.filter = "   ";
    dialog.Filtra_Click();
    EXPECT_TRUE(dialog.lines().empty());
    ASSERT_EQ(f.desktop.messages.shown().size(), 1u);
    const auto& box = f.desktop.messages.shown()[0];
    EXPECT_EQ(box.text, "Devi inserire la descrizione, o parte di essa, per poter effettuare la ricerca");
    EXPECT_EQ(box.caption, "Pelliron");
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
}

TEST(ListSelection, AClickAfterFilteringChoosesTheFilteredLine) {
    Lists f;
    f.fill(kAccounts);
    ListSelection dialog(f.archivi, true);
    dialog.Form_Load();
    dialog.filter = "bianchi";
    dialog.Filtra_Click();
    // After filtering, index 0 means the first kept line, "251  BIANCHI SPA", not the table's
    // first line.
    dialog.List1_Click(0);
    EXPECT_TRUE(dialog.Conferma_Click());
    EXPECT_EQ(f.archivi.vocescelta, "251  BIANCHI SPA");
}

TEST(ListSelection, AtMostTwoThousandLinesAreOffered) {
    Lists f;
    // The table is filled up to `kMaxVoci`, so that a count above it reads only filled entries.
    for (int i = 1; i <= invoiceimport::Archivi::kMaxVoci; ++i) f.archivi.voci[static_cast<size_t>(i)] = "x";
    f.archivi.numvoci = 2500;
    ListSelection dialog(f.archivi, false);
    dialog.Form_Load();
    // A count of 2500 is cut to 2000 offered lines. A negative count offers none, and a second
    // `Form_Load` on the same dialog replaces the earlier lines.
    EXPECT_EQ(dialog.lines().size(), 2000u);
    f.archivi.numvoci = -3;
    dialog.Form_Load();
    EXPECT_TRUE(dialog.lines().empty());
}
