// Reads the data-drive file and the register header export through the record-file
// procedures, as the report programs do at start, and prints what it found.
#include <iostream>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "recordfile/Archivi.h"

int main() {
    recordfile::Archivi archivi(platform::standardServices("recorddemo"));

    archivi.numfile = 10;
    archivi.nomefile[10] = "c:\\disco.ute";
    archivi.lunrecord[10] = 10;
    archivi.apriarchivio();
    archivi.numrecord = 1;
    archivi.leggirecord();
    archivi.unita = platform::left(archivi.buflettura[10], 1) + ":\\";
    archivi.closeFile(10);

    archivi.numfile = 6;
    archivi.lunrecord[6] = 1300;
    archivi.nomefile[6] = "C:\\qorn\\regd.tmp";
    archivi.apriarchivio();
    archivi.numrecord = 1;
    archivi.leggirecord();
    archivi.closeFile(6);

    const std::string& header = archivi.buflettura[6];
    std::cout << "data drive:   " << archivi.unita << "\n";
    std::cout << "company:      " << platform::toUtf8(platform::trim(platform::mid(header, 1, 40))) << "\n";
    std::cout << "header bytes: " << header.size() << "\n";
    return header.empty() ? 1 : 0;
}
