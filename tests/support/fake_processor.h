#pragma once
// A fake Tolvar processor for end-to-end tests. It serves loopback TCP on an address of its
// own (127.0.0.x, port 10001) or a pseudo-terminal, keeps its own device record, answers the
// read request "%SU0" with its whole state in reply blocks, answers meter polls with levels
// that change from poll to poll, applies every parameter frame it receives to its record and
// echoes it, and records every frame. It runs in the test's own thread and event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "model/records.h"
#include "support/loopback.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace qv {
class Main;
}

namespace qv::test {

// One record of a command frame or a reply block, with the tag values it carries (tags that
// the record leaves out keep the value of the records before it).
struct Record {
    QByteArray code;
    int dev = 0, io = 0, ch = 0, idx = 0, idx2 = 0, value = 0;
    bool hasValue = false;
};

// One frame as the fake received it, from its frmstart to its frmend.
struct Frame {
    QByteArray bytes;
    char op = 0;  // 'W' or 'R'
    QList<Record> records;
    bool checksumOk = false;
};

// Preset names as name codes: 30 presets of 13 characters (the program's table is larger).
using PresetNames = Checked2<Int32, 30, 13>;

// Builds reply blocks the way a processor sends them. Tags are written only where their value
// changes from the record before (every tag starts at 0 in a block), values with as few
// digits as they need.
class ReplyWriter {
  public:
    // One block: frmstart, three header characters, the code (after frmmark and one more
    // character when `longHeader`), the records, the checksum character and frmend.
    static QByteArray block(const QByteArray& code, const QList<Record>& records, int dev,
                            bool longHeader = false);
    // The whole state of a device as the answer to "%SU0": a start marker ("%SU0" 1), a block
    // for every reply code, and the end marker ("%SU0" 0). `devNumber` is what the device
    // reports in its device-number check.
    static QByteArray stateDump(const device& rec, const PresetNames& presets, int dev,
                                int devNumber);
};

// Splits a byte stream into frames (bytes outside frames are passed over); `rest` keeps an
// incomplete frame.
QList<Frame> parseFrames(QByteArray& stream);

// A record that differs from the program's defaults in every field, within each field's
// range; `seed` makes records of several fakes differ from each other.
device distinctRecord(int seed, const QString& name);

// One record of a reply block or frame: side, channel, index and value.
Record valueRecord(int io, int ch, int idx, int value);

// Channel ch's six-character name, padded with zero codes.
void setChannelName(device& d, int ch, const QString& text);

// Copies what a preset holds (everything a ZData file carries but the meter readings) from one
// record into another.
void copyPresetData(const device& from, device& to);

// The record with what only the program side keeps (link state, status text, log-on state)
// cleared, for comparing the two sides.
device comparable(device d);

// Runs the event loop until `done` holds or `ms` milliseconds have passed.
bool spinUntil(const std::function<bool()>& done, int ms = 5000);

// Lets the event loop turn until `m` has taken in everything it received (its paced steps
// have read the link and parsed it all) and has drawn the windows whose frame has come by its
// clock. False when that takes longer than `ms` milliseconds.
bool takeIn(Main& m, int ms = 5000);

// Lets the event loop turn until `m` has taken in everything it received and its windows show
// it: within a frame on the system's clock (a stepped clock is stepped by the test). False
// when that takes longer than `ms` milliseconds.
bool windowsUpToDate(Main& m, int ms = 5000);

class FakeProcessor : public QObject {
    Q_OBJECT
  public:
    enum class Behaviour {
        Normal,
        Silent,      // takes the connection and never sends anything
        Garbage,     // answers every frame (and a new connection) with a stream of junk
        CutMidDump,  // sends part of its state, then the link goes down (TCP) or quiet (serial)
    };

    explicit FakeProcessor(QObject* parent = nullptr);
    ~FakeProcessor() override;

    // Listens on a loopback address of its own at port 10001.
    bool listenTcp();
    QHostAddress address() const { return address_; }
    int octet(int i) const;  // 0..3
    // Opens a pseudo-terminal (raw mode) and returns the path of the side the program opens.
    QString openPty();
    QString ptyPath() const { return pty_ ? pty_->path() : QString(); }

    // ---- the device ----
    device record;
    PresetNames presets;
    // Reported in the device-number check; -1 reports the device tag of the read request.
    int devNumber = -1;
    // The front panel was unlocked by "%Lb0" (password "%LP0" and lock flags "%LK0" are kept
    // in the record).
    bool unlocked = false;

    // ---- its presets ----
    // "%PR0" p recalls stored[p] into the record (a preset it holds nothing for leaves the
    // record as it is); "%PS0" p stores the record as stored[p],
    // under the name that the "%PN0" frames before it spelled (a store without them keeps
    // the preset's name). An all-presets download opens with "%PD0" 1, which the processor
    // acknowledges with a block that carries no record.
    std::array<std::optional<device>, 30> stored{};
    QList<int> recalls, stores;  // preset numbers in the order they came

    // ---- behaviour ----
    Behaviour behaviour = Behaviour::Normal;
    // Asked before a write frame is answered: bytes it returns go out in place of the usual
    // answer (nothing returned keeps it). `dev` is the frame's device tag.
    std::function<QByteArray(const Frame& frame, int dev)> answerWith;
    double cutAt = 0.5;       // share of the state sent before a cut
    int slowChunk = 0;        // > 0: send answers in chunks of this many bytes ...
    int slowDelayMs = 0;      // ... one chunk every this many milliseconds
    int slowChunksSent = 0;   // chunks sent so far, for tests that pace themselves by them
    int garbageBytes = 4096;  // junk per answer in Garbage mode

    // ---- boot loader ----
    // After a reset request "%RS0" the fake turns boot loader: it takes the start packet
    // (2, address, 3), then asks for each 2050-byte block, and once more after the last,
    // with a character 2.
    bool bootMode = false;
    int bootAckLimit = -1;  // >= 0: no request after this many blocks (a device gone quiet)
    // >= 0: the line hangs up once this many block bytes have come, part-way through a block
    // (what came after them is lost), as a cable pulled while a block is on its way.
    qsizetype bootHangUpAt = -1;
    QByteArray bootStart;   // the start packet as received
    QByteArray bootImage;   // every block byte as received
    int bootBlocks() const { return static_cast<int>(bootImage.size() / 2050); }
    int bootRequests = 0;  // characters 2 sent

    // ---- what it saw ----
    QList<Frame> frames;
    QByteArray strayBytes;  // bytes outside frames (such as the 0 after a serial open)
    int readRequests() const;
    int meterPolls() const { return meterPolls_; }
    int connections() const { return connectionsSeen_; }
    int openConnections() const;
    // Frames whose records carry this code.
    QList<Frame> framesWith(const QByteArray& code) const;
    // The value that the last record it received for one parameter carried (the code as the
    // processor spells it), or nothing when none came.
    std::optional<int> lastValueSent(const QByteArray& code, int io, int ch, int idx) const;
    // Cuts every open TCP connection.
    void dropConnections();
    // The processor goes away: over TCP it stops listening and cuts its connections, on a
    // pseudo-terminal the line hangs up.
    void stop();
    // A stopped TCP processor listens again at its address.
    bool resume();
    // Writes bytes as they are to every open link (a device that sends on its own).
    void sendRaw(const QByteArray& bytes);
    // Bytes written to the links that the TCP sockets have not handed on yet.
    qint64 bytesToWrite() const;

  signals:
    void frameReceived(const qv::test::Frame& frame);
    // Its pseudo-terminal's line hung up (stop(), or bootHangUpAt reached).
    void hungUp();

  private:
    struct Conn;
    void onBytes(Conn* c, const QByteArray& bytes);
    void bootBytes(Conn* c, QByteArray bytes);
    void bootRequest(Conn* c);
    void answer(Conn* c, const Frame& f);
    void apply(const Record& r);
    QByteArray meterBlock(int dev);
    QByteArray garbage();
    void send(Conn* c, const QByteArray& bytes);
    void writeNow(Conn* c, const QByteArray& bytes);
    void closeConn(Conn* c);

    QTcpServer* server_ = nullptr;
    QHostAddress address_;
    std::vector<std::unique_ptr<Conn>> conns_;
    PseudoTerminal* pty_ = nullptr;
    Conn* ptyConn_ = nullptr;
    int meterPolls_ = 0;
    int connectionsSeen_ = 0;
    quint32 noise_ = 12345;
    Checked<Int32, 12> pendingName_{};
    bool namePending_ = false;
};

}  // namespace qv::test
