#pragma once
// A dialog whose "OK" is a step of the user's through the engine's one gate (the device
// set-up, microphone, FIR taps and lock windows, the log-on and the password, the connection
// set-up, the copy, save and print dialogs and the wall panel's programming). When the step
// is refused (a transfer runs, another change is being sent), the dialog stays open with what
// the user set, and the line at its foot says why. Each showing takes that line away and
// opens the dialog afresh (Event_Activate), inside the guard; a window coming back from
// being minimised is not a showing. Its buttons' handlers run inside the guard too.

#include <QByteArray>
#include <QDialog>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QShowEvent;

namespace qv {

class Main;
class ReasonLine;

class GatedDialog : public QDialog {
    Q_OBJECT
  public:
    ReasonLine* reasonLine = nullptr;  // why "OK" was refused

    // How the window stands beside the program's others.
    enum class Kind {
        floating,  // a tool window that floats and does not block the program
        blocking,  // a dialog that blocks the program until it is closed
        blockingMinimisable,  // a blocking dialog that can also be minimised
    };

    // Each showing (and each activation, where the window asks for it): the dialog opens
    // afresh on what it edits (nothing, for a dialog that keeps what the user chose from
    // showing to showing).
    virtual void Event_Activate() {}

  protected:
    // `name` names the window in the guard's log; `size` is its design size.
    GatedDialog(Main& main, const char* name, Kind kind, const QString& title, QSize size,
                QWidget* parent);

    // A button of the design at `geometry`: the default button (Return presses it) or one
    // Return leaves alone. A click runs `action` inside the guard.
    QPushButton* button(const char* objectName, const QString& caption, const QRect& geometry,
                        bool isDefault, std::function<void()> action);

    // Event_Activate runs each time the window becomes active too (the activation that
    // follows a showing excepted: the showing has run it).
    void activateOnEachActivation() { onEachActivation_ = true; }

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

    Main& main_;

  private:
    void activate();

    QByteArray name_;
    bool onEachActivation_ = false;
    bool showActivation_ = false;  // the activation that follows a showing is still to come
};

}  // namespace qv
