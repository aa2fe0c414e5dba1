// Opening, the connect and synchronise sequence, switching the current device.
#include "comm/firmware.h"
#include "model/main.h"
#include "security/access.h"
#include "units/overviewtext.h"

namespace qv {

QString Main::rowOffLine(int n) { return QStringLiteral("Device %1: - [Off Line]").arg(n); }

QString Main::rowConnecting(int n) { return QStringLiteral("Device %1:  - [Connecting]").arg(n); }

QString Main::rowNotConnected(int n) {
    return QStringLiteral("Device %1: ").arg(n) + QStringLiteral(" - [Not Connected]");
}

QString Main::rowConnected(int n, const QString& name) {
    return QStringLiteral("Device %1: ").arg(n) + name + QStringLiteral(" - [Connected]");
}

Main::DeviceRow Main::deviceRow(int d) const {
    return DeviceArray::inBounds(d) ? rows_.at(size_t(d)) : DeviceRow::none;
}

void Main::setDeviceRow(int d, DeviceRow row) {
    if (!DeviceArray::inBounds(d)) return;
    rows_.at(size_t(d)) = row;
    markOutOfDate(d, Content::link);
}

void Main::clearDeviceRows() {
    for (int d = 0; d < DeviceArray::kRecords; ++d) setDeviceRow(d, DeviceRow::none);
}

QStringList Main::deviceListRows() const {
    QStringList rows;
    for (int d = 0; d < DeviceArray::kRecords; ++d) {
        const int n = d + 1;
        switch (rows_.at(size_t(d))) {
            case DeviceRow::none:
                break;
            case DeviceRow::offLine:
                rows << rowOffLine(n);
                break;
            case DeviceRow::connecting:
                rows << rowConnecting(n);
                break;
            case DeviceRow::notConnected:
                rows << rowNotConnected(n);
                break;
            case DeviceRow::connected:
                rows << rowConnected(n, units::deviceName(dev.at(d)));
                break;
        }
    }
    return rows;
}

// Every record starts from the defaults: they go into record 0, which is copied into all 16
// (records past the device count too, so none keeps a link state from an earlier sequence).
void Main::resetRecords() {
    switchFailed_.fill(false);
    metersLive_.fill(false);
    readDue_ = -1;
    curdev = 0;
    dev[0] = device{};
    param_init();
    for (int i = 1; i < DeviceArray::kRecords; ++i) dev[i] = dev[0];
}

void Main::Event_Open() {
    SequenceScope scope(*this, Sequence::connect);
    if (!scope) return;
    mode = modeidle;
    winstarted = 0;
    plot.showmag = true;
    plot.showgeq = true;
    plot.showpeq = true;
    firmware_->blockptr = -1;
    rqststr.clear();
    curdev2 = -1;
    configFiles().readconfig();
    if (numdevices < 1) numdevices = 1;
    linktyp_ = comtyp == 1 ? 1 : 0;
    resetRecords();
    clearDeviceRows();
    views().show(Win::devlist);

    if (prompts().askYesNo(QStringLiteral("Do you want to connect to the device(s)?"))) {
        curdev = -1;
        // The read of the device that started goes on in its data events; the sequence holds
        // the guard until its last device is done.
        if (connectFromNext()) scope.keep();
        return;
    }
    for (int k = 0; k < deviceCount(); ++k) {
        setDeviceRow(k, DeviceRow::offLine);
        dev[k].connected = 0;
        dev[k].msgbar.set(QStringLiteral("Off Line"));
        clock().pause();
    }
    curdev = 0;
    views().show(Win::devlist);
}

bool Main::_ToolsSYNCHRONIZE_Action() {
    SequenceScope scope(*this, Sequence::connect);
    if (!scope) return true;
    views().hide(Win::window1);
    sendPending();  // made for the current device: it goes out before the records start again
    mode = modeidle;
    TCPSocket1.close();
    TCPSocket2.close();
    curdev2 = -1;
    serwatch = 0;
    winstarted = 0;
    plot.showmag = true;
    plot.showgeq = true;
    plot.showpeq = true;
    firmware_->blockptr = -1;
    // The settings in memory are the working copy (link groups, delay unit, graph settings,
    // a configuration just opened): the settings file is read at start only.
    if (numdevices < 1) numdevices = 1;
    // From here the engine talks over the connection type now set; a serial port left open
    // from before would otherwise still hand its bytes to the new current device.
    linktyp_ = comtyp == 1 ? 1 : 0;
    if (linktyp_ == 1) Serial1.close();

    // Every record starts again from the defaults, not from what device 0 held before.
    resetRecords();
    clearInbuf();

    clearDeviceRows();
    curdev = -1;
    if (connectFromNext()) {
        scope.keep();
        return true;
    }

    views().hide(Win::Window6);
    switchdevice(0);
    mode = modeidle;
    showDeviceStatus();
    markOutOfDate(curdev, Content::all);
    return true;
}

// Connects the current device and sends its read request. Every wait here lets other events
// run, so the record is looked up afresh after each instead of being held across it.
bool Main::startup() {
    const int d = curdev;
    if (!DeviceArray::inBounds(d)) return false;
    if (!isOnline(d)) {
        setDeviceRow(d, DeviceRow::offLine);
        dev.at(d).msgbar.set(QStringLiteral("Off Line"));
        dev.at(d).connected = 0;
        return false;
    }

    if (linkType() == 1) {
        dev.at(d).msgbar.set(QStringLiteral("Beginning synchronous connection..."));
        QString error;
        const bool up = connectTcp(TCPSocket1, d, &error);
        if (!error.isEmpty()) dev.at(d).msgbar.set(error);
        if (!up) {
            markNotConnected(d, TCPSocket1.connectFault());
            return false;
        }
        dev.at(d).msgbar.set(connectedText());
        views().show(Win::Window6);
        clearInbuf();
        mode = moderead;
        dev.at(d).connected = 1;
        writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
        setDeviceRow(d, DeviceRow::connecting);
        // A device that connects but never sends its state is given up like a silent serial
        // one, so the devices after it are still read.
        serwatch = kWatchdogTicks;
        readLeft_ = kReadLimitTicks;
        readLinkDown_ = false;
        return true;
    }

    // A serial device that cannot be connected brings the device list up, so the user sees
    // it.
    auto notOpened = [this, d](LinkFault why) {
        views().show(Win::devlist);
        markNotConnected(d, why);
        return false;
    };
    if (comprt.at(d) < 0) return notOpened(LinkFault::noSuchPort);
    mode = moderead;
    Serial1.close();
    const QString port = portName(comprt.at(d));
    if (port.isEmpty()) return notOpened(LinkFault::noSuchPort);
    Serial1.setPort(port);
    if (!Serial1.open()) return notOpened(Serial1.openFault());
    Serial1.write(QByteArray(1, '\0'));
    clearInbuf();
    views().show(Win::Window6);
    mode = moderead;
    dev.at(d).connected = 1;
    writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
    setDeviceRow(d, DeviceRow::connecting);
    dev.at(d).msgbar.set(QStringLiteral("The serial port was opened."));
    serwatch = kWatchdogTicks;
    readLeft_ = kReadLimitTicks;
    readLinkDown_ = false;
    return true;
}

bool Main::getnextdata() {
    const bool found = connectFromNext();
    if (curdev > deviceCount() - 1) curdev = deviceCount() - 1;
    if (!found) return false;
    views().show(Win::Window6);
    mode = moderead;
    // What the device already sent in answer to its first read request stays in the buffer
    // and is parsed: it is the start of its state.
    writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
    return true;
}

// Connects the devices after the current one in turn until one starts; false when none does
// (the last one tried stays current).
bool Main::connectFromNext() {
    const int count = deviceCount();
    while (curdev < count - 1) {
        curdev = curdev + 1;
        const bool started = startup();
        clock().pause();
        if (started) return true;
    }
    return false;
}

// The last device of a connect sequence is done: the first device becomes current again,
// and the sequence lets go of the guard.
void Main::finishConnectSequence() {
    views().hide(Win::Window6);
    closewindows();
    switchdevice(0);
    mode = modeidle;
    showDeviceStatus();
    markOutOfDate(curdev, Content::all);
    endSequence(Sequence::connect);
}

bool Main::switchdevice(Int32 n) {
    if (n < 0 || n >= deviceCount()) return false;
    // An upload keeps its link to the end (the user's switch is refused by the gate).
    if (n != curdev && mode == modefirmware) return false;
    if (n != curdev) {
        sendPending();  // made for the device before: it goes out there, never to this one
        Serial1.close();
        TCPSocket1.close();
        // The device before is no longer polled: its readings stop being live.
        if (dev.inBounds(curdev)) metersLive_.at(size_t(curdev)) = false;
        curdev = n;
        readDue_ = -1;
        // What is still unparsed came from the device before: it must not land in this one.
        clearInbuf();
        lastAnswerAt_ = clock().ticks();
    }
    followLogOnState(*this);
    if (!isOnline(n)) return false;
    // A connected device whose link does not open now is not connected any more; it says
    // why, and the next switch to it tries again.
    auto notOpened = [this, n](LinkFault why) {
        if (dev.at(n).connected == 1 || switchFailed_.at(size_t(n))) {
            markNotConnected(n, why);
            switchFailed_.at(size_t(n)) = true;
        }
        return false;
    };
    // The link of a device that a switch had lost is up again: it is connected, and read
    // again once the switch has returned, since it may have changed meanwhile.
    auto opened = [this, n] {
        if (!switchFailed_.at(size_t(n))) return true;
        switchFailed_.at(size_t(n)) = false;
        device& rec = dev.at(n);
        rec.connected = 1;
        rec.msgbar.set(linkType() == 1 ? connectedText()
                                       : QStringLiteral("The serial port was opened."));
        setDeviceRow(n, DeviceRow::connected);
        readDue_ = n;
        return true;
    };

    if (linkType() == 1) {
        if (dev.at(n).connected == 0 && !switchFailed_.at(size_t(n))) return false;
        if (TCPSocket1.isConnected()) return true;  // the device's link is up already
        clearInbuf();
        QString error;
        const bool up = connectTcp(TCPSocket1, n, &error);
        if (!error.isEmpty()) dev.at(n).msgbar.set(error);
        return up ? opened() : notOpened(TCPSocket1.connectFault());
    }

    if (Serial1.isOpen()) return true;
    const QString port = portName(comprt.at(n));
    if (port.isEmpty()) return notOpened(LinkFault::noSuchPort);  // nothing is touched
    Serial1.setPort(port);
    if (!Serial1.open()) return notOpened(Serial1.openFault());
    Serial1.write(QByteArray(1, '\0'));
    return opened();
}

}  // namespace qv
