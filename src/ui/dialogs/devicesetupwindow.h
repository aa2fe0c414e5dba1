#pragma once
// The device set-up window: the current processor's name and, over a serial link, its own
// network settings (address, gateway, subnet mask). Each showing loads them from the device
// record, and a field the user has not typed in follows the record while the window is open
// (the processor reports them, a preset recalled on the processor, a device read again);
// "OK" stores and sends what the user typed and what the record holds for the rest, and
// hides the window. The network ID shows the device's number; the MAC field stays empty. An "OK"
// that the engine refuses (a transfer runs, another change is being sent) keeps what was
// typed and the window, and says why at the window's foot.

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "app/binding.h"
#include "app/windowregistry.h"

namespace qv {

class Main;
class ReasonLine;

class DeviceSetupWindow : public QDialog, public ModelView {
    Q_OBJECT
  public:
    explicit DeviceSetupWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Name"
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;  // the device name
    QLabel* StaticText2 = nullptr;
    QComboBox* ComboBox1 = nullptr;      // "Device No.", fixed at "1"
    QGroupBox* GroupBox2 = nullptr;      // "IP Address"
    std::array<QLabel*, 5> captions{};   // StaticText3 .. StaticText7
    std::array<QLineEdit*, 12> ip{};     // address, gateway, subnet mask
    QLineEdit* num = nullptr;            // network ID
    QLineEdit* EditField3 = nullptr;     // device MAC
    QPushButton* PushButton2 = nullptr;  // "OK"
    ReasonLine* reasonLine = nullptr;    // why "OK" was refused

    void PushButton2_Action();
    void Event_Activate();
    // The fields the user has not typed in show the record again.
    void refresh() override;
    Content shows() const override { return Content::device; }

  protected:
    void showEvent(QShowEvent* e) override;
    // The close box ends the window without storing; the instance goes with it.
    void closeEvent(QCloseEvent* e) override;
    // Escape: as the close box, nothing is stored.
    void reject() override;

  private:
    Main& main_;
    ValueBinding<QString>* name_ = nullptr;
    std::array<ValueBinding<QString>*, 12> octets_{};
    Bindings bindings_;
};

}  // namespace qv
