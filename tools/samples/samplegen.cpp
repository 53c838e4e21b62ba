// Writes the sample data into a dosdevices folder and beside it:
//   samplegen DOSDEVICES
// Drive C gets the drive file and the exports, the data drive D the template pages and the
// files of the invoice importer; the folder that holds DOSDEVICES gets invoices/ and
// customers/, the files picked in the two windows. Run it as
// `build/tools/samples/samplegen samples/dosdevices` from the top of the checkout.
#include <iostream>

#include "tools/samples/SampleSet.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: samplegen DOSDEVICES\n";
        return 2;
    }
    try {
        std::filesystem::path dosdevices = argv[1];
        if (!dosdevices.has_filename()) dosdevices = dosdevices.parent_path();  // a trailing "/"
        samples::writeSampleSet(dosdevices);
        const std::filesystem::path beside = dosdevices.parent_path();
        samples::writeWindowSamples(beside.empty() ? std::filesystem::path(".") : beside);
    } catch (const std::exception& e) {
        std::cerr << "samplegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
