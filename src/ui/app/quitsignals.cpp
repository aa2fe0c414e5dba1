#include "app/quitsignals.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace qv {

namespace {

// Where the handler writes: the socket of the QuitSignals made last (each puts back the one
// before as it goes).
std::atomic<int> writer{-1};

sigset_t quitSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : QuitSignals::kSignals) sigaddset(&set, s);
    return set;
}

}  // namespace

void QuitSignals::holdUntilListening() {
    const sigset_t set = quitSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void QuitSignals::handle(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    if (const int fd = writer.load(); fd >= 0) {
        // A full socket means a signal is waiting to be read already: one is enough.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    const sigset_t set = quitSet();
    sigset_t before;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &before);
    sigemptyset(&heldBefore_);
    for (const int s : kSignals)
        if (sigismember(&before, s) == 1) sigaddset(&heldBefore_, s);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair_) == 0) {
        notifier_ = new QSocketNotifier(pair_[1], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });
        previousWriter_ = writer.exchange(pair_[0]);
        struct sigaction action {};
        action.sa_handler = &QuitSignals::handle;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &previous_[i]);
    } else {
        pair_[0] = pair_[1] = -1;  // the signals keep the action they had: usually, to end at once
    }
    // What waited meanwhile comes now.
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

QuitSignals::~QuitSignals() {
    if (pair_[0] < 0) return;
    // A signal that was held back until someone listened is ignored from here on: the program
    // has ended, and the process ends with its status. (The other threads may take it: it
    // cannot simply be held back again.)
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i],
                    sigismember(&heldBefore_, kSignals[i]) == 1 ? &ignore : &previous_[i], nullptr);
    writer.store(previousWriter_);
    delete notifier_;
    ::close(pair_[0]);
    ::close(pair_[1]);
}

void QuitSignals::readSignals() {
    char number = 0;
    if (::read(pair_[1], &number, 1) != 1) return;
    emit received(number);
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
    }
    return "a signal";
}

}  // namespace qv
