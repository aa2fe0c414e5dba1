#pragma once
// Main::rqststr, the request that waits for the next tick of the request pump.
//
// It holds one command per value (device, code, channel, side, index): a new command for a
// value already pending replaces it where it stands; a command for another value waits beside
// it; the tick sends all of them in one frame. The single slot limits the rate of one moving
// control; it never drops another value's change. A PEQ band's centre goes out as its level
// followed by its frequency in one frame (`keepBehind`): the graph's pair is part of this rule,
// not a second slot beside it.
//
// Pure bytes: no link, no Main. Main::writerqst puts, Main::sendPending takes.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>


namespace qv::proto {

struct CodeRow;

// One parameter at one address, as the code table tells parameters apart: "EQB0" the band
// width is not "EQb0" the bypass at the same address, while "lvl0" is "LVL0". A code that the
// table does not know is only itself (in any letter case).
class ParameterId {
  public:
    ParameterId(QByteArrayView code, int ch, int io, int idx);
    bool operator==(const ParameterId& o) const;
    const QByteArray& code() const { return code_; }

  private:
    QByteArray code_;
    const CodeRow* row_;  // nullptr for a code the table does not know
    int ch_, io_, idx_;
};

// A value of one device: what one command sets.
struct ValueId {
    int dev;
    ParameterId parameter;
    bool operator==(const ValueId&) const = default;
};

class PendingRequest {
  public:
    bool isEmpty() const { return commands_.isEmpty(); }
    qsizetype size() const { return commands_.size(); }
    void clear() { commands_.clear(); }

    // Whether `frame`, one command as the encoder builds it (header, the command, no trailer),
    // can join what is pending without the whole passing kFullFrame characters. A frame of
    // another operation than the pending one never can.
    bool fits(const ValueId& v, const QByteArray& frame) const;
    // Queues `frame` (see fits) for `v`: in the place of v's pending command, or last.
    void put(const ValueId& v, const QByteArray& frame);
    // Moves `second`'s pending command right behind `first`'s, when both are pending.
    void keepBehind(const ValueId& second, const ValueId& first);

    // What the next tick sends, without its trailer: the header, then every command in order.
    // Empty when nothing is pending.
    QByteArray frame() const;
    // frame() closed with its checksum character and frmend, and the queue emptied.
    QByteArray take();

  private:
    struct Command {
        ValueId value;
        QByteArray bytes;  // from its cmdmark to its recend
    };
    qsizetype indexOf(const ValueId& v) const;
    QByteArray header_;
    QList<Command> commands_;
};

}  // namespace qv::proto
