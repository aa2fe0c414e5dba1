/*
 * Implements the fake panel, the fake boot loader and the Intel-HEX writer. The panel appends
 * every read to `received` and counts blocks from where the current connection began. From that
 * count it writes the acknowledgements now due, or aborts the socket once `dropAfterBlocks` is
 * reached. The boot loader keeps bytes as stray until powerOn(), fills the 3-byte answer, then
 * gathers blocks and writes a request after each full one. image() later splits the gathered
 * blocks into data and sum bytes.
 */
#include "support/fake_wallpanel.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qv::test {

namespace {
const QByteArray kAck("\x02\x06\x03", 3);
// The acknowledgement count per connection never goes above this, however many blocks arrive.
constexpr int kAllAcks = 33;  // the start command and 32 blocks
}  // namespace

QByteArray intelHex(const QByteArray& image, int perRecord) {
    auto record = [](int type, int address, const QByteArray& data) {
        QByteArray r;
        r.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF));
        r.append(char(type)).append(data);
        unsigned sum = 0;
        for (char c : r) sum += static_cast<quint8>(c);
        // Two's complement of the byte sum, so record plus checksum sums to 0 mod 256: a sum of
        // 0x1F4 gives 0x0C, and the outer % keeps a sum of 0 at 0 rather than 256.
        r.append(char((256 - sum % 256) % 256));
        return ":" + r.toHex().toUpper() + "\r\n";
    };
    QByteArray out;
    int page = -1;
    for (qsizetype at = 0; at < image.size(); at += perRecord) {
        const QByteArray data = image.mid(at, perRecord);
        // Compared at the chunk's own size, so a short all-0xFF last chunk is skipped too.
        if (data == QByteArray(data.size(), char(0xFF))) continue;
        // `page` starts at -1, so the first data record always gets a type-4 record with the upper
        // 16 bits of its offset.
        if (at >> 16 != page) {
            page = static_cast<int>(at >> 16);
            out += record(4, 0, QByteArray(1, char(page >> 8)) + char(page & 0xFF));
        }
        out += record(0, static_cast<int>(at & 0xFFFF), data);
    }
    out += record(1, 0, {});
    return out;
}

// ---- the panel ----

FakeWallPanel::FakeWallPanel(QObject* parent) : QObject(parent) {}

// Sockets are children of the server, so this reaches every connection it accepted.
FakeWallPanel::~FakeWallPanel() {
    if (server_)
        for (QTcpSocket* s : server_->findChildren<QTcpSocket*>()) s->abort();
}

bool FakeWallPanel::listen() {
    server_ = new QTcpServer(this);
    if (!listenOnOwnLoopback(*server_, kPort)) return false;
    address_ = server_->serverAddress();
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            ++connections;
            // Earlier connections' bytes stay in `received`; counting for blocks and
            // acknowledgements restarts here.
            connectionStart_ = received.size();
            acks = 0;
            // Each write goes out at once: a split acknowledgement arrives as two reads.
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onBytes(s, s->readAll()); });
        }
    });
    return true;
}

QList<QByteArray> FakeWallPanel::blocks() const {
    QList<QByteArray> out;
    for (qsizetype at = connectionStart_ + kStartBytes; at < received.size(); at += kBlockBytes)
        out << received.mid(at, kBlockBytes);
    return out;
}

void FakeWallPanel::onBytes(QTcpSocket* s, const QByteArray& bytes) {
    received += bytes;
    const qsizetype mine = received.size() - connectionStart_;
    // For example, 13 + 2050 + 5 bytes on this connection make 2 complete blocks.
    const int blocksIn =
        mine < kStartBytes ? 0 : static_cast<int>((mine - kStartBytes) / kBlockBytes);
    if (dropAfterBlocks >= 0 && blocksIn >= dropAfterBlocks) {
        s->abort();
        return;
    }
    // One for the start command plus one per complete block: 13 bytes make 1 due, 13 + 1025 make
    // 2.
    const int due = mine < kStartBytes ? 0 : qMin(1 + blocksIn, kAllAcks);
    while (acks < due && (ackLimit < 0 || acks < ackLimit)) {
        ++acks;
        if (!splitAcks) {
            s->write(kAck);
            continue;
        }
        s->write(kAck.left(1));
        s->flush();
        // With the socket as context, the second part is dropped if the socket is gone by then.
        QTimer::singleShot(3, s, [s] { s->write(kAck.mid(1)); });
    }
}

// ---- the boot loader ----

FakeBootLoader::FakeBootLoader(QObject* parent) : QObject(parent) {
    connect(&pty_, &PseudoTerminal::received, this, [this](const QByteArray& b) { onBytes(b); });
    connect(&pty_, &PseudoTerminal::hungUp, this, &FakeBootLoader::hungUp);
}

QString FakeBootLoader::open() { return pty_.open(); }

void FakeBootLoader::powerOn() {
    called_ = true;
    pty_.write(QByteArray(1, char(2)));
}

void FakeBootLoader::request() {
    if (requestLimit >= 0 && blockCount() >= requestLimit) return;
    ++requests;
    pty_.write(QByteArray(1, char(2)));
}

void FakeBootLoader::onBytes(QByteArray bytes) {
    if (!called_) {
        stray += bytes;
        return;
    }
    // The answer may arrive split across reads; bytes after its third go on to the blocks in the
    // same read.
    if (answer.size() < 3) {
        const QByteArray part = bytes.left(3 - answer.size());
        answer += part;
        bytes.remove(0, part.size());
        if (answer.size() == 3) request();
    }
    while (!bytes.isEmpty()) {
        if (hangUpAt >= 0 && blocks.size() >= hangUpAt) return;  // the line is gone
        // The space left in the current block, so a request goes out exactly at each block
        // boundary; with `hangUpAt` set, also no further than that byte.
        qsizetype room = kBlockBytes - blocks.size() % kBlockBytes;
        if (hangUpAt >= 0) room = qMin(room, hangUpAt - blocks.size());
        const QByteArray part = bytes.left(room);
        blocks += part;
        bytes.remove(0, part.size());
        if (blocks.size() == hangUpAt) {
            // Hung up once this read has returned (the terminal is not closed under it).
            QTimer::singleShot(0, this, [this] { hangUp(); });
            return;
        }
        if (blocks.size() % kBlockBytes == 0) request();
    }
}

QByteArray FakeBootLoader::image(bool* sumsOk) const {
    QByteArray out;
    bool ok = true;
    for (int k = 0; k < blockCount(); ++k) {
        // Each block is 1024 data bytes then a sum byte equal to their sum mod 256; a trailing
        // incomplete block is left out by blockCount().
        const QByteArray data = blocks.mid(qsizetype(k) * kBlockBytes, kBlockBytes - 1);
        unsigned sum = 0;
        for (char c : data) sum += static_cast<quint8>(c);
        ok = ok && static_cast<quint8>(blocks.at(qsizetype(k) * kBlockBytes + kBlockBytes - 1)) ==
                       sum % 256;
        out += data;
    }
    if (sumsOk) *sumsOk = ok;
    return out;
}

}  // namespace qv::test
