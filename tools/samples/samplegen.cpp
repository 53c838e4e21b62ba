// Writes the sample data of the report programs into a dosdevices folder:
//   samplegen DOSDEVICES
// Drive C gets the drive file and the exports, the data drive D the template pages. Run it as
// `build/tools/samples/samplegen samples/dosdevices` from the top of the checkout.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/samples/RegisterSample.h"
#include "tools/samples/SampleTemplates.h"

namespace fs = std::filesystem;

namespace {
void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: samplegen DOSDEVICES\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        const fs::path c = root / "c:", d = root / "d:";
        writeBytes(c / "disco.ute", samples::diskFile('D'));

        std::ostringstream documents;
        const std::string header = samples::writeRegister(samples::RegisterOptions{}, documents);
        writeBytes(c / "qorn" / "regd.tmp", header);
        writeBytes(c / "qorn" / "regi.tmp", documents.str());
        writeBytes(c / "qorn" / "regi1.tmp", documents.str());

        samples::writeListingTemplate(d / "qorn" / "coge" / "vuoto.pdf", "QORN");
    } catch (const std::exception& e) {
        std::cerr << "samplegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
