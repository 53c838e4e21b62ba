#pragma once
// What the tests of outlines, destinations, annotations, form fields, attachments and
// optional content read back: qpdf's JSON view of a file, the independent oracle, and the
// text of objects as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

/// The annotation dictionaries of page `index` (from 0).
inline std::vector<Json> annotations(const Json& json, size_t index = 0) {
    std::vector<Json> out;
    const Json& page = objectValue(json, json.at("pages").at(index).at("object"));
    if (!page.contains("/Annots")) return out;
    for (const Json& r : page.at("/Annots")) out.push_back(objectValue(json, r));
    return out;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// The text of object n as written (between "n 0 obj" and "endobj"); empty when absent.
inline std::string objectText(const std::string& pdf, int n) {
    const std::string start = "\n" + std::to_string(n) + " 0 obj\n";
    size_t at = pdf.find(start);
    if (at == std::string::npos) return "";
    at += start.size();
    return pdf.substr(at, pdf.find("endobj", at) - at);
}

}  // namespace graphicstest
