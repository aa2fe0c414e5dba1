#pragma once
// SIGTERM and SIGHUP (a desktop's log-out, a service manager, `kill`) end the program as
// closing its main window does. A signal handler may do next to nothing safely: it writes the
// signal's number into a socket pair, and the event loop reads it there and tells received().

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace qv {

class QuitSignals : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    // Puts back the handlers that were there before.
    ~QuitSignals() override;

  signals:
    // In the event loop, once for each signal that arrived.
    void received(int signal);

  private:
    static void handle(int signal);
    void readSignals();

    int pair_[2] = {-1, -1};  // the handler writes to [0]; the event loop reads [1]
    int previousWriter_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousHup_ {};
};

// The signal's name as the error output says it ("SIGTERM", "SIGHUP").
const char* signalName(int signal);

}  // namespace qv
