// Processor firmware upload over the serial link: reset, start packet, then 128 blocks of
// 2050 bytes, each sent when the processor asks for it with a character 2.
#include "comm/firmware.h"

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

FirmwareUpload::FirmwareUpload(Main& main) : main_(main) {}

Int32 FirmwareUpload::h2b(const QString& s) {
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

Int32 FirmwareUpload::getdevadr() {
    if (!stream) return 0;
    stream->seek(kImageSize - 2);
    const QByteArray two = stream->read(2);
    stream->seek(0);
    return h2b(QString::fromLatin1(two));
}

QByteArray FirmwareUpload::getnextblock() {
    if (blockptr < kBlocks) {
        QByteArray block = stream ? stream->read(kBlockBytes) : QByteArray();
        ++blockptr;
        main_.views().setText(Text::window1Status, QStringLiteral("Upgrading ") +
                                                       QString::number(blockptr * 100 / 128) + "%");
        return block;
    }
    end();
    const QString done = QStringLiteral("Please turn device off then on for normal operation");
    main_.tellLater(QStringLiteral("Upgrading finished\n") + done);
    main_.views().setText(Text::window1Status, done);
    return {};
}

void FirmwareUpload::end() {
    main_.mode = modeidle;
    stream.reset();
    main_.endSequence(Sequence::firmwareUpload);
}

QString FirmwareUpload::sizeProblem(qint64 size) {
    // An image file is exactly 512 KiB, its last two bytes the device address: anything else
    // is no image, and reading a large file would only fill memory for nothing.
    if (size == kImageSize) return {};
    return kWarning + QStringLiteral(
                          "The firmware file is too %1 (%2 bytes, %3 expected). "
                          "Nothing was sent.")
                          .arg(size < kImageSize ? QStringLiteral("short") : QStringLiteral("long"))
                          .arg(size)
                          .arg(kImageSize);
}

QString FirmwareUpload::imageProblem(const QByteArray& image) {
    const QString size = sizeProblem(image.size());
    if (!size.isEmpty()) return size;
    const QString adr = QString::fromLatin1(image.mid(kImageSize - 2, 2));
    if (hexDigit(adr.at(0)) < 0 || hexDigit(adr.at(1)) < 0)
        return kWarning + QStringLiteral(
                              "The firmware file holds no valid device "
                              "address. Nothing was sent.");
    return {};
}

BlocksSent FirmwareUpload::blocks() const {
    // The last block sent is confirmed once the processor asks for the next (the request may
    // wait in the buffer for the next step).
    return BlocksSent::of(qMax<Int32>(blockptr, 0), main_.inbuf.contains(char(2)));
}

QString FirmwareUpload::blocksText() const { return blocksSentText(blocks(), kBlocks); }

QString FirmwareUpload::runningText() const {
    if (main_.mode != modefirmware) return {};
    return QStringLiteral(
               "A firmware upgrade is running (%1 of 128 blocks). Quitting now leaves the "
               "processor without working firmware.")
        .arg(blocks().confirmed);
}

bool FirmwareUpload::_UpgradeFirmware_Action() {
    Main& m = main_;
    // Held from the first question: nothing else may start while the user answers, and the
    // upload keeps it until its last block or its time limit.
    Main::SequenceScope scope(m, Sequence::firmwareUpload);
    if (!scope) return true;
    if (!m.dev.inBounds(m.curdev) || m.cur().connected != 1) {
        m.prompts().message(kWarning + QStringLiteral("Device is not connected"));
        return true;
    }
    // The Upgrade menu is hidden for a locked device; the action does not rely on it.
    if (passwordLocked(m.cur())) return true;
    if (m.linkType() != 0 || !m.isOnline(m.curdev)) {
        m.prompts().message(kWarning +
                            QStringLiteral("Use RS232/USB connection to upgrade firmware."));
        return true;
    }
    if (!m.prompts().askYesNo(kWarning +
                              QStringLiteral("Make sure to backup all data before proceeding.\n"
                                             "Are you sure to Continue?")))
        return true;
    if (!m.prompts().askYesNo(kWarning +
                              QStringLiteral("Do not turn off device while upgrading. Use RS232 "
                                             "when USB cannot perform the Upgrade. Continue?")))
        return true;
    const QString path = m.prompts().fileDialog(FileDialogs::loadFirmware());
    if (path.isEmpty()) return true;

    // The size is asked before a byte is read, then the whole image is read and checked
    // before the processor is touched, so a bad file never leaves a reset processor waiting
    // for blocks.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m.prompts().message(kWarning + QStringLiteral("The firmware file cannot be read:\n") +
                            QFileInfo(path).fileName());
        return true;
    }
    if (const QString size = sizeProblem(file.size()); !size.isEmpty()) {
        m.prompts().message(size);
        return true;
    }
    // Never more than an image: the file may have grown since its size was asked.
    QByteArray image = file.read(kImageSize + 1);
    file.close();
    const QString problem = imageProblem(image);
    if (!problem.isEmpty()) {
        m.prompts().message(problem);
        return true;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(image);
    buffer->open(QIODevice::ReadOnly);
    stream = std::move(buffer);

    m.views().show(Win::window1);
    m.views().setText(Text::window1Status, QStringLiteral("Starting to upgrade firmware"));
    blockptr = -2;
    progressAt_ = m.clock().ticks();
    m.Serial1.write(QByteArray(1, '\0'));
    m.writevalue(QStringLiteral("%RS0"), 0, 0, 0, 0, 0);
    scope.keep();
    return true;
}

void FirmwareUpload::stopAsLinkLost() {
    if (main_.mode != modefirmware) return;
    const BlocksSent sent = blocks();
    main_.sendcmd = 0;
    main_.clearInbuf();
    end();
    main_.views().setText(Text::window1Status, QStringLiteral("Firmware upgrade stopped: the "
                                                              "connection to the device was "
                                                              "lost"));
    main_.tellLater(kWarning + upgradeLinkLostText(QStringLiteral("the device"), sent, kBlocks));
}

void FirmwareUpload::tick() {
    if (main_.mode == modefirmware) {
        firmwarestep();
    } else if (main_.sequence() == Sequence::firmwareUpload && stream) {
        // Something else ended the mode: the image and the guard are let go.
        stream.reset();
        main_.endSequence(Sequence::firmwareUpload);
        main_.views().setText(Text::window1Status, QStringLiteral("Firmware upgrade stopped"));
    }
}

void FirmwareUpload::firmwarestep() {
    Main& m = main_;
    if (m.mode != modefirmware) return;
    // A link that went without a word from it: the upload cannot go on.
    if (!m.Serial1.isOpen() || !m.dev.inBounds(m.curdev) || m.cur().connected != 1) {
        stopAsLinkLost();
        return;
    }
    if (blockptr == -2) {
        blockptr = -1;
        return;
    }
    if (blockptr == -1) {
        const Int32 adr = getdevadr();
        blockptr = 0;
        m.sendcmd = 1;
        QByteArray start;
        start.append(char(2)).append(char(adr)).append(char(3));
        m.Serial1.write(start);
        m.Serial1.flush();
        progressAt_ = m.clock().ticks();
        return;
    }
    if (m.inbuf.contains(char(2))) {
        m.inbuf.clear();
        progressAt_ = m.clock().ticks();
        const QByteArray block = getnextblock();
        if (!block.isEmpty()) {
            m.Serial1.write(block);
            m.Serial1.flush();
        }
        return;
    }
    if (m.clock().ticks() - progressAt_ > requestLimitTicks) {
        const QString blocks = blocksText();
        end();
        m.views().setText(Text::window1Status, QStringLiteral("Firmware upgrade stopped"));
        m.tellLater(kWarning + QStringLiteral("The device stopped answering during the "
                                              "firmware upgrade (%1). The upgrade was stopped.")
                                   .arg(blocks));
    }
}

}  // namespace qv
