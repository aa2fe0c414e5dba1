#include "support/loopback.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTcpServer>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qv::test {

namespace {
// Never handed to a fake: the address of a device that does not answer.
constexpr int kUnusedHost = 254;

// Puts errno back as it was when the scope began.
class KeepErrno {
  public:
    KeepErrno() : saved_(errno) {}
    ~KeepErrno() { errno = saved_; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

  private:
    int saved_;
};
}  // namespace

bool listenOnOwnLoopback(QTcpServer& server, quint16 port) {
    static int next = 2 + static_cast<int>(QCoreApplication::applicationPid() * 37 % 240);
    for (int tries = 0; tries < 252; ++tries) {
        const int host = 2 + (next++ - 2) % 250;  // 2..251
        if (server.listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), port)) return true;
    }
    return false;
}

QHostAddress unusedLoopbackAddress() {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(kUnusedHost));
}

int octetOf(const QHostAddress& address, int i) {
    const quint32 a = address.toIPv4Address();
    return static_cast<int>((a >> (8 * (3 - i))) & 0xFF);
}

PseudoTerminal::PseudoTerminal(QObject* parent) : QObject(parent) {}

PseudoTerminal::~PseudoTerminal() {
    blockSignals(true);  // going away with its owner is no line hung up
    hangUp();
}

void PseudoTerminal::hangUp() {
    const KeepErrno keep;
    const bool wasOpen = masterFd_ >= 0;
    delete read_;
    delete write_;
    read_ = write_ = nullptr;
    if (masterFd_ >= 0) ::close(masterFd_);
    if (slaveFd_ >= 0) ::close(slaveFd_);
    masterFd_ = slaveFd_ = -1;
    out_.clear();
    if (wasOpen) emit hungUp();
}

namespace {

// Whether a serial port can take the line now. A terminal number that another test program
// has only just given up can still be locked by the serial port that had it there, and the
// program's open would then fail as on a port in use.
bool portFree(const char* name) {
    QSerialPort port(QString::fromLocal8Bit(name));
    if (!port.open(QIODevice::ReadWrite)) return false;
    port.close();
    return true;
}

}  // namespace

QString PseudoTerminal::open() {
    const KeepErrno keep;
    // A line whose port is still locked is kept aside while the next is opened, so that the
    // next has another number; the lines kept aside are closed once a free one is found.
    std::vector<int> aside;
    char name[128] = {};
    for (int attempt = 0; attempt < 16 && masterFd_ < 0; ++attempt) {
        const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0) break;
        if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
            ::close(fd);
            break;
        }
        if (portFree(name))
            masterFd_ = fd;
        else
            aside.push_back(fd);
    }
    for (int fd : aside) ::close(fd);
    if (masterFd_ < 0) return {};
    path_ = QString::fromLocal8Bit(name);
    slaveFd_ = ::open(name, O_RDWR | O_NOCTTY);
    termios t{};
    if (slaveFd_ >= 0 && ::tcgetattr(slaveFd_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slaveFd_, TCSANOW, &t);
    }
    ::fcntl(masterFd_, F_SETFL, ::fcntl(masterFd_, F_GETFL) | O_NONBLOCK);

    read_ = new QSocketNotifier(masterFd_, QSocketNotifier::Read);
    connect(read_, &QSocketNotifier::activated, this, [this] {
        char buf[4096];
        for (;;) {
            ssize_t n = 0;
            {
                const KeepErrno keep;
                n = ::read(masterFd_, buf, sizeof buf);
            }
            if (n <= 0) break;
            emit received(QByteArray(buf, static_cast<qsizetype>(n)));
        }
    });
    write_ = new QSocketNotifier(masterFd_, QSocketNotifier::Write);
    write_->setEnabled(false);
    connect(write_, &QSocketNotifier::activated, this, [this] { flush(); });
    return path_;
}

void PseudoTerminal::write(const QByteArray& bytes) {
    out_ += bytes;
    flush();
}

void PseudoTerminal::flush() {
    const KeepErrno keep;
    while (!out_.isEmpty() && masterFd_ >= 0) {
        const ssize_t n = ::write(masterFd_, out_.constData(), static_cast<size_t>(out_.size()));
        if (n <= 0) break;
        out_.remove(0, n);
    }
    if (write_) write_->setEnabled(!out_.isEmpty());
}

}  // namespace qv::test
