/*
 * Reads an Intel-HEX firmware file into the 128 KiB panel image and cuts the image into blocks for
 * sending. parse walks the file line by line, refuses the whole file at the first faulty record
 * with a message naming its line, and places data bytes at the current base address plus each
 * record's address. load only reads the file, one byte past the cap so that parse can see an
 * oversized one. block takes an image parse produced.
 */
#include "wallpanel/panelfirmware.h"

#include <QFile>

#include "wallpanel/panelimage.h"

namespace qv {

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Lines are counted from 1, blank ones included, so a message points at the line a text editor
// shows.
QString at(int line) { return QStringLiteral("line %1: ").arg(line); }

}  // namespace

PanelFirmware::Result PanelFirmware::parse(const QByteArray& file) {
    auto refuse = [](const QString& why) { return Result{std::nullopt, why}; };
    if (file.size() > kFileCap)
        return refuse(QStringLiteral("the file is %1 bytes long, larger than any firmware file")
                          .arg(file.size()));
    // Bytes that no data record writes stay 0xFF.
    QByteArray image(kImageSize, char(0xFF));
    qint64 base = 0;
    bool ended = false;
    int lineNo = 0;
    qsizetype pos = 0;
    while (pos < file.size() && !ended) {
        // A last line without a newline runs to the file's end; trimmed() also drops the carriage
        // return of CRLF files.
        qsizetype eol = file.indexOf('\n', pos);
        if (eol < 0) eol = file.size();
        const QByteArray line = file.mid(pos, eol - pos).trimmed();
        pos = eol + 1;
        ++lineNo;
        if (line.isEmpty()) continue;
        // Checked before decoding, so no single line costs more than kLineCap characters of work.
        if (line.size() > kLineCap)
            return refuse(at(lineNo) + QStringLiteral("the line is longer than any record"));
        if (line.at(0) != ':')
            return refuse(at(lineNo) + QStringLiteral("the record does not start with a colon"));
        const QByteArray digits = line.mid(1);
        for (char c : digits)
            if (!isHexDigit(c))
                return refuse(at(lineNo) +
                              QStringLiteral("the record holds a character that is not a "
                                             "hexadecimal digit"));
        if (digits.size() % 2 != 0)
            return refuse(at(lineNo) + QStringLiteral("the record has an odd number of digits"));
        // Only even-length hexadecimal text reaches this point, so every digit pair becomes one
        // byte.
        const QByteArray rec = QByteArray::fromHex(digits);
        if (rec.size() < 5) return refuse(at(lineNo) + QStringLiteral("the record is too short"));
        // A record is count, address high, address low, type, count data bytes and a checksum: a
        // record of 16 data bytes is 21 bytes long.
        const int count = static_cast<quint8>(rec.at(0));
        if (rec.size() != count + 5)
            return refuse(at(lineNo) + QStringLiteral("the record's byte count (%1) does not "
                                                      "match its length")
                                           .arg(count));
        // The low byte of the sum of all the record's bytes, checksum included, must be 0.
        if (PanelImage::checks2(rec) != 0)
            return refuse(at(lineNo) + QStringLiteral("the record checksum is wrong"));
        const int address = static_cast<quint8>(rec.at(1)) * 256 + static_cast<quint8>(rec.at(2));
        const int type = static_cast<quint8>(rec.at(3));
        // Excludes the trailing checksum byte.
        const QByteArray data = rec.mid(4, count);
        // Reads the first two data bytes high byte first; called only after count is checked to be
        // 2.
        auto word = [&data] {
            return static_cast<qint64>(static_cast<quint8>(data.at(0))) * 256 +
                   static_cast<quint8>(data.at(1));
        };
        switch (type) {
            case 0:  // data
                for (int i = 0; i < count; ++i) {
                    // Worked in 64 bits so base plus address cannot wrap before the bound check:
                    // base 0x10000 and address 0xFFF0 give 0x1FFF0, inside the image.
                    const qint64 a = base + address + i;
                    if (a >= kImageSize)
                        return refuse(at(lineNo) + QStringLiteral("data at address 0x%1 lies "
                                                                  "beyond the panel's 128 KiB")
                                                       .arg(a, 0, 16));
                    image[static_cast<qsizetype>(a)] = data.at(i);
                }
                break;
            case 1:  // end of file
                // Lines after the end record are not read.
                ended = true;
                break;
            case 2:  // extended segment address
            case 4:  // extended linear address
                if (count != 2)
                    return refuse(at(lineNo) +
                                  QStringLiteral("an address record must hold two bytes"));
                // Segment values are multiplied by 16, linear ones shifted 16 bits: a segment word
                // 0x1000 and a linear word 0x0001 both set the base to 0x10000.
                base = type == 2 ? word() * 16 : word() << 16;
                break;
            case 3:  // start addresses: nothing to store
            case 5:
                break;
            default:
                return refuse(at(lineNo) + QStringLiteral("record type %1 is not one of a "
                                                          "firmware file")
                                               .arg(type, 2, 16, QLatin1Char('0')));
        }
    }
    if (!ended)
        return refuse(
            QStringLiteral("the file ends without its end record: it may be cut "
                           "short"));
    // Set after all records, so whatever the file puts in the first three bytes is replaced.
    image[0] = char(0x12);
    image[1] = char(0x7C);
    image[2] = char(0x00);
    return Result{image, {}};
}

PanelFirmware::Result PanelFirmware::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result{std::nullopt,
                      QStringLiteral("the file cannot be opened: %1").arg(f.errorString())};
    // Reading one byte past kFileCap lets parse refuse a file larger than the cap instead of
    // parsing a cut copy.
    return parse(f.read(kFileCap + 1));
}

QByteArray PanelFirmware::block(const QByteArray& image, int k) {
    // Block k covers image bytes k x 1024 to k x 1024 + 1023; its sum byte is the low byte of
    // their sum.
    QByteArray b = image.mid(static_cast<qsizetype>(k) * kBlockBytes, kBlockBytes);
    b.append(static_cast<char>(PanelImage::checks2(b)));
    return b;
}

}  // namespace qv
