#pragma once
// The log-on window: the user types the current processor's password. "Ok" logs on to every
// device with that password and unlocks it; a wrong entry gets a message and the window stays.
// The field is emptied on every showing, "Ok" and "Cancel". An "Ok" that the engine refuses
// (a transfer runs, another change is being sent) keeps what was typed and the window, and
// says why at the window's foot.

#include <QPushButton>

#include "security/passwordentrywindow.h"

namespace qv {

class LogOnWindow : public PasswordEntryWindow {
    Q_OBJECT
  public:
    explicit LogOnWindow(Main& main, QWidget* parent = nullptr);

    QPushButton* PushButton1 = nullptr;  // "Cancel"
    QPushButton* PushButton2 = nullptr;  // "Ok"

    void PushButton1_Action();
    void PushButton2_Action();
};

}  // namespace qv
