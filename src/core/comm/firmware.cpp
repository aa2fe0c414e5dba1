// Processor firmware upload over the serial link: reset, start packet, then 128 blocks of
// 2050 bytes, each sent when the processor asks for it with a character 2.
#include "comm/firmware.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "model/filetypes.h"
#include "model/main.h"
#include "security/access.h"
#include "units/blocktransfertext.h"

namespace qv {

namespace {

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
        main_.views().setText(Text::window1Status, units::upgradingText(blockptr, kBlocks));
        return block;
    }
    stop(transfer(), units::BlockEnd::finished);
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
    return units::firmwareSizeText(size, kImageSize);
}

QString FirmwareUpload::imageProblem(const QByteArray& image) {
    const QString size = sizeProblem(image.size());
    if (!size.isEmpty()) return size;
    const QString adr = QString::fromLatin1(image.mid(kImageSize - 2, 2));
    if (hexDigit(adr.at(0)) < 0 || hexDigit(adr.at(1)) < 0) return units::firmwareNoAddressText();
    return {};
}

BlocksSent FirmwareUpload::blocks() const {
    // The last block sent is confirmed once the processor asks for the next (the request may
    // wait in the buffer for the next step).
    return BlocksSent::of(qMax<Int32>(blockptr, 0), main_.inbuf.contains(char(2)));
}

units::BlockTransfer FirmwareUpload::transfer() const {
    return {units::BlockTransfer::Kind::firmware, blocks(), kBlocks};
}

QString FirmwareUpload::runningText() const {
    if (main_.mode != modefirmware) return {};
    return units::runningText(transfer(), units::Leaving::quit);
}

bool FirmwareUpload::_UpgradeFirmware_Action() {
    Main& m = main_;
    // Held from the first question: nothing else may start while the user answers, and the
    // upload keeps it until its last block or its time limit.
    Main::SequenceScope scope(m, Sequence::firmwareUpload);
    if (!scope) return true;
    if (!m.dev.inBounds(m.curdev) || m.cur().connected != 1) {
        m.prompts().message(units::firmwareNotConnectedText());
        return true;
    }
    // The Upgrade menu is hidden for a locked device; the action does not rely on it.
    if (passwordLocked(m.cur())) return true;
    if (m.linkType() != 0 || !m.isOnline(m.curdev)) {
        m.prompts().message(units::firmwareNeedsSerialText());
        return true;
    }
    if (!m.prompts().askYesNo(units::firmwareBackupQuestion())) return true;
    if (!m.prompts().askYesNo(units::firmwarePowerQuestion())) return true;
    const QString path = m.prompts().fileDialog(FileDialogs::loadFirmware());
    if (path.isEmpty()) return true;

    // The size is asked before a byte is read, then the whole image is read and checked
    // before the processor is touched, so a bad file never leaves a reset processor waiting
    // for blocks.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m.prompts().message(units::firmwareUnreadableText(QFileInfo(path).fileName()));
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
    m.views().setText(Text::window1Status, units::firmwareStartText());
    blockptr = -2;
    progressAt_ = m.clock().ticks();
    m.Serial1.write(QByteArray(1, '\0'));
    m.writevalue(QStringLiteral("%RS0"), 0, 0, 0, 0, 0);
    scope.keep();
    return true;
}

void FirmwareUpload::stopAsLinkLost() {
    if (main_.mode != modefirmware) return;
    // How far it got is taken before the buffer with the processor's last request goes.
    const units::BlockTransfer t = transfer();
    main_.sendcmd = 0;
    main_.clearInbuf();
    stop(t, units::BlockEnd::linkLost);
}

void FirmwareUpload::stop(const units::BlockTransfer& t, units::BlockEnd how) {
    end();
    main_.views().setText(Text::window1Status, units::endStatus(t, how));
    main_.tellLater(units::endMessage(t, how));
}

void FirmwareUpload::tick() {
    if (main_.mode == modefirmware) {
        firmwarestep();
    } else if (main_.sequence() == Sequence::firmwareUpload && stream) {
        // Something else ended the mode: the image and the guard are let go.
        stream.reset();
        main_.endSequence(Sequence::firmwareUpload);
        main_.views().setText(Text::window1Status,
                              units::endStatus(transfer(), units::BlockEnd::elsewhere));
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
    if (m.clock().ticks() - progressAt_ > requestLimitTicks)
        stop(transfer(), units::BlockEnd::silent);
}

}  // namespace qv
