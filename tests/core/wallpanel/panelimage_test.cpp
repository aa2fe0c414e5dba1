// The panel image byte by byte: the text block, menu records, filler blocks and sum bytes.
#include "wallpanel/panelimage.h"

#include <gtest/gtest.h>

#include "../protocol/bytes.h"

using namespace qv;
using qv::test::codes;

namespace {

// Helpers for expected bytes: hex digits to bytes, and n bytes of 0xFF.
QByteArray hex(const char* s) { return QByteArray::fromHex(s); }
QByteArray ff(int n) { return QByteArray(n, char(0xFF)); }

// Start values and a device name of exactly 16 characters.
PanelSource fresh() {
    PanelSource s;
    s.set.startValues();
    s.deviceName = QStringLiteral("*TOLVAR Z-PLATE*");
    return s;
}

// The worked example: a mute menu titled "Stage Mic", target 0 on device 1, "In", channel 3.
mnustrct example() {
    mnustrct m;
    m.title.set(QStringLiteral("Stage Mic"));
    m.datamax = 1;
    m.enable.at(0) = true;
    // Channel index 2, which the record writes as 0x22.
    m.channel.at(0) = 2;
    return m;
}

// Reads a byte unsigned, so 0xFF compares as 255.
quint8 at(const QByteArray& b, int i) { return static_cast<quint8>(b.at(i)); }

}  // namespace

TEST(PanelImage, TheWorkedExampleByteForByte) {
    PanelSource s = fresh();
    s.set.mnu.at(0) = example();
    // Text block layout: byte 0 is maxmenu + 1 and byte 1 + i is menu i's function type. Titles
    // sit at 31 + 16*i, padded with spaces. Lower and upper values are at 571 + 2*i, and 631 + i
    // holds 0x0A, or 0xFF for a relative menu.
    const QByteArray text = PanelImage::block(1, s);
    ASSERT_EQ(text.size(), 1025);
    EXPECT_EQ(at(text, 0), 1);
    EXPECT_EQ(at(text, 1), 0);
    EXPECT_EQ(text.mid(31, 16), QByteArray("Stage Mic       "));
    EXPECT_EQ(text.mid(571, 2), hex("0001"));
    EXPECT_EQ(at(text, 631), 0x0A);

    // Block 3 holds menus 0 and 1 in two 512-byte halves. A record is 01 52 FF 03, a four-letter
    // code and 0C 20. It is followed by one group per enabled target, 08 09 0A 0B each followed by
    // 0x20 plus device, in/out, channel and aux, and a closing 1F. Then come FF 02 and 0xFF
    // filler.
    const QByteArray params = PanelImage::block(3, s);
    ASSERT_EQ(params.size(), 1025);
    EXPECT_EQ(params.left(512), hex("0152FF03") + "MUT0" + hex("0C20") + hex("082009200A220B201F") +
                                    hex("FF02") + ff(491))
        << codes(params.left(24));

    // as a relative level menu with a step of 1 dB
    s.set.mnu.at(0).functype = funcRelativeLevel;
    s.set.mnu.at(0).datastep = 3;
    // A relative menu's code is "#LVL", followed by 10 and 0x20 + step: datastep 3 gives 0x23.
    EXPECT_EQ(PanelImage::block(3, s).left(512),
              hex("0152FF03234C564C0C201023") + hex("082009200A220B201F") + hex("FF02") + ff(489));
    EXPECT_EQ(at(PanelImage::block(1, s), 631), 0xFF);
}

TEST(PanelImage, MenuRecordsOfEveryShape) {
    struct Case {
        const char* name;
        std::function<void(mnustrct&)> make;
        QByteArray record;
    };
    // Each target group field is 0x20 plus the stored index: device 4 gives 0x24, in/out 1 gives
    // 0x21, channel 3 gives 0x23 and aux 6 gives 0x26.
    const QByteArray muteHead = hex("0152FF03") + "MUT0" + hex("0C20");
    const QByteArray group2 = hex("082409210A230B261F");  // target 2: device 5, Out, ch 4, aux 7
    const QByteArray group9 = hex("082F09200A200B201F");  // target 9: device 16, In, ch 1, aux 1
    QByteArray all16 = muteHead;
    for (int t = 0; t < 16; ++t) all16 += hex("082009200A200B201F");
    // A case with an empty record is checked only for its 512-byte size.
    const std::vector<Case> cases = {
        {"mute without targets", [](mnustrct&) {}, muteHead + hex("FF02") + ff(500)},
        {"targets 2 and 9, none between",
         [](mnustrct& m) {
             m.enable.at(2) = m.enable.at(9) = true;
             m.device.at(2) = 4;
             m.inout.at(2) = 1;
             m.channel.at(2) = 3;
             m.aux.at(2) = 6;
             m.device.at(9) = 15;
         },
         muteHead + group2 + group9 + hex("FF02") + ff(512 - 12 - 18)},
        {"all 16 targets",
         [](mnustrct& m) {
             for (int t = 0; t < 16; ++t) m.enable.at(t) = true;
         },
         all16 + hex("FF02") + ff(512 - 156)},
        {"relative level, step 3 dB, all targets",
         [](mnustrct& m) {
             m.functype = funcRelativeLevel;
             m.datastep = 11;
             for (int t = 0; t < 16; ++t) m.enable.at(t) = true;
         },
         QByteArray()},
        {"absolute level", [](mnustrct& m) { m.functype = funcAbsoluteLevel; },
         hex("0152FF03") + "LVL0" + hex("0C20FF02") + ff(500)},
        {"mixer level", [](mnustrct& m) { m.functype = funcMixerLevel; },
         hex("0152FF03") + "MIX0" + hex("0C20FF02") + ff(500)},
        {"preset", [](mnustrct& m) { m.functype = funcRecallPreset; },
         hex("0152FF03") + "%PR0" + hex("0C20FF02") + ff(500)},
        {"custom ABC",
         [](mnustrct& m) {
             m.functype = funcCustom;
             // A custom record packs the command's hex digits into bytes and pads with zeros;
             // "ABC" gives AB and then 0C.
             m.command.set("ABC");
         },
         hex("AB0C") + QByteArray(510, '\0')},
        {"custom, empty", [](mnustrct& m) { m.functype = funcCustom; }, QByteArray(512, '\0')},
        {"custom, lower case and a non-digit pair",
         [](mnustrct& m) {
             m.functype = funcCustom;
             // Lower-case digits are read as hex, the pair "ZZ" gives 00 and "1 " gives 10.
             m.command.set("0aZZ1 ");
         },
         hex("0A0010") + QByteArray(509, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mnustrct m;
        c.make(m);
        const QByteArray r = PanelImage::menuRecord(m);
        ASSERT_EQ(r.size(), 512);
        if (!c.record.isEmpty()) {
            EXPECT_EQ(r, c.record) << codes(r.left(40));
        }
    }
    // the relative record: 158 bytes used, the step digit at offsets 10-11
    mnustrct rel;
    rel.functype = funcRelativeLevel;
    rel.datastep = 11;
    for (int t = 0; t < 16; ++t) rel.enable.at(t) = true;
    const QByteArray r = PanelImage::menuRecord(rel);
    EXPECT_EQ(r.mid(10, 2), hex("102B"));
    EXPECT_EQ(r.mid(156, 2), hex("FF02"));
    EXPECT_EQ(r.mid(158), ff(512 - 158));

    // a command of 1024 digits fills the record to its end
    mnustrct full;
    full.functype = funcCustom;
    full.command.set(QString(1024, QLatin1Char('7')));
    // 1024 digits pack into exactly 512 bytes, with no room left for any padding.
    EXPECT_EQ(PanelImage::menuRecord(full), QByteArray(512, char(0x77)));
}

TEST(PanelImage, FillerCountClearAndSums) {
    // 1024 bytes of 0xFF sum to 261120, which is 0 mod 256, so the sum byte is 0.
    EXPECT_EQ(PanelImage::fillerBlock(), ff(1024) + QByteArray(1, '\0'));

    PanelSource s = fresh();
    s.set.maxmenu = 29;
    EXPECT_EQ(at(PanelImage::block(1, s), 0), 0x1E);
    s.set.maxmenu = 0;
    const QByteArray one = PanelImage::block(1, s);
    EXPECT_EQ(at(one, 0), 0x01);
    // clear zeroes only the menu count in byte 0; the rest of the text block is unchanged.
    s.clear = true;
    const QByteArray cleared = PanelImage::block(1, s);
    EXPECT_EQ(at(cleared, 0), 0x00);
    EXPECT_EQ(cleared.mid(1, 1023), one.mid(1, 1023));
    // clear does not reach the parameter blocks, which are built from the set alone.
    EXPECT_EQ(PanelImage::block(3, s), PanelImage::paramBlock(s.set, 3));

    // two mute menus without targets: sum byte 0x68
    EXPECT_EQ(at(PanelImage::paramBlock(s.set, 3), 1024), 0x68);

    // titles and the device name: 16 bytes, spaces after, a longer name cut
    s.set.mnu.at(1).title.set("ABCDEFGHIJKLMNOP");
    s.deviceName = QStringLiteral("A device name that is too long");
    const QByteArray t = PanelImage::block(1, s);
    EXPECT_EQ(t.mid(31, 16), QByteArray(16, ' '));
    EXPECT_EQ(t.mid(47, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(t.mid(661, 16), QByteArray("A device name th"));
    s.deviceName.clear();
    EXPECT_EQ(PanelImage::block(1, s).mid(661, 16), QByteArray(16, ' '));

    // checks2 is the byte sum mod 256: 0xFF + 0xFF = 510, which gives 0xFE.
    EXPECT_EQ(PanelImage::checks2(""), 0);
    EXPECT_EQ(PanelImage::checks2(ff(2)), 0xFE);
    // Blocks are numbered 1 to 32; any other number gives an empty array.
    EXPECT_TRUE(PanelImage::block(0, s).isEmpty());
    EXPECT_TRUE(PanelImage::block(33, s).isEmpty());
}

// The whole image of a known set, each byte placed by its offset in the layout.
TEST(PanelImage, AKnownSetMatchesTheLayoutByteForByte) {
    PanelSource s = fresh();
    s.set.maxmenu = 6;
    s.deviceName = QStringLiteral("Main Hall");
    // All 33 menus are set and the types cycle through all six, but only menus 0 to 29 reach the
    // image.
    for (int i = 0; i < 33; ++i) {
        mnustrct& m = s.set.mnu.at(i);
        m.functype = i % 6;
        m.title.set(QStringLiteral("Menu %1").arg(i));
        m.datamin = i;
        m.datamax = 100 + i;
        m.datastep = i % 12;
        // Four hex digits of i, so menu 5's custom record starts 00 05.
        m.command.set(QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0')));
        m.enable.at(i % 16) = true;
        m.device.at(i % 16) = i % 16;
        m.inout.at(i % 16) = 1;
        m.channel.at(i % 16) = i % 8;
        m.aux.at(i % 16) = 7 - i % 8;
    }
    const QByteArray img = PanelImage::image(s);
    ASSERT_EQ(img.size(), 32 * 1025);

    // Every byte not placed stays 0xFF, so block 2 and blocks 18 to 32 are all 0xFF with a sum
    // byte of 0.
    QByteArray expected(32 * 1025, char(0xFF));
    auto put = [&expected](int block, int offset, const QByteArray& b) {
        expected.replace((block - 1) * 1025 + offset, b.size(), b);
    };
    put(1, 0, QByteArray(1, char(7)));
    for (int i = 0; i < 30; ++i) {
        const mnustrct& m = s.set.mnu.at(i);
        put(1, 1 + i, QByteArray(1, char(m.functype)));
        put(1, 31 + 16 * i, QStringLiteral("Menu %1").arg(i).leftJustified(16).toLatin1());
        put(1, 571 + 2 * i, QByteArray(1, char(i)) + char(100 + i));
        put(1, 631 + i, QByteArray(1, m.functype == 1 ? char(0xFF) : char(0x0A)));

        // Menu i goes to block 3 + i/2, in its first or second half; menu 5 lands in block 5 at
        // offset 512.
        const int block = 3 + i / 2, base = (i % 2) * 512;
        if (m.functype == funcCustom) {
            put(block, base, QByteArray::fromHex(m.command.bytes()) + QByteArray(510, '\0'));
            continue;
        }
        static const char* const code[] = {"MUT0", "#LVL", "LVL0", "MIX0", "%PR0"};
        QByteArray r = hex("0152FF03") + code[m.functype] + hex("0C20");
        if (m.functype == 1) r += QByteArray(1, char(0x10)) + char(0x20 + m.datastep);
        const int t = i % 16;
        r += QByteArray(1, 8) + char(0x20 + t) + char(9) + char(0x21) + char(10) +
             char(0x20 + i % 8) + char(11) + char(0x20 + 7 - i % 8) + char(0x1F);
        put(block, base, r + hex("FF02"));
    }
    // The 30 titles end at 31 + 16*30 = 511, and bytes 511 to 570 before the value pairs are zero.
    put(1, 511, QByteArray(60, '\0'));
    put(1, 661, QByteArray("Main Hall       "));
    // Sum bytes are worked out last, once every data byte of the block is placed.
    for (int k = 1; k <= 32; ++k) {
        const QByteArray data = expected.mid((k - 1) * 1025, 1024);
        int sum = 0;
        for (char c : data) sum += static_cast<quint8>(c);
        put(k, 1024, QByteArray(1, char(sum % 256)));
    }
    // Compared block by block, so a failure names its block.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(img.mid(k * 1025, 1025), expected.mid(k * 1025, 1025)) << "block " << k + 1;
}
