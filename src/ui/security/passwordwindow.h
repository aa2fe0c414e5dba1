#pragma once
// The password window: the current processor's new password, typed twice (up to 4
// characters each, masked). "OK" with two equal entries stores and sends it and hides the
// window; unequal entries get a message. Both fields are emptied on every showing, "OK"
// and "Cancel". An "OK" that the engine refuses (a transfer runs, another change is being
// sent) keeps both entries and the window, and says why at the window's foot.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

class Main;
class ReasonLine;

class PasswordWindow : public QDialog {
    Q_OBJECT
  public:
    explicit PasswordWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Master Password"
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "OK"
    QPushButton* PushButton2 = nullptr;  // "Cancel"
    ReasonLine* reasonLine = nullptr;    // why "OK" was refused

    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Activate();

  protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

  private:
    void clearFields();
    Main& main_;
};

}  // namespace qv
