#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP (a terminal, a desktop's log-out, a service manager,
// `kill`) end the program as closing its main window does. A signal handler may do next to
// nothing safely: it writes the signal's number into a socket pair, and the event loop reads
// it there and tells received().
//
// The program holds those signals back from its first line on (holdUntilListening): one that
// comes while it starts waits until a QuitSignals listens, and one that comes once that
// QuitSignals has gone (a second Ctrl+C while the program ends) is ignored, so the process ends
// as the program decided, with its status.

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

namespace qv {

class QuitSignals : public QObject {
    Q_OBJECT
  public:
    // The signals it takes.
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

    // Holds the signals back in the calling thread and in every thread it starts from here
    // on. Called first thing in main(), before any other thread exists.
    static void holdUntilListening();

    // Takes the signals, and lets them through to this thread.
    explicit QuitSignals(QObject* parent = nullptr);
    // Puts back the handlers that were there before; a signal that was held back before is
    // ignored instead.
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
    std::array<struct sigaction, kSignals.size()> previous_{};
    sigset_t heldBefore_{};  // those of kSignals that were held back before
};

// The signal's name as the error output says it ("SIGINT", "SIGTERM", "SIGHUP").
const char* signalName(int signal);

}  // namespace qv
