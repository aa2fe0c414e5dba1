#pragma once
// The device set-up window: the current processor's name and, over a serial link, its own
// network settings (address, gateway, subnet mask), each field bound to the device record
// (see BoundDialog). "OK" stores and sends what the user typed and what the record holds for
// the rest; an address part that is not a number from 0 to 255 gets a message and the
// window stays. The network ID shows the device's number; the MAC field stays empty. It
// blocks the program while open.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <array>

#include "app/bounddialog.h"

namespace qv {

class DeviceSetupWindow : public BoundDialog {
    Q_OBJECT
  public:
    explicit DeviceSetupWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Name"
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;  // the device name
    QLabel* StaticText2 = nullptr;
    QComboBox* ComboBox1 = nullptr;     // "Device No.", fixed at "1"
    QGroupBox* GroupBox2 = nullptr;     // "IP Address"
    std::array<QLabel*, 5> captions{};  // StaticText3 .. StaticText7
    std::array<QLineEdit*, 12> ip{};    // address, gateway, subnet mask
    QLineEdit* num = nullptr;           // network ID
    QLineEdit* EditField3 = nullptr;    // device MAC

    // Each showing: the fields open afresh, the MAC field is emptied and the name takes the
    // keyboard focus.
    void Event_Activate() override;
    // The fields the user has not typed in show the record again, and the network settings
    // can be typed in while the link is a serial one.
    void refresh() override;
    Content shows() const override { return Content::device; }

  private:
    Applied apply() override;

    ValueBinding<QString>* name_ = nullptr;
    std::array<ValueBinding<QString>*, 12> octets_{};
};

}  // namespace qv
