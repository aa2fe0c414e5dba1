#pragma once
// The delay set-up ("Delay Setup"): the temperature and the unit the overview shows input
// delays in. "OK" stores both in Main and refreshes the overview and the channel editor;
// nothing goes to a processor. The lists show Main's settings each time the window is
// shown, so a configuration loaded meanwhile is never stored back over.

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace qv {

class Main;

class DelaySetupWindow : public QDialog {
    Q_OBJECT
  public:
    explicit DelaySetupWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Details"
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* ComboBox1 = nullptr;      // temperature
    QComboBox* ComboBox2 = nullptr;      // unit
    QPushButton* PushButton2 = nullptr;  // "OK"

    // Fills both lists.
    void Event_Open();
    // Selects Main's temperature and unit.
    void showSettings();
    void PushButton2_Action();

  protected:
    void showEvent(QShowEvent* e) override;
    // The close box: the window goes without storing.
    void closeEvent(QCloseEvent* e) override;
    // Escape: like the close box.
    void reject() override;

  private:
    Main& main_;
};

}  // namespace qv
