#pragma once
// Main::rqststr, the request that waits for the next tick of the request pump.
//
// It holds one command per value (device, code, channel, side, index): a new command for a
// value already pending replaces it where it stands; a command for another value waits beside
// it; the tick sends all of them in one frame. The single slot limits the rate of one moving
// control; it never drops another value's change.
//
// Commands queued together travel together: a PEQ band's centre goes out as its level
// followed by its frequency in one frame. When a group does not fit beside what is pending,
// what is pending goes out first and the group waits whole.
//
// A frame written to a processor at once (a link's copy, the copy window, a toggle, a preset
// download: any route) is newer than every command for the same values that still waits:
// `supersede` drops those commands as the frame is written, so the last command a value gets
// on the wire always carries the value the program shows. Main::writeFrame, the one place
// where frames reach a processor's link, calls it for every frame, before the frame is
// written and before any wait for its answer.
//
// Pure bytes: no link, no Main. Main::writerqst puts, Main::sendPending takes.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <span>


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

// The parameters that the records of `frame` (one frame or several, as written to a link)
// set, in order. A record without a command mark (a band record of an equaliser copy, a
// channel name's characters) belongs to the command before it and keeps every address
// field it does not carry.
QList<ParameterId> parametersSetBy(QByteArrayView frame);

class PendingRequest {
  public:
    // One command as the encoder builds it (header, the command, no trailer), for `value`.
    struct Queued {
        ValueId value;
        QByteArray frame;
    };

    bool isEmpty() const { return commands_.isEmpty(); }
    qsizetype size() const { return commands_.size(); }
    void clear() { commands_.clear(); }

    // Whether `group` can join what is pending without the whole passing kFullFrame
    // characters. A command of another operation than the pending one never can.
    bool fits(std::span<const Queued> group) const;
    // Queues `group`: its first command in the place of its value's pending command, or
    // last; each further one right behind the one before it, wherever its value's pending
    // command stood.
    void put(std::span<const Queued> group);
    // `frame` is being written to device `dev` at once: every pending command for a value
    // that it sets is dropped.
    void supersede(int dev, QByteArrayView frame);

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
