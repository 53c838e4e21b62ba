#pragma once
// Maps the Windows-style paths the programs use (c:\disco.ute, C:\qorn\regi.tmp) to files
// on disk. Each drive letter is an entry "c:", "d:", ... of a dosdevices folder (a folder or
// a symbolic link to one), as Wine keeps it, so the programs find the package's files
// directly when the package runs under Wine on the same machine.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class DriveMap {
public:
    /// A map whose drives are the entries of `dosdevices`. A relative path without a drive
    /// starts from `currentFolder`, or from the process's current folder when that is empty.
    explicit DriveMap(std::filesystem::path dosdevices, std::filesystem::path currentFolder = {});

    /// The dosdevices folder: $QORN_DOSDEVICES, else $WINEPREFIX/dosdevices, else ~/.wine/dosdevices.
    static std::filesystem::path dosdevicesFromEnvironment();
    /// A map over dosdevicesFromEnvironment().
    static DriveMap fromEnvironment();

    const std::filesystem::path& dosdevices() const { return m_dosdevices; }

    /// Resolves a program path (Windows-1252 text) to a path on disk. "\" and "/" both
    /// separate and doubled separators fold into one. A path with a drive letter is looked up
    /// under that drive's entry; any other path is a native path, relative to the current
    /// folder unless it starts with a separator. Each component is matched exactly first,
    /// then without regard to case; a component that does not exist keeps the case written.
    /// The folder a relative path starts from is a path of this machine and keeps its bytes.
    /// An unmapped drive or a blank drive letter raises run-time error 76 (path not found).
    std::filesystem::path resolve(std::string_view programPath) const;
    /// As resolve, for a path of this machine (a file chosen in a dialog, a path the user
    /// typed into a window): its bytes are taken as they are, never as code-page text.
    std::filesystem::path resolveMachinePath(std::string_view machinePath) const;

    /// From now on resolve(`programPath`) gives `diskPath` without looking the path up again:
    /// for a path that a run names over and over (the template of every page) and resolves once.
    void pin(std::string programPath, std::filesystem::path diskPath);

private:
    std::filesystem::path m_dosdevices;
    std::filesystem::path m_currentFolder;
    std::map<std::string, std::filesystem::path, std::less<>> m_pinned;
};

/// Finds `name` in folder `dir`: exactly, else the first entry equal to it without regard
/// to ASCII case. Returns `dir / name` when neither exists.
std::filesystem::path findEntry(const std::filesystem::path& dir, const std::string& name);

}  // namespace platform
