#pragma once
// The four report programs as built, with what each writes from the sample installation.
namespace apptest {

struct ReportProgram {
    const char* name;
    const char* executable;
    const char* pdf;        // in COPIEPDF
    const char* firstPage;  // the template of its first page, as its file is named
};

inline constexpr ReportProgram kReportPrograms[] = {
    {"marsolt", QORN_MARSOLT, "reg-iva ESEMPIO S. .pdf", "vuoto.pdf"},
    {"marsolt1", QORN_MARSOLT1, "Reg-iva ESEMPIO S. .pdf", "vuoto.pdf"},
    {"darvel", QORN_DARVEL, "Giornale ESEMPIO S. .pdf", "vuoto.pdf"},
    {"ostrel", QORN_OSTREL, "Iva periodica ESEMPIO S. .pdf", "liq1.pdf"},
};

}  // namespace apptest
