#include "invoiceimport/PackageFiles.h"

#include <algorithm>

#include "platform/Text.h"

namespace invoiceimport {

std::string cartellacoge(const Archivi& archivi) {
    return archivi.unita + "\\qorn\\coge\\";
}

std::string fileazienda(const Archivi& archivi, int number) {
    const std::string n = std::to_string(number);
    return cartellacoge(archivi) + n + "\\dittg" + n + archivi.suffissoesercizio;
}

std::string filepianoconti(const Archivi& archivi, int16_t tipopianoconti) {
    const std::string& n = archivi.codazienda;
    // Only 1 names the chart shared by all years; any other kind is taken for the per-year
    // chart, so that the path never stays that of an earlier company.
    return cartellacoge(archivi) + n + "\\sottg" + n + (tipopianoconti == 1 ? "" : archivi.suffissoesercizio);
}

std::string filecoda(const Archivi& archivi) {
    const std::string& n = archivi.codazienda;
    return cartellacoge(archivi) + n + "\\imfe" + n + archivi.suffissoesercizio;
}

std::string fileraccordo(const Archivi& archivi) {
    return cartellacoge(archivi) + "racfe.dat";
}

void elencocausali(Archivi& archivi) {
    Archivi& a = archivi;
    a.numvoci = 0;
    const std::string path = cartellacoge(a) + "causa";
    if (!a.esistefile(path)) return;
    a.numfile = 6;
    a.nomefile[6] = path;
    a.lunrecord[6] = 100;
    a.apriarchivio();
    const int32_t last = std::min(99, a.recordsInFile());
    for (int32_t n = 1; n <= last; ++n) {
        a.numrecord = n;
        if (!a.leggirecord()) continue;
        a.aggiungivoce(platform::fitRight(std::to_string(n), 2) + "  " + platform::mid(a.buflettura[6], 2, 13));
    }
    a.closeFile(6);
}

}  // namespace invoiceimport
