#pragma once
// The customer importer's window without its widgets: the two path boxes, the progress bar
// and the shared file dialog's name, with the window's handlers as methods. The import copies
// every line of a fixed-width text file into the table CLI_ANAGRAFICA, inside one transaction,
// and remembers the two paths in CONFIG.INI once it has succeeded. The Qt view binds to it;
// tests drive it directly.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "customerimport/DataControl.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"

namespace customerimport {

/// What the window's handlers ask of the windowing around them.
class Form1Host {
public:
    virtual ~Form1Host() = default;
    /// The progress bar changed, at every line of an import (which does not return to the
    /// event loop until it ends): the view shows it at a pace a user can follow.
    virtual void progressChanged() = 0;
    /// Unloads the window; the program ends.
    virtual void unload() = 0;
};

/// One source line cut into its fields, untrimmed; positions beyond a short line give "".
struct CustomerLine {
    std::string ragioneSociale;  ///< 1-34
    std::string codice;          ///< 35-38
    std::string partitaIva;      ///< 40-50
    std::string codiceFiscale;   ///< 51-66
    std::string indirizzo;       ///< 67-92
    std::string cap;             ///< 93-97
    std::string citta;           ///< 98-114
    std::string provincia;       ///< 115-116

    static CustomerLine cut(std::string_view line);
};

/// The customer code of a line as a number: the four characters without blanks around them
/// must be a whole number (an optional sign and digits); anything else gives nothing.
std::optional<int32_t> customerCode(std::string_view code);

class Form1 {
public:
    /// The program's title, in every message box.
    static constexpr const char* kTitle = "Razuzez Clienti";
    /// The window's caption.
    static constexpr const char* kCaption = "Razuzezzione anagrafica clienti su Corvetta";
    /// The table that receives the customers.
    static constexpr const char* kTable = "CLI_ANAGRAFICA";

    /// A window whose boxes and dialogs go through `desktop`, whose database is `data1`, and
    /// whose paths are remembered in `configFile`; typed paths are resolved through `drives`.
    Form1(platform::Desktop& desktop, DataControl& data1, const platform::Clock& clock,
          const platform::DriveMap& drives, std::filesystem::path configFile, Form1Host& host);

    std::string Text1;  ///< source path as typed or chosen: a path of this machine (UTF-8), never code-page text
    std::string Text2;  ///< destination path, the same way
    struct ProgressBar {
        int value = 0;
        int max = 0;
        bool visible = false;
    } ProgressBar1;        ///< progress of the import, hidden outside it
    std::string fileName;  ///< the file dialog's file name (a path of this machine), shared by both pickers

    /// Load handler: reads the two paths from CONFIG.INI when it exists.
    void Form_Load();
    /// Source picker.
    void Command1_Click();
    /// Destination picker; the chosen path also becomes the database's.
    void Command2_Click();
    /// The import.
    void Command3_Click();
    /// Unloads the window, which ends the program.
    void Command4_Click();

private:
    void show(const std::string& text, platform::MessageButtons buttons, platform::MessageIcon icon);
    struct Counts {
        int aggiunti = 0;    // customers added
        int modificati = 0;  // customers modified
        int scartati = 0;    // lines whose code is not a whole number
    };
    void importLine(const std::string& line, Counts& counts);
    void setProgress(int value, int max, bool visible);
    void saveConfig();

    platform::Desktop& m_desktop;
    DataControl& m_data1;
    const platform::Clock& m_clock;
    const platform::DriveMap& m_drives;
    std::filesystem::path m_configFile;
    Form1Host& m_host;
};

}  // namespace customerimport
