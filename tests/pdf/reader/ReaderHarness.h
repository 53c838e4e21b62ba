#pragma once
// One input file on disk with the reader's components pointed at it, for the tests of the
// object and cross-reference readers.
#include <string>

#include "pdf/reader/Inflate.h"
#include "pdf/reader/InputDocTable.h"
#include "pdf/reader/ObjectReader.h"
#include "pdf/reader/TokenReader.h"
#include "platform/BinaryFile.h"
#include "tests/support/TestSupport.h"

namespace pdffixtures {

struct ReaderHarness {
    explicit ReaderHarness(const std::string& bytes) {
        testsupport::writeFile(dir / "in.pdf", bytes);
        file.open(dir / "in.pdf", platform::OpenMode::Input);
        tokens.setSource(&objects);
        objects.attach(&doc, &file);
        doc.xrefTable.reset();
    }

    testsupport::TempDir dir;
    platform::BinaryFile file;
    foliomat::InputDocRecord doc;
    foliomat::Inflate inflate;
    foliomat::TokenReader tokens;
    foliomat::ObjectReader objects{tokens, inflate};
};

}  // namespace pdffixtures
