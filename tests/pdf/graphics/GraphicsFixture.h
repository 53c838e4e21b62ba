#pragma once
// The names the graphics tests use for the shared page fixture and the test access.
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

}  // namespace graphicstest
