#pragma once
// The invoice importer's main window: Qt widgets bound to an FrmMain. The boxes are laid out
// from a table by panel; every handler runs on the model and the boxes are refreshed from it.
#include <QMainWindow>
#include <map>
#include <string>
#include <vector>

#include "invoiceimport/FormHost.h"
#include "invoiceimport/FrmMain.h"
#include "platform/qt/QtWaiting.h"

class QLabel;
class QLineEdit;
class QGridLayout;
class QToolButton;
class QPushButton;
class QAbstractButton;

namespace invoiceimport {

class TitleLine;

class FrmMainWindow : public QMainWindow, public FormHost, public qtui::WaitingLineView {
public:
    /// A window over `model`; the model must be built with this window as its host
    /// (setModel), which is why the two are joined after construction.
    explicit FrmMainWindow(QWidget* parent = nullptr);

    /// Binds the window to its model and fills the boxes from it.
    void setModel(FrmMain& model);
    /// Copies every box, the title line and the status bar from the model.
    void refresh();

    void showModal(Form form) override;
    void unload() override;
    /// The line of a wait stands in the status bar over the model's text until the wait ends.
    void showWaitingLine(const QString& line) override;

    /// The widget of box `index` of Tx.
    QLineEdit* tx(int index) const { return m_tx.at(static_cast<size_t>(index)); }
    /// A button by its name ("Command16").
    QAbstractButton* button(const std::string& name) const { return m_buttons.at(name); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        TextBox* box;
        QLineEdit* edit;
    };

    QLineEdit* addBox(QGridLayout* grid, int row, int column, int span, int chars, TextBox& box, const char* name);
    /// addBox for box `index` of Tx, named "Tx<index>" and kept in m_tx.
    void addTx(QGridLayout* grid, int row, int column, int span, int chars, size_t index);
    QToolButton* pictureButton(const char* name, int icon, const char* tooltip);
    void runHandler(void (FrmMain::*handler)());
    void buildWindow();

    FrmMain* m_model = nullptr;
    std::vector<QLineEdit*> m_tx;
    std::vector<Binding> m_bindings;
    std::map<std::string, QAbstractButton*> m_buttons;
    TitleLine* m_title = nullptr;
    QLabel* m_status = nullptr;
    bool m_waiting = false;  // a handler waits: the focus moving tells the model nothing
};

}  // namespace invoiceimport
