#pragma once
// The names the graphics tests use for the shared page fixture and the test access.
#include <initializer_list>
#include <string>
#include <vector>

#include "pdf/core/Foliomat.h"
#include "tests/support/FoliomatTestAccess.h"
#include "tests/support/PageFixture.h"

namespace graphicstest {

using foliomat::Foliomat;
using Access = foliomat::FoliomatTestAccess;
using testsupport::PageFixture;
using Lines = std::vector<std::string>;

/// Writes a gradient under each name, so that colour texts may name them as patterns.
inline void addPatterns(Foliomat& pdf, std::initializer_list<const char*> names) {
    for (const char* name : names) pdf.AddGradient(name, 0, "White", "Black", 0, 0, 0, 100);
}

}  // namespace graphicstest
