// Links, receive buffer and the 350 ms request pump.
#include <QtDebug>
#include <algorithm>
#include <utility>

#include "comm/firmware.h"
#include "model/main.h"
#include "presets/presettransfer.h"
#include "protocol/frame.h"

namespace qv {

namespace {
constexpr char kFrmStart = 1;
constexpr char kFrmEnd = 2;

// Sets a flag for the length of a scope and restores it after, also when it throws.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = before_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
    bool before_;
};
}  // namespace

int Main::deviceCount() const { return qBound<int>(0, numdevices, kMaxDevices); }

void Main::clearInbuf() {
    inbuf.clear();
    receiver_->drop();
    ++inbufResets_;
}

void Main::wireEngine() {
    // Whatever another device answers on the second socket is not needed: read and drop it,
    // so it does not pile up in the socket.
    connect(&TCPSocket2, &TcpLink::dataAvailable, this, [this] { TCPSocket2.readAll(); });
    // A second socket that closes or fails no longer reaches its device: the next frame for
    // that device connects anew.
    connect(&TCPSocket2, &TcpLink::disconnected, this, [this] { curdev2 = -1; });
    connect(&TCPSocket2, &TcpLink::failed, this, [this](int) { curdev2 = -1; });
    // The current link closing or failing by itself; the program's own closes (a switch,
    // Synchronize, quit) do not count.
    connect(&TCPSocket1, &TcpLink::dropped, this,
            [this] { guarded("TCPSocket1", [this] { linkLost(false); }); });
    connect(&Serial1, &SerialLink::failed, this,
            [this] { guarded("Serial1", [this] { linkLost(true); }); });
}

// The current device's link went away. A device being read cannot finish: the watchdog gives
// it up on the next tick instead of waiting out its count (what it sent before is still
// parsed). A connected device is marked not connected at once.
void Main::linkLost(bool serialLink) {
    if (serialLink != (linkType() == 0)) return;  // not the link the engine talks over
    if (serwatch > 0) {
        readLinkDown_ = true;
        serwatch = 1;
        return;
    }
    if (!dev.inBounds(curdev) || cur().connected != 1) return;
    markNotConnected(curdev, LinkFault::connectionLost);
    if (serialLink)
        Serial1.close();
    else
        TCPSocket1.close();
    // A firmware upload on it ends at once rather than waiting out its answer limit.
    if (mode == modefirmware) firmware_->stopAsLinkLost();
    // What the device sent before its link went is still taken in, also when the link fails
    // on a send made while a data event is parsed; the next connect empties the buffer.
}

void Main::markNotConnected(int d, LinkFault why) {
    if (!DeviceArray::inBounds(d)) return;
    dev.at(d).connected = 0;
    dev.at(d).msgbar.set(offLineText(why));
    metersLive_.at(size_t(d)) = false;
    setDeviceRow(d, DeviceRow::notConnected);
    if (d != curdev) return;
    ack1 = 0;  // a wait for its answer ends: none will come
    tcpack1 = 0;
    // A connect sequence shows its outcome when it ends.
    if (sequence_ == Sequence::connect) return;
    showDeviceStatus();
    // Its meters show no level any more.
    markOutOfDate(d, Content::meters | Content::channel);
}

bool Main::metersLive(int d) const {
    return DeviceArray::inBounds(d) && dev.at(d).connected == 1 && metersLive_.at(size_t(d));
}

Int32 Main::meterShown(int d, int k) const { return metersLive(d) ? dev.at(d).meter.at(k) : 0; }

Int32 Main::meterCompShown(int d, int k) const {
    return metersLive(d) ? dev.at(d).metercomp.at(k) : 0;
}

bool Main::writeFrame(Int32 d, const QByteArray& frame) {
    rqststr.supersede(d, frame);
    const bool serial = linkType() != 1;
    if (d != curdev) return (serial ? Serial2.write(frame) : TCPSocket2.write(frame)) >= 0;
    const qint64 n = serial ? Serial1.write(frame) : TCPSocket1.write(frame);
    if (n >= 0) return true;
    // A link that is still connecting has not failed.
    if (serial || !TCPSocket1.isConnecting()) linkLost(serial);
    return false;
}

// ---- sending ----

void Main::sendstring(const QByteArray& frame) {
    if (refuseEdit()) return;
    // While an upload runs, the link carries only the upload (and its own reset frame).
    if (mode == modefirmware && frame.mid(4, 4) != "%RS0") return;
    sendstr = proto::withTrailer(frame);
    if (!dev.inBounds(curdev) || cur().connected != 1) return;
    sendcmd = 1;
    writeFrame(curdev, sendstr);
}

void Main::sendPending() {
    const QByteArray frame = rqststr.take();
    if (frame.isEmpty()) return;
    // During a firmware upload the link carries the upload alone: a request queued before it
    // began is dropped.
    if (mode == modefirmware || !dev.inBounds(curdev) || cur().connected != 1) return;
    sendcmd = 1;
    writeFrame(curdev, frame);
}

// ---- receiving ----

// While slices of earlier bytes, or the next read, wait for a pass of the event loop, new
// bytes wait in the link (whose buffer is capped, so that a flood is held back there): the
// paced step reads them (see received()).
void Main::TCPSocket1_DataAvailable() {
    if (receivePending()) return;
    received(TCPSocket1.readAll(), false);
}

void Main::Serial1_DataAvailable() {
    if (receivePending() && mode != modefirmware) return;
    received(Serial1.readAll(), true);
}

void Main::Serial2_DataAvailable() { Serial2.readAll(); }

void Main::TCPSocket2_SendComplete(bool) { tcpack2 = 0; }

// Runs a link's data event for bytes that arrived without one (Qt does not signal again
// while a data event is still running further up the stack).
void Main::pollLinks() {
    if (linkType() == 1) {
        if (TCPSocket1.bytesAvailable() > 0) TCPSocket1_DataAvailable();
    } else if (Serial1.bytesAvailable() > 0) {
        Serial1_DataAvailable();
    }
    if (TCPSocket2.bytesAvailable() > 0) TCPSocket2.readAll();
}

void Main::linkAnswered(bool serialLink) {
    // Any data from the device ends a wait for its answer.
    if (serialLink)
        ack1 = 0;
    else
        tcpack1 = 0;
}

void Main::received(const QByteArray& bytes, bool serialLink) {
    if (serialLink && mode == modefirmware) {
        // During a firmware upload a frmend asks for the next block, which the pump sends;
        // nothing else the processor says is used. The buffer keeps only whether one came,
        // however many bytes arrive around it.
        serwatch = 0;
        const bool asked = inbuf.contains(kFrmEnd) || receiver_->setAside().contains(kFrmEnd) ||
                           bytes.contains(kFrmEnd);
        receiver_->drop();
        inbuf = asked ? QByteArray(1, kFrmEnd) : QByteArray();
        if (asked) sendcmd = 0;
        linkAnswered(serialLink);
        return;
    }
    receiver_->received(bytes, serialLink);
}

bool Main::receivePending() const { return receiver_->pending(); }

bool Main::parsing() const { return receiver_->parsing(); }

void Main::setReceiveSlice(qsizetype minBytes, qint64 nanoseconds, qint64 refreshEveryNs) {
    receiver_->setSlice(minBytes, nanoseconds);
    redraws_->setFrame(refreshEveryNs);
}

// Parses the complete blocks of the receive buffer and removes them with the bytes around
// them, keeping one incomplete block. Stops early, between two blocks, once the slice has
// parsed its least and spent its time.
Main::Parsed Main::parseBuffered(ReceivePacer::Slice& slice) {
    // Bytes outside a block are dropped at once: only a frmstart begins a block, so they can
    // never become one, and what the buffer keeps does not depend on how the link cut the
    // bytes into data events.
    Parsed result = Parsed::all;
    qsizetype keep = 0;
    qsizetype scan = 0;
    while (true) {
        qsizetype start = inbuf.indexOf(kFrmStart, scan);
        if (start < 0) {
            keep = inbuf.size();
            break;
        }
        const qsizetype end = inbuf.indexOf(kFrmEnd, start + 1);
        if (end < 0) {
            // An incomplete block waits for its end. Of several frmstarts only the last can
            // still begin one: the blocks before it have lost their ends.
            keep = inbuf.lastIndexOf(kFrmStart);
            break;
        }
        // A frmstart before the frmend means the blocks begun before it lost their ends on
        // the line: the block is the one from the last frmstart.
        start = inbuf.lastIndexOf(kFrmStart, end);
        // A block longer than the buffer holds is none a processor sends: it is dropped
        // whole, as the cap below drops it when it arrives in smaller pieces.
        if (end - start + 1 > kInbufCap) {
            keep = scan = end + 1;
            continue;
        }
        const quint64 resets = inbufResets_;
        const qsizetype sizeBefore = inbuf.size();
        const Int32 next = evaluatestring(inbuf, Int32(start + 1));
        // A block may have ended a preset transfer: the guard is free before the next block,
        // so what that block starts does not depend on how the link cut the bytes.
        if (presets_) presets_->releaseWhenDone();
        if (resets != inbufResets_ || inbuf.size() != sizeBefore) {
            // The parser moved on to another device and emptied the buffer.
            keep = -1;
            result = Parsed::emptied;
            break;
        }
        const qsizetype parsed = qsizetype(next) - 1 - scan;
        keep = scan = qsizetype(next) - 1;
        if (slice.spent(parsed)) {
            result = Parsed::sliceSpent;
            break;
        }
    }
    if (keep > 0) inbuf.remove(0, keep);
    // What is left is one incomplete block: past the cap it can never be parsed.
    if (result != Parsed::sliceSpent && inbuf.size() > kInbufCap) inbuf.clear();
    return result;
}

// ---- the request pump ----

void Main::Timer1_Action() {
    if (inTick_) return;  // a wait inside a tick lets events run, but never a second tick
    FlagScope ticking(inTick_);
    EngineStep own(*this);

    // A refusal's text whose time is over gives the status line back.
    refusals_.expireIfDue();
    // 0. A device that a switch had lost and found again, when the switch could not start
    // its read (a switch made outside the device list).
    readAgainIfDue();
    // 1. Graph redraw.
    if (plotupd != 0 && rqststr.isEmpty()) views().redrawGraph();
    // 2. Meter poll.
    if ((mode == modeidle || mode == modeedit) && rqststr.isEmpty()) askmeters();
    // 3. The queued request.
    sendPending();
    // 4. Preset-file transfer.
    if (mode == modedownload && sendcmd == 0 && continuesend) continuesend();
    if (transferwatch) transferwatch();
    // 5. Firmware upload.
    firmware_->tick();
    // 6. Watchdog of a device being read: given up after a silence of its count, or when
    // its whole read has taken longer than the read limit, however it trickles.
    if (serwatch > 0) {
        serwatch = serwatch - 1;
        readLeft_ = readLeft_ - 1;
        if (serwatch == 0 || readLeft_ <= 0) giveUpCurrentDevice();
    }
    watchAnswers();
    // 7. Poll the links.
    pollLinks();
}

void Main::readAgainIfDue() {
    if (readDue_ < 0 || sequenceRunning()) return;
    const int d = std::exchange(readDue_, -1);
    if (d == curdev && presets_) presets_->rereadAfterRecall();
}

// The device being read has said nothing useful for the watchdog's count (or its link went
// away): list it as not connected and go on with the next device, or end the sequence.
void Main::giveUpCurrentDevice() {
    serwatch = 0;
    markNotConnected(curdev, readLinkDown_ ? LinkFault::connectionLost : LinkFault::noAnswer);
    // Stop what the device still sends from reaching the next one's buffer.
    if (linkType() == 1)
        TCPSocket1.close();
    else
        Serial1.close();
    clearInbuf();

    if (!connectFromNext()) finishConnectSequence();
}

}  // namespace qv
