#pragma once
// The application object. Any error that escapes an event handler (a bounds error from a
// bad reply or a window's own code) is reported and dropped here, so the program keeps
// running instead of aborting mid-show.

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
