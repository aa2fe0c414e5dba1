#pragma once
// The log-on window: the user types the current processor's password (up to 4 characters,
// masked). "Ok" logs on to every device with that password and unlocks it; a wrong entry
// gets a message and the window stays. The field is emptied on every showing, "Ok" and
// "Cancel". An "Ok" that the engine refuses (a transfer runs, another change is being sent)
// keeps what was typed and the window, and says why at the window's foot.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

class Main;
class ReasonLine;

class LogOnWindow : public QDialog {
    Q_OBJECT
  public:
    explicit LogOnWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Password"
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Cancel"
    QPushButton* PushButton2 = nullptr;  // "Ok"
    ReasonLine* reasonLine = nullptr;    // why "Ok" was refused

    void PushButton1_Action();
    void PushButton2_Action();
    // Each showing: the field is emptied and takes the keyboard focus.
    void Event_Activate();

  protected:
    void showEvent(QShowEvent* e) override;
    // Escape: as "Cancel".
    void reject() override;

  private:
    Main& main_;
};

}  // namespace qv
