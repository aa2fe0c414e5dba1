#include "wallpanel/panellink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <utility>

#include "config/connectionsetup.h"
#include "model/main.h"
#include "units/blocktransfertext.h"
#include "wallpanel/panelfirmware.h"

namespace qv {

namespace {

const QByteArray kAck("\x02\x06\x03", 3);
const QByteArray kLoaderAnswer("\x02\x1D\x03", 3);
constexpr char kRequest = 0x02;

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
    auto lost = [this] { guardedCall(main_, "zpltprog socket", [this] { lostConnection(); }); };
    connect(&TCPSocket1, &TcpLink::disconnected, this, lost);
    connect(&TCPSocket1, &TcpLink::failed, this, lost);
    connect(&Serial1, &SerialLink::failed, this,
            [this] { guardedCall(main_, "zpltprog serial", [this] { failedPort(); }); });
    main_.addTransfer(this, {[this] { return runningText(); }, [this] { stopAsLinkLost(); }});
    Timer1.start();
}

PanelProgrammer::~PanelProgrammer() {
    *alive_ = false;
    main_.removeTransfer(this);
    release();
    // The links are members: nothing they signal while they close may reach this object.
    QObject::disconnect(&TCPSocket1, nullptr, this, nullptr);
    QObject::disconnect(&Serial1, nullptr, this, nullptr);
    Timer1.stop();
    Serial1.close();
    TCPSocket1.close();
}

void PanelProgrammer::setStatus(const QString& text) { emit statusChanged(text); }

void PanelProgrammer::release() {
    const Sequence s = std::exchange(runningSequence_, Sequence::none);
    if (s != Sequence::none) main_.endSequence(s);
}

// ---- ports ----

QString PanelProgrammer::portInUse(const QString& name) const {
    if (!main_.Serial1.holds(name) && !main_.Serial2.holds(name)) return {};
    return units::panelPortInUseText();
}

QStringList PanelProgrammer::setupports() {
    endUpgrade();
    setStatus(QString());
    emit progressChanged(0);
    QStringList rows;
    const QStringList names = main_.serialPorts().ports();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const bool available = portInUse(name).isEmpty() && ConnectionSetup::openAndClose(name);
        rows << units::panelPortRow(i, name, available);
    }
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

// ---- programming ----

void PanelProgrammer::PushButton1_Action(const std::array<QString, 4>& octets) {
    // Held from here to the panel's last acknowledgement: the connect wait lets the user's
    // clicks run, and each is refused by the gate.
    Main::SequenceScope scope(main_, Sequence::panelProgramming);
    if (!scope) {
        emit refused(main_.refusalText());
        return;
    }
    QStringList parts;
    for (const QString& text : octets) {
        const auto v = ConnectionSetup::octet(text);
        if (!v) {
            main_.prompts().message(units::panelAddressText(text));
            return;
        }
        parts << QString::number(*v);
    }
    programming_ = false;
    sendnxt = 0;
    const std::shared_ptr<bool> alive = alive_;
    TCPSocket1.setAddress(parts.join(QLatin1Char('.')));
    TCPSocket1.setPort(kPanelPort);
    setStatus(units::panelConnectingText());
    TCPSocket1.connectToHost();
    main_.clock().waitUntil(
        [this, alive] {
            return !*alive || TCPSocket1.isConnected() || TCPSocket1.lastErrorCode() != 0;
        },
        kConnectLimitTicks);
    if (!*alive) return;  // the window was closed meanwhile
    if (!TCPSocket1.isConnected()) {
        TCPSocket1.close();
        setStatus(units::panelNotConnectedText());
        return;
    }
    comtyp = 1;
    setStatus(units::panelConnectedText());
    sendstring(startCommand());
    image_ = PanelImage::image(source ? source() : PanelSource{});
    counter = 0;
    inbuf.clear();
    programming_ = true;
    sentAt_ = main_.clock().ticks();
    runningSequence_ = Sequence::panelProgramming;
    scope.keep();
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

// Told through the engine's deferred messages: this runs inside the tick or the socket's
// signal, and the box opens once they have returned.
void PanelProgrammer::stopProgramming(units::BlockEnd how) {
    // How far it got is taken before the acknowledgement that waits for the tick goes.
    const units::BlockTransfer t = programmed();
    programming_ = false;
    sendnxt = 0;
    recvd = 0;
    inbuf.clear();
    TCPSocket1.close();
    release();
    setStatus(units::endStatus(t, how));
    main_.tellLater(units::endMessage(t, how));
}

void PanelProgrammer::lostConnection() {
    if (!programming_) return;
    if (counter + recvd > kBlocks) return;  // the last acknowledgement is in
    stopProgramming(units::BlockEnd::linkLost);
}

BlocksSent PanelProgrammer::firmwareBlocks() const {
    // The last block sent is confirmed once the loader asks for the next (the request may
    // wait in the buffer for the next tick).
    if (mode != modeSending) return {};
    return BlocksSent::of(qMax(blockptr, 0), inbuf.contains(kRequest));
}

units::BlockTransfer PanelProgrammer::upgrade() const {
    return {units::BlockTransfer::Kind::panelFirmware, firmwareBlocks(), PanelFirmware::kBlocks};
}

BlocksSent PanelProgrammer::programmedBlocks() const {
    // Each acknowledgement taken in (the first is the start command's) sent the next block;
    // one that came and waits for the tick confirms the block on its way.
    const int sent = qBound(0, counter, kBlocks);
    return BlocksSent::of(sent, recvd > 0 || counter > kBlocks);
}

units::BlockTransfer PanelProgrammer::programmed() const {
    return {units::BlockTransfer::Kind::panelProgramming, programmedBlocks(), kBlocks};
}

// The port's line hung up or failed (the link has closed by then), or the program quits: a
// request the loader sent before that still confirms its block.
void PanelProgrammer::failedPort() {
    if (!upgrading()) return;
    readLoader();
    stopUpgrade(units::BlockEnd::linkLost);
}

void PanelProgrammer::readLoader() {
    inbuf += Serial1.readAll();
    if (inbuf.size() > kInbufCap) inbuf = inbuf.right(kInbufCap);
}

std::optional<units::BlockTransfer> PanelProgrammer::running() const {
    if (programming_ && counter + recvd <= kBlocks) return programmed();
    if (upgrading()) return upgrade();
    return std::nullopt;
}

QString PanelProgrammer::runningText() const {
    const auto t = running();
    return t ? units::runningText(*t, units::Leaving::quit) : QString();
}

QString PanelProgrammer::closeQuestion() const {
    const auto t = running();
    return t ? units::closeQuestion(*t) : QString();
}

void PanelProgrammer::stopAsLinkLost() {
    lostConnection();
    failedPort();
}

void PanelProgrammer::stopByUser() {
    if (programming_ && counter + recvd <= kBlocks) {
        stopProgramming(units::BlockEnd::byUser);
    } else if (upgrading()) {
        stopUpgrade(units::BlockEnd::byUser);
    }
}

// ---- the tick ----

// Nothing here waits or opens a box: what a transfer's end has to tell is told later.
void PanelProgrammer::Timer1_Action() {
    if (mode == modeWaiting) loaderStep();
    if (mode == modeSending) blockStep();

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
            release();
            setStatus(QString());
            emit finished();  // the window closes: nothing of this object is touched after it
            return;
        }
    }
    if (sendnxt == 1) {
        const qint64 written = comtyp != 0 ? TCPSocket1.write(sendstr) : Serial1.write(sendstr);
        sendnxt = 0;
        sentAt_ = main_.clock().ticks();
        if (written != sendstr.size() && programming_) stopProgramming(units::BlockEnd::unwritten);
    } else if (programming_ && recvd == 0 && main_.clock().ticks() - sentAt_ > ackLimitTicks) {
        stopProgramming(units::BlockEnd::silent);
    }
}

// ---- firmware ----

void PanelProgrammer::PushButton2_Action(int portRow) {
    // Held from the question to the last block (or an early end below).
    Main::SequenceScope scope(main_, Sequence::panelFirmware);
    if (!scope) {
        emit refused(main_.refusalText());
        return;
    }
    const std::shared_ptr<bool> alive = alive_;
    if (!main_.prompts().askYesNo(units::panelFirmwareQuestion())) return;
    if (!*alive) return;
    const QString path = QDir(firmwareDir).filePath(PanelFirmware::kFileName);
    if (!QFileInfo::exists(path)) {
        main_.prompts().message(units::panelFirmwareMissingText(PanelFirmware::kFileName));
        return;
    }
    emit progressChanged(0);
    const PanelFirmware::Result r = PanelFirmware::load(path);
    if (!r.image) {
        main_.prompts().message(
            units::panelFirmwareUnusableText(PanelFirmware::kFileName, r.error));
        return;
    }
    n = *r.image;
    if (portRow < 0) {
        main_.prompts().message(units::panelNoPortText());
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
        main_.prompts().message(units::panelPortNotOpenText());
        return;
    }
    Serial1.flush();
    inbuf.clear();
    main_.prompts().message(units::panelPowerCycleText());
    if (!*alive) return;
    if (!Serial1.isOpen()) return;  // closed meanwhile ("OK")
    comtyp = 0;
    mode = modeWaiting;
    loaderAt_ = main_.clock().ticks();
    runningSequence_ = Sequence::panelFirmware;
    scope.keep();
}

void PanelProgrammer::loaderStep() {
    readLoader();
    emit titleChanged(units::panelLoaderTitle(mode, blockptr));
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
    readLoader();
    if (inbuf.contains(kRequest)) {
        inbuf.clear();
        loaderAt_ = main_.clock().ticks();
        const QByteArray block = getpnlblock();
        if (!block.isEmpty()) Serial1.write(block);
        return;
    }
    if (main_.clock().ticks() - loaderAt_ > loaderLimitTicks) stopUpgrade(units::BlockEnd::silent);
}

QByteArray PanelProgrammer::getpnlblock() {
    if (blockptr >= 0 && blockptr < PanelFirmware::kBlocks) {
        const QByteArray block = PanelFirmware::block(n, blockptr);
        ++blockptr;
        emit progressChanged(blockptr);
        return block;
    }
    const units::BlockTransfer done = upgrade();
    endUpgrade();
    main_.tellLater(units::endMessage(done, units::BlockEnd::finished));
    return {};
}

void PanelProgrammer::stopUpgrade(units::BlockEnd how) {
    // How far it got is taken while the upgrade still runs and the loader's request waits.
    const units::BlockTransfer t = upgrade();
    endUpgrade();
    inbuf.clear();
    setStatus(units::endStatus(t, how));
    main_.tellLater(units::endMessage(t, how));
}

void PanelProgrammer::endUpgrade() {
    mode = modeIdle;
    Serial1.close();
    if (runningSequence_ == Sequence::panelFirmware) release();
}

// ---- OK and close ----

void PanelProgrammer::PushButton4_Action() {
    Serial1.flush();
    // The port is closed: an upgrade cannot go on without it.
    endUpgrade();
}

void PanelProgrammer::Event_Close() {
    Serial1.flush();
    Serial1.close();
    programming_ = false;  // first: the socket's close is no lost connection
    TCPSocket1.close();
    mode = modeIdle;
    release();
}

}  // namespace qv
