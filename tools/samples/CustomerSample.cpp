/*
 * Builds both inputs of the customer importer's sample installation from constants. customerSource
 * lays each entry of a fixed customer table into a 119-byte FixedRecord line, and customerTableSql
 * returns fixed SQL text; the two share no state and can be called in any order.
 */
#include "tools/samples/CustomerSample.h"

#include "tools/samples/FixedRecord.h"

namespace samples {

namespace {

// One customer of the source. Every field is copied as raw bytes into its fixed slot, so a text
// longer than its slot is cut, not rejected. An empty vat leaves its slot blank, as for the person
// known only by a 16-character tax code.
struct Customer {
    const char* name;  // Windows-1252
    int code;
    const char* vat;
    const char* taxCode;
    const char* address;
    const char* postcode;
    const char* town;
    const char* province;
};

// Names as the customers write them: the importer upper-cases a new customer's name.
constexpr Customer kCustomers[] = {
    {"Verdi & Figli snc", 21, "05678901234", "05678901234", "Via Garibaldi 12", "00153", "Roma", "RM"},
    {"Rossi Mario", 22, "", "RSSMRA70A01H501W", "Via Appia Nuova 45", "00183", "Roma", "RM"},
    {"Trattoria da Gino", 23, "06789012345", "06789012345", "Piazza Navona 8", "00186", "Roma", "RM"},
    {"Caff\xe8 Societ\xe0 Ducale snc", 24, "07890123456", "07890123456", "Corso della Repubblica 3", "47121",
     "Forl\xec", "FC"},
    {"Pasticceria Nicol\xf2 srl", 25, "08901234567", "08901234567", "Via Matteotti 7", "22063", "Cant\xf9", "CO"},
    {"Libreria L'\xc0ncora", 26, "09012345678", "09012345678", "Piazza Gabriotti 1", "06012", "Citt\xe0 di Castello",
     "PG"},
    {"H\xf4tel Belvedere sas", 27, "10123456789", "10123456789", "Strada Statale 26 n. 4", "11013", "Courmayeur", "AO"},
};

}  // namespace

std::string customerSource() {
    std::string text;
    for (const Customer& c : kCustomers) {
        FixedRecord line(119);
        // Slots, 1-based: name 1..34, code right-aligned in 35..38 (21 becomes "  21"), vat
        // 40..50, tax code 51..66, address 67..92, postcode 93..97, town 98..114, province
        // 115..116; bytes 39 and 117..119 stay blank.
        line.put(1, c.name, 34).putRight(35, std::to_string(c.code), 4).put(40, c.vat, 11).put(51, c.taxCode, 16);
        line.put(67, c.address, 26).put(93, c.postcode, 5).put(98, c.town, 17).put(115, c.province, 2);
        // Every line, the last included, ends with CR LF, so the seven customers give 7 × 121 =
        // 847 bytes.
        text += line.text() + "\r\n";
    }
    return text;
}

std::string customerTableSql() {
    return "-- The customer table of the customer importer's sample destination, empty:\n"
           "--   sqlite3 corvetta.db < cli_anagrafica.sql\n"
           "CREATE TABLE CLI_ANAGRAFICA (\n"
           "  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
           "  ID_CONTAB INTEGER NOT NULL,\n"
           "  RAGIONESOCIALE TEXT,\n"
           "  DATAINS DATETIME,\n"
           "  PIVA TEXT,\n"
           "  CF TEXT,\n"
           "  INDIRIZZO TEXT,\n"
           "  CAP TEXT,\n"
           "  CITTA TEXT,\n"
           "  PROV TEXT,\n"
           "  ID_NAZIONE TEXT,\n"
           "  VARUTE DATETIME,\n"
           "  ID_UTENTE SMALLINT\n"
           ");\n"
           "CREATE INDEX CLI_ANAGRAFICA_ID_CONTAB ON CLI_ANAGRAFICA (ID_CONTAB);\n";
}

}  // namespace samples
