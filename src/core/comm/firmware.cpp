// Processor firmware upload over the serial link: reset, start packet, then 128 blocks of
// 2050 bytes, each sent when the processor asks for it with a character 2.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "model/blockcount.h"
#include "model/filetypes.h"
#include "model/main.h"
#include "security/access.h"

namespace qv {

namespace {

const QString kWarning = QStringLiteral("WARNING\n");

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 55;
    if (u >= 'a' && u <= 'f') return u - 87;
    return -1;
}

}  // namespace

Int32 Main::h2b(const QString& s) {
    Int32 result = 0;
    if (s.size() >= 1) {
        int d = hexDigit(s.at(0));
        if (d >= 0) result = d * 16;
    }
    if (s.size() >= 2) {
        int d = hexDigit(s.at(1));
        if (d >= 0) result += d;
    }
    return result;
}

Int32 Main::getdevadr() {
    if (!stream) return 0;
    stream->seek(kFirmwareImageSize - 2);
    const QByteArray two = stream->read(2);
    stream->seek(0);
    return h2b(QString::fromLatin1(two));
}

QByteArray Main::getnextblock() {
    if (blockptr < kFirmwareBlocks) {
        QByteArray block = stream ? stream->read(kFirmwareBlock) : QByteArray();
        ++blockptr;
        views().setText(Text::window1Status,
                        QStringLiteral("Upgrading ") + QString::number(blockptr * 100 / 128) + "%");
        return block;
    }
    mode = modeidle;
    stream.reset();
    endSequence(Sequence::firmwareUpload);
    const QString done = QStringLiteral("Please turn device off then on for normal operation");
    tellLater(QStringLiteral("Upgrading finished\n") + done);
    views().setText(Text::window1Status, done);
    return {};
}

QString Main::firmwareSizeProblem(qint64 size) {
    // An image file is exactly 512 KiB, its last two bytes the device address: anything else
    // is no image, and reading a large file would only fill memory for nothing.
    if (size == kFirmwareImageSize) return {};
    return kWarning +
           QStringLiteral(
               "The firmware file is too %1 (%2 bytes, %3 expected). "
               "Nothing was sent.")
               .arg(size < kFirmwareImageSize ? QStringLiteral("short") : QStringLiteral("long"))
               .arg(size)
               .arg(kFirmwareImageSize);
}

QString Main::firmwareImageProblem(const QByteArray& image) {
    const QString size = firmwareSizeProblem(image.size());
    if (!size.isEmpty()) return size;
    const QString adr = QString::fromLatin1(image.mid(kFirmwareImageSize - 2, 2));
    if (hexDigit(adr.at(0)) < 0 || hexDigit(adr.at(1)) < 0)
        return kWarning + QStringLiteral(
                              "The firmware file holds no valid device "
                              "address. Nothing was sent.");
    return {};
}

BlocksSent Main::firmwareBlocks() const {
    // The last block sent is confirmed once the processor asks for the next (the request may
    // wait in the buffer for the next step).
    return BlocksSent::of(qMax<Int32>(blockptr, 0), inbuf.contains(char(2)));
}

QString Main::firmwareBlocksText() const { return blocksSentText(firmwareBlocks(), kFirmwareBlocks); }

QString Main::firmwareRunningText() const {
    if (mode != modefirmware) return {};
    return QStringLiteral(
               "A firmware upgrade is running (%1 of 128 blocks). Quitting now leaves the "
               "processor without working firmware.")
        .arg(firmwareBlocks().confirmed);
}

bool Main::_UpgradeFirmware_Action() {
    // Held from the first question: nothing else may start while the user answers, and the
    // upload keeps it until its last block or its time limit.
    SequenceScope scope(*this, Sequence::firmwareUpload);
    if (!scope) return true;
    if (!dev.inBounds(curdev) || cur().connected != 1) {
        prompts().message(kWarning + QStringLiteral("Device is not connected"));
        return true;
    }
    // The Upgrade menu is hidden for a locked device; the action does not rely on it.
    if (passwordLocked(cur())) return true;
    if (linkType() != 0 || !isOnline(curdev)) {
        prompts().message(kWarning +
                          QStringLiteral("Use RS232/USB connection to upgrade firmware."));
        return true;
    }
    if (!prompts().askYesNo(kWarning +
                            QStringLiteral("Make sure to backup all data before proceeding.\n"
                                           "Are you sure to Continue?")))
        return true;
    if (!prompts().askYesNo(kWarning +
                            QStringLiteral("Do not turn off device while upgrading. Use RS232 "
                                           "when USB cannot perform the Upgrade. Continue?")))
        return true;
    const QString path = prompts().fileDialog(FileDialogs::loadFirmware());
    if (path.isEmpty()) return true;

    // The size is asked before a byte is read, then the whole image is read and checked
    // before the processor is touched, so a bad file never leaves a reset processor waiting
    // for blocks.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        prompts().message(kWarning + QStringLiteral("The firmware file cannot be read:\n") +
                          QFileInfo(path).fileName());
        return true;
    }
    if (const QString size = firmwareSizeProblem(file.size()); !size.isEmpty()) {
        prompts().message(size);
        return true;
    }
    // Never more than an image: the file may have grown since its size was asked.
    QByteArray image = file.read(kFirmwareImageSize + 1);
    file.close();
    const QString problem = firmwareImageProblem(image);
    if (!problem.isEmpty()) {
        prompts().message(problem);
        return true;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(image);
    buffer->open(QIODevice::ReadOnly);
    stream = std::move(buffer);

    views().show(Win::window1);
    views().setText(Text::window1Status, QStringLiteral("Starting to upgrade firmware"));
    blockptr = -2;
    firmwareProgressAt_ = clock().ticks();
    Serial1.write(QByteArray(1, '\0'));
    writevalue(QStringLiteral("%RS0"), 0, 0, 0, 0, 0);
    scope.keep();
    return true;
}

void Main::stopFirmwareOnLostLink() {
    if (mode != modefirmware) return;
    const QString blocks = firmwareBlocksText();
    mode = modeidle;
    sendcmd = 0;
    stream.reset();
    clearInbuf();
    endSequence(Sequence::firmwareUpload);
    views().setText(Text::window1Status, QStringLiteral("Firmware upgrade stopped: the "
                                                        "connection to the device was lost"));
    tellLater(kWarning + QStringLiteral("The connection to the device was lost during the "
                                        "firmware upgrade (%1). The upgrade was stopped.")
                             .arg(blocks));
}

void Main::firmwarestep() {
    if (mode != modefirmware) return;
    // A link that went without a word from it: the upload cannot go on.
    if (!Serial1.isOpen() || !dev.inBounds(curdev) || cur().connected != 1) {
        stopFirmwareOnLostLink();
        return;
    }
    if (blockptr == -2) {
        blockptr = -1;
        return;
    }
    if (blockptr == -1) {
        const Int32 adr = getdevadr();
        blockptr = 0;
        sendcmd = 1;
        QByteArray start;
        start.append(char(2)).append(char(adr)).append(char(3));
        Serial1.write(start);
        Serial1.flush();
        firmwareProgressAt_ = clock().ticks();
        return;
    }
    if (inbuf.contains(char(2))) {
        inbuf.clear();
        firmwareProgressAt_ = clock().ticks();
        const QByteArray block = getnextblock();
        if (!block.isEmpty()) {
            Serial1.write(block);
            Serial1.flush();
        }
        return;
    }
    if (clock().ticks() - firmwareProgressAt_ > firmwareAckLimit) {
        const QString blocks = firmwareBlocksText();
        mode = modeidle;
        stream.reset();
        endSequence(Sequence::firmwareUpload);
        views().setText(Text::window1Status, QStringLiteral("Firmware upgrade stopped"));
        tellLater(kWarning + QStringLiteral("The device stopped answering during the "
                                            "firmware upgrade (%1). The upgrade was stopped.")
                                 .arg(blocks));
    }
}

}  // namespace qv
