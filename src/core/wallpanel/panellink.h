#pragma once
// The programming window's engine: it loads the menu set into a wall panel over TCP and
// upgrades the panel's firmware over a serial line, both paced by its own 100 ms tick.
//
// Programming: connect to port 10003 of the panel's address, send the start command, then
// answer each acknowledgement (02 06 03) with the next of the image's 32 blocks; the 33rd
// acknowledgement ends the transfer. The whole image is taken from the set as it stands
// once the start command is queued: what the setup window does meanwhile (an edit, its
// close) cannot reach the panel, which never gets blocks of two different sets.
//
// Firmware: read and check "zplatev2.hex", open the chosen port at 38400 bit/s, wait for the
// boot loader's call (02), answer it (02 1D 03), then send one block of the image for each
// request (02) of the loader; the request after the last block ends the upgrade.
//
// A transfer holds the engine's sequence guard (Sequence::panelProgramming or
// Sequence::panelFirmware) from its button to its end, the connect wait and the questions
// included: a second start, the other transfer, any other sequence and every edit of the
// user's are refused by that one gate meanwhile, which says why (the window shows its text
// too). A serial port that the processor links hold is not taken. A panel or loader that
// stops answering ends its transfer after a time limit; what a transfer's end has to tell
// goes through the engine's deferred messages, never a box inside the tick or a link's
// signal. Quitting while a transfer runs asks first (Main::addTransfer). Link, framing and
// timer are this class's own.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "comm/links.h"
#include "model/blockcount.h"
#include "model/main.h"
#include "model/records.h"
#include "units/blocktransfertext.h"
#include "wallpanel/panelimage.h"

namespace qv {

class PanelProgrammer : public QObject {
    Q_OBJECT
  public:
    static constexpr quint16 kPanelPort = 10003;
    static constexpr int kTickMs = 100;
    static constexpr qint32 kBaud = 38400;
    static constexpr qint64 kConnectLimitTicks = 50;  // 1/60 s
    static constexpr int kBlocks = PanelImage::kBlocks;
    static constexpr qsizetype kInbufCap = 4096;
    // Firmware states.
    static constexpr Int32 modeIdle = 0;
    static constexpr Int32 modeSending = 11;
    static constexpr Int32 modeWaiting = 12;

    explicit PanelProgrammer(Main& main, QObject* parent = nullptr);
    ~PanelProgrammer() override;

    // What the image is built from; asked once, when a programming transfer starts.
    std::function<PanelSource()> source;
    // Folder that holds "zplatev2.hex" (the program's folder by default).
    QString firmwareDir;
    // Time limits, in ticks of 1/60 s: for the panel's acknowledgement of what was sent, and
    // for the boot loader's next block request.
    qint64 ackLimitTicks = 5 * 60;
    qint64 loaderLimitTicks = 10 * 60;

    // ---- state ----
    QByteArray sendstr;  // the frame or block waiting to be written
    Int32 sendnxt = 0;   // 1: write sendstr on the next tick
    Int32 recvd = 0;     // acknowledgements that the tick has not acted on yet
    Int32 counter = 0;   // acknowledgements since the start command, 0-33
    QByteArray n;        // the firmware image
    QByteArray inbuf;    // bytes received and not yet used
    Int32 blockptr = 0;  // the next firmware block
    Int32 mode = 0;      // firmware state: 0 idle, 12 waiting for the loader, 11 sending
    Int32 comtyp = 0;    // where the tick writes: 1 the socket, 0 the serial port

    TcpLink TCPSocket1;
    SerialLink Serial1;
    QTimer Timer1;

    // True from a connected start until the 33rd acknowledgement or a failure.
    bool programming() const { return programming_; }
    bool upgrading() const { return mode != modeIdle; }

    // Closes the serial port, empties the status and progress, lists the serial ports
    // ("i name", or "i not available: name" for one that cannot be opened now) and sets the
    // firmware state idle.
    QStringList setupports();
    // The IPv4 address of each network interface, in the system's order.
    static QStringList interfaceAddresses();

    // "Program Zplate": connects to the four octets and queues the start command. The
    // address must be four numbers 0-255; nothing else is connected to.
    void PushButton1_Action(const std::array<QString, 4>& octets);
    // "Firmware upgrade" on the port of list row `portRow`.
    void PushButton2_Action(int portRow);
    // "OK": the serial port is flushed and closed (the window hides; a programming transfer
    // goes on).
    void PushButton4_Action();
    // The window closes: serial port and socket closed, every transfer ended.
    void Event_Close();

    // What quitting now would cut off (see Main::addTransfer); empty when nothing runs.
    QString runningText() const;
    // Ends what runs as a lost link ends it: programming as the panel's connection lost,
    // an upgrade as its serial link lost.
    void stopAsLinkLost();
    // The question that closing the window asks while a transfer runs, as quitting asks it:
    // what runs and what stopping it leaves behind; empty when nothing runs.
    QString closeQuestion() const;
    // Ends what runs because the user chose to (the window's close answered Yes): as a lost
    // link ends it, with a message that says what the panel now holds.
    void stopByUser();

    void TCPSocket1_DataAvailable();
    // Bytes from the panel: while programming, every complete acknowledgement counts once,
    // also one split over two reads or two in one read; other bytes are dropped.
    void takeIn(const QByteArray& bytes);
    void Timer1_Action();

    // Queues the frame with its checksum character and character 2.
    void sendstring(const QByteArray& frame);
    // Sum of the byte values modulo 256, then modulo 96, plus 32.
    static Int32 checksum(const QByteArray& s);
    // The start command's first 11 bytes: 01 "W" 7F 03 "ZPLT" 08 40 1F.
    static QByteArray startCommand();
    // The next firmware block, or (after the last) the end of the upgrade and nothing.
    QByteArray getpnlblock();

    // How far a firmware upgrade got: the blocks the loader confirmed, and the one on its way
    // (a stopped upgrade's message says it).
    BlocksSent firmwareBlocks() const;
    // How far programming got: the blocks the panel acknowledged, and the one on its way.
    BlocksSent programmedBlocks() const;

  signals:
    void statusChanged(const QString& text);
    void progressChanged(int value);
    void titleChanged(const QString& text);
    // The 33rd acknowledgement: the window closes.
    void finished();
    // A button was refused by the engine's gate: `why` is the gate's text, for the window to
    // show where the user looks.
    void refused(const QString& why);


  private:
    // The transfer that runs and how far it got, as its texts name it; none when nothing runs.
    std::optional<units::BlockTransfer> running() const;
    units::BlockTransfer programmed() const;
    units::BlockTransfer upgrade() const;
    // What the boot loader sent since the last step, into inbuf.
    void readLoader();
    void loaderStep();
    void blockStep();
    // A transfer ends `how`: it is over, and says so.
    void stopProgramming(units::BlockEnd how);
    void stopUpgrade(units::BlockEnd how);
    void lostConnection();
    void failedPort();
    // The upgrade is over: the firmware state idle, the port closed, the guard let go.
    void endUpgrade();
    // Lets go of the engine's guard that a running transfer holds.
    void release();
    void setStatus(const QString& text);
    QString portInUse(const QString& name) const;

    Main& main_;
    bool programming_ = false;
    Sequence runningSequence_ = Sequence::none;  // the guard a running transfer holds
    qint64 sentAt_ = 0;               // when the last frame or block went to the panel
    qint64 loaderAt_ = 0;             // when the boot loader last asked
    QByteArray image_;                // the 32 blocks of the transfer that runs
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
