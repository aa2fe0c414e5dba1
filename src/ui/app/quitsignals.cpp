#include "app/quitsignals.h"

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

}  // namespace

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
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair_) != 0) {
        pair_[0] = pair_[1] = -1;
        return;  // the signals keep their default action: the program ends at once
    }
    notifier_ = new QSocketNotifier(pair_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });
    previousWriter_ = writer.exchange(pair_[0]);
    struct sigaction action {};
    action.sa_handler = &QuitSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm_);
    ::sigaction(SIGHUP, &action, &previousHup_);
}

QuitSignals::~QuitSignals() {
    if (pair_[0] < 0) return;
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGHUP, &previousHup_, nullptr);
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
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
    }
    return "a signal";
}

}  // namespace qv
