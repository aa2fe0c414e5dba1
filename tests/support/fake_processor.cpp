/*
 * Simulates the processor on the far end of a TCP socket or a pseudo-terminal, for tests of the
 * program's link code. Incoming bytes are split into frames in onBytes, decoded, logged in
 * `frames` and handed to answer. answer applies the records to `record` and replies through
 * ReplyWriter, with a full state dump for a read. `behaviour` and a few fields can make it silent,
 * send junk, cut a dump short or pace its output through a timer. After a reset frame the object
 * switches to boot mode, collects the image in fixed-size blocks and asks for each block with a
 * single byte. Helpers build distinct device records and wait on the program's event loop.
 */
#include "support/fake_processor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "model/main.h"

namespace qv::test {

namespace {
constexpr char kFrmStart = 1;
constexpr char kFrmEnd = 2;
constexpr char kCmdMark = 3;
constexpr char kFrmMark = 127;
constexpr char kRecEnd = 31;
constexpr quint16 kPort = 10001;

// Every digit is shifted by 32 into the printable range, so 0 becomes a space and 95 becomes byte
// 127.
char digit(int v) { return static_cast<char>(v + 32); }

// The byte sum is taken mod 256, folded into 0..95 and shifted by 32. For example, a sum of 300
// gives 300 % 256 = 44, then 44 % 96 = 44, then 44 + 32 = 76.
int checksumOf(const QByteArray& s) {
    int sum = 0;
    for (char c : s) sum += static_cast<unsigned char>(c);
    return (sum % 256) % 96 + 32;
}

// Values are stored in base 96 behind a tag byte: 16 for one digit (0..95), 17 for two digits
// (below 96*96 = 9216) and 18 for three. For example, 200 becomes tag 17 followed by digit(2) and
// digit(8).
void appendValue(QByteArray& out, int v) {
    if (v >= 0 && v < 96) {
        out += char(16);
        out += digit(v);
    } else if (v >= 0 && v < 9216) {
        out += char(17);
        out += digit(v / 96);
        out += digit(v % 96);
    } else {
        out += char(18);
        out += digit(v / 9216);
        out += digit((v % 9216) / 96);
        out += digit(v % 96);
    }
}

// Records of a field kept per channel slot (0-7 inputs, 8-15 outputs).
template <typename F>
QList<Record> perSlot(F value) {
    // Slot k covers channel k % 8 on side k / 8, so slot 11 is output channel 3.
    QList<Record> out;
    for (int k = 0; k < 16; ++k) out << valueRecord(k / 8, k % 8, 0, value(k));
    return out;
}

template <typename F>
QList<Record> perSlotIndexed(int indexes, F value) {
    QList<Record> out;
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < indexes; ++i) out << valueRecord(k / 8, k % 8, i, value(k, i));
    return out;
}

template <typename F>
QList<Record> perEight(int io, int indexes, F value) {
    QList<Record> out;
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < indexes; ++i) out << valueRecord(io, c, i, value(c, i));
    return out;
}

template <typename F>
QList<Record> perIndex(int count, F value) {
    QList<Record> out;
    for (int i = 0; i < count; ++i) out << valueRecord(0, 0, i, value(i));
    return out;
}
}  // namespace

// ---- reply blocks ----

QByteArray ReplyWriter::block(const QByteArray& code, const QList<Record>& records, int dev,
                              bool longHeader) {
    QByteArray b;
    b += kFrmStart;
    b += 'A';
    b += digit(dev);
    b += 'W';
    if (longHeader) {
        b += kFrmMark;
        b += kCmdMark;
    }
    b += code;
    int io = 0, ch = 0, idx = 0, idx2 = 0;
    bool first = true;
    for (const Record& r : records) {
        if (first) {
            b += char(8);
            b += digit(dev);
            first = false;
        }
        if (r.io != io) b += QByteArray() + char(9) + digit(io = r.io);
        if (r.ch != ch) b += QByteArray() + char(10) + digit(ch = r.ch);
        if (r.idx != idx) b += QByteArray() + char(11) + digit(idx = r.idx);
        if (r.idx2 != idx2) b += QByteArray() + char(12) + digit(idx2 = r.idx2);
        if (r.hasValue) appendValue(b, r.value);
        b += kRecEnd;
    }
    b += char(checksumOf(b));
    b += kFrmEnd;
    return b;
}

QByteArray ReplyWriter::stateDump(const device& d, const PresetNames& presets, int dev,
                                  int devNumber) {
    // Codes starting with '%' get the long header. The dump opens with %SU0 set to 1 and closes
    // with %SU0 set to 0, and every family lies between them.
    QByteArray out;
    auto add = [&](const char* code, const QList<Record>& records) {
        out += block(code, records, dev, code[0] == '%');
    };
    auto one = [](int v) { return QList<Record>{valueRecord(0, 0, 0, v)}; };

    add("%SU0", one(1));  // start of the state: ends nothing
    add("%NC0", one(3));
    add("%NP0", perIndex(16, [&](int i) { return d.prodname[i]; }));
    add("%NV0", perIndex(4, [&](int i) { return d.ver[i]; }));
    add("%nS0", one(7));
    add("%nI0", one(d.numin));
    add("%nO0", one(d.numout));
    add("%nN0", one(1));
    add("%PO0", one(2));
    add("%IT0", one(0));
    add("%PU0", one(0));
    add("%Ib0", one(5));
    add("%bM0", one(d.hasmic));
    add("%DI0", one(9));
    add("%EN0", perIndex(12, [&](int i) { return d.ip[i]; }));
    add("%TP0", perIndex(4, [&](int i) { return d.tap[i]; }));
    add("%MP0", perIndex(8, [&](int i) { return d.linmic[i]; }));
    add("%PH0", perIndex(8, [&](int i) { return d.phant[i]; }));
    // The preset names use the channel field for the preset number (0..29) and the index field for
    // the character (0..12).
    QList<Record> names;
    for (int p = 0; p < 30; ++p)
        for (int c = 0; c < 13; ++c) names << valueRecord(0, p, c, presets.get(p, c));
    add("%PN0", names);
    add("%Pn0", one(d.pstnum));  // the preset the device holds
    add("%ND0", perIndex(16, [&](int i) { return d.dname[i]; }));
    add("%nD0", one(devNumber));  // device number check
    add("%LK0", perIndex(19, [&](int i) { return d.lock[i]; }));
    add("%LP0", perIndex(16, [&](int i) { return d.pwd[i]; }));

    add("NCH0", perSlotIndexed(6, [&](int k, int i) { return d.name[k].name[i]; }));
    add("MTR0", perSlotIndexed(2, [&](int k, int i) { return i ? d.metercomp[k] : d.meter[k]; }));
    add("MUT0", perSlot([&](int k) { return d.mute[k] ? 1 : 0; }));
    add("MIC0", perEight(0, 1, [&](int c, int) { return d.mic[c]; }));
    add("POL0", perSlot([&](int k) { return d.pol[k]; }));
    add("LVL0", perSlot([&](int k) { return d.gain[k]; }));
    add("MIX0", perEight(1, 8, [&](int c, int i) { return d.mix[c].lvl[i]; }));
    add("DLY3", perSlot([&](int k) { return d.delay[k]; }));
    add("EQT0", perSlotIndexed(8, [&](int k, int i) { return d.peq[k].typ[i]; }));
    add("EQF0", perSlotIndexed(8, [&](int k, int i) { return d.peq[k].frq[i]; }));
    add("EQB0", perSlotIndexed(8, [&](int k, int i) { return d.peq[k].bw[i]; }));
    add("EQb0", perSlotIndexed(8, [&](int k, int i) { return d.peq[k].bp[i]; }));
    add("EQL0", perSlotIndexed(8, [&](int k, int i) { return d.peq[k].lvl[i]; }));
    add("EQb1", perEight(0, 1, [&](int c, int) { return d.geqbp[c]; }));
    add("EQL1", perEight(0, 31, [&](int c, int i) { return d.geq[c].lvl[i]; }));
    add("XRT0", perSlotIndexed(2, [&](int k, int i) { return d.xover[k].typ[i]; }));
    add("XRF0", perSlotIndexed(2, [&](int k, int i) { return d.xover[k].freq[i]; }));
    add("XRS0", perSlotIndexed(2, [&](int k, int i) { return d.xover[k].slope[i]; }));
    add("LMT0", perEight(1, 1, [&](int c, int) { return d.lmt[c]; }));
    add("LMA0", perEight(1, 1, [&](int c, int) { return d.lma[c]; }));
    add("LMR0", perEight(1, 1, [&](int c, int) { return d.lmr[c]; }));
    add("CMT0", perEight(0, 1, [&](int c, int) { return d.cmt[c]; }));
    add("CMA0", perEight(0, 1, [&](int c, int) { return d.cma[c]; }));
    add("CMR0", perEight(0, 1, [&](int c, int) { return d.cmr[c]; }));
    add("CMX0", perEight(0, 1, [&](int c, int) { return d.cmx[c]; }));
    add("XFE0", perEight(1, 2, [&](int c, int i) { return d.fir[c].typ[i]; }));
    add("XFF0", perEight(1, 2, [&](int c, int i) { return d.fir[c].freq[i]; }));
    add("%SU0", one(0));  // end of the state
    return out;
}

// ---- frames ----

static Frame decodeFrame(const QByteArray& bytes) {
    // The op is the second byte, and decoding starts at the fourth. A byte that is not a known tag
    // moves the scan on by one, so junk cannot stall it.
    Frame f;
    f.bytes = bytes;
    const qsizetype n = bytes.size();
    if (n >= 2) f.op = bytes[1];
    // The checksum is checked over everything except the last two bytes, which are the checksum
    // character itself and the end byte.
    if (n >= 3)
        f.checksumOk = checksumOf(bytes.left(n - 2)) == static_cast<unsigned char>(bytes[n - 2]);
    // `cur` lives across records: its code and addresses carry forward to match block's delta
    // encoding. Only hasValue is reset after each record end.
    Record cur;
    qsizetype t = 3;
    const qsizetype end = n - 2;  // checksum character and frmend
    while (t < end) {
        const char c = bytes[t];
        auto d = [&](int i) {
            // A digit that would fall past the checksum reads as 0 instead of touching the
            // trailer.
            return t + i < end ? static_cast<unsigned char>(bytes[t + i]) - 32 : 0;
        };
        switch (c) {
            case kCmdMark:
                cur.code = bytes.mid(t + 1, 4);
                t += 5;
                continue;
            case 8:
                cur.dev = d(1);
                t += 2;
                continue;
            case 9:
                cur.io = d(1);
                t += 2;
                continue;
            case 10:
                cur.ch = d(1);
                t += 2;
                continue;
            case 11:
                cur.idx = d(1);
                t += 2;
                continue;
            case 12:
                cur.idx2 = d(1);
                t += 2;
                continue;
            case 16:
                cur.value = d(1);
                cur.hasValue = true;
                t += 2;
                continue;
            case 17:
                cur.value = d(1) * 96 + d(2);
                cur.hasValue = true;
                t += 3;
                continue;
            case 18:
                cur.value = d(1) * 9216 + d(2) * 96 + d(3);
                cur.hasValue = true;
                t += 4;
                continue;
            case kRecEnd:
                f.records << cur;
                cur.hasValue = false;
                t += 1;
                continue;
            default:
                t += 1;
        }
    }
    return f;
}

// Whole frames are removed from `stream` as they are decoded. For a frame that has not finished,
// only the bytes before its start are dropped. When there is no start byte at all, the stream is
// left as it was.
QList<Frame> parseFrames(QByteArray& stream) {
    QList<Frame> out;
    for (;;) {
        const qsizetype s = stream.indexOf(kFrmStart);
        if (s < 0) return out;
        const qsizetype e = stream.indexOf(kFrmEnd, s + 1);
        if (e < 0) {
            stream.remove(0, s);
            return out;
        }
        out << decodeFrame(stream.mid(s, e - s + 1));
        stream.remove(0, e + 1);
    }
}

// ---- records ----

device distinctRecord(int seed, const QString& name) {
    device d;
    // Each value is (seed*31 + i*mul + 1) % mod, so it stays below the family's limit and changes
    // with the seed. For example, seed 2 gives gain slot 3 the value (62 + 39 + 1) % 221 = 102.
    auto v = [seed](int i, int mod, int mul = 7) { return (seed * 31 + i * mul + 1) % mod; };
    for (int k = 0; k < 16; ++k) {
        d.meter[k] = v(k, 256, 11);
        d.metercomp[k] = v(k, 256, 5);
        d.mute[k] = v(k, 3) == 0;
        d.gain[k] = v(k, 221, 13);
        d.pol[k] = v(k, 2);
        d.delay[k] = v(k, 62401, 3001);
        for (int b = 0; b < 8; ++b) {
            d.peq[k].bp[b] = v(k + b, 2);
            d.peq[k].bw[b] = v(k * 8 + b, 360, 17);
            d.peq[k].lvl[b] = v(k * 8 + b, 181, 19);
            d.peq[k].typ[b] = v(k + b, 5);
            d.peq[k].frq[b] = v(k * 8 + b, 29981, 977);
        }
        for (int j = 0; j < 2; ++j) {
            d.xover[k].slope[j] = v(k + j, 8);
            d.xover[k].freq[j] = v(k * 2 + j, 29981, 1231);
            d.xover[k].typ[j] = v(k + j, 4);
        }
        for (int j = 0; j < 6; ++j) d.name[k].name[j] = v(k * 6 + j, 63, 5);
        d.prodname[k] = 0;
    }
    for (int c = 0; c < 8; ++c) {
        d.mic[c] = v(c, 16);
        d.geqbp[c] = v(c, 2);
        d.cmt[c] = v(c, 81);
        d.cma[c] = v(c, 107, 9);
        d.cmr[c] = v(c, 5);
        d.cmx[c] = v(c, 40);
        d.lma[c] = v(c, 107, 13);
        d.lmt[c] = v(c, 81, 3);
        d.lmr[c] = v(c, 5, 3);
        for (int i = 0; i < 8; ++i) d.mix[c].lvl[i] = v(c * 8 + i, 162, 23);
        for (int b = 0; b <= 30; ++b) d.geq[c].lvl[b] = v(c * 31 + b, 181, 29);
        for (int j = 0; j < 2; ++j) {
            d.fir[c].typ[j] = v(c + j, 2);
            d.fir[c].freq[j] = v(c * 2 + j, 29981, 2111);
        }
        d.linmic[c] = v(c, 2);
        d.phant[c] = v(c, 2, 3);
    }
    for (int i = 0; i < 4; ++i) d.tap[i] = v(i, 24);
    for (int i = 0; i < 12; ++i) d.ip[i] = v(i, 256, 41);
    const char version[] = "0931";
    for (int i = 0; i < 4; ++i) d.ver[i] = version[i];
    const char product[] = "TV48";
    for (int i = 0; i < 4; ++i) d.prodname[i] = product[i];
    d.numin = 8;
    // Gives between 4 and 8 outputs, depending on the seed.
    d.numout = 4 + seed % 5;
    d.pstnum = v(0, 30);
    for (int i = 0; i <= 18; ++i) d.lock[i] = v(i, 2, 3);
    d.hasmic = seed % 2;
    // The device name is converted one character at a time; anything beyond 16 characters is
    // dropped, and short names are padded with 0.
    for (int i = 0; i < 16; ++i) d.dname[i] = i < name.size() ? Main::asctonum(name.mid(i, 1)) : 0;
    return d;
}

// Copies the per-channel families and the taps only. Device name, address, locks, password and the
// preset number stay as `to` had them.
void copyPresetData(const device& from, device& to) {
    to.name = from.name;
    to.mute = from.mute;
    to.mic = from.mic;
    to.gain = from.gain;
    to.pol = from.pol;
    to.delay = from.delay;
    to.peq = from.peq;
    to.geq = from.geq;
    to.geqbp = from.geqbp;
    to.cmt = from.cmt;
    to.cma = from.cma;
    to.cmr = from.cmr;
    to.cmx = from.cmx;
    to.xover = from.xover;
    to.lmt = from.lmt;
    to.lma = from.lma;
    to.lmr = from.lmr;
    to.mix = from.mix;
    to.fir = from.fir;
    to.tap = from.tap;
}

// Clears the message bar and the connection and login flags, so two records that differ only in
// link state compare equal.
device comparable(device d) {
    d.msgbar.set(QString());
    d.connected = 0;
    d.loggedon = 0;
    return d;
}

// Runs a nested event loop in 2 ms slices so that sockets and timers move on. done is checked
// before the time limit, so a condition that becomes true on the last pass still counts.
bool spinUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool takeIn(Main& m, int ms) {
    // Settled means nothing is left to receive and no redraw is due.
    return spinUntil([&m] { return !m.receivePending() && !m.redraws().due(); }, ms);
}

bool windowsUpToDate(Main& m, int ms) {
    // Stricter than takeIn: every pending draw has to be finished, not just the ones that are due.
    return spinUntil([&m] { return !m.receivePending() && !m.drawsPending(); }, ms);
}

// ---- the processor ----

struct FakeProcessor::Conn {
    QTcpSocket* socket = nullptr;  // null for the pseudo-terminal
    // Holds the bytes of a frame that has not fully arrived.
    QByteArray in;
    // Holds output waiting to be paced out by slowTimer.
    QByteArray slow;
    QTimer* slowTimer = nullptr;
    bool quiet = false;  // a cut serial line: nothing more goes out
    int bootSkip = 0;    // bytes of the reset frame's second trailer still to pass over
};

FakeProcessor::FakeProcessor(QObject* parent) : QObject(parent) {}

FakeProcessor::~FakeProcessor() {
    // The sockets are aborted while their Conn entries still exist, because the disconnected
    // handler reaches closeConn through a raw pointer into conns_.
    for (auto& c : conns_)
        if (c->socket) c->socket->abort();
    conns_.clear();
}

// Returns false when the server cannot listen. Each accepted socket gets its own Conn, whose
// address stays fixed inside its unique_ptr, so the raw pointer captured by the handlers survives
// growth of conns_. In Garbage mode junk is sent as soon as a client connects.
bool FakeProcessor::listenTcp() {
    server_ = new QTcpServer(this);
    if (!listenOnOwnLoopback(*server_, kPort)) return false;
    address_ = server_->serverAddress();
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            auto c = std::make_unique<Conn>();
            c->socket = s;
            Conn* raw = c.get();
            conns_.push_back(std::move(c));
            ++connectionsSeen_;
            connect(s, &QTcpSocket::readyRead, this,
                    [this, raw, s] { onBytes(raw, s->readAll()); });
            connect(s, &QTcpSocket::disconnected, this, [this, raw] { closeConn(raw); });
            if (behaviour == Behaviour::Garbage) send(raw, garbage());
        }
    });
    return true;
}

int FakeProcessor::octet(int i) const { return octetOf(address_, i); }

// An empty path means the terminal did not open and no Conn is added. The terminal's Conn has no
// socket, which sends writeNow to pty_.
QString FakeProcessor::openPty() {
    pty_ = new PseudoTerminal(this);
    const QString path = pty_->open();
    if (path.isEmpty()) return {};
    auto c = std::make_unique<Conn>();
    ptyConn_ = c.get();
    conns_.push_back(std::move(c));
    connect(pty_, &PseudoTerminal::received, this,
            [this](const QByteArray& bytes) { onBytes(ptyConn_, bytes); });
    connect(pty_, &PseudoTerminal::hungUp, this, &FakeProcessor::hungUp);
    return path;
}

// Counts every %SU0 record in the received frames.
int FakeProcessor::readRequests() const {
    int n = 0;
    for (const Frame& f : frames)
        for (const Record& r : f.records)
            if (r.code == "%SU0") ++n;
    return n;
}

int FakeProcessor::openConnections() const {
    int n = 0;
    for (const auto& c : conns_)
        if (c->socket && c->socket->state() == QAbstractSocket::ConnectedState) ++n;
    return n;
}

// Each frame is listed at most once, however many matching records it holds.
QList<Frame> FakeProcessor::framesWith(const QByteArray& code) const {
    QList<Frame> out;
    for (const Frame& f : frames)
        for (const Record& r : f.records)
            if (r.code == code) {
                out << f;
                break;
            }
    return out;
}

std::optional<int> FakeProcessor::lastValueSent(const QByteArray& code, int io, int ch,
                                                int idx) const {
    // Searches from the newest record back and returns the first match that carries a value. idx2
    // is not compared.
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        const QList<Record>& rs = frames[i].records;
        for (qsizetype j = rs.size() - 1; j >= 0; --j) {
            const Record& r = rs[j];
            if (r.hasValue && r.code == code && r.io == io && r.ch == ch && r.idx == idx)
                return r.value;
        }
    }
    return std::nullopt;
}

// Only sockets are aborted. Their Conn entries stay in conns_, and the pseudo-terminal is left
// open.
void FakeProcessor::dropConnections() {
    for (auto& c : conns_)
        if (c->socket) c->socket->abort();
}

void FakeProcessor::stop() {
    if (server_) server_->close();
    dropConnections();
    if (pty_) pty_->hangUp();
}

// Listens again on the same address and port. Returns false if listenTcp never ran.
bool FakeProcessor::resume() { return server_ && server_->listen(address_, kPort); }

// Bypasses pacing and the quiet flag: the bytes go straight to every connection.
void FakeProcessor::sendRaw(const QByteArray& bytes) {
    for (auto& c : conns_) writeNow(c.get(), bytes);
}

qint64 FakeProcessor::bytesToWrite() const {
    qint64 n = 0;
    for (const auto& c : conns_)
        if (c->socket) n += c->socket->bytesToWrite();
    return n;
}

// The Conn stays in conns_; only the paced output still queued for it is dropped.
void FakeProcessor::closeConn(Conn* c) {
    if (c->slowTimer) c->slowTimer->stop();
    c->slow.clear();
}

void FakeProcessor::onBytes(Conn* c, const QByteArray& bytes) {
    // Once boot mode is on, every byte is image traffic and frame parsing stops.
    if (bootMode) {
        bootBytes(c, bytes);
        return;
    }
    c->in += bytes;
    for (;;) {
        const qsizetype s = c->in.indexOf(kFrmStart);
        if (s < 0) {
            strayBytes += c->in;
            c->in.clear();
            return;
        }
        // Bytes outside frames are collected in strayBytes rather than thrown away.
        strayBytes += c->in.left(s);
        c->in.remove(0, s);
        const qsizetype e = c->in.indexOf(kFrmEnd, 1);
        if (e < 0) return;  // the rest of the frame is still on its way
        const Frame f = decodeFrame(c->in.left(e + 1));
        c->in.remove(0, e + 1);
        frames << f;
        emit frameReceived(f);
        // answer runs before the reset check, so a reset frame's earlier records are applied while
        // no reply goes out.
        answer(c, f);
        if (!f.records.isEmpty() && f.records.first().code == "%RS0") {
            // The reset frame carries a second checksum and frmend; then raw boot traffic.
            bootMode = true;
            // Whatever followed the reset frame in this read is already boot traffic and has to go
            // through bootBytes now.
            c->bootSkip = 2;
            QByteArray rest = c->in;
            c->in.clear();
            bootBytes(c, rest);
            return;
        }
    }
}

void FakeProcessor::bootBytes(Conn* c, QByteArray bytes) {
    // The rest of the reset frame's trailer is skipped first, even if it arrives split across
    // reads.
    const qsizetype skip = qMin<qsizetype>(c->bootSkip, bytes.size());
    bytes.remove(0, skip);
    c->bootSkip -= static_cast<int>(skip);
    // The first three boot bytes form a header. The first block is requested only when all three
    // have arrived.
    if (bootStart.size() < 3) {
        const QByteArray part = bytes.left(3 - bootStart.size());
        bootStart += part;
        bytes.remove(0, part.size());
        if (bootStart.size() == 3) bootRequest(c);
    }
    while (!bytes.isEmpty()) {
        if (bootHangUpAt >= 0 && bootImage.size() >= bootHangUpAt) return;  // the line is gone
        // Blocks are 2050 bytes, and each full block asks for the next. With bootHangUpAt at 3000:
        // the first block fills at 2050 and sends a request; room for the next is then min(2050,
        // 950), which reaches 3000, so a stop is scheduled and the rest of the read is dropped.
        qsizetype room = 2050 - bootImage.size() % 2050;
        if (bootHangUpAt >= 0) room = qMin(room, bootHangUpAt - bootImage.size());
        const QByteArray part = bytes.left(room);
        bootImage += part;
        bytes.remove(0, part.size());
        if (bootImage.size() == bootHangUpAt) {
            // Hung up once this read has returned (the terminal is not closed under it).
            QTimer::singleShot(0, this, [this] { stop(); });
            return;
        }
        if (bootImage.size() % 2050 == 0) bootRequest(c);
    }
}

void FakeProcessor::bootRequest(Conn* c) {
    // Requests stop once bootBlocks() reaches bootAckLimit (when that limit is not negative) or
    // goes above 128. Each request that is sent is counted in bootRequests.
    if (bootAckLimit >= 0 && bootBlocks() >= bootAckLimit) return;
    if (bootBlocks() > 128) return;
    ++bootRequests;
    writeNow(c, QByteArray(1, char(2)));
}

void FakeProcessor::answer(Conn* c, const Frame& f) {
    // The checks run in order: silence, junk, read, answerWith hook, meter poll, %PD0, and finally
    // a plain write.
    if (behaviour == Behaviour::Silent) return;
    if (behaviour == Behaviour::Garbage) {
        send(c, garbage());
        return;
    }
    if (f.records.isEmpty()) return;
    const int dev = f.records.first().dev;

    // A read answers only a leading %SU0, with a full dump. The device number in the dump is
    // devNumber when set, otherwise the requesting device's.
    if (f.op == 'R') {
        if (f.records.first().code != "%SU0") return;
        const QByteArray dump =
            ReplyWriter::stateDump(record, presets, dev, devNumber >= 0 ? devNumber : dev);
        if (behaviour == Behaviour::CutMidDump) {
            // Only the first fraction cutAt of the dump is sent. A socket is then flushed and
            // disconnected, while the terminal goes quiet so that nothing more leaves it.
            send(c, dump.left(static_cast<qsizetype>(dump.size() * cutAt)));
            if (c->socket) {
                c->socket->flush();
                c->socket->disconnectFromHost();
            } else {
                c->quiet = true;
            }
            return;
        }
        send(c, dump);
        return;
    }

    // A non-empty answer from the hook replaces the reply, though the records are still applied.
    // An empty answer falls through to the normal handling.
    if (answerWith) {
        const QByteArray instead = answerWith(f, dev);
        if (!instead.isEmpty()) {
            for (const Record& r : f.records) apply(r);
            send(c, instead);
            return;
        }
    }
    // A meter poll asks without values; meter records with values (a preset file's) are a
    // write like any other.
    if (f.records.first().code == "MTR0" && !f.records.first().hasValue) {
        send(c, meterBlock(dev));
        return;
    }
    // %PD0 with value 1 gets an empty long-header block back instead of an echo.
    if (f.records.first().code == "%PD0" && f.records.first().value == 1) {
        apply(f.records.first());
        send(c, ReplyWriter::block("%PD0", {}, dev, true));
        return;
    }
    // A write: apply every record, then echo each command as a reply block.
    QByteArray reply;
    // Consecutive records with the same code share one echo block. For example, LVL0, LVL0, MUT0
    // gives an LVL0 block with two records and then an MUT0 block.
    QList<Record> run;
    QByteArray code;
    for (const Record& r : f.records) {
        apply(r);
        // Records before the reset have already been applied, and the whole reply, including
        // blocks already built, is dropped.
        if (r.code == "%RS0") return;  // a firmware upgrade is not served
        if (r.code != code && !run.isEmpty()) {
            reply += ReplyWriter::block(code, run, dev, code.startsWith('%'));
            run.clear();
        }
        code = r.code;
        run << r;
    }
    if (!run.isEmpty()) reply += ReplyWriter::block(code, run, dev, code.startsWith('%'));
    send(c, reply);
}

void FakeProcessor::apply(const Record& r) {
    const QByteArray& code = r.code;
    // The slot families use slot k (output channels are offset by 8). The families kept per eight
    // channels are indexed by ch alone.
    const int k = r.io == 0 ? r.ch : r.ch + 8;
    device& d = record;
    try {
        if (code == "MUT0")
            d.mute[k] = r.value != 0;
        else if (code == "MIC0")
            d.mic[r.ch] = r.value;
        else if (code == "POL0")
            d.pol[k] = r.value;
        else if (code == "LVL0")
            d.gain[k] = r.value;
        else if (code == "MIX0")
            d.mix[r.ch].lvl[r.idx] = r.value;
        else if (code == "DLY3")
            d.delay[k] = r.value;
        else if (code == "EQT0")
            d.peq[k].typ[r.idx] = r.value;
        else if (code == "EQF0")
            d.peq[k].frq[r.idx] = r.value;
        else if (code == "EQB0")
            d.peq[k].bw[r.idx] = r.value;
        else if (code == "EQb0")
            d.peq[k].bp[r.idx] = r.value;
        else if (code == "EQL0")
            d.peq[k].lvl[r.idx] = r.value;
        else if (code == "EQb1")
            d.geqbp[r.ch] = r.value;
        else if (code == "EQL1")
            d.geq[r.ch].lvl[r.idx] = r.value;
        else if (code == "XRT0")
            d.xover[k].typ[r.idx] = r.value;
        else if (code == "XRF0")
            d.xover[k].freq[r.idx] = r.value;
        else if (code == "XRS0")
            d.xover[k].slope[r.idx] = r.value;
        else if (code == "XFE0")
            d.fir[r.ch].typ[r.idx] = r.value;
        else if (code == "XFF0")
            d.fir[r.ch].freq[r.idx] = r.value;
        else if (code == "LMT0")
            d.lmt[r.ch] = r.value;
        else if (code == "LMA0")
            d.lma[r.ch] = r.value;
        else if (code == "LMR0")
            d.lmr[r.ch] = r.value;
        else if (code == "CMT0")
            d.cmt[r.ch] = r.value;
        else if (code == "CMA0")
            d.cma[r.ch] = r.value;
        else if (code == "CMR0")
            d.cmr[r.ch] = r.value;
        else if (code == "CMX0")
            d.cmx[r.ch] = r.value;
        else if (code == "NCH0")
            d.name[k].name[r.idx] = r.value;
        else if (code == "%ND0")
            d.dname[r.idx] = r.value;
        else if (code == "%EN0")
            d.ip[r.idx] = r.value;
        else if (code == "%MP0")
            d.linmic[r.idx] = r.value;
        else if (code == "%PH0")
            d.phant[r.idx] = r.value;
        else if (code == "%TP0")
            d.tap[r.idx] = r.value;
        else if (code == "XTP0") {
            // Only output records with index 0 set a tap, at tap[ch / 2]; for example, channel 5
            // sets tap[2].
            if (r.io == 1 && r.idx == 0) d.tap[r.ch / 2] = r.value;
        } else if (code == "%PN0") {
            // Name characters wait here until a store. Only a store writes them into `presets`.
            pendingName_[r.idx] = r.value;
            namePending_ = true;
        } else if (code == "%PR0" && r.value >= 0 && r.value < 30) {
            // An empty slot leaves the channel data unchanged, but the preset number is still set
            // and the recall still logged.
            if (const auto& held = stored[static_cast<size_t>(r.value)]) copyPresetData(*held, d);
            d.pstnum = r.value;
            recalls << r.value;
        } else if (code == "%PS0" && r.value >= 0 && r.value < 30) {
            // Keeps a copy of the whole record in the slot. The pending name is written only if a
            // %PN0 came since the last store, and it is then cleared.
            stored[static_cast<size_t>(r.value)] = d;
            if (namePending_)
                for (int i = 0; i <= 12; ++i) presets.set(r.value, i, pendingName_[i]);
            namePending_ = false;
            stores << r.value;
        } else if (code == "%LP0")
            d.pwd[r.idx] = r.value;
        else if (code == "%LK0")
            d.lock[r.idx] = r.value;
        else if (code == "%Lb0")
            unlocked = true;
    } catch (const OutOfRange&) {
        // A real processor ignores an address it does not have.
    }
}

// The meters change with every poll and are written back into `record`, so later dumps show the
// same values. For example, poll 1, slot 2 gives meter (17 + 22) % 256 = 39 and comp (5 + 6) % 256
// = 11.
QByteArray FakeProcessor::meterBlock(int dev) {
    ++meterPolls_;
    QList<Record> rs;
    for (int k = 0; k < 16; ++k) {
        record.meter[k] = (meterPolls_ * 17 + k * 11) % 256;
        record.metercomp[k] = (meterPolls_ * 5 + k * 3) % 256;
        rs << valueRecord(k / 8, k % 8, 0, record.meter[k]) << valueRecord(k / 8, k % 8, 1, record.metercomp[k]);
    }
    return ReplyWriter::block("MTR0", rs, dev);
}

// Junk with a deterministic pattern: loose bytes (block starts and ends among them), blocks of
// known codes whose records address nothing that exists or carry broken digits, and blocks of
// unknown codes. None of it holds a record the program may store.
QByteArray FakeProcessor::garbage() {
    QByteArray out;
    // A linear congruential step on noise_ makes the junk repeat whenever noise_ starts from the
    // same state.
    auto next = [this] {
        noise_ = noise_ * 1103515245u + 12345u;
        return static_cast<int>((noise_ >> 16) & 0x7FFF);
    };
    // Blocks are added whole until the size limit is reached, so the output can run past
    // garbageBytes.
    while (out.size() < garbageBytes) {
        switch (next() % 4) {
            case 0: {  // loose bytes
                const int n = 16 + next() % 64;
                for (int i = 0; i < n; ++i) out += static_cast<char>(next() % 256);
                break;
            }
            case 1: {  // a gain for channel 40 of side 0: no such channel
                out += ReplyWriter::block("LVL0", {valueRecord(0, 40, 0, next() % 221)}, 0);
                break;
            }
            case 2: {  // a band index beyond the bands, then a digit below 32
                QByteArray b = ReplyWriter::block("EQL0", {valueRecord(1, 2, 9, 120)}, 0);
                out += b;
                QByteArray broken;
                broken += kFrmStart;
                broken += "AxW";
                broken += "LVL0";
                broken += QByteArray() + char(9) + char(32) + char(10) + char(5) + char(16) +
                          char(40) + kRecEnd;  // channel digit 5 - 32 < 0
                broken += 'x';
                broken += kFrmEnd;
                out += broken;
                break;
            }
            default:  // a code nobody knows
                out += ReplyWriter::block("ZZZ9", {valueRecord(0, 1, 2, 3)}, 0);
                break;
        }
    }
    return out;
}

void FakeProcessor::send(Conn* c, const QByteArray& bytes) {
    // Empty output, or output for a connection that has gone quiet, is dropped.
    if (bytes.isEmpty() || c->quiet) return;
    if (slowChunk <= 0) {
        writeNow(c, bytes);
        return;
    }
    // Pacing: every slowDelayMs, one chunk of up to slowChunk bytes leaves, and the timer stops
    // when the buffer empties. For example, 25 bytes in chunks of 10 go out as 10, 10 and 5. The
    // timer is created once per Conn and reused.
    c->slow += bytes;
    if (!c->slowTimer) {
        c->slowTimer = new QTimer(this);
        connect(c->slowTimer, &QTimer::timeout, this, [this, c] {
            const QByteArray part = c->slow.left(slowChunk);
            c->slow.remove(0, part.size());
            writeNow(c, part);
            ++slowChunksSent;
            if (c->slow.isEmpty()) c->slowTimer->stop();
        });
    }
    if (!c->slowTimer->isActive()) c->slowTimer->start(slowDelayMs);
}

void FakeProcessor::writeNow(Conn* c, const QByteArray& bytes) {
    if (c->socket) {
        // Writes to a socket that is not connected are dropped without notice.
        if (c->socket->state() == QAbstractSocket::ConnectedState) c->socket->write(bytes);
        return;
    }
    if (pty_) pty_->write(bytes);
}

// The code is left at its default; block supplies the code for the whole block.
Record valueRecord(int io, int ch, int idx, int value) {
    Record r;
    r.io = io;
    r.ch = ch;
    r.idx = idx;
    r.value = value;
    r.hasValue = true;
    return r;
}

// Fills the six name characters of slot ch, padding with 0 and dropping any characters after the
// sixth.
void setChannelName(device& d, int ch, const QString& text) {
    for (int k = 0; k <= 5; ++k)
        d.name[ch].name[k] = k < text.size() ? Main::asctonum(text.mid(k, 1)) : 0;
}

}  // namespace qv::test
