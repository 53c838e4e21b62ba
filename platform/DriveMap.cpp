/*
 * Turns program paths with drive letters into paths on disk, in the way Wine maps drives through a
 * dosdevices folder holding one entry per drive letter. That folder is taken from QORN_DOSDEVICES,
 * then WINEPREFIX, then the home folder. A program path, in code-page text, is first looked up in
 * a table of pinned paths. Otherwise it is converted to UTF-8 and resolved one component at a
 * time, each folder searched case-insensitively, so a name written in any ASCII case finds the
 * existing entry.
 */
#include "platform/DriveMap.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/CodePage.h"
#include "platform/RuntimeError.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Only ASCII letters fold, so the bytes of UTF-8 sequences must match exactly.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool entryExists(const fs::path& p) {
    std::error_code ec;
    // symlink_status makes a dangling link still count as an entry, and any error counts as
    // absent.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Both separators split, and empty components vanish: "a//b/" gives {"a", "b"}.
std::vector<std::string> splitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

}  // namespace

DriveMap::DriveMap(fs::path dosdevices, fs::path currentFolder)
    : m_dosdevices(std::move(dosdevices)), m_currentFolder(std::move(currentFolder)) {}

fs::path DriveMap::dosdevicesFromEnvironment() {
    if (const char* d = std::getenv("QORN_DOSDEVICES"); d && *d) return fs::path(d);
    if (const char* w = std::getenv("WINEPREFIX"); w && *w) return fs::path(w) / "dosdevices";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".wine" / "dosdevices";
}

DriveMap DriveMap::fromEnvironment() { return DriveMap(dosdevicesFromEnvironment()); }

fs::path findEntry(const fs::path& dir, const std::string& name) {
    fs::path exact = dir / name;
    // The exact name is tried first, and "." and ".." are never searched for. When nothing
    // matches, the exact path is returned so that it can still be created. With an empty dir the
    // current folder is listed, and the path found stays relative.
    if (name == "." || name == ".." || entryExists(exact)) return exact;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (equalsIgnoreAsciiCase(entry, name)) return dir / entry;
    }
    return exact;
}

fs::path DriveMap::resolve(std::string_view programPath) const {
    // Pins are matched on the raw program text, before any conversion or case folding.
    if (const auto pinned = m_pinned.find(programPath); pinned != m_pinned.end()) return pinned->second;
    return resolveMachinePath(toUtf8(programPath));
}

void DriveMap::pin(std::string programPath, fs::path diskPath) {
    m_pinned.insert_or_assign(std::move(programPath), std::move(diskPath));
}

fs::path DriveMap::resolveMachinePath(std::string_view path) const {
    fs::path base = m_currentFolder;
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        char letter = rest[0];
        bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
        if (!isLetter) throw RuntimeError(kPathNotFound);
        // The letter is lowered, so "C:" looks for "c:" exactly, then scans dosdevices
        // case-insensitively. A drive with no entry raises path not found.
        std::string drive = {static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter + 32 : letter), ':'};
        base = findEntry(m_dosdevices, drive);
        if (!entryExists(base)) throw RuntimeError(kPathNotFound);
        rest.remove_prefix(2);
    } else if (!rest.empty() && rest[0] == ':') {
        throw RuntimeError(kPathNotFound);  // blank drive letter
    } else if (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) {
        // A leading separator without a drive starts from the root of the disk, not from a drive.
        base = "/";
    }
    // Once a component is missing, the rest are appended as written without searching, since there
    // is no folder to search: "C:\new\Sub" gives the c: entry followed by new/Sub when new is
    // absent.
    bool found = true;
    for (const std::string& part : splitComponents(rest)) {
        if (found) {
            // An empty current folder leaves the result relative to the process's working folder.
            base = base.empty() ? findEntry(fs::path(), part) : findEntry(base, part);
            found = entryExists(base);
        } else {
            base /= part;
        }
    }
    return base;
}

}  // namespace platform
