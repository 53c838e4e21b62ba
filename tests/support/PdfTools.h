#pragma once
// The external PDF tools used as oracles in tests.
#include <filesystem>
#include <string>

namespace testsupport {

/// The decoded data of stream object `number`, as qpdf decodes it.
std::string qpdfStreamData(const std::filesystem::path& pdf, int number);
/// The output of `pdfinfo` (with extra arguments before the file name).
std::string pdfinfo(const std::filesystem::path& pdf, const std::string& extra = "");
/// The value of one `pdfinfo` field ("Title", "Pages", "Page size", "PDF version", ...).
std::string pdfinfoField(const std::filesystem::path& pdf, const std::string& field);
/// A file under tests/data.
std::filesystem::path testData(const std::string& relativePath);
/// A golden file under tests/data: compared with `actual`, or rewritten from it when
/// QORN_UPDATE_GOLDEN is set. Returns true when they agree.
bool matchesGolden(const std::string& relativePath, const std::string& actual);

}  // namespace testsupport
