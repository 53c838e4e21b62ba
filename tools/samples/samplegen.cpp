// Writes the sample data of the report programs into a dosdevices folder:
//   samplegen DOSDEVICES
// Drive C gets the drive file and the exports, the data drive D the template pages. Run it as
// `build/tools/samples/samplegen samples/dosdevices` from the top of the checkout.
#include <iostream>

#include "tools/samples/SampleSet.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: samplegen DOSDEVICES\n";
        return 2;
    }
    try {
        samples::writeSampleSet(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "samplegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
