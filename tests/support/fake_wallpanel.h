#pragma once
// A fake Zplate wall panel and a fake panel boot loader for end-to-end tests.
//
// The panel listens on its own loopback address at port 10003, takes the 13-byte start
// command and then 1025-byte blocks, acknowledges each with 02 06 03 and keeps every byte it
// received. It can stop acknowledging, split its acknowledgements over two writes or drop
// the connection part way.
//
// The boot loader sits on a pseudo-terminal. Once "powered on" it calls with 02, takes the
// loader answer 02 1D 03 and then asks for each 1025-byte block with 02, and once more after
// the last. It keeps what it received and can fall silent after a number of blocks.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include "support/loopback.h"

class QTcpServer;
class QTcpSocket;

namespace qv::test {

// An Intel-HEX file of `image` (up to 128 KiB): data records of `perRecord` bytes, an
// extended linear address record before each 64 KiB page, upper-case digits, CR LF lines,
// the end record last. Runs of 0xFF are left out.
QByteArray intelHex(const QByteArray& image, int perRecord = 16);

class FakeWallPanel : public QObject {
    Q_OBJECT
  public:
    static constexpr quint16 kPort = 10003;
    static constexpr int kStartBytes = 13;
    static constexpr int kBlockBytes = 1025;

    explicit FakeWallPanel(QObject* parent = nullptr);
    ~FakeWallPanel() override;

    bool listen();
    QHostAddress address() const { return address_; }
    int octet(int i) const { return octetOf(address_, i); }

    // ---- behaviour ----
    int ackLimit = -1;         // >= 0: no acknowledgement after this many
    int dropAfterBlocks = -1;  // >= 0: the connection is cut once this many blocks came in
    bool splitAcks = false;    // each acknowledgement in two writes, a moment apart

    // ---- what it saw ----
    QByteArray received;  // every byte, in order, over all connections
    int acks = 0;
    int connections = 0;
    QByteArray startCommand() const { return received.left(kStartBytes); }
    // The blocks received after the start command (the last may be incomplete).
    QList<QByteArray> blocks() const;

  private:
    void onBytes(QTcpSocket* s, const QByteArray& bytes);

    QTcpServer* server_ = nullptr;
    QHostAddress address_;
    qsizetype connectionStart_ = 0;  // where the current connection's bytes begin
};

class FakeBootLoader : public QObject {
    Q_OBJECT
  public:
    static constexpr int kBlockBytes = 1025;

    explicit FakeBootLoader(QObject* parent = nullptr);

    // The path that the program opens as its serial port.
    QString open();
    // The panel is power cycled: the loader calls.
    void powerOn();
    // The cable is pulled: the program's side of the line hangs up.
    void hangUp() { pty_.hangUp(); }

    int requestLimit = -1;  // >= 0: no request after this many blocks
    // >= 0: the line hangs up once this many block bytes have come, part-way through a block
    // (what came after them is lost), as a cable pulled while a block is on its way.
    qsizetype hangUpAt = -1;

    QByteArray answer;  // the loader answer as received
    QByteArray blocks;  // every block byte received after the answer, sum bytes included
    QByteArray stray;   // bytes before the loader called
    int requests = 0;   // block requests sent (the call not counted)
    int blockCount() const { return static_cast<int>(blocks.size() / kBlockBytes); }
    // The image bytes of the blocks, without their sum bytes; false in `sumsOk` when a sum
    // byte does not match its block.
    QByteArray image(bool* sumsOk = nullptr) const;

  signals:
    // The line hung up (hangUp(), or hangUpAt reached).
    void hungUp();

  private:
    void onBytes(QByteArray bytes);
    void request();

    PseudoTerminal pty_;
    bool called_ = false;
};

}  // namespace qv::test
