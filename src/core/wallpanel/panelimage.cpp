/*
 * Builds the panel image that carries a menu set. Block 1 holds the menu count, types, titles,
 * value limits and device name; each parameter block holds the records of two menus; block 2 and
 * the blocks after the parameter blocks hold only 0xFF. Every block ends with its sum byte from
 * checks2, and image joins blocks 1 to kBlocks in order.
 */
#include "wallpanel/panelimage.h"

namespace qv::PanelImage {

namespace {

constexpr char kFill = char(0xFF);

// Keeps the low byte only: 300 gives 44.
char byteOf(Int32 v) { return static_cast<char>(static_cast<quint8>(v & 0xFF)); }

QByteArray withSum(QByteArray data) {
    data.append(byteOf(checks2(data)));
    return data;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;  // not a digit: the pair still gives one byte
}

}  // namespace

int checks2(const QByteArray& s) {
    unsigned sum = 0;
    for (char c : s) sum += static_cast<quint8>(c);
    return static_cast<int>(sum % 256);
}

QByteArray textField(const QString& text) {
    // Always exactly 16 bytes: a longer text is cut and a shorter one padded with spaces.
    QByteArray f = text.toLatin1().left(16);
    f.append(QByteArray(16 - f.size(), ' '));
    return f;
}

QByteArray cmd2str(const mnustrct& m) {
    static const char* const codes[] = {"MUT0", "#LVL", "LVL0", "MIX0", "%PR0"};
    // Custom and unknown types have no command text; menuRecord writes a custom menu before it
    // would call this.
    if (m.functype < funcMute || m.functype > funcRecallPreset) return {};
    QByteArray s(codes[m.functype]);
    s.append(char(0x0C)).append(char(0x20));
    // A relative level menu adds its step: datastep 3 gives the byte 0x23.
    if (m.functype == funcRelativeLevel) s.append(char(0x10)).append(byteOf(m.datastep + 0x20));
    return s;
}

QByteArray menuRecord(const mnustrct& m) {
    QByteArray r;
    r.reserve(kRecordBytes);
    if (m.functype == funcCustom) {
        const QByteArray digits = m.command.bytes();
        // Digits are read in pairs and a lone last digit gives its own value: "1A3" gives 0x1A and
        // 0x03.
        for (qsizetype i = 0; i < digits.size(); i += 2) {
            int v = hexValue(digits.at(i));
            if (i + 1 < digits.size()) v = v * 16 + hexValue(digits.at(i + 1));
            r.append(byteOf(v));
        }
        // The rest of a custom record is zero bytes, not 0xFF.
        r.append(QByteArray(kRecordBytes - r.size(), '\0'));
        return r;
    }
    r.append(char(0x01)).append(char(0x52)).append(kFill).append(char(0x03));
    r.append(cmd2str(m));
    // Each enabled target adds nine bytes, four tagged values offset by 0x20 and a closing byte;
    // disabled targets add nothing.
    for (int t = 0; t < MenuSet::kTargets; ++t) {
        if (!m.enable.at(t)) continue;
        r.append(char(0x08)).append(byteOf(m.device.at(t) + 0x20));
        r.append(char(0x09)).append(byteOf(m.inout.at(t) + 0x20));
        r.append(char(0x0A)).append(byteOf(m.channel.at(t) + 0x20));
        r.append(char(0x0B)).append(byteOf(m.aux.at(t) + 0x20));
        r.append(char(0x1F));
    }
    r.append(kFill).append(char(0x02));
    r.append(QByteArray(kRecordBytes - r.size(), kFill));
    return r;
}

QByteArray textBlock(const MenuSet& set, const QString& deviceName, bool clear) {
    QByteArray b;
    b.reserve(kBlockBytes + 1);
    // With clear the count is 0, though every menu's data is still written.
    b.append(clear ? char(0) : byteOf(set.maxmenu + 1));
    for (int i = 0; i < MenuSet::kMenus; ++i) b.append(byteOf(set.mnu.at(i).functype));
    for (int i = 0; i < MenuSet::kMenus; ++i) b.append(textField(set.mnu.at(i).title.get()));
    b.append(QByteArray(60, '\0'));
    for (int i = 0; i < MenuSet::kMenus; ++i)
        b.append(byteOf(set.mnu.at(i).datamin)).append(byteOf(set.mnu.at(i).datamax));
    for (int i = 0; i < MenuSet::kMenus; ++i)
        b.append(set.mnu.at(i).functype == funcRelativeLevel ? kFill : char(0x0A));
    b.append(textField(deviceName));
    // The fields fill 1 + 30 + 480 + 60 + 60 + 30 + 16 = 677 bytes; the rest up to 1024 is 0xFF.
    b.append(QByteArray(kBlockBytes - b.size(), kFill));
    return withSum(b);
}

QByteArray fillerBlock() { return withSum(QByteArray(kBlockBytes, kFill)); }

QByteArray paramBlock(const MenuSet& set, int counter) {
    // Parameter block counter carries menus 2 x counter - 6 and 2 x counter - 5: counter 3 gives
    // menus 0 and 1.
    QByteArray b = menuRecord(set.mnu.at(2 * counter - 6));
    b.append(menuRecord(set.mnu.at(2 * counter - 5)));
    return withSum(b);
}

QByteArray block(int counter, const PanelSource& source) {
    if (counter == 1) return textBlock(source.set, source.deviceName, source.clear);
    if (counter >= kFirstParamBlock && counter <= kLastParamBlock)
        return paramBlock(source.set, counter);
    // A counter of 0 or below, or past kBlocks, gives an empty block.
    if (counter == 2 || (counter > kLastParamBlock && counter <= kBlocks)) return fillerBlock();
    return {};
}

QByteArray image(const PanelSource& source) {
    QByteArray out;
    for (int k = 1; k <= kBlocks; ++k) out += block(k, source);
    return out;
}

}  // namespace qv::PanelImage
