#pragma once
// The customer importer's window: Qt widgets bound to a Form1, each at the place and size
// the form gives in twips, at 15 twips a pixel. Every handler runs on the model and the
// boxes are refreshed from it.
#include <QElapsedTimer>
#include <QWidget>
#include <map>
#include <string>

#include "customerimport/Form1.h"
#include "platform/qt/QtWaiting.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace customerimport {

class Form1Window : public QWidget, public Form1Host, public qtui::WaitingLineView {
public:
    /// A window to be bound to its model with setModel: the model takes the window as its host.
    explicit Form1Window(QWidget* parent = nullptr);

    /// Binds the window to its model and fills the boxes from it.
    void setModel(Form1& model);
    /// Copies both boxes and the progress bar from the model.
    void refresh();

    void progressChanged() override;
    void unload() override;
    /// The line of a wait stands between the destination box and the buttons until it ends.
    void showWaitingLine(const QString& line) override;

    /// A button by its name ("Command3").
    QPushButton* button(const std::string& name) const { return m_buttons.at(name); }

private:
    void runHandler(void (Form1::*handler)());
    /// Brings the progress bar to the model's, now or when it is due (a few times a second).
    void showProgress(bool now);

    Form1* m_model = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_waitingLine = nullptr;
    QElapsedTimer m_sincePaint;  // since the progress bar was last painted
    std::map<std::string, QPushButton*> m_buttons;
};

}  // namespace customerimport
