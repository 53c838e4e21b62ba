#pragma once
// Small files of the accounting package for the importer's tests, built from tables: company
// files, charts of accounts, the tables of transaction codes and VAT codes, the link table
// and import queues. Records are blanks with texts placed at 1-based positions.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pellirontest {

/// Texts at 1-based positions of a record.
using Fields = std::vector<std::pair<size_t, std::string>>;

/// A record of `length` bytes filled with `fill`, with `fields` placed in it.
std::string record(size_t length, const Fields& fields, char fill = ' ');
/// A single byte of value `value`, for the fields that hold a byte value.
inline std::string byteValue(unsigned char value) {
    return std::string(1, static_cast<char>(value));
}

/// The package's shared folder qorn\coge under a drive's folder.
std::filesystem::path coge(const std::filesystem::path& drive);

struct Company {
    int number;
    std::string name;             // up to 34 characters
    std::string vatNumber = "";   // 11 characters
    std::string taxCode = "";     // 16 characters
    bool inUse = true;            // "$" at position 1 of record 1
    unsigned char chartKind = 0;  // byte value at position 178 of record 10
    std::string suffix = ".024";  // the year the file belongs to
    int records = 10;
};
/// Writes the company file dittg of each company into its folder under coge.
void writeCompanies(const std::filesystem::path& drive, const std::vector<Company>& companies);

struct Account {
    int number;                // record number
    std::string name;          // up to 34 characters
    unsigned char kind = 0;    // 0 general, 1 customer, 2 supplier
    unsigned char idKind = 0;  // 0 a 16-character tax code at 88, 1 an 11-character VAT number
    std::string identifier = "";
    bool inUse = true;
};
/// A chart of accounts of 500-byte records, as long as its highest account; records without
/// an account are free.
std::string chart(const std::vector<Account>& accounts);

/// The table of transaction codes: `records` records of 100 bytes, description at position 2.
std::string causali(const std::vector<std::pair<int, std::string>>& descriptions, int records);
/// The VAT-code table: one record of 600 bytes holding fifteen 14-character descriptions.
std::string codiciIva(const std::vector<std::string>& descriptions);

/// The link table's record: four 3-character codes and four 4-character accounts, as stored.
std::string raccordo(const std::vector<std::string>& codes, const std::vector<std::string>& accounts);

/// A queue record in use: "$", the key at 265, "0" at 300, NUL bytes from 438, plus `fields`.
std::string queueRecord(const std::string& key, const Fields& fields = {});
/// A queue record cancelled by the list of imported invoices.
std::string cancelledRecord();

}  // namespace pellirontest
