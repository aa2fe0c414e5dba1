// Sending to the current device at once and to any other device.
#include "model/main.h"

namespace qv {

void Main::writevalue(const QString& code, Int32 ch, Int32 io, Int32 idx, Int32 nolink,
                      Int32 value) {
    // A running upload is never ended by an edit (the user's is refused by the gate).
    if (refuseEdit() || mode == modefirmware) return;
    if (mode != modedownload && mode != modepreset && mode != modeupload) mode = modeedit;
    const QByteArray frame = fillvalue(curdev, code, ch, io, idx, nolink, value);
    // A code without a frame has nothing to send; a bare trailer would only confuse the device.
    if (!frame.isEmpty()) sendstring(frame);
    changedByUser(code, ch, io, idx);
    if (nolink == 0) checklinks(code, ch, io, idx, value);
}

QString Main::portName(Int32 index) const {
    const QStringList ports = serialPorts().ports();
    if (index < 0 || index >= ports.size()) return {};
    return ports.at(index);
}

// Connects `link` to device d's address at port 10001 and waits for it, at most the connect
// limit. A socket error ends the wait at once; its text is handed back.
QString Main::deviceAddress(int d) const {
    return QStringLiteral("%1.%2.%3.%4").arg(ip1.at(d)).arg(ip2.at(d)).arg(ip3.at(d)).arg(ip4.at(d));
}

bool Main::reaches(const TcpLink& link, int d) const {
    return link.isConnected() && link.address() == deviceAddress(d) &&
           link.port() == TcpLink::kPort;
}

bool Main::connectTcp(TcpLink& link, int d, QString* errorText) {
    link.close();
    link.setAddress(deviceAddress(d));
    link.setPort(TcpLink::kPort);
    link.connectToHost();
    clock().waitUntil(
        [&] {
            if (link.isConnected()) return true;
            if (link.lastErrorCode() != 0) {
                if (errorText)
                    *errorText =
                        QStringLiteral("Socket Error: ") + QString::number(link.lastErrorCode());
                return true;
            }
            pollLinks();
            return false;
        },
        kConnectLimitTicks);
    return link.isConnected();
}

void Main::senddevicestring(Int32 d, const QByteArray& frame) {
    // The waits below let the user's clicks run: no other step of the user's is made inside
    // them.
    const UserStep step(*this);
    if (!step) return;
    if (!dev.inBounds(d) || d >= deviceCount()) return;
    if (dev.at(d).connected != 1) return;
    if (d == curdev && mode == modefirmware) return;  // the link carries the upload alone

    if (linkType() == 1) {
        if (d == curdev) {
            tcpack1 = 1;
            if (!writeFrame(d, frame)) {
                tcpack1 = 0;
                return;
            }
            if (!clock().waitUntil(
                    [this] {
                        pollLinks();
                        return tcpack1 == 0;
                    },
                    kAnswerLimitTicks))
                tcpack1 = 0;  // no answer in time: go on without it
            return;
        }
        if (curdev2 != d || !reaches(TCPSocket2, d)) {
            curdev2 = -1;
            QString error;
            connectTcp(TCPSocket2, d, &error);
            if (!error.isEmpty()) dev.at(d).msgbar.set(error);
        }
        // The connect waited, and what ran meanwhile may have taken the socket elsewhere: the
        // frame goes out only on a link to this device's address.
        if (!reaches(TCPSocket2, d)) {
            curdev2 = -1;
            views().setText(Text::devlistTitle, QStringLiteral("error"));
            return;
        }
        curdev2 = d;
        tcpack2 = 1;
        writeFrame(d, frame);
        if (!clock().waitUntil(
                [this] {
                    pollLinks();
                    return tcpack2 == 0;
                },
                kSendLimitTicks)) {
            // The socket did not get the frame out: drop the connection, the next frame for
            // the device connects anew.
            tcpack2 = 0;
            TCPSocket2.close();
            curdev2 = -1;
        }
        return;
    }

    if (d == curdev) {
        ack1 = 1;
        if (!writeFrame(d, frame)) {
            ack1 = 0;
            return;
        }
        clock().waitUntil([this] { return Serial1.bytesToWrite() == 0; }, kSendLimitTicks);
        if (!clock().waitUntil(
                [this] {
                    pollLinks();
                    return ack1 == 0;
                },
                kAnswerLimitTicks))
            ack1 = 0;
        return;
    }

    const QString port = portName(comprt.at(d));
    if (port.isEmpty()) return;  // no such port: nothing is touched
    Serial2.setPort(port);
    if (Serial2.open()) {
        Serial2.write(QByteArray(1, '\0'));
        writeFrame(d, frame);
        const qint64 until = clock().ticks() + kSerial2PauseTicks;
        clock().waitUntil([&] { return clock().ticks() >= until; }, kSerial2PauseTicks + 1);
    }
    clock().waitUntil([this] { return Serial2.bytesToWrite() == 0; }, kSendLimitTicks);
    Serial2.close();
}

}  // namespace qv
