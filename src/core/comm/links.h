#pragma once
// The transport edge: the only place that names QSerialPort or QTcpSocket.
// Main holds two of each (the current device's link and the one for other devices).

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTcpSocket>
#include <memory>

namespace qv {

// Why a device could not be connected or was lost. Each has its own short text, shown in the
// device's status line after "Off Line: ".
enum class LinkFault {
    noSuchPort,         // no serial port of that number or name
    portRefused,        // the port is held by someone else or may not be opened
    connectionRefused,  // nothing listens at the device's address
    noAnswer,           // the device does not answer
    connectionLost,     // its link closed or failed while it was connected
    addressChanged,     // its address was changed: not read at the new one yet
};

// The status text of a device that is not connected for `why` ("Off Line: no such port").
QString offLineText(LinkFault why);
// The status text of a connected device that answers: its link is up, or its state has just
// been read whole.
QString connectedText();

// Why a serial port did not open, from the error the port reports.
LinkFault serialOpenFault(QSerialPort::SerialPortError error);

// The most received bytes a link keeps before they are read: a peer that sends faster than
// the program reads is held back (TCP) or loses what the line cannot keep (serial), and the
// program's memory stays bounded.
inline constexpr qint64 kReadBufferCap = 256 * 1024;

// Lists the machine's serial ports by name; a device's `comprt` is an index into this list.
class SerialPortProvider {
  public:
    virtual ~SerialPortProvider() = default;
    virtual QStringList ports() const = 0;
};

// The system's serial ports.
class SystemSerialPorts : public SerialPortProvider {
  public:
    QStringList ports() const override;
};

// A fixed list, e.g. pseudo-terminal paths offered by a test.
class FixedSerialPorts : public SerialPortProvider {
  public:
    explicit FixedSerialPorts(QStringList names) : names_(std::move(names)) {}
    QStringList ports() const override { return names_; }
    void setPorts(QStringList names) { names_ = std::move(names); }

  private:
    QStringList names_;
};

// A serial link to a processor: 115200 bit/s, 8 data bits, no parity, 2 stop bits,
// no flow control. Other equipment (the wall panel's boot loader) sets its own line.
class SerialLink : public QObject {
    Q_OBJECT
  public:
    static constexpr qint32 kBaud = 115200;

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    void setPort(const QString& name);
    QString port() const;
    // True while the link is open on the port of that name ("/dev/ttyS0" and "ttyS0" alike).
    bool holds(const QString& name) const;
    // Speed and stop bits for the next open, and whether DTR is then held off.
    void setLine(qint32 baud, int stopBits, bool dtrOff);
    // Applies the line settings again and opens the port for reading and writing.
    bool open();
    // False once the link is closed, by close() or because its line failed (see failed).
    bool isOpen() const;
    // Why the last open failed.
    LinkFault openFault() const;
    // Closes the port; what was received and not read yet is dropped.
    void close();
    void flush();
    qint64 write(const QByteArray& bytes);
    // What was received and not read yet, also after the line failed.
    QByteArray readAll();
    // Received bytes not read yet, and written bytes not yet handed to the line.
    qint64 bytesAvailable() const;
    qint64 bytesToWrite() const;
    QString errorString() const;

    qint32 baudRate() const;
    int dataBits() const;
    int stopBits() const;  // 1 or 2
    bool hasParity() const;
    bool hasFlowControl() const;

  signals:
    void dataAvailable();
    // The port went away while open (adapter unplugged, line hung up, far end closed): the
    // link has closed by then, once, the moment the port told it. What came before it can
    // still be read.
    void failed();

  private:
    void applySettings();
    void lineFailed();
    std::unique_ptr<QSerialPort> port_;
    QByteArray held_;  // received before the line failed, not read yet
    qint32 baud_ = kBaud;
    int stopBits_ = 2;
    bool dtrOff_ = false;
};

// A TCP client link to a processor.
class TcpLink : public QObject {
    Q_OBJECT
  public:
    static constexpr quint16 kPort = 10001;

    explicit TcpLink(QObject* parent = nullptr);
    ~TcpLink() override;

    void setAddress(const QString& address);
    QString address() const;
    void setPort(quint16 port);
    quint16 port() const;
    // Starts connecting; poll `isConnected` / `lastErrorCode` for the result. Only a literal
    // IP address is connected to: anything else fails at once as "host not found", so a
    // malformed address in the settings never turns into a name lookup.
    void connectToHost();
    bool isConnected() const;
    bool isConnecting() const;
    // The socket's last error code, or 0 when it has none.
    int lastErrorCode() const;
    // Why the last connect did not succeed: refused, or no answer within the wait.
    LinkFault connectFault() const;
    // Closes the link. This never counts as the connection dropping.
    void close();
    qint64 write(const QByteArray& bytes);
    QByteArray readAll();
    qint64 bytesAvailable() const;
    qint64 bytesToWrite() const;

  signals:
    void dataAvailable();
    // All written bytes have left; the flag is whether the send was cancelled.
    void sendComplete(bool cancelled);
    void failed(int errorCode);
    void disconnected();
    // An established connection ended without close(): the other side closed it or the
    // network failed.
    void dropped();

  private:
    void abortSocket();
    std::unique_ptr<QTcpSocket> socket_;
    bool closing_ = false;  // close() runs: the disconnect is the program's own
    QString address_;
    quint16 port_ = 0;
    int lastError_ = 0;
};

}  // namespace qv
