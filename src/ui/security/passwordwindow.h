#pragma once
// The password window: the current processor's new password, typed twice. "OK" with two
// equal entries stores and sends it and hides the window; unequal entries get a message. Both
// fields are emptied on every showing, "OK" and "Cancel". An "OK" that the engine refuses (a
// transfer runs, another change is being sent) keeps both entries and the window, and says
// why at the window's foot.

#include <QPushButton>

#include "security/passwordentrywindow.h"

namespace qv {

class PasswordWindow : public PasswordEntryWindow {
    Q_OBJECT
  public:
    explicit PasswordWindow(Main& main, QWidget* parent = nullptr);

    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField2 = nullptr;     // the confirmation
    QPushButton* PushButton1 = nullptr;  // "OK"
    QPushButton* PushButton2 = nullptr;  // "Cancel"

    void PushButton1_Action();
    void PushButton2_Action();
};

}  // namespace qv
