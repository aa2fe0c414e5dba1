#pragma once
// The processor firmware upload (Upgrade > Firmware): the image file checked whole, then over
// the current device's serial link a zero byte and the "%RS0" reset, one tick's pause, the
// start packet (2, device address, 3), and 128 blocks of 2050 bytes, each sent when the
// processor asks for it with a character 2; the request after the last block ends it.
//
// The upload keeps its own state (the image, the block pointer, when the processor last
// asked) and its steps. The engine's shared state it runs on stays in Main: the transfer mode
// (modefirmware for the whole upload), the receive buffer in which the processor's requests
// wait, `sendcmd`, the current device and its serial link. The request pump runs one step
// each tick (see tick); a link that closes or fails ends the upload at once (stopAsLinkLost).
// It holds the engine's sequence guard (Sequence::firmwareUpload) from its first question to
// its end, and what its end has to tell goes through Main's deferred messages.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

#include "model/blockcount.h"
#include "model/records.h"
#include "units/blocktransfertext.h"

namespace qv {

class Main;

class FirmwareUpload {
  public:
    static constexpr qint64 kImageSize = 524288;
    static constexpr qint64 kBlockBytes = 2050;
    static constexpr int kBlocks = 128;

    explicit FirmwareUpload(Main& main);
    FirmwareUpload(const FirmwareUpload&) = delete;
    FirmwareUpload& operator=(const FirmwareUpload&) = delete;

    // ---- state ----
    // -2: "%RS0" sent, pausing a tick; -1: the start packet is due; 0..128: blocks handed out.
    Int32 blockptr = -1;
    std::unique_ptr<QIODevice> stream;  // the image, while an upload runs
    // Ticks (1/60 s) without a block request before an upload is given up.
    qint64 requestLimitTicks = 60 * 30;

    // The menu command: checks the device and the link, asks twice, reads and checks the
    // chosen image whole, then resets the processor into its boot loader. Always true (the
    // menu's "handled").
    bool _UpgradeFirmware_Action();
    // The request pump's step, every tick: firmwarestep while the mode is modefirmware; an
    // upload whose mode something else has ended lets go of its image and the guard.
    void tick();
    // One step of a running upload.
    void firmwarestep();
    // The next block of the image with its progress, or after the last the end of the
    // upload and nothing.
    QByteArray getnextblock();
    // The device address from the image's last two bytes.
    Int32 getdevadr();
    static Int32 h2b(const QString& s);

    // Why a firmware image read from a file cannot be uploaded (the message the user is
    // shown), or empty when it can: it must be exactly kImageSize bytes and end in a hex
    // device address.
    static QString imageProblem(const QByteArray& image);
    // The size part of that check alone, asked of the file before a byte of it is read.
    static QString sizeProblem(qint64 size);

    // What quitting would cut off while an upload runs (see Main::addTransfer); empty
    // otherwise.
    QString runningText() const;
    // How far the upload got: the blocks the processor confirmed, and the one on its way; as
    // the message of one that stopped says it.
    BlocksSent blocks() const;
    // The current device's link is gone (or the program quits) during an upload: it ends at
    // once and says how far it got.
    void stopAsLinkLost();

  private:
    // The upload and how far it got, as its texts name it.
    units::BlockTransfer transfer() const;
    // The upload ends `how`, having got as far as `t`: it is over, and says so.
    void stop(const units::BlockTransfer& t, units::BlockEnd how);
    // The upload is over: the mode idle, the image let go, the guard free.
    void end();

    Main& main_;
    qint64 progressAt_ = 0;  // tick of the last block request (or of the start)
};

}  // namespace qv
