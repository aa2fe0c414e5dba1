// Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) from the test fixtures: the
// fake processor's reply blocks and state dump, configuration files, preset files, wall
// panel files and acknowledgements. Built in the ordinary build as `fuzz_seeds` (not part of
// `all`); run it from the source folder:  build/bin/fuzz_seeds fuzz/corpus
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <array>
#include <cstdio>

#include "model/main.h"
#include "presets/zdata.h"
#include "support/fake_processor.h"
#include "support/fake_wallpanel.h"
#include "wallpanel/menuset.h"
#include "wallpanel/panelfirmware.h"
#include "wallpanel/zplfile.h"

using namespace qv;
using qv::test::Record;
using qv::test::ReplyWriter;
using qv::test::valueRecord;

namespace {

QString root;

void put(const QString& target, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(root + "/" + target);
    QFile f(root + "/" + target + "/" + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
}

device defaults() {
    Main m;
    m.Timer1.stop();
    m.param_init();
    return m.dev[0];
}

// The parser target's option bytes: mode index, link (0x10 serial), device count and current
// device, devices on line (two bytes), cut seed.
QByteArray options(int mode, bool serial, int devices, int current) {
    QByteArray o;
    o.append(char(mode | (serial ? 0x10 : 0)));
    o.append(char((devices - 1) | current << 4));
    o.append(char(0xFF)).append(char(0xFF)).append(char(7));
    return o;
}

void parserSeeds() {
    test::PresetNames names;
    for (int p = 0; p < 30; ++p)
        for (int c = 0; c < 13; ++c) names.set(p, c, (p * 13 + c) % 63);
    const device distinct = test::distinctRecord(3, QStringLiteral("Stage left"));
    // Mode indexes: 0 idle, 1 read, 2 edit, 4 download, 5 preset, 7 upload, 9 firmware.
    put("parser", "read-dump-tcp",
        options(1, false, 1, 0) + ReplyWriter::stateDump(distinct, names, 0, 0));
    put("parser", "read-dump-serial-3dev",
        options(1, true, 3, 1) + ReplyWriter::stateDump(defaults(), names, 1, 1));
    const QByteArray edits =
        ReplyWriter::block("LVL0", {valueRecord(0, 1, 0, 61), valueRecord(1, 2, 0, 62)}, 0) +
        ReplyWriter::block("EQF0", {valueRecord(1, 3, 4, 900)}, 0) +
        ReplyWriter::block("MTR0", {valueRecord(0, 0, 0, 200), valueRecord(0, 0, 1, 20), valueRecord(1, 7, 0, 90)}, 0) +
        ReplyWriter::block("%PN0", {valueRecord(0, 4, 0, 33), valueRecord(0, 4, 1, 34)}, 0, true);
    put("parser", "edit-blocks", options(2, false, 2, 0) + edits);
    put("parser", "idle-split-blocks",
        options(0, true, 1, 0) + edits.left(20) + "junk" + edits.mid(20));
    const QByteArray su0 = ReplyWriter::block("%SU0", {valueRecord(0, 0, 0, 0)}, 0, true);
    put("parser", "upload-su0", options(7, false, 1, 0) + su0 + su0);
    put("parser", "preset-ps0",
        options(5, false, 1, 0) + ReplyWriter::block("%PS0", {valueRecord(0, 0, 0, 3)}, 0, true) + su0);
    put("parser", "download-sd0",
        options(4, false, 1, 0) + ReplyWriter::block("%SD0", {valueRecord(0, 0, 0, 0)}, 0, true));
    put("parser", "firmware-acks", options(9, true, 1, 0) + QByteArray("\x02\x02", 2) + su0);
    // Recalls reported around the end of a recall's re-read, in a connect read over TCP: what
    // the engine keeps once depended on where the link cut them (found by the fuzzer).
    put("parser", "recall-after-reread",
        QByteArray::fromHex("011021460201412057" "7f0325505230" "1f61020a011021032553"
                            "55301f1f020141205725505230" "1f0a02"));
    put("parser", "recalls-and-rereads",
        QByteArray::fromHex("01577f03250141205725505230" "1f0201412057255355301f02"
                            "01417f03255052301f02" "01412057255355301f02"));
}

void configSeeds() {
    QFile ini(QStringLiteral(QUORVANE_SOURCE_DIR "/resources/quorvane.ini"));
    if (ini.open(QIODevice::ReadOnly)) put("config", "default-settings", ini.readAll());
    Main m;
    m.Timer1.stop();
    m.numdevices = 5;
    m.comtyp = 1;
    for (int d = 0; d < 16; ++d) {
        m.online[d] = d % 2;
        m.comprt[d] = d;
        m.ip1[d] = 192;
        m.ip2[d] = 168;
        m.ip3[d] = 1;
        m.ip4[d] = 10 + d;
    }
    m.dlytmp = 21;
    m.dlyunit = QStringLiteral("ms");
    for (int i = 0; i < 4; ++i) m.rect[i] = 100 * i;
    m.plotmin = -30;
    m.plotmax = 15;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 3; ++c) m.col.set(r, c, (r * 40 + c * 90) % 256);
    for (int g = 0; g < 32; ++g) {
        lnkstrct& l = m.lnk[g];
        l.name.set(QStringLiteral("Group %1").arg(g + 1));
        l.enable = g % 3 == 0;
        l.devices = g % 2;
        l.io = g % 2;
        l.modgain = l.modmute = l.modeq = 1;
        for (int s = 0; s < 8; ++s) {
            l.dev[s] = s < 2 ? s + 1 : 0;
            l.chan[s] = s < 2 ? g % 8 + 1 : 0;
        }
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    m.configFiles().savefile(out);
    put("config", "links-and-tcp", out.data());
    // Edits of a written configuration (odd first byte): a device count of 5, an octet of
    // 300 and a member device of 17.
    put("config", "edits",
        QByteArray::fromHex("01" "00000005000000" "0400012c010000" "2b000011000000"));
}

void firmwareSeeds() {
    // Option 1: a full-length image whose tail is the rest; option 0: the rest is the file.
    put("firmware", "address-a7", QByteArray(1, char(1)) + "image tail 0A7");
    put("firmware", "address-lower-case", QByteArray(1, char(3)) + "ff");
    put("firmware", "too-short", QByteArray(1, char(0)) + QByteArray(600, 'x') + "12");
}

void presetSeeds() {
    const device distinct = test::distinctRecord(5, QStringLiteral("Main hall"));
    const QByteArray single = zdata::singlePresetFile(distinct);
    const QList<QByteArray> groups = zdata::channelGroups(distinct);
    // Part bytes: 0 line reader, 1 element, 2 single download, 3 all download, 4 gathering.
    put("presets", "lines", QByteArray("\0\x21", 2) + single.left(1500) + "\r\rlast\n");
    put("presets", "element-in",
        QByteArray("\x01\0", 2) + "      <Int_EQF0>980,120,33,7,1000,2,3,4</Int_EQF0>");
    put("presets", "element-out", QByteArray("\x01\x01", 2) + "<Int_XRS0>3,2</Int_XRS0>");
    put("presets", "single-download", QByteArray("\x02\0", 2) + single);
    std::array<QList<QByteArray>, 30> all;
    all[0] = groups.mid(0, 4);
    all[7] = groups.mid(8, 3);
    put("presets", "all-download", QByteArray("\x03\0", 2) + zdata::allPresetsFile(all));
    put("presets", "gathering",
        QByteArray("\x04\0", 2) + single.left(900) + "|" + single.left(400));
}

void wallpanelSeeds() {
    MenuSet set;
    set.startValues();
    set.maxmenu = 2;
    set.mnu[1].functype = funcCustom;
    set.mnu[1].command.set(QStringLiteral("0A0B0C"));
    set.mnu[2].title.set(QStringLiteral("Lobby level"));
    put("wallpanel", "setup-file",
        QByteArray(1, char(0)) + ZplFile::text(set, QStringLiteral("Foyer")));
    QByteArray image(PanelFirmware::kImageSize, char(0xFF));
    for (int i = 0; i < 96; ++i) image[i] = char(i * 7);
    for (int i = 0; i < 40; ++i) image[70000 + i] = char(i);
    put("wallpanel", "hex-file", QByteArray(1, char(1)) + test::intelHex(image));
    put("wallpanel", "acknowledgements",
        QByteArray(1, char(2)) + char(7) +
            QByteArray("\x02\x06\x03xx\x02\x06\x02\x06\x03\x02", 12));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    parserSeeds();
    configSeeds();
    firmwareSeeds();
    presetSeeds();
    wallpanelSeeds();
    return 0;
}
