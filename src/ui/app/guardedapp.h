#pragma once
// The application object. Every handler runs its body inside Main::guarded, on its own side
// of Qt: an exception that crosses Qt's event code skips Qt's own clean-up and may leave its
// state half-updated. An error that escapes all the same (a handler that forgot its guard)
// is logged and dropped here as a last resort, so the program keeps running mid-show; the
// window tests check that none ever gets this far.

#include <QApplication>

namespace qv {

class GuardedApplication : public QApplication {
    Q_OBJECT
  public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // How many errors have been dropped since start.
    int droppedErrors() const { return dropped_; }

  private:
    int dropped_ = 0;
};

}  // namespace qv
