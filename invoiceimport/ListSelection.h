#pragma once
// The two list dialogs without their widgets: the caller fills voci, shows the dialog
// modally and reads esitoselezione and vocescelta afterwards. The plain dialog lists every
// line; the filtered one also keeps the lines whose description starts with a typed text.
#include <string>
#include <vector>

#include "invoiceimport/Archivi.h"

namespace invoiceimport {

class ListSelection {
public:
    static constexpr const char* kCaption = "Selezione ";
    /// Where a caller's description starts in its lines (after a 4-character code and a blank).
    static constexpr int kDescriptionStart = 6;

    ListSelection(Archivi& archivi, bool withFilter);

    bool withFilter() const { return m_withFilter; }

    /// Load: lists voci 1 to numvoci in order, with nothing chosen yet.
    void Form_Load();
    /// A click on line `index` (from 0) of the list: it becomes the chosen line.
    void List1_Click(int index);
    /// Conferma: returns true when the dialog closes; with no line chosen it shows
    /// "Scegli un elemento oppure clicca Annulla" and the dialog stays open.
    bool Conferma_Click();
    /// Annulla, and the window's close box: the outcome is 1, the chosen line becomes blanks
    /// of its length, the list is cleared. The dialog closes.
    void Annulla_Click();
    /// The filter button: lists the lines whose description starts with the filter box's
    /// text, without regard to case; an empty filter shows a message and leaves the list empty.
    void Filtra_Click();

    const std::vector<std::string>& lines() const { return m_lines; }  ///< the list box
    const std::string& chosen() const { return m_chosen; }             ///< the box under the list
    std::string filter;                                                ///< the filter box's text

private:
    Archivi& m_archivi;
    bool m_withFilter;
    std::vector<std::string> m_lines;
    std::string m_chosen;
};

}  // namespace invoiceimport
