#pragma once
// qpdf's JSON view of a PDF file, the independent oracle for outlines, destinations,
// annotations, form fields, attachments and optional content.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TestSupport.h"

namespace graphicstest {

using Json = nlohmann::json;

/// `qpdf --json` of a file; strings of a protected file come decrypted.
inline Json qpdfJson(const std::filesystem::path& pdf) {
    std::string out, err;
    EXPECT_EQ(testsupport::run({"qpdf", "--json", "--json-stream-data=none", pdf.string()}, &out, &err), 0) << err;
    return Json::parse(out);
}

/// The value of object "n 0 R" in qpdf's JSON.
inline const Json& objectValue(const Json& json, const std::string& reference) {
    return json.at("qpdf").at(1).at("obj:" + reference).at("value");
}

/// The value of the document's catalog.
inline const Json& catalog(const Json& json) {
    const Json& objects = json.at("qpdf").at(1);
    return objectValue(json, objects.at("trailer").at("value").at("/Root").get<std::string>());
}

}  // namespace graphicstest
