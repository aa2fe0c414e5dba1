#pragma once
// The connection set-up: how many devices there are, whether they are reached over serial
// ports or Ethernet, and each device's online flag, serial port and IPv4 address. "OK"
// stores what is shown, rewrites the settings file and closes the window; the devices are
// reconnected with the new settings at the next Tools > Synchronize or start.
//
// The window edits one device at a time: the device named in the "Device No." list, whose
// details the fields show and into which they are stored. Only the user's own choices in
// the lists run their handlers; what the window selects itself stores nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/gateddialog.h"
#include "config/connectionsetup.h"

namespace qv {

class Main;

class ConnectionSetupWindow : public GatedDialog {
    Q_OBJECT
  public:
    explicit ConnectionSetupWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox2 = nullptr;  // "Device No."
    QComboBox* PopupMenu2 = nullptr;
    QGroupBox* GroupBox4 = nullptr;  // "# Devices in network"
    QComboBox* numdevs = nullptr;
    QGroupBox* GroupBox1 = nullptr;  // "Connection Type"
    QComboBox* PopupMenu1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;  // "Details"
    QCheckBox* CheckBox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu3 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QLineEdit* EditField3 = nullptr;
    QLineEdit* EditField4 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "OK"
    // (reasonLine: why "OK" or a change of device was refused.)

    // The device (0-based) whose details the fields show and into which they are stored.
    Int32 curprt = 0;

    // Each time the window becomes active: lists the serial ports again; the first time
    // after it is shown, also loads every control from Main for the current device.
    void Event_Activate() override;
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void numdevs_Change();
    void PushButton1_Action();

    // Shows device n's details.
    void filldata(Int32 n);
    // Stores the details shown into device n, and the number of devices; false (and the
    // user told why: a box for invalid details, the line at the foot for a refusal) when
    // they are not stored.
    bool storedata(Int32 n);
    // Stores the details shown into device `old`, then shows device `next`.
    bool swapmenu(Int32 old, Int32 next);

    // The connection type chosen here (0 serial, 1 Ethernet); Main takes it at "OK".
    Int32 chosenType() const { return type_; }

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Escape: like the close box, nothing is stored.
    void reject() override;

  private:
    void load();
    void refreshPorts();
    ConnectionDetails shown() const;
    int deviceRows() const { return numdevs->currentIndex() + 1; }
    void setDeviceRows(int count, int selected);
    void guarded(const char* where, void (ConnectionSetupWindow::*handler)());

    ConnectionSetup setup_;
    Int32 type_ = 0;
    Int32 filledPort_ = -1;        // the port of the device shown, as it was filled
    int acceptedCount_ = 1;        // the number of devices before the user's latest choice
    bool loaded_ = false;          // the controls hold the details since the last showing
    bool probed_ = false;          // the port list says which ports can be opened
};

}  // namespace qv
