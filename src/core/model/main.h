#pragma once
// Main: the program's shared state and the engine that every window reaches.
// Its backdrop window lives in the windows layer and owns nothing.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Main holds the links and the files' owner by value, its parser takes the receive pacer's
// slice, and its callers reach the copy sender through this header. Every other machine that
// acts on the record is only declared here.
#include "comm/links.h"
#include "comm/receivepacer.h"
#include "config/configfiles.h"
#include "config/copysender.h"
#include "model/blockcount.h"
#include "model/checked.h"
#include "model/clock.h"
#include "model/heldcontrol.h"
#include "protocol/pendingrequest.h"
#include "model/prompts.h"
#include "model/records.h"
#include "model/redrawowner.h"
#include "model/refusalreason.h"
#include "model/views.h"

namespace qv {

class FirmwareUpload;
class PresetTransfer;
class RedrawOwner;

// Transfer modes of the engine (there is no mode 2).
enum Mode : Int32 {
    modeidle = 0,
    moderead = 1,
    modeedit = 3,
    modereaddone = 4,
    modedownload = 5,
    modepreset = 6,
    modepresetdone = 7,
    modeupload = 8,
    modeuploaddone = 9,
    modefirmware = 10,
};

// The device records: a fixed store of 16 that never moves, so a record reached before a
// wait is still the same record after it, whatever ran meanwhile. How many devices are
// configured is a separate number: ask Main::deviceCount().
class DeviceArray {
  public:
    static constexpr int kRecords = 16;
    device& at(int i) {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    const device& at(int i) const {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    device& operator[](int i) { return at(i); }
    const device& operator[](int i) const { return at(i); }
    // True for 0..15, every record of the store.
    static bool inBounds(int i) { return i >= 0 && i < kRecords; }

  private:
    static void check(int i) {
        if (!inBounds(i)) throwOutOfRange(i, kRecords - 1);
    }
    std::array<device, kRecords> items_{};
};

// The engine's sequences. At most one runs at a time (see Main::beginSequence).
enum class Sequence {
    none,
    connect,          // opening with Yes, or Tools > Synchronize: every device read in turn
    switchDevice,     // a device-list click making another device current
    configureOpen,    // Configure > Open: the dialog and the read of the file
    connectionSetup,  // the connection set-up's OK: storing and writing the settings
    presetTransfer,   // a preset file sent to a device, or presets read into files
    firmwareUpload,   // Upgrade > Firmware, from its first question to the last block
    panelProgramming,  // "Program Zplate", from its connect to the panel's last acknowledgement
    panelFirmware,     // the Zplate's firmware upgrade, from its question to the last block
};

class Main;

// The side of the latest edit, 0 the inputs and 1 the outputs. It reads as an Int32; setting
// another side marks what shows the selection out of date (the gain window shows the side).
class SideSelection {
  public:
    explicit SideSelection(Main& owner) : owner_(owner) {}
    SideSelection(const SideSelection&) = delete;
    operator Int32() const { return side_; }
    SideSelection& operator=(Int32 side);
    SideSelection& operator=(const SideSelection& other) { return *this = Int32(other); }

  private:
    Main& owner_;
    Int32 side_ = 0;
};

class Main : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxDevices = 16;
    static constexpr int kTickMs = 350;

    explicit Main(QObject* parent = nullptr);
    ~Main() override;

    // ---- the services handed in at start (defaults do nothing) ----
    void setPrompts(Prompts* p) { prompts_ = p ? p : &nullPrompts_; }
    void setViews(Views* v) {
        views_ = v ? v : &nullViews_;
        shownViews_.to = views_;
        refusals_.setViews(views_);
    }
    void setClock(Clock* c) {
        clock_ = c ? c : &systemClock_;
        refusals_.setClock(clock_);
        redraws_->clockChanged();
    }
    void setSerialPorts(SerialPortProvider* p) { serialPorts_ = p ? p : &systemPorts_; }
    Prompts& prompts() const { return *prompts_; }
    // The windows as the engine and the windows reach them (the status line as statusLine
    // says).
    Views& views() const { return shownViews_; }
    Clock& clock() const { return *clock_; }
    SerialPortProvider& serialPorts() const { return *serialPorts_; }

    // Runs `fn`, catching anything it throws: the edge of every event handler, slot and
    // timer tick, in the core and in the windows alike (no exception may cross Qt's event
    // code). Returns false when it threw.
    static bool guarded(const char* where, const std::function<void()>& fn);

    // ---- the sequence guard ----
    // The engine's sequences (opening, Synchronize, switching the current device,
    // Configure > Open, the connection set-up's OK, a preset transfer, a firmware upload, the
    // wall panel's programming or firmware upgrade) wait on links and dialogs, and every wait
    // lets the user's clicks run. One guard keeps them apart: while one runs, another is
    // refused, so none starts inside another's wait.
    //
    // A command that starts a sequence takes the guard first, most simply with a scope:
    //
    //     Main::SequenceScope scope(main, Sequence::presetTransfer);
    //     if (!scope) return;   // refused: the overview's status line says what runs
    //     ...                   // waits are safe here
    //     scope.keep();         // the transfer goes on after this handler returns ...
    //
    //     main.endSequence(Sequence::presetTransfer);  // ... and lets go when it ends
    //
    // A sequence that goes on over ticks and data events must end in every case (a time
    // limit, a device given up), or it would refuse every later command.

    // True while a sequence holds the guard.
    bool sequenceRunning() const { return sequence_ != Sequence::none; }
    // The sequence that holds the guard (Sequence::none when free).
    Sequence sequence() const { return sequence_; }
    // Takes the guard for `s`. When another sequence holds it, nothing is taken and the
    // command is refused: unless `quiet`, the overview's status line says what runs.
    [[nodiscard]] bool beginSequence(Sequence s, bool quiet = false);
    // Lets go of the guard when `s` holds it (anything else is left as it is).
    void endSequence(Sequence s);
    // When a sequence runs: says so in the overview's status line and returns true, so the
    // caller leaves its command undone. False when free (nothing is taken).
    bool refuseWhileSequence();
    // What the status line says while `s` runs and another command is refused. A preset
    // transfer says more precisely what it does (see busyText).
    static QString sequenceBusyText(Sequence s);

    // The engine's own work: the command that took the guard, a pump tick, a data event.
    // While a sequence holds the guard, an edit or command of the user's that arrives
    // anywhere else (another window's handler, or inside a wait of the engine's own work) is
    // refused, so nothing the user does can end the sequence or change its mode.
    class EngineStep {
      public:
        explicit EngineStep(Main& main) : main_(main), before_(main.ownDepth_) {
            main.ownDepth_ = WaitScope::depth();
        }
        ~EngineStep() {
            main_.noteRecord();
            main_.ownDepth_ = before_;
            if (before_ < 0) main_.tellWhenFree();
        }
        EngineStep(const EngineStep&) = delete;
        EngineStep& operator=(const EngineStep&) = delete;

      private:
        Main& main_;
        int before_;
    };
    // Called first by every edit and command of the user's that stores or sends (`writerqst`,
    // `writevalue`, link propagation, the fixed requests, the log-on, the copy, the security
    // and device dialogs): while a sequence holds the guard, or another step of the user's
    // waits for its sends (see UserStep), and the caller is not the engine's own work, it
    // says why (see refusalText), puts back what the caller may already have stored (the
    // windows that show it are then drawn again), and returns true: the caller then stores and sends nothing. False
    // when the edit may go ahead. This is the one place where a step is refused for what
    // runs: no window or other class keeps a flag of its own for it.
    bool refuseEdit();
    // What a refusal made now would say: the sequence that runs (a preset transfer names
    // what it does), or the step whose sends wait; empty when a step may go ahead.
    QString busyText() const;

    // ---- one step of the user's at a time ----
    // A step of the user's (an edit or a command, from any window, menu, dialog or key) whose
    // sends wait (link propagation, a send to the current device that waits for its answer,
    // the log-on's unlock frames) lets the user's clicks run inside the wait. A second step
    // made there would overtake the first: its frames would reach the linked processors
    // before the first one's, or split a link group. So while one step waits, refuseEdit
    // refuses every other step of the user's, as during a sequence; the engine's own work
    // inside the wait (ticks, data events) and the rest of the first step's own sends go on.
    //
    // A handler whose sends may wait holds the step for its whole length:
    //
    //     Main::UserStep step(main);
    //     if (!step) return;   // refused: the status line says why; show what stands
    //
    // senddevicestring holds one for each frame, so a caller that does not is covered while
    // its frames wait.
    class UserStep {
      public:
        explicit UserStep(Main& main) : main_(main), entered_(!main.refuseEdit()) {
            if (!entered_ || main.stepDepth_ >= 0) return;
            main.stepDepth_ = WaitScope::depth();
            taken_ = true;
        }
        ~UserStep() {
            if (taken_) main_.stepDepth_ = -1;
        }
        UserStep(const UserStep&) = delete;
        UserStep& operator=(const UserStep&) = delete;
        explicit operator bool() const { return entered_; }
        bool entered() const { return entered_; }

      private:
        Main& main_;
        bool entered_;
        bool taken_ = false;
    };
    // True while another step of the user's waits for its sends under the code that runs now
    // (and that code is not the engine's own work): a step made now would be refused. Only
    // reads; nothing is shown.
    bool stepWaiting() const;
    // What the status line says when a step is refused because another one's sends wait.
    static QString stepBusyText();
    // Asked first by a command that opens a dialog or writes a file (every menu command, a
    // window's button that opens a dialog): while another step of the user's waits for its
    // sends, it is refused as refuseEdit refuses, so that no dialog holds that wait open and
    // no file is written from a step half made. True when refused. A running sequence alone
    // refuses nothing here: what the dialog then stores or sends asks the gate itself.
    bool refuseWhileStepWaits() { return stepWaiting() && refuseEdit(); }

    // The overview's status line: `wanted` is the text asked for; the result is what the
    // line shows, a refusal's text while it stands (see RefusalReason).
    QString statusLine(const QString& wanted) { return refusals_.statusLine(wanted); }
    // What the status line shows now (a window drawn afresh shows it): what it was last asked
    // to show, or a refusal's text while it stands; the current device's own status before it
    // was ever asked anything.
    QString statusShown() const;
    // The refusal's text while it stands (empty otherwise): a dialog whose "OK" was refused
    // shows it as its own.
    QString refusalText() const { return refusals_.text(); }

    // Holds the guard for the length of a scope, or refuses. Converts to false when
    // refused; let go when the scope ends unless keep() handed it on. While the scope holds
    // the guard, the code that runs in it is the sequence's own work.
    class SequenceScope {
      public:
        SequenceScope(Main& main, Sequence s, bool quiet = false)
            : main_(main), s_(s), ownsGuard_(main.beginSequence(s, quiet)) {
            if (ownsGuard_) step_.emplace(main);
        }
        ~SequenceScope() {
            if (ownsGuard_) main_.endSequence(s_);
        }
        SequenceScope(const SequenceScope&) = delete;
        SequenceScope& operator=(const SequenceScope&) = delete;
        explicit operator bool() const { return ownsGuard_; }
        // The sequence goes on after the scope; whoever ends it calls endSequence.
        void keep() { ownsGuard_ = false; }

      private:
        Main& main_;
        Sequence s_;
        bool ownsGuard_;  // this scope lets go of the guard when it ends
        std::optional<EngineStep> step_;
    };

    // ---- properties ----
    // (The display settings `dlytmp`, `dlyunit`, `col`, `plotmax` and `plotmin` start as the
    // program ships them: ConfigFiles::takeShippedDisplaySettings, in the constructor.)
    QByteArray inbuf;
    Int32 chnlselect = 0;
    SideSelection ioselect{*this};
    Int32 mixselect = 0;
    Int32 mode = 0;
    Int32 numdevices = 0;
    Checked2<Int32, 30, 13> pname;
    Int32 sendcmd = 0;
    QByteArray sendstr;
    Int32 dlytmp = 0;
    QString dlyunit;
    Checked<Int32, 16> ip1, ip2, ip3, ip4;
    Checked<Int32, 16> online;
    Checked<Int32, 16> comprt;
    Checked<lnkstrct, 31> lnk;
    Checked2<Int32, 16, 3> col;
    Int32 plotmax = 0;
    Int32 plotmin = 0;
    Checked<Int32, 4> rect;
    plots plot;
    Int32 winstarted = 0;
    Int32 plotupd = 0;
    DeviceArray dev;
    Int32 curdev = 0;
    Int32 comtyp = 0;
    Int32 curpst = 0;
    QString ff;
    Int32 serwatch = 0;
    // The request the next tick of the pump sends: one command per value, in one frame.
    proto::PendingRequest rqststr;
    HeldControl fadermode;
    Int32 curdev2 = 0;
    Int32 ack1 = 0;
    Int32 tcpack1 = 0;
    Int32 tcpack2 = 0;

    // The current device's record.
    device& cur() { return dev.at(curdev); }

    // Front-panel locks are access rights: true when the current device's lock flag `flag`
    // (a LockFlag, 0..18) is set and the user has not logged on to that device. Every
    // handler that stores or sends a locked section's value checks it; hiding a control is
    // not enough. A flag outside the table or a missing record counts as locked.
    bool locked(Int32 flag) const;

    // ---- the five link and timer controls ----
    TcpLink TCPSocket1;
    SerialLink Serial1;
    QTimer Timer1;
    SerialLink Serial2;
    TcpLink TCPSocket2;

    // ---- start-up and shutdown ----
    void Event_Open();
    // Quits: writes the settings file, closes the current link and ends the event loop.
    // Asked for inside a wait (the main window closed while a step's linked sends wait), it
    // runs once the outermost wait has ended and the handler that waited has returned, so
    // the step reaches every processor it is for; asked for again meanwhile, it still runs
    // once.
    // While a transfer runs (see addTransfer) it asks first, naming what runs and what
    // stopping it leaves behind. No: nothing changes, the transfer goes on and the program
    // with it (quitDeclined is emitted). Yes: what still runs is stopped as a lost link stops
    // it, then the program quits. The question is itself a wait: a transfer that ends while
    // it is open is not stopped, and a close meanwhile changes nothing. False when the
    // program goes on (declined, or the question is open); true when it quits now or once the
    // waits are over.
    bool Event_Close();
    // The program is told to end from outside (a signal: a log-out, a service manager, `kill`),
    // with no one there to ask: it quits as Event_Close does, but asks nothing. From here on
    // every message goes to the error output, every question is answered No and every dialog
    // cancelled; a transfer that runs is stopped as the quit's Yes stops it, and what it was
    // and what stopping it leaves behind is said on the error output. Inside a wait it runs
    // once the outermost wait has ended (the windows layer closes the dialogs that wait); with
    // the quit's question open, that question's answer no longer matters.
    void quitWithoutAsking();
    // True once the program has quit (Event_Close has written the settings and ended the loop).
    bool hasQuit() const { return quitDone_; }

    // ---- transfers that quitting would cut off ----
    // A transfer that goes on over ticks and data events (a preset file to or from the
    // current device, a firmware upload, the wall panel's programming or firmware upgrade)
    // is known to the quit by two functions: `running` names what runs and what stopping it
    // now leaves behind, as a sentence, or gives nothing when nothing runs whose stop would
    // leave anything behind; `stop` ends it as a lost link ends it (the same end, the same
    // texts).
    struct RunningTransfer {
        std::function<QString()> running;
        std::function<void()> stop;
        // What the other end holds once it is stopped (told with what was stopped when the
        // program is told to end from outside); may be empty when `running` says it all.
        std::function<QString()> held = {};
    };
    // Registers `t` under `key` (the object that owns the transfer), replacing what `key`
    // had; removeTransfer forgets it.
    void addTransfer(const void* key, RunningTransfer t);
    void removeTransfer(const void* key);
    // The question the quit asks now: the sentence of each transfer that runs, then "Quit
    // anyway?"; empty when nothing runs.
    QString quitQuestion() const;

    // ---- defaults and housekeeping ----
    void param_init();
    void closewindows();
    static QString stripendspaces(const QString& s);

    // ---- name character code ----
    static QString numtoasc(Int32 n);
    static Int32 asctonum(const QString& c);
    QString nameconvert(Int32 ch);
    void dumpname(const QString& name);

    // ---- command encoding ----
    QByteArray fillvalue(Int32 dev, const QString& code, Int32 ch, Int32 io, Int32 idx,
                         Int32 nolink, Int32 value);
    // Queues the command for the current device in `rqststr`; true when it was queued (an
    // edit refused, a code that is no parameter or an address its fields cannot carry queue
    // nothing). A command that would make the pending frame longer than a frame may be sends
    // what is pending at once, and starts the next frame.
    bool writerqst(const QString& code, Int32 ch, Int32 io, Int32 idx, Int32 nolink, Int32 value);
    // One parameter command for the current device, as writerqst takes it.
    struct ParameterCommand {
        QString code;
        Int32 ch = 0;
        Int32 io = 0;
        Int32 idx = 0;
        Int32 value = 0;
    };
    // Queues `commands` as writerqst does, side by side in this order in one frame: when they
    // do not all fit beside what is pending, what is pending goes out first and they wait
    // together. For each, whether it was queued; empty when the edit is refused. Linked
    // channels are the caller's to reach.
    std::vector<bool> writerqstTogether(std::span<const ParameterCommand> commands);
    // A value of the current device's that a step of the user's has stored and sends: the
    // windows that show it are marked out of date, and a held control notes it.
    void changedByUser(const QString& code, Int32 ch, Int32 io, Int32 idx);
    // Sends the queued request (`rqststr`) to the current device now and empties
    // the queue; a device that is not connected gets nothing. The request pump's tick runs
    // it, and so does every step that moves the engine to another device first: a queued
    // request belongs to the device it was made for.
    void sendPending();
    static Int32 checksum(const QByteArray& s);

    // ---- communication engine ----
    void TCPSocket1_DataAvailable();
    void Serial1_DataAvailable();
    void Serial2_DataAvailable();
    void TCPSocket2_SendComplete(bool cancelled);
    void Timer1_Action();
    bool startup();
    void askmeters();
    Int32 evaluatestring(const QByteArray& buf, Int32 pos);
    void sendstring(const QByteArray& frame);
    void storevalue(const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx, Int32 idx2,
                    Int32 value);
    // One per-channel parameter into device `dev`'s record; false for any other code.
    bool storeChannelValue(Int32 dev, const QString& code, Int32 ch, Int32 io, Int32 idx,
                           Int32 value);
    void writevalue(const QString& code, Int32 ch, Int32 io, Int32 idx, Int32 nolink, Int32 value);
    void cleargeq(Int32 ch);
    void clearpeq(Int32 ch);
    void sendmic();
    void sendphant();
    void sendmiclvl();
    void sendtaps();
    bool switchdevice(Int32 n);
    bool getnextdata();
    void senddevicestring(Int32 dev, const QByteArray& frame);
    bool _ToolsSYNCHRONIZE_Action();

    // Time limits of the engine's waits, in ticks of 1/60 s, and the watchdog in pump ticks.
    static constexpr qint64 kConnectLimitTicks = 50;  // a TCP connect
    static constexpr qint64 kAnswerLimitTicks = 60;   // the current device's answer
    static constexpr qint64 kSendLimitTicks = 60;     // a send completing / a port draining
    static constexpr qint64 kSerial2PauseTicks = 5;   // pause after a frame on Serial2
    static constexpr Int32 kWatchdogTicks = 10;       // pump ticks of a read without progress
    // Ticks without a reply block after which a connected device that is polled is shown
    // as not answering.
    static constexpr qint64 kSilentLimitTicks = 180;
    // Pump ticks one device's read may take in all, however it trickles (86 ticks = 30 s).
    static constexpr Int32 kReadLimitTicks = 86;
    // The receive buffer never holds more than this; past it, only what follows the last
    // block start is kept.
    // Bytes set aside by nested data events are held to the same cap, as are the links'
    // own read buffers.
    static constexpr qsizetype kInbufCap = kReadBufferCap;

    // Bytes received on the current link, as its data event hands them on: appended to
    // `inbuf` and every complete reply block parsed, as the engine's receiving paces them
    // (see ReceivePacer). `serialLink` names the link (during a firmware upload serial bytes
    // are only collected). The blocks only mark the windows that show them out of date; the
    // redraw owner draws them at most once every `kRefreshEveryNs` (a frame, on the
    // program's clock).
    void received(const QByteArray& bytes, bool serialLink);
    static constexpr qint64 kRefreshEveryNs = Clock::kNsPerTick;
    // Sets the size of the slices and the redraw cadence (tests make every slice one block
    // with 0, 0, and let every pass draw the windows).
    void setReceiveSlice(qsizetype minBytes, qint64 nanoseconds, qint64 refreshEveryNs = 0);
    // Whether received bytes, or a read of the link, wait for a paced step still to come.
    bool receivePending() const;
    // One slice's parsing of the receive buffer: its complete blocks are parsed and removed
    // with the bytes around them, keeping one incomplete block; it stops early, between two
    // blocks, once the slice has had its share. `emptied` when the parser moved on to another
    // device and emptied the buffer.
    enum class Parsed { all, sliceSpent, emptied };
    Parsed parseBuffered(ReceivePacer::Slice& slice);
    // Data from the current device (`serialLink` names its link) ends a wait for its answer.
    void linkAnswered(bool serialLink);
    // Whether windows marked out of date wait to be drawn (or the last one drawn to repaint).
    bool drawsPending() const;
    // The one owner of window drawing.
    const RedrawOwner& redraws() const { return *redraws_; }
    // True while a data event parses received bytes (nested data events only set theirs
    // aside, and nothing is drawn).
    bool parsing() const;
    // Empties the receive buffer, including bytes that a nested data event set aside.
    void clearInbuf();
    // How many devices are configured: `numdevices` within 0..16. Every walk over the
    // devices asks this; records 0..15 always exist.
    int deviceCount() const;
    // Whether device d is marked on line (its flag is 1; the settings reader makes every
    // other value 0).
    bool isOnline(int d) const;
    // The kind of link the engine talks over: 0 serial, 1 TCP. It is taken from `comtyp`
    // when a connect sequence starts (opening, Synchronize) and kept until the next one, so
    // a connection type changed meanwhile never strands the devices already connected.
    // Before the first sequence it follows `comtyp`.
    Int32 linkType() const;
    // Marks device d not connected for `why`: its connected flag 0, its device-list row
    // "[Not Connected]", its status "Off Line: " and the reason. Nothing more is sent to it
    // until a connect sequence reads it again. Every path that finds a device cannot be
    // connected or is gone (a link that does not open, a device given up as silent, a link
    // that closes or fails by itself) ends here. Outside a connect sequence the open
    // windows show it at once.
    void markNotConnected(int d, LinkFault why);
    // Whether device d's meter readings are live: it is connected, and its meters have
    // answered since it became the current device and since it was last shown off line
    // (connection lost, no answer, not connected). Until then its meters show no level,
    // whatever readings its record still holds.
    bool metersLive(int d) const;
    // Whether device d is connected and has stopped answering: shown so ("Off Line: no
    // answer", its device list row not connected) until its next reply.
    bool notAnswering(int d) const;
    // The level and the compression reading that device d's meter of channel k (0..15)
    // shows: the record's reading while metersLive(d), 0 (no level) otherwise.
    Int32 meterShown(int d, int k) const;
    Int32 meterCompShown(int d, int k) const;
    // Where each device is reached over the link the engine talks over (see linkType()):
    // its IP address over TCP, its serial port's number over serial.
    std::array<QString, kMaxDevices> deviceAddresses() const;
    // After the connection settings changed (the connection set-up's OK, Configure > Open):
    // every connected device that is now reached at another address than `before` is marked
    // not connected ("Off Line: address changed") and its links are closed. Its record,
    // password and locks are the old processor's; the one at the new address has not been
    // read, so nothing reaches it before the next Synchronize reads it. Devices whose
    // address stayed stay connected. The user is told which devices were disconnected
    // (movedDevicesText, through tellLater).
    void dropMovedDevices(const std::array<QString, kMaxDevices>& before);
    // The message for the devices (numbered from 1) that a change of address disconnected:
    // "Device 1 was disconnected …", "Devices 1, 2 and 5 were disconnected …"; empty for none.
    static QString movedDevicesText(const QList<int>& numbers);
    // The device list: one row per device that the engine has tried, in device order, each
    // with the device's connection state as the engine last set it (a connected one with the
    // name its record holds now). Setting a row marks the list out of date (Content::link);
    // the redraw owner draws it.
    enum class DeviceRow { none, offLine, connecting, notConnected, connected };
    DeviceRow deviceRow(int d) const;
    void setDeviceRow(int d, DeviceRow row);
    // Every device without a row (a connect sequence starts).
    void clearDeviceRows();
    // The rows' texts, row k device k.
    QStringList deviceListRows() const;
    // The row texts (n = device number counted from 1).
    static QString rowOffLine(int n);
    static QString rowConnecting(int n);
    static QString rowNotConnected(int n);
    static QString rowConnected(int n, const QString& name);

    // Steps that belong to other parts of the program and run from the request pump and the
    // value store; each does nothing until its owner installs it.
    std::function<void()> continuesend;  // one step of a preset-file download
    std::function<void()> save_1pst;     // writes the preset just read during an upload
    std::function<void()> save_allpsts;  // writes the all-presets file of an upload
    // Every tick: ends a preset transfer whose device has stopped answering.
    std::function<void()> transferwatch;

    // Reply blocks parsed since start: a wait sees by it that a device still answers.
    quint64 replyBlocks = 0;

    // A message for the user from the reply handling, a tick or a sequence: shown once the
    // step that told it has returned, never inside it (a box open inside the handler would
    // hold the data events and the watchdog's count while the link goes on sending). It
    // waits while any wait runs and while the engine's own work is on the stack, so it never
    // opens inside a connect's wait or a tick; it is shown when the program is back at rest.
    void tellLater(const QString& text);
    // Shows the messages told so far, when nothing holds them back (the queued call runs it;
    // tests may too).
    void showToldMessages();
    // What device `device` shows in `what` has changed: every open window that shows it is
    // drawn again within a frame by the one redraw owner. After a read of a device's whole
    // state (a connect, a recall's or store's re-read, the end of a preset file sent or of
    // all presets saved) it is Content::all. Status texts are set at once: they never wait.
    void markOutOfDate(int device, Content what);
    // How values are shown has changed: the delay unit, the graph's range and colours (a
    // configuration loaded, the delay set-up's or the graph settings' OK). They are the
    // program's settings, not a device's, so every open window that shows them is drawn again
    // within a frame, whichever device it shows (Content::display).
    void markDisplayOutOfDate();
    // The overview's status line shows the current device's own status (its record's
    // message): when it becomes current, and when its status changes.
    void showDeviceStatus();

    // The presets of the current device: recall, store, preset files to and from it.
    PresetTransfer& presets() { return *presets_; }

  private:
    enum class Reply : int;
    static Reply replyKind(const QByteArray& code);
    bool storeRecord(Reply kind, const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx,
                     Int32 value);
    bool storeChannel(Reply kind, const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx,
                      Int32 value);
    void afterBlock(const QByteArray& code);
    void completeConnection();
    void giveUpCurrentDevice();
    bool connectFromNext();
    void finishConnectSequence();
    void resetRecords();
    void linkLost(bool serialLink);
    // Every frame for a processor is written here, whatever its route (the tick's pending
    // request, a send at once to the current device, a frame for another device): on the
    // current device's link when d is the current device, else on the second link, which the
    // caller has opened to d. The frame is newer than any command for the same values that
    // waits in `rqststr`, so those are dropped first. A current link found gone is handled
    // as lost.
    bool writeFrame(Int32 d, const QByteArray& frame);
    // The silence watch of the current device: each tick, and at each reply block.
    void watchAnswers();
    void answerSeen();
    // The current device's status, kept in its record and shown in the overview.
    void showCurrentStatus(const QString& text);
    void pollLinks();
    void wireEngine();
    bool connectTcp(TcpLink& link, int d, QString* errorText);
    // Device d's address as a link is set to it ("a.b.c.d").
    QString deviceAddress(int d) const;
    // Whether `link` is connected to device d's address and port.
    bool reaches(const TcpLink& link, int d) const;
    // Whether the code that runs now is the engine's own work (see EngineStep).
    bool ownWork() const { return ownDepth_ >= 0 && ownDepth_ == WaitScope::depth(); }
    QString portName(Int32 index) const;

    // True when a told message may open now: no wait runs and no step of the engine's own
    // work (a tick, a data event, a sequence's command) is on the stack.
    bool mayTellNow() const;
    // Queues the showing of held messages again once what held them back has ended.
    void tellWhenFree();
    std::array<DeviceRow, DeviceArray::kRecords> rows_{};
    // Sets a slot of the record to a value a reply block reports: one that differs marks the
    // block as changing the record (afterBlock draws only then).
    template <class T>
    void put(T& slot, T value) {
        if (slot == value) return;
        slot = value;
        recordChanged_ = true;
    }
    bool recordChanged_ = false;
    // A device whose link did not open at a switch is tried again at the next switch; once
    // it opens, the device is read again (as the switch lets go of the guard, or at the next
    // tick when the guard is free).
    std::array<bool, DeviceArray::kRecords> switchFailed_{};
    int readDue_ = -1;  // the device to read again after such a switch; -1 none
    // Starts that read when the guard is free.
    void readAgainIfDue();
    void queueCall(void (Main::*fn)());
    // A quit that a wait held back (see Event_Close).
    void closeQueued();
    void noteRecord();

    // While a sequence runs: the current device's record as the sequence's own work last
    // left it, so that a refused edit that a window had already stored is undone.
    device heldRecord_{};
    int heldDev_ = -1;

    int ownDepth_ = -1;        // wait depth of the engine's own work running; -1 none
    int stepDepth_ = -1;       // wait depth at which the user's step began; -1 none runs
    RefusalReason refusals_;   // why the user's latest step was refused, while it stands
    bool quitDone_ = false;    // the program has quit (the settings are written once)
    bool quitAsking_ = false;  // the quit's question is open
    bool unattended_ = false;  // told to end from outside: nothing is asked (quitWithoutAsking)
    QList<std::pair<const void*, RunningTransfer>> transfers_;  // see addTransfer
    Int32 readLeft_ = 0;       // pump ticks left for the read of the device being read
    QStringList toldMessages_;
    bool messagesQueued_ = false;
    quint64 inbufResets_ = 0;  // counts every emptying of the receive buffer
    bool inTick_ = false;
    bool readLinkDown_ = false;  // the link of the device being read went away
    Int32 linktyp_ = -1;         // link type of the last connect sequence; -1 before one
    qint64 lastAnswerAt_ = 0;    // tick of the current device's last reply block (or poll start)
    // Per device: its meters have answered since it became current or was shown off line.
    std::array<bool, DeviceArray::kRecords> metersLive_{};
    // The meter displays of the windows shown are set again (the current device's meters
    // went live or stopped).
    void refreshMeterDisplays() { markOutOfDate(curdev, Content::meters); }
    Sequence sequence_ = Sequence::none;

  public:
    // ---- firmware upload ----
    // The processor firmware upload (Upgrade > Firmware) over the current serial link.
    FirmwareUpload& firmware() { return *firmware_; }

    // ---- settings and configuration files, link propagation ----
    // The settings file and the configuration files: where the settings file lies, reading
    // and writing it, the Configure menu, and the text they carry. They read and write the
    // settings held here.
    ConfigFiles& configFiles() { return configFiles_; }
    void checklinks(const QString& code, Int32 ch, Int32 io, Int32 idx, Int32 value);

    // The copy sender: one value into any device's record and on to that device at once.
    // Created on first use.
    CopySender& copywin();

  signals:
    // The user answered No to the quit's question: the program goes on, and a main window
    // that the close had hidden shows again.
    void quitDeclined();

  private:
    ConfigFiles configFiles_{*this};
    std::unique_ptr<CopySender> copywin_;
    std::unique_ptr<PresetTransfer> presets_;
    std::unique_ptr<FirmwareUpload> firmware_;
    std::unique_ptr<RedrawOwner> redraws_;
    std::unique_ptr<ReceivePacer> receiver_;  // after the redraw owner, which it asks

    NullPrompts nullPrompts_;
    ErrorOutputPrompts errorOutput_;
    NullViews nullViews_;
    SystemClock systemClock_;
    SystemSerialPorts systemPorts_;
    Prompts* prompts_ = &nullPrompts_;
    Views* views_ = &nullViews_;
    mutable StatusLineViews shownViews_;
    Clock* clock_ = &systemClock_;
    SerialPortProvider* serialPorts_ = &systemPorts_;
};

}  // namespace qv
