#include "wallpanel/panellink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>

#include "config/connectionsetup.h"
#include "model/main.h"
#include "wallpanel/panelfirmware.h"

namespace qv {

namespace {

const QByteArray kAck("\x02\x06\x03", 3);
const QByteArray kLoaderAnswer("\x02\x1D\x03", 3);
constexpr char kRequest = 0x02;

const QString kPowerCycle = QStringLiteral("Please power cycle the Zplate ...");

// Runs a handler body at the edge of Qt's event code; the object may be gone afterwards.
template <typename F>
void guardedCall(Main& main, const char* where, F&& f) {
    main.guarded(where, std::forward<F>(f));
}

}  // namespace

PanelProgrammer::PanelProgrammer(Main& main, QObject* parent) : QObject(parent), main_(main) {
    firmwareDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    Serial1.setLine(kBaud, 1, /*dtrOff=*/true);
    TCPSocket1.setPort(kPanelPort);
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(kTickMs);
    connect(&Timer1, &QTimer::timeout, this,
            [this] { guardedCall(main_, "zpltprog tick", [this] { Timer1_Action(); }); });
    connect(&TCPSocket1, &TcpLink::dataAvailable, this, [this] {
        guardedCall(main_, "zpltprog socket", [this] { TCPSocket1_DataAvailable(); });
    });
    auto lost = [this] {
        guardedCall(main_, "zpltprog socket", [this] {
            if (!programming_ || busy_) return;
            if (counter + recvd > kBlocks) return;  // the last acknowledgement is in
            stopProgramming(QStringLiteral("Connection lost"),
                            QStringLiteral("The connection to the Zplate was lost: programming "
                                           "stopped after %1 of %2 blocks.")
                                .arg(qMin(counter, kBlocks))
                                .arg(kBlocks));
        });
    };
    connect(&TCPSocket1, &TcpLink::disconnected, this, lost);
    connect(&TCPSocket1, &TcpLink::failed, this, lost);
    connect(&Serial1, &SerialLink::failed, this, [this] {
        guardedCall(main_, "zpltprog serial", [this] {
            if (!upgrading()) return;
            stopUpgrade(QStringLiteral("The serial port failed during the firmware upgrade (%1 "
                                       "of 128 blocks sent). The upgrade was stopped.")
                            .arg(qMax(blockptr, 0)));
        });
    });
    Timer1.start();
}

PanelProgrammer::~PanelProgrammer() {
    *alive_ = false;
    // The links are members: nothing they signal while they close may reach this object.
    QObject::disconnect(&TCPSocket1, nullptr, this, nullptr);
    QObject::disconnect(&Serial1, nullptr, this, nullptr);
    Timer1.stop();
    Serial1.close();
    TCPSocket1.close();
}

void PanelProgrammer::setStatus(const QString& text) { emit statusChanged(text); }

// ---- ports ----

QString PanelProgrammer::portInUse(const QString& name) const {
    if (!main_.Serial1.holds(name) && !main_.Serial2.holds(name)) return {};
    // From its first question to its last block, a processor firmware upload holds the
    // engine's sequence guard and the port with it.
    if (main_.sequence() == Sequence::firmwareUpload)
        return QStringLiteral(
            "A processor firmware upload is using this port. The Zplate can "
            "be upgraded when it has finished.");
    return QStringLiteral(
        "This port is in use by the processor link. Choose the port that the "
        "Zplate is attached to.");
}

QStringList PanelProgrammer::setupports() {
    Serial1.close();
    setStatus(QString());
    emit progressChanged(0);
    QStringList rows;
    const QStringList names = main_.serialPorts().ports();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const bool available = portInUse(name).isEmpty() && ConnectionSetup::openAndClose(name);
        rows << (available ? QStringLiteral("%1 %2").arg(i).arg(name)
                           : QStringLiteral("%1 not available: %2").arg(i).arg(name));
    }
    mode = modeIdle;
    return rows;
}

QStringList PanelProgrammer::interfaceAddresses() {
    QStringList out;
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& e : nif.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) out << e.ip().toString();
    return out;
}

// ---- framing ----

Int32 PanelProgrammer::checksum(const QByteArray& s) {
    unsigned sum = 0;
    for (char c : s) sum += static_cast<quint8>(c);
    return static_cast<Int32>((sum % 256) % 96 + 32);
}

QByteArray PanelProgrammer::startCommand() {
    QByteArray f;
    f.append(char(1)).append('W').append(char(127)).append(char(3)).append("ZPLT");
    f.append(char(8)).append(char(32 + 32)).append(char(31));
    return f;
}

void PanelProgrammer::sendstring(const QByteArray& frame) {
    sendstr = frame;
    sendstr.append(static_cast<char>(checksum(frame))).append(char(2));
    sendnxt = 1;
    recvd = 0;
}

QString PanelProgrammer::timeoutText(int blocks) {
    return QStringLiteral(
               "The Zplate did not answer: programming stopped after %1 of %2 "
               "blocks. Check the panel and its address and program it again.")
        .arg(blocks)
        .arg(kBlocks);
}

// ---- programming ----

void PanelProgrammer::PushButton1_Action(const std::array<QString, 4>& octets) {
    if (busy_) return;  // a connect or a question is still open
    if (upgrading()) {
        main_.prompts().message(
            QStringLiteral("A firmware upgrade is running. The Zplate can "
                           "be programmed when it has finished."));
        return;
    }
    QStringList parts;
    for (const QString& text : octets) {
        const auto v = ConnectionSetup::octet(text);
        if (!v) {
            main_.prompts().message(QStringLiteral("The Zplate IP address is not valid: \"%1\" "
                                                   "is not a number from 0 to 255.")
                                        .arg(text));
            return;
        }
        parts << QString::number(*v);
    }
    busy_ = true;
    programming_ = false;
    sendnxt = 0;
    const std::shared_ptr<bool> alive = alive_;
    TCPSocket1.setAddress(parts.join(QLatin1Char('.')));
    TCPSocket1.setPort(kPanelPort);
    setStatus(QStringLiteral("Beginning synchronous connection..."));
    TCPSocket1.connectToHost();
    main_.clock().waitUntil(
        [this, alive] {
            return !*alive || TCPSocket1.isConnected() || TCPSocket1.lastErrorCode() != 0;
        },
        kConnectLimitTicks);
    if (!*alive) return;  // the window was closed meanwhile
    busy_ = false;
    if (!TCPSocket1.isConnected()) {
        TCPSocket1.close();
        setStatus(QStringLiteral("Not connected"));
        return;
    }
    comtyp = 1;
    setStatus(QStringLiteral("Connected"));
    sendstring(startCommand());
    image_ = PanelImage::image(source ? source() : PanelSource{});
    counter = 0;
    inbuf.clear();
    programming_ = true;
    sentAt_ = main_.clock().ticks();
}

void PanelProgrammer::TCPSocket1_DataAvailable() { takeIn(TCPSocket1.readAll()); }

void PanelProgrammer::takeIn(const QByteArray& bytes) {
    if (!programming_) return;  // nothing is expected from the panel
    inbuf += bytes;
    for (;;) {
        const qsizetype at = inbuf.indexOf(kAck);
        if (at < 0) break;
        inbuf.remove(0, at + kAck.size());
        ++recvd;
    }
    // Only the start of an acknowledgement still on its way is kept.
    qsizetype keep = 0;
    if (inbuf.endsWith(kAck.left(2)))
        keep = 2;
    else if (inbuf.endsWith(kAck.left(1)))
        keep = 1;
    inbuf = inbuf.right(keep);
}

void PanelProgrammer::stopProgramming(const QString& status, const QString& message) {
    programming_ = false;
    sendnxt = 0;
    recvd = 0;
    inbuf.clear();
    TCPSocket1.close();
    setStatus(status);
    main_.prompts().message(message);
}

// ---- the tick ----

void PanelProgrammer::Timer1_Action() {
    if (inTick_) return;  // a message box of this tick is open
    inTick_ = true;
    const std::shared_ptr<bool> alive = alive_;
    auto done = [this, &alive] {
        if (*alive) inTick_ = false;
        return !*alive;
    };
    if (mode == modeWaiting) loaderStep();
    if (!*alive) return;
    if (mode == modeSending) blockStep();
    if (!*alive) return;

    if (programming_ && recvd > 0) {
        --recvd;
        ++counter;
        emit progressChanged(counter * 3);
        if (counter <= kBlocks) {
            const qsizetype size = image_.size() / kBlocks;
            sendstr = image_.mid((counter - 1) * size, size);
            sendnxt = 1;
        } else if (counter == kBlocks + 1) {
            programming_ = false;
            TCPSocket1.close();
            setStatus(QString());
            inTick_ = false;
            emit finished();
            return;
        }
    }
    if (sendnxt == 1) {
        const qint64 written = comtyp != 0 ? TCPSocket1.write(sendstr) : Serial1.write(sendstr);
        sendnxt = 0;
        sentAt_ = main_.clock().ticks();
        if (written != sendstr.size() && programming_) {
            stopProgramming(QStringLiteral("Connection lost"),
                            QStringLiteral("The Zplate could not be reached: programming "
                                           "stopped after %1 of %2 blocks.")
                                .arg(qMax(counter - 1, 0))
                                .arg(kBlocks));
            done();
            return;
        }
    } else if (programming_ && recvd == 0 && main_.clock().ticks() - sentAt_ > ackLimitTicks) {
        stopProgramming(QStringLiteral("No answer from Zplate"), timeoutText(counter));
    }
    done();
}

// ---- firmware ----

void PanelProgrammer::PushButton2_Action(int portRow) {
    if (busy_) return;
    if (programming_) {
        main_.prompts().message(
            QStringLiteral("The Zplate is being programmed. Its firmware "
                           "can be upgraded when programming has finished."));
        return;
    }
    if (upgrading()) {
        main_.prompts().message(QStringLiteral("A firmware upgrade is already running."));
        return;
    }
    busy_ = true;
    const std::shared_ptr<bool> alive = alive_;
    struct Release {
        PanelProgrammer* p;
        std::shared_ptr<bool> alive;
        ~Release() {
            if (*alive) p->busy_ = false;
        }
    } release{this, alive};

    if (!main_.prompts().askYesNo(QStringLiteral(
            "Upgrading Firmware will erase all settings in Zplate hardware!   Continue?")))
        return;
    if (!*alive) return;
    const QString path = QDir(firmwareDir).filePath(PanelFirmware::kFileName);
    if (!QFileInfo::exists(path)) {
        main_.prompts().message(QStringLiteral("zplatev2.hex does not exist."));
        return;
    }
    emit progressChanged(0);
    const PanelFirmware::Result r = PanelFirmware::load(path);
    if (!r.image) {
        main_.prompts().message(
            QStringLiteral("zplatev2.hex cannot be used: %1.\nNothing was sent.").arg(r.error));
        return;
    }
    n = *r.image;
    if (portRow < 0) {
        main_.prompts().message(QStringLiteral("No COM Port is selected"));
        return;
    }
    Serial1.close();
    const QString name = main_.serialPorts().ports().value(portRow);
    if (const QString why = name.isEmpty() ? QString() : portInUse(name); !why.isEmpty()) {
        main_.prompts().message(why);
        return;
    }
    Serial1.setPort(name);
    if (name.isEmpty() || !Serial1.open()) {
        Serial1.close();
        main_.prompts().message(QStringLiteral("Port does not exist or is already opened"));
        return;
    }
    Serial1.flush();
    inbuf.clear();
    main_.prompts().message(kPowerCycle);
    if (!*alive) return;
    if (!Serial1.isOpen()) return;  // closed meanwhile ("OK")
    comtyp = 0;
    mode = modeWaiting;
    loaderAt_ = main_.clock().ticks();
}

void PanelProgrammer::loaderStep() {
    inbuf += Serial1.readAll();
    if (inbuf.size() > kInbufCap) inbuf = inbuf.right(kInbufCap);
    emit titleChanged(QStringLiteral("%1 - %2").arg(mode).arg(blockptr));
    if (!inbuf.contains(kRequest)) return;
    inbuf.clear();
    mode = modeSending;
    Serial1.write(kLoaderAnswer);
    blockptr = -1;
    loaderAt_ = main_.clock().ticks();
}

void PanelProgrammer::blockStep() {
    if (blockptr < 0) {
        ++blockptr;
        return;
    }
    inbuf += Serial1.readAll();
    if (inbuf.size() > kInbufCap) inbuf = inbuf.right(kInbufCap);
    if (inbuf.contains(kRequest)) {
        inbuf.clear();
        loaderAt_ = main_.clock().ticks();
        const QByteArray block = getpnlblock();
        if (!block.isEmpty()) Serial1.write(block);
        return;
    }
    if (main_.clock().ticks() - loaderAt_ > loaderLimitTicks)
        stopUpgrade(QStringLiteral("The Zplate boot loader stopped asking for blocks (%1 of "
                                   "128 sent). The upgrade was stopped; power cycle the Zplate "
                                   "and start it again.")
                        .arg(blockptr));
}

QByteArray PanelProgrammer::getpnlblock() {
    if (blockptr >= 0 && blockptr < PanelFirmware::kBlocks) {
        const QByteArray block = PanelFirmware::block(n, blockptr);
        ++blockptr;
        emit progressChanged(blockptr);
        return block;
    }
    mode = modeIdle;
    Serial1.close();
    main_.prompts().message(QStringLiteral("Upgrading finished\n") + kPowerCycle);
    return {};
}

void PanelProgrammer::stopUpgrade(const QString& message) {
    mode = modeIdle;
    Serial1.close();
    inbuf.clear();
    setStatus(QStringLiteral("Firmware upgrade stopped"));
    main_.prompts().message(message);
}

// ---- OK and close ----

void PanelProgrammer::PushButton4_Action() {
    Serial1.flush();
    Serial1.close();
    // The port is closed: an upgrade cannot go on without it.
    mode = modeIdle;
}

void PanelProgrammer::Event_Close() {
    Serial1.flush();
    Serial1.close();
    TCPSocket1.close();
    programming_ = false;
    mode = modeIdle;
}

}  // namespace qv
