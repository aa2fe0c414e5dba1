#include "comm/links.h"

#include <QHostAddress>
#include <QSerialPortInfo>
#include <utility>

namespace qv {

QString offLineText(LinkFault why) {
    QString reason;
    switch (why) {
        case LinkFault::noSuchPort:
            reason = QStringLiteral("no such port");
            break;
        case LinkFault::portRefused:
            reason = QStringLiteral("port busy or not permitted");
            break;
        case LinkFault::connectionRefused:
            reason = QStringLiteral("connection refused");
            break;
        case LinkFault::noAnswer:
            reason = QStringLiteral("no answer");
            break;
        case LinkFault::connectionLost:
            reason = QStringLiteral("connection lost");
            break;
        case LinkFault::addressChanged:
            reason = QStringLiteral("address changed");
            break;
    }
    return QStringLiteral("Off Line: ") + reason;
}

QString connectedText() { return QStringLiteral("Connection OK"); }

LinkFault serialOpenFault(QSerialPort::SerialPortError error) {
    // A port that is not there is told apart; every other refusal (held by another program,
    // no permission, locked, not a terminal) is one the user settles at the port.
    return error == QSerialPort::DeviceNotFoundError ? LinkFault::noSuchPort
                                                     : LinkFault::portRefused;
}

QStringList SystemSerialPorts::ports() const {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

// ---- serial ----

SerialLink::SerialLink(QObject* parent) : QObject(parent), port_(new QSerialPort) {
    port_->setReadBufferSize(kReadBufferCap);
    applySettings();
    connect(port_.get(), &QSerialPort::readyRead, this, &SerialLink::dataAvailable);
    connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A line that hangs up (a pulled adapter, the far end of a pseudo-terminal closing)
        // is readable with nothing to read: Qt reports a read error, or a resource error
        // when the stale errno happens to say so, and a write on it fails. Any of them on an
        // open port means the line is gone. Time-outs of a wait and refused settings do not.
        const bool lineGone = e == QSerialPort::ResourceError || e == QSerialPort::ReadError ||
                              e == QSerialPort::WriteError;
        if (lineGone && port_->isOpen()) lineFailed();
    });
}

// The port is closed at once: on a hung-up line Qt's read notifier fires without end, and a
// port left open would spin the event loop until something closed it.
void SerialLink::lineFailed() {
    held_ += port_->readAll();
    port_->close();
    emit failed();
}

SerialLink::~SerialLink() = default;

void SerialLink::applySettings() {
    port_->setBaudRate(baud_);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(stopBits_ == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
}

void SerialLink::setPort(const QString& name) {
    held_.clear();
    if (port_->isOpen()) port_->close();
    port_->setPortName(name);
}

QString SerialLink::port() const { return port_->portName(); }

bool SerialLink::holds(const QString& name) const {
    if (!port_->isOpen()) return false;
    QSerialPort other;
    other.setPortName(name);
    return other.portName() == port_->portName();
}

void SerialLink::setLine(qint32 baud, int stopBits, bool dtrOff) {
    baud_ = baud;
    stopBits_ = stopBits;
    dtrOff_ = dtrOff;
}

bool SerialLink::open() {
    held_.clear();
    if (port_->isOpen()) port_->close();
    applySettings();
    if (!port_->open(QIODevice::ReadWrite)) return false;
    applySettings();
    if (dtrOff_) port_->setDataTerminalReady(false);
    return true;
}

bool SerialLink::isOpen() const { return port_->isOpen(); }

LinkFault SerialLink::openFault() const { return serialOpenFault(port_->error()); }

void SerialLink::close() {
    held_.clear();
    if (port_->isOpen()) port_->close();
}

void SerialLink::flush() {
    if (port_->isOpen()) {
        port_->flush();
        port_->waitForBytesWritten(100);
    }
}

qint64 SerialLink::write(const QByteArray& bytes) {
    if (!port_->isOpen()) return -1;
    qint64 n = port_->write(bytes);
    port_->flush();
    return n;
}

QByteArray SerialLink::readAll() {
    QByteArray bytes = std::exchange(held_, {});
    if (port_->isOpen()) bytes += port_->readAll();
    return bytes;
}

qint64 SerialLink::bytesAvailable() const {
    return held_.size() + (port_->isOpen() ? port_->bytesAvailable() : 0);
}

qint64 SerialLink::bytesToWrite() const { return port_->isOpen() ? port_->bytesToWrite() : 0; }

QString SerialLink::errorString() const { return port_->errorString(); }

qint32 SerialLink::baudRate() const { return port_->baudRate(); }
int SerialLink::dataBits() const { return static_cast<int>(port_->dataBits()); }
int SerialLink::stopBits() const { return port_->stopBits() == QSerialPort::TwoStop ? 2 : 1; }
bool SerialLink::hasParity() const { return port_->parity() != QSerialPort::NoParity; }
bool SerialLink::hasFlowControl() const {
    return port_->flowControl() != QSerialPort::NoFlowControl;
}

// ---- TCP ----

TcpLink::TcpLink(QObject* parent) : QObject(parent), socket_(new QTcpSocket) {
    socket_->setReadBufferSize(kReadBufferCap);
    connect(socket_.get(), &QTcpSocket::readyRead, this, &TcpLink::dataAvailable);
    connect(socket_.get(), &QTcpSocket::bytesWritten, this, [this](qint64) {
        if (socket_->bytesToWrite() == 0) emit sendComplete(false);
    });
    connect(socket_.get(), &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) {
                lastError_ = static_cast<int>(e) + 1;  // 0 stays "no error"
                emit failed(lastError_);
            });
    connect(socket_.get(), &QTcpSocket::disconnected, this, [this] {
        emit disconnected();
        if (!closing_) emit dropped();
    });
}

TcpLink::~TcpLink() {
    // Going away with the program is no dropped connection.
    closing_ = true;
    socket_->abort();
}

void TcpLink::setAddress(const QString& address) { address_ = address; }
QString TcpLink::address() const { return address_; }
void TcpLink::setPort(quint16 port) { port_ = port; }
quint16 TcpLink::port() const { return port_; }

// Qt reports the end of a connection during abort() itself: the flag marks it as our own.
void TcpLink::abortSocket() {
    const bool before = closing_;
    closing_ = true;
    socket_->abort();
    closing_ = before;
}

void TcpLink::connectToHost() {
    lastError_ = 0;
    abortSocket();
    if (address_.isEmpty() || port_ == 0) return;  // nothing to connect to
    QHostAddress host;
    if (!host.setAddress(address_)) {
        lastError_ = static_cast<int>(QAbstractSocket::HostNotFoundError) + 1;
        emit failed(lastError_);
        return;
    }
    socket_->connectToHost(host, port_);
}

bool TcpLink::isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

bool TcpLink::isConnecting() const {
    auto s = socket_->state();
    return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

int TcpLink::lastErrorCode() const { return lastError_; }

LinkFault TcpLink::connectFault() const {
    return lastError_ == static_cast<int>(QAbstractSocket::ConnectionRefusedError) + 1
               ? LinkFault::connectionRefused
               : LinkFault::noAnswer;
}

void TcpLink::close() { abortSocket(); }

qint64 TcpLink::write(const QByteArray& bytes) {
    if (!isConnected()) return -1;
    const qint64 n = socket_->write(bytes);
    // Hand the frame to the system at once: a link that is closed right after (the next
    // device of a connect sequence) must not discard it.
    socket_->flush();
    return n;
}

QByteArray TcpLink::readAll() { return socket_->isOpen() ? socket_->readAll() : QByteArray(); }

qint64 TcpLink::bytesAvailable() const { return socket_->isOpen() ? socket_->bytesAvailable() : 0; }

qint64 TcpLink::bytesToWrite() const { return socket_->bytesToWrite(); }

}  // namespace qv
