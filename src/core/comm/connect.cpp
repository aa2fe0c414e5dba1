// Opening, the connect and synchronise sequence, switching the current device.
#include "model/main.h"
#include "security/access.h"

namespace qv {

QString Main::rowOffLine(int n) { return QStringLiteral("Device %1: - [Off Line]").arg(n); }

QString Main::rowConnecting(int n) { return QStringLiteral("Device %1:  - [Connecting]").arg(n); }

QString Main::rowNotConnected(int n) {
    return QStringLiteral("Device %1: ").arg(n) + QStringLiteral(" - [Not Connected]");
}

QString Main::rowConnected(int n, const QString& name) {
    return QStringLiteral("Device %1: ").arg(n) + name + QStringLiteral(" - [Connected]");
}

void Main::Event_Open() {
    mode = modeidle;
    winstarted = 0;
    plot.showmag = true;
    plot.showgeq = true;
    plot.showpeq = true;
    blockptr = -1;
    rqststr.clear();
    rqststr2.clear();
    curdev2 = -1;
    readconfig();
    if (numdevices < 1) numdevices = 1;
    param_init();
    dev.resize(numdevices);
    for (int i = 1; i < dev.size(); ++i) dev[i] = dev[0];
    views().devlistClear();
    views().show(Win::devlist);

    if (prompts().askYesNo(QStringLiteral("Do you want to connect to the device(s)?"))) {
        curdev = -1;
        connectFromNext();
        return;
    }
    for (int k = 0; k < deviceCount(); ++k) {
        views().devlistAppend(rowOffLine(k + 1));
        dev[k].connected = 0;
        dev[k].msgbar.set(QStringLiteral("Off Line"));
        clock().yield();
    }
    curdev = 0;
    views().show(Win::devlist);
}

bool Main::_ToolsSYNCHRONIZE_Action() {
    if (mode == modefirmware) {
        prompts().message(QStringLiteral("WARNING\nA firmware upgrade is running. "
                                         "Synchronize when it has finished."));
        return true;
    }
    views().hide(Win::window1);
    mode = modeidle;
    TCPSocket1.close();
    TCPSocket2.close();
    curdev2 = -1;
    serwatch = 0;  // a read still under way is abandoned
    winstarted = 0;
    plot.showmag = true;
    plot.showgeq = true;
    plot.showpeq = true;
    blockptr = -1;
    readconfig();
    if (numdevices < 1) numdevices = 1;
    views().devlistClear();

    // Every record starts again from the defaults, not from what device 0 held before.
    dev.resize(numdevices);
    dev[0] = device{};
    curdev = 0;
    param_init();
    for (int i = 1; i < dev.size(); ++i) dev[i] = dev[0];
    clearInbuf();

    views().devlistClear();
    curdev = -1;
    if (connectFromNext()) return true;

    views().hide(Win::Window6);
    switchdevice(0);
    mode = modeidle;
    for (Win w : {Win::window1, Win::Window2, Win::Livewin})
        if (views().isVisible(w)) views().refresh(w);
    return true;
}

bool Main::startup() {
    const int d = curdev;
    device& rec = dev.at(d);
    if (online.at(d) == 0) {
        views().devlistAppend(rowOffLine(d + 1));
        rec.msgbar.set(QStringLiteral("Off Line"));
        rec.connected = 0;
        return false;
    }

    if (comtyp != 0) {
        rec.msgbar.set(QStringLiteral("Beginning synchronous connection..."));
        QString error;
        const bool up = connectTcp(TCPSocket1, d, &error);
        if (!error.isEmpty()) rec.msgbar.set(error);
        if (!up) {
            rec.msgbar.set(QStringLiteral("Off Line"));
            rec.connected = 0;
            views().devlistAppend(rowNotConnected(d + 1));
            return false;
        }
        rec.msgbar.set(QStringLiteral("Connection OK"));
        views().show(Win::Window6);
        clearInbuf();
        mode = moderead;
        rec.connected = 1;
        writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
        views().devlistAppend(rowConnecting(d + 1));
        // A device that connects but never sends its state is given up like a silent serial
        // one, so the devices after it are still read.
        serwatch = kWatchdogTicks;
        readLinkDown_ = false;
        return true;
    }

    if (comprt.at(d) < 0) {
        rec.connected = 0;
        views().show(Win::devlist);
        views().devlistAppend(rowNotConnected(d + 1));
        rec.msgbar.set(QStringLiteral("Off Line"));
        return false;
    }
    mode = moderead;
    Serial1.close();
    const QString port = portName(comprt.at(d));
    bool opened = false;
    if (!port.isEmpty()) {
        Serial1.setPort(port);
        opened = Serial1.open();
    }
    if (!opened) {
        rec.connected = 0;
        views().show(Win::devlist);
        views().devlistAppend(rowNotConnected(d + 1));
        rec.msgbar.set(QStringLiteral("Off Line"));
        return false;
    }
    Serial1.write(QByteArray(1, '\0'));
    clearInbuf();
    views().show(Win::Window6);
    mode = moderead;
    rec.connected = 1;
    writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
    views().devlistAppend(rowConnecting(d + 1));
    rec.msgbar.set(QStringLiteral("The serial port was opened."));
    serwatch = kWatchdogTicks;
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
        clock().yield();
        if (started) return true;
    }
    return false;
}

// The last device of a connect sequence is done: the first device becomes current again.
void Main::endSequence() {
    views().hide(Win::Window6);
    closewindows();
    switchdevice(0);
    mode = modeidle;
    for (Win w : {Win::window1, Win::Window2, Win::Livewin})
        if (views().isVisible(w)) views().refresh(w);
}

bool Main::switchdevice(Int32 n) {
    if (n < 0 || n >= deviceCount()) return false;
    if (n != curdev && firmwareBusy()) return false;
    if (n != curdev) {
        Serial1.close();
        TCPSocket1.close();
        curdev = n;
        // What is still unparsed came from the device before: it must not land in this one.
        clearInbuf();
    }
    followLogOnState(*this);
    if (online.at(n) != 1) return false;

    if (comtyp != 0) {
        if (dev.at(n).connected == 0) return false;
        if (TCPSocket1.isConnected()) return true;  // the device's link is up already
        clearInbuf();
        QString error;
        const bool up = connectTcp(TCPSocket1, n, &error);
        if (!error.isEmpty()) dev.at(n).msgbar.set(error);
        return up;
    }

    if (Serial1.isOpen()) return true;
    const QString port = portName(comprt.at(n));
    if (port.isEmpty()) return false;  // no such port: nothing is touched
    Serial1.setPort(port);
    if (!Serial1.open()) return false;
    Serial1.write(QByteArray(1, '\0'));
    return true;
}

}  // namespace qv
