#include "model/main.h"

#include <QCoreApplication>
#include <QDir>
#include <QtDebug>
#include <exception>
#include <utility>

// Main makes and owns the machines that act on its record; they are made here alone.
#include "comm/firmware.h"
#include "presets/presettransfer.h"
#include "protocol/frame.h"

namespace qv {

SideSelection& SideSelection::operator=(Int32 side) {
    if (side == side_) return *this;
    side_ = side;
    owner_.markOutOfDate(owner_.curdev, Content::selection);
    return *this;
}

Main::Main(QObject* parent)
    : QObject(parent),
      redraws_(std::make_unique<RedrawOwner>(*this)),
      receiver_(std::make_unique<ReceivePacer>(*this, *redraws_)) {
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setSingleShot(false);
    Timer1.setInterval(kTickMs);
    connect(&TCPSocket1, &TcpLink::dataAvailable, this,
            [this] { guarded("TCPSocket1", [this] { TCPSocket1_DataAvailable(); }); });
    connect(&Serial1, &SerialLink::dataAvailable, this,
            [this] { guarded("Serial1", [this] { Serial1_DataAvailable(); }); });
    connect(&Timer1, &QTimer::timeout, this,
            [this] { guarded("Timer1", [this] { Timer1_Action(); }); });
    connect(&Serial2, &SerialLink::dataAvailable, this,
            [this] { guarded("Serial2", [this] { Serial2_DataAvailable(); }); });
    connect(&TCPSocket2, &TcpLink::sendComplete, this, [this](bool cancelled) {
        guarded("TCPSocket2", [this, cancelled] { TCPSocket2_SendComplete(cancelled); });
    });
    // The record as it stands when the wait of a step's send begins, the step's own stores
    // included: a step refused inside the wait leaves it so.
    WaitScope::onBegin(&stepDepth_, [this] {
        if (stepDepth_ >= 0 && sequence_ == Sequence::none &&
            WaitScope::depth() == stepDepth_ + 1)
            noteRecord();
    });
    shownViews_.to = views_;
    refusals_.setViews(views_);
    refusals_.setClock(clock_);
    shownViews_.statusLine = [this](const QString& wanted) { return statusLine(wanted); };
    wireEngine();
    // The display settings start as the program ships them; a settings file's own replace them.
    configFiles_.takeShippedDisplaySettings();
    presets_ = std::make_unique<PresetTransfer>(*this);
    firmware_ = std::make_unique<FirmwareUpload>(*this);
    // What a quit would cut off: the firmware upload and the preset transfers run here.
    addTransfer(firmware_.get(), {[this] { return firmware_->runningText(); },
                                  [this] { firmware_->stopAsLinkLost(); }});
    addTransfer(presets_.get(),
                {[this] { return presets_->runningText(); }, [this] { presets_->stopAsLinkLost(); },
                 [this] { return presets_->heldText(); }});
    // Messages held back by a wait are shown once the outermost wait has ended.
    WaitScope::onOutermostEnd(this, [this] { tellWhenFree(); });
    Timer1.start();
}

Main::~Main() {
    WaitScope::removeListener(this);
    WaitScope::removeListener(&stepDepth_);
    WaitScope::removeListener(&quitDone_);
}

bool Main::locked(Int32 flag) const {
    if (!DeviceArray::inBounds(curdev) || !decltype(device::lock)::inBounds(flag)) return true;
    const device& d = dev.at(curdev);
    return d.lock.at(flag) != 0 && d.loggedon != 1;
}

bool Main::beginSequence(Sequence s, bool quiet) {
    if (s == Sequence::none) return false;
    if (sequence_ != Sequence::none) {
        if (!quiet) refuseWhileSequence();
        return false;
    }
    // A command that starts a sequence is a step of the user's too: never inside the wait
    // of another one's sends.
    if (stepWaiting()) {
        if (!quiet) refusals_.show(stepBusyText());
        return false;
    }
    sequence_ = s;
    if (!ownWork()) refusals_.stepWentAhead();  // the user's next step
    noteRecord();
    return true;
}

void Main::endSequence(Sequence s) {
    if (s != Sequence::none && sequence_ == s) {
        sequence_ = Sequence::none;
        // The meter polls start again: a silence is counted from here.
        lastAnswerAt_ = clock().ticks();
        refusals_.clear();
        // A device that the switch found again is read at once, before any edit reaches it.
        if (s == Sequence::switchDevice) readAgainIfDue();
    }
}

bool Main::refuseWhileSequence() {
    if (sequence_ == Sequence::none) return false;
    refusals_.show(busyText());
    return true;
}

QString Main::busyText() const {
    if (sequence_ == Sequence::presetTransfer && presets_) {
        const QString what = presets_->busyText();
        if (!what.isEmpty()) return what;
    }
    if (sequence_ != Sequence::none) return sequenceBusyText(sequence_);
    if (stepWaiting()) return stepBusyText();
    return {};
}

bool Main::stepWaiting() const {
    return stepDepth_ >= 0 && WaitScope::depth() > stepDepth_ && !ownWork();
}

QString Main::stepBusyText() { return QStringLiteral("Sending a change: please wait"); }

bool Main::refuseEdit() {
    // The engine's own work (a sequence's, a tick, a data event), but not a user's click that
    // runs inside one of its waits.
    if (ownWork()) return false;
    const QString why = busyText();
    if (why.isEmpty()) {
        // The user's next step goes ahead; the rest of a step that was running when the
        // refusal came leaves its text.
        refusals_.stepWentAhead();
        return false;
    }
    refusals_.show(why);
    // A window may have stored the value before it asked: the record goes back to what the
    // sequence or the waiting step left in it, and the open windows show it again. A record
    // that stands as it was draws nothing (the refused control shows what stands itself).
    if (heldDev_ >= 0 && heldDev_ == curdev && dev.inBounds(curdev) && !(cur() == heldRecord_)) {
        cur() = heldRecord_;
        markOutOfDate(curdev, Content::all);
    }
    return true;
}

void Main::noteRecord() {
    heldDev_ = -1;
    if ((sequence_ == Sequence::none && stepDepth_ < 0) || !dev.inBounds(curdev)) return;
    heldRecord_ = cur();
    heldDev_ = curdev;
}

void Main::queueCall(void (Main::*fn)()) {
    QMetaObject::invokeMethod(
        this, [this, fn] { guarded("Main", [this, fn] { (this->*fn)(); }); }, Qt::QueuedConnection);
}

void Main::tellLater(const QString& text) {
    toldMessages_ << text;
    if (messagesQueued_) return;  // queued, or being shown: this one follows the others
    messagesQueued_ = true;
    queueCall(&Main::showToldMessages);
}

bool Main::mayTellNow() const {
    return WaitScope::depth() == 0 && ownDepth_ < 0 && !parsing() && !inTick_;
}

void Main::tellWhenFree() {
    if (toldMessages_.isEmpty() || messagesQueued_) return;
    messagesQueued_ = true;
    queueCall(&Main::showToldMessages);
}

// A box is modal: while it is open, the data events, the pump and the sequences go on under
// it. What is told meanwhile follows in turn once it is closed.
void Main::showToldMessages() {
    if (quitDone_) {
        // The program has quit: nothing more opens.
        toldMessages_.clear();
        messagesQueued_ = false;
        return;
    }
    if (!mayTellNow()) {
        // Held back: the end of the wait or of the engine's step queues it again.
        messagesQueued_ = false;
        return;
    }
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{messagesQueued_};
    messagesQueued_ = true;
    while (!toldMessages_.isEmpty()) prompts().message(toldMessages_.takeFirst());
}

void Main::markOutOfDate(int device, Content what) { redraws_->mark(device, what); }

void Main::markDisplayOutOfDate() {
    for (int d = 0; d < RedrawOwner::kDevices; ++d) markOutOfDate(d, Content::display);
}

bool Main::drawsPending() const { return redraws_->pending(); }

QString Main::statusShown() const {
    if (const std::optional<QString> line = refusals_.shown()) return *line;
    return dev.inBounds(curdev) ? dev.at(curdev).msgbar.get() : QString();
}

void Main::showDeviceStatus() {
    if (dev.inBounds(curdev)) views().setText(Text::window1Status, cur().msgbar.get());
}

QString Main::sequenceBusyText(Sequence s) {
    switch (s) {
        case Sequence::none:
            break;
        case Sequence::connect:
            return QStringLiteral("Please wait while Quorvane is synchronizing with devices...");
        case Sequence::switchDevice:
            return QStringLiteral("Switching device: please wait");
        case Sequence::configureOpen:
            return QStringLiteral("Loading a configuration: please wait");
        case Sequence::connectionSetup:
            return QStringLiteral("Storing the connection setup: please wait");
        case Sequence::presetTransfer:
            return QStringLiteral("Preset transfer in progress: please wait");
        case Sequence::firmwareUpload:
            return QStringLiteral("Firmware upgrade in progress: please wait");
        case Sequence::panelProgramming:
            return QStringLiteral("Programming the Zplate: please wait");
        case Sequence::panelFirmware:
            return QStringLiteral("Zplate firmware upgrade in progress: please wait");
    }
    return {};
}

bool Main::isOnline(int d) const { return online.inBounds(d) && online.at(d) == 1; }

Int32 Main::linkType() const {
    if (linktyp_ >= 0) return linktyp_;
    return comtyp == 1 ? 1 : 0;
}

bool Main::guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        qWarning("%s: dropped: %s", where, e.what());
    } catch (...) {
        qWarning("%s: dropped: unknown error", where);
    }
    return false;
}

void Main::param_init() {
    device& d = dev.at(curdev);  // throws before anything is written
    d.numin = 8;
    d.numout = 8;
    for (int c = 0; c <= 15; ++c) {
        d.gain[c] = 160;
        d.mute[c] = false;
        d.pol[c] = 0;
        d.delay[c] = 0;
        for (int j = 0; j <= 1; ++j) {
            d.xover[c].typ[j] = 0;
            d.xover[c].freq[j] = 0;
            d.xover[c].slope[j] = 0;
        }
        for (int j = 0; j <= 5; ++j) d.name[c].name[j] = 0;
        d.prodname[c] = 0;
    }
    for (int k = 0; k <= 7; ++k) {
        d.geqbp[k] = 0;
        d.cmt[k] = 80;
        d.cma[k] = 0;
        d.cmr[k] = 0;
        d.cmx[k] = 0;
        d.lma[k] = 0;
        d.lmt[k] = 0;
        d.lmr[k] = 0;
        for (int j = 1; j <= 7; ++j) d.mix[k].lvl[j] = 0;
        d.mix[k].lvl[0] = 161;
        for (int c = 0; c <= 15; ++c) {
            peqstrct& p = d.peq[c];
            p.bp[k] = 0;
            p.bw[k] = 0;
            p.typ[k] = 0;
            p.lvl[k] = 120;
            p.frq[k] = 980;
        }
        for (int j = 0; j <= 30; ++j) d.geq[k].lvl[j] = 120;
        for (int j = 0; j <= 1; ++j) {
            d.fir[k].typ[j] = 0;
            d.fir[k].freq[j] = 0;
        }
    }
}

void Main::closewindows() {
    static const Win list[] = {Win::window1, Win::Window2,   Win::Window3, Win::Window4,
                               Win::Window5, Win::Window6,   Win::Window7, Win::meters,
                               Win::Livewin, Win::mic,       Win::FIR,     Win::Delay,
                               Win::limiter, Win::compressor};
    for (Win w : list)
        if (views().isVisible(w)) views().close(w);
}

QString Main::stripendspaces(const QString& s) {
    int p = static_cast<int>(s.size());
    while (p > 0 && s.at(p - 1) == QChar(' ')) --p;
    return s.left(p);
}

void Main::addTransfer(const void* key, RunningTransfer t) {
    removeTransfer(key);
    transfers_.append({key, std::move(t)});
}

void Main::removeTransfer(const void* key) {
    transfers_.removeIf([key](const auto& entry) { return entry.first == key; });
}

QString Main::quitQuestion() const {
    QStringList running;
    for (const auto& [key, t] : transfers_)
        if (const QString text = t.running ? t.running() : QString(); !text.isEmpty())
            running << text;
    if (running.isEmpty()) return {};
    return running.join(QLatin1Char('\n')) + QStringLiteral(" Quit anyway?");
}

bool Main::Event_Close() {
    if (quitDone_) return true;
    if (quitAsking_) return false;  // the question that is open decides
    if (WaitScope::depth() > 0) {
        // The code that waits is still on the stack: it finishes its sends first (as a window
        // closed inside a wait goes once the wait is over). Once the outermost wait has ended
        // the quit is queued, so it runs after that handler has returned, or, when another
        // wait starts first, comes here again and waits for that one too.
        WaitScope::removeListener(&quitDone_);
        WaitScope::onOutermostEnd(&quitDone_, [this] {
            WaitScope::removeListener(&quitDone_);
            queueCall(&Main::closeQueued);
        });
        return true;
    }
    // What was told and not yet shown (held by the question, or queued behind the close) is
    // shown before the program ends; what the stops below tell is not: the user chose them.
    QStringList due;
    if (const QString question = quitQuestion(); !question.isEmpty()) {
        bool yes = unattended_;
        if (!yes) {
            // The question is a wait: ticks and data go on, and a transfer may end meanwhile.
            struct Asking {
                bool& flag;
                ~Asking() { flag = false; }
            } asking{quitAsking_};
            quitAsking_ = true;
            // The question follows the transfers as they go on under it.
            yes = prompts().askYesNoLive([this] {
                const QString now = quitQuestion();
                return now.isEmpty() ? QStringLiteral("The transfer has ended. Quit now?") : now;
            }) || unattended_;
        }
        if (!yes) {
            emit quitDeclined();
            return false;
        }
        due = std::exchange(toldMessages_, {});
        // What still runs stops as a lost link stops it; what ended meanwhile is left as it
        // ended. (Copied: a stop may change the list.) Told to end from outside, the program
        // says on the error output what it stops.
        const auto transfers = transfers_;
        for (const auto& [key, t] : transfers) {
            const QString running = t.running ? t.running() : QString();
            if (running.isEmpty() || !t.stop) continue;
            if (unattended_) {
                const QString held = t.held ? t.held() : QString();
                prompts().message(
                    QStringLiteral("Quorvane was told to end: %1 It was stopped.").arg(running) +
                    (held.isEmpty() ? QString() : QLatin1Char(' ') + held));
            }
            t.stop();
        }
    } else {
        due = std::exchange(toldMessages_, {});
    }
    quitDone_ = true;
    WaitScope::removeListener(&quitDone_);
    // The request still pending belongs to the user's last step, whose linked channels have
    // it already: it goes out now, and its answer is awaited, so that closing the link does
    // not cut it off.
    if (const QByteArray frame = rqststr.take(); !frame.isEmpty() && mode != modefirmware)
        senddevicestring(curdev, frame);
    if (presets_) presets_->quit();  // a transfer under way ends with its file closed
    configFiles().writeconfig();
    if (linkType() == 0) {
        Serial1.flush();
        Serial1.close();
    } else {
        TCPSocket1.close();
    }
    Timer1.stop();
    toldMessages_.clear();
    for (const QString& text : due) prompts().message(text);
    QCoreApplication::exit(0);
    return true;
}

void Main::quitWithoutAsking() {
    unattended_ = true;
    setPrompts(&errorOutput_);
    Event_Close();
}

void Main::closeQueued() { Event_Close(); }

}  // namespace qv
