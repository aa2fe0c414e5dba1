#pragma once
// The two ends that the fakes of tests/support serve on: a TCP server on a loopback address
// of its own (127.0.0.x, so fakes of several tests and kinds never share one), and a
// pseudo-terminal in raw mode whose other side the program opens as a serial port.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTcpServer;

namespace qv::test {

// Starts `server` listening at `port` on a loopback address that no other fake of this
// process uses; false when none is free. 127.0.0.254 is never handed out.
bool listenOnOwnLoopback(QTcpServer& server, quint16 port);

// The loopback address left unused (for an unreachable device).
QHostAddress unusedLoopbackAddress();

// One octet (0..3) of an IPv4 address.
int octetOf(const QHostAddress& address, int i);

// The far end of a real line runs in another process, so nothing this end does (its reads
// that end on EAGAIN above all) may leave a trace in the errno that the program's own calls
// see: every system call of this class keeps errno as it found it.
class PseudoTerminal : public QObject {
    Q_OBJECT
  public:
    explicit PseudoTerminal(QObject* parent = nullptr);
    ~PseudoTerminal() override;

    // Opens the terminal and returns the path of the side the program opens (empty when
    // it fails). The fake's side stays open, so the line is up while the program closes
    // and reopens its side.
    QString open();
    QString path() const { return path_; }
    // Queues bytes to the program; they go out as the terminal takes them.
    void write(const QByteArray& bytes);
    // Closes the terminal: the program's side is hung up, as by a pulled cable adapter.
    void hangUp();

  signals:
    void received(const QByteArray& bytes);
    // The terminal was open and hangUp closed it.
    void hungUp();

  private:
    void flush();

    int masterFd_ = -1;
    int slaveFd_ = -1;
    QString path_;
    QSocketNotifier* read_ = nullptr;
    QSocketNotifier* write_ = nullptr;
    QByteArray out_;
};

}  // namespace qv::test
