#pragma once
// "Program Zplate": loads the menu set of "Zplate Setup" into a wall panel over Ethernet and
// upgrades the panel's firmware over a serial port. The transfers live in the window's
// PanelProgrammer and end with the window: "OK" only hides it (a programming transfer goes
// on and closes the window when the panel has taken the last block; an upgrade, which needs
// the port that "OK" closes, is asked about first), the close box ends everything, after the
// question quitting asks while a transfer runs.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "app/gateddialog.h"
#include "app/windowkit.h"
#include "app/windowregistry.h"
#include "wallpanel/panellink.h"

namespace qv {

class Main;

class WallPanelProgramWindow : public GatedDialog, public ModelView {
    Q_OBJECT
  public:
    WallPanelProgramWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);
    ~WallPanelProgramWindow() override;

    PanelProgrammer& programmer() { return *programmer_; }

    QGroupBox* GroupBox1 = nullptr;  // "Program Zplate (via Ethernet CAT5 only)"
    QLabel* StaticText1 = nullptr;   // "Computer IP:" (hidden)
    QComboBox* ComboBox1 = nullptr;  // the computer's addresses (hidden)
    QLabel* StaticText2 = nullptr;   // "Zplate IP:"
    QLineEdit* EditField1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QLineEdit* EditField3 = nullptr;
    QLineEdit* EditField4 = nullptr;
    QLabel* StaticText3 = nullptr;  // "Device ID:"
    QLineEdit* EditField5 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Program Zplate"
    QGroupBox* GroupBox2 = nullptr;      // "Firmware upgrade (via USB only)"
    QLabel* StaticText4 = nullptr;       // "Comm Port:"
    ElidingComboBox* PopupMenu1 = nullptr;
    QPushButton* PushButton2 = nullptr;  // "Firmware upgrade"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StaticText5 = nullptr;       // "0%"
    QLabel* StaticText6 = nullptr;       // "100%"
    QLabel* StaticText7 = nullptr;       // the status text
    QPushButton* PushButton4 = nullptr;  // "OK"
    // (reasonLine: why a button was refused.)

    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton4_Action();
    // Resets the window and lists the serial ports and the computer's addresses.
    void setupports();

    // Shown by "Program Zplate device": progress 0 and the ports listed afresh.
    void beforeShow() override;
    // It shows the panel's programming, no device value.
    Content shows() const override { return Content::none; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    // Escape: as "OK".
    void reject() override;

  private:
    void guarded(const char* where, void (WallPanelProgramWindow::*handler)());
    // While a transfer runs that closing the window (or, for an upgrade, "OK") would end:
    // asks first, as quitting does. True when the window may close (nothing runs, or Yes,
    // which has stopped the transfer and told what the panel now holds, or the transfer
    // finished while the question was open); false keeps the window and the transfer.
    bool mayClose();

    bool asking_ = false;               // the close question is open
    bool finishedWhileAsking_ = false;  // the panel took the last block meanwhile

    std::unique_ptr<PanelProgrammer> programmer_;
};

}  // namespace qv
