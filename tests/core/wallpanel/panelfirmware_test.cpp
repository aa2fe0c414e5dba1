// The panel firmware reader: a generated file reads back as its image; a damaged or hostile
// file is refused with its line before anything could be sent.
#include "wallpanel/panelfirmware.h"

#include <gtest/gtest.h>

#include "support/fake_wallpanel.h"

using namespace qv;
using qv::test::intelHex;

namespace {

// Fills an image of kImageSize bytes. Every third 4 KiB page (page index mod 3 == 2) stays 0xFF,
// so the generated file has gaps. The other bytes come from the address mod 251; for example,
// address 8192 is in page 2 and stays 0xFF.
QByteArray patterned() {
    QByteArray img(PanelFirmware::kImageSize, char(0xFF));
    for (int a = 0; a < img.size(); ++a)
        if ((a / 4096) % 3 != 2) img[a] = static_cast<char>((a * 31 + a / 256) % 251);
    return img;
}

// The parser overwrites bytes 0 to 2 with 0x12 0x7C 0x00 whatever the file holds, so every
// expected image must carry them too.
QByteArray withFixedStart(QByteArray img) {
    img[0] = char(0x12);
    img[1] = char(0x7C);
    img[2] = char(0x00);
    return img;
}

// A failed parse becomes a test failure that shows the parser's message. The empty array it
// returns makes later comparisons fail instead of reading an empty optional.
QByteArray image(const QByteArray& file) {
    const PanelFirmware::Result r = PanelFirmware::parse(file);
    EXPECT_TRUE(r.image) << r.error.toStdString();
    return r.image.value_or(QByteArray());
}

}  // namespace

TEST(PanelFirmware, AGeneratedFileReadsBackAsItsImageOverBothPages) {
    const QByteArray img = patterned();
    EXPECT_EQ(image(intelHex(img)), withFixedStart(img));
    // The generator's second call, with 32, is read in lower-case hex digits and must give the
    // same image, so both letter cases are accepted.
    EXPECT_EQ(image(intelHex(img, 32).toLower()), withFixedStart(img));

    const QByteArray got = image(intelHex(img));
    // block(img, k) is the k-th 1024 bytes followed by one sum byte. Blocks 0, 64 and 127 are the
    // first, a middle and the last of 128.
    for (int k : {0, 64, 127}) {
        const QByteArray b = PanelFirmware::block(got, k);
        ASSERT_EQ(b.size(), 1025);
        EXPECT_EQ(b.left(1024), got.mid(k * 1024, 1024));
        unsigned sum = 0;
        for (char c : b.left(1024)) sum += static_cast<quint8>(c);
        EXPECT_EQ(static_cast<quint8>(b.at(1024)), sum % 256);
    }
}

TEST(PanelFirmware, RecordsAsTheFormatMeansThem) {
    // only an end record: 0xFF, the fixed start; block 0's sum 0x91, every other 0x00
    const QByteArray empty = image(":00000001FF\r\n");
    EXPECT_EQ(empty, withFixedStart(QByteArray(PanelFirmware::kImageSize, char(0xFF))));
    // Block 0 holds 1021 bytes of 0xFF plus 0x12, 0x7C and 0x00: 1021*255 + 18 + 124 = 260497,
    // which is 0x91 mod 256. A block of 1024 bytes of 0xFF sums to 261120, which is 0 mod 256.
    EXPECT_EQ(static_cast<quint8>(PanelFirmware::block(empty, 0).at(1024)), 0x91);
    EXPECT_EQ(static_cast<quint8>(PanelFirmware::block(empty, 5).at(1024)), 0x00);

    // a record of 16 bytes at 65530 runs on upward, not round to 0
    QByteArray sixteen(16, char(0x5A));
    QByteArray img(PanelFirmware::kImageSize, char(0xFF));
    img.replace(65530, 16, sixteen);
    // Count 0x10 at address 0xFFFA covers 65530 to 65545, so the record crosses 65536.
    const QByteArray file = ":10FFFA005A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A57\n:00000001FF\n";
    EXPECT_EQ(image(file), withFixedStart(img));

    // an extended linear address moves the records after it; blank lines and lines after the
    // end record are passed over, start address records store nothing
    const QByteArray paged =
        ":020000040001F9\n\n:0400000501020304ED\n:020010001122BB\n:00000001FF\n"
        "garbage after the end\n";
    const QByteArray got = image(paged);
    EXPECT_EQ(static_cast<quint8>(got.at(0x10010)), 0x11);
    EXPECT_EQ(static_cast<quint8>(got.at(0x10011)), 0x22);
    EXPECT_EQ(static_cast<quint8>(got.at(0x10)), 0xFF);
    // an extended segment address too
    EXPECT_EQ(
        static_cast<quint8>(image(":020000021000EC\n:010000007788\n:00000001FF\n").at(0x10000)),
        0x77);
}

TEST(PanelFirmware, DamagedOrHostileFilesAreRefusedWithTheirLine) {
    // Four KiB of the pattern, which is enough to cut into an unterminated file and a file cut
    // inside a record.
    const QByteArray good = intelHex(patterned().left(4096));
    struct Case {
        const char* name;
        QByteArray file;
        // The text the error must contain. "" accepts any message, because QString::contains is
        // true for an empty string.
        const char* says;
    };
    // The upper address 0x0002 gives 0x20000, and so does segment 0x2000 * 16; both start just
    // past the 128 KiB image. The endless line is refused for its length, and the 9 MiB file of
    // newlines for its size.
    const std::vector<Case> cases = {
        {"wrong checksum", ":0100000055AB\n:00000001FF\n", "line 1: the record checksum"},
        {"count larger than the data", ":0200000055A9\n:00000001FF\n", "byte count (2)"},
        {"count smaller than the data", ":00000000551234\n:00000001FF\n", "byte count (0)"},
        {"not hexadecimal", ":01000000G5AA\n:00000001FF\n", "not a hexadecimal"},
        {"no colon", "0100000055AA\n:00000001FF\n", "colon"},
        {"odd digits", ":0100000055A\n:00000001FF\n", "odd number"},
        {"too short", ":0000\n:00000001FF\n", "too short"},
        {"unknown type", ":00000007F9\n:00000001FF\n", "record type 07"},
        {"beyond 128 KiB", ":020000040002F8\n:0100000055AA\n:00000001FF\n", "0x20000"},
        {"segment beyond 128 KiB", ":020000022000DC\n:0100000055AA\n:00000001FF\n", "0x20000"},
        {"address record of one byte", ":0100000400FB\n:00000001FF\n", "two bytes"},
        {"no end record", good.left(good.lastIndexOf(":00000001FF")), "ends without"},
        {"cut inside a record", good.left(200), ""},
        {"endless line", ":" + QByteArray(4000, '0') + "\n", "line 1: the line is longer"},
        {"oversized file", QByteArray(9 * 1024 * 1024, '\n'), "larger than"},
        {"binary junk", QByteArray("\x00\xff:\x01\x02\n\x03", 7), ""},
        {"empty file", QByteArray(), "ends without"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelFirmware::Result r = PanelFirmware::parse(c.file);
        EXPECT_FALSE(r.image);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
    }
    // The undamaged file parses, so each refusal above comes from its own damage.
    EXPECT_TRUE(PanelFirmware::parse(good).image);
}
