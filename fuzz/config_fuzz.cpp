// The configuration reader (the settings file and Configure > Open read the same text).
//
// An input whose first byte is odd is a list of edits of a written configuration (see
// edited()); any other input is the text itself.
//
// Properties: reading settles. Whatever text the plain reader reads, the engine writes a
// configuration; read into a fresh engine, that one writes it again byte for byte. So nothing
// the reader accepts is written in a form that reads back differently. The checked reader
// (the settings file at start, Configure > Open) takes a text only when every value lies
// within its field's range: a text it takes reads as the plain reader reads it, leaves only
// values within range and is written as a configuration it takes again; one it refuses
// changes nothing.
#include <QBuffer>
#include <QList>
#include <cstring>

#include "fuzz_common.h"
#include "model/main.h"

using namespace qv;

namespace {

QByteArray written(Main& m) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QV_FUZZ_CHECK(m.configFiles().savefile(out), "the whole configuration is written");
    return out.data();
}

// Every carried value within its field's range, checked here apart from the reader's rules.
bool withinRange(const Main& m) {
    auto all = [](const auto& table, int n, int lo, int hi) {
        for (int i = 0; i < n; ++i)
            if (table[i] < lo || table[i] > hi) return false;
        return true;
    };
    const bool step5 = (m.plotmin == 0 || (m.plotmin >= -100 && m.plotmin <= -5 &&
                                           m.plotmin % 5 == 0)) &&
                       (m.plotmax == 0 || (m.plotmax >= 5 && m.plotmax <= 40 &&
                                           m.plotmax % 5 == 0));
    bool ok = m.numdevices >= 1 && m.numdevices <= 16 && (m.comtyp == 0 || m.comtyp == 1) &&
              all(m.online, 17, 0, 1) && all(m.comprt, 17, -1, 255) && all(m.ip1, 17, 0, 255) &&
              all(m.ip2, 17, 0, 255) && all(m.ip3, 17, 0, 255) && all(m.ip4, 17, 0, 255) &&
              m.dlytmp >= -10 && m.dlytmp <= 40 && all(m.rect, 5, -32768, 32767) && step5 &&
              (m.dlyunit.isEmpty() || m.dlyunit == "ms" || m.dlyunit == "m " ||
               m.dlyunit == "ft");
    for (int r = 0; r <= 15; ++r)
        for (int c = 0; c <= 3; ++c) ok = ok && m.col.get(r, c) >= 0 && m.col.get(r, c) <= 255;
    for (int i = 0; i <= m.lnk.upper; ++i) {
        const lnkstrct& l = m.lnk[i];
        for (Int32 f : {l.enable, l.devices, l.io, l.modmute, l.modpol, l.modgain, l.moddelay,
                        l.modeq, l.modgeq, l.modxover, l.modcomp, l.modlimit, l.modmix})
            ok = ok && (f == 0 || f == 1);
        ok = ok && all(l.dev, 8, 0, 16) && all(l.chan, 8, 0, 8);
    }
    return ok;
}

void read(Main& m, const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    m.configFiles().readconfigfile(in);
}

// Every input reads into engines of its own, built anew (see fuzz::Fresh; building and
// destroying one costs about as much as a read and a write), so each starts from a new
// engine's configuration. Built once: what a new engine writes, which the edits start from
// and a refused file must leave as it was.
struct Engine {
    Main m;
    Engine() { m.Timer1.stop(); }
};

const QByteArray& newlyWritten() {
    static const QByteArray text = [] {
        Engine e;
        return written(e.m);
    }();
    return text;
}

// A configuration as the engine writes it with values changed by the input, so that files
// one value away from valid are read as often as foreign ones. Each edit is 7 bytes: the line
// (6..64), the item, the kind of value (a small number, any 32-bit number, or four bytes of
// text) and four bytes of value.
// (The written lines are split once; an edit replaces its item in place, which is what
// splitting the line's items at the commas and joining them again would give.)
QByteArray edited(const uint8_t* data, size_t size) {
    static const QList<QByteArray> baseLines = newlyWritten().split('\n');
    QList<QByteArray> lines = baseLines;
    for (size_t at = 0; at + 7 <= size; at += 7) {
        const uint8_t* e = data + at;
        QByteArray& line = lines[6 + e[0] % 59 - 1];
        const qsizetype open = line.indexOf('>') + 1, close = line.lastIndexOf('<');
        QByteArray items = line.mid(open, close - open);
        qint32 raw = 0;
        std::memcpy(&raw, e + 3, 4);
        QByteArray value;
        switch (e[2] % 3) {
        case 0: value = QByteArray::number(qint8(e[3])); break;
        case 1: value = QByteArray::number(raw); break;
        default: value = QByteArray(reinterpret_cast<const char*>(e + 3), 4); break;
        }
        // The item's place among the commas.
        qsizetype from = 0;
        for (qsizetype k = e[1] % (items.count(',') + 1); k > 0; --k)
            from = items.indexOf(',', from) + 1;
        qsizetype to = items.indexOf(',', from);
        if (to < 0) to = items.size();
        items.replace(from, to - from, value);
        line = line.left(open) + items + line.mid(close);
    }
    return lines.join('\n');
}

// Empty when the checked reader took the text.
QString readChecked(Main& m, const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return m.configFiles().readcheckedconfig(in);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qv::fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An odd first byte: edits of a written configuration; otherwise the input is the text.
    const QByteArray text =
        size > 0 && data[0] % 2 == 1
            ? edited(data + 1, size - 1)
            : QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const fuzz::Fresh<Engine, 0> engine0;
    Main& first = engine0->m;
    read(first, text);
    QV_FUZZ_CHECK(first.numdevices >= 1 && first.numdevices <= Main::kMaxDevices,
                  "device count within 1..16");
    QV_FUZZ_CHECK(first.comtyp == 0 || first.comtyp == 1, "link type serial or TCP");
    for (int d = 0; d < 16; ++d)
        QV_FUZZ_CHECK(first.online[d] == 0 || first.online[d] == 1, "on-line flags 0 or 1");
    const QByteArray once = written(first);

    const fuzz::Fresh<Engine, 1> engine1;
    Main& second = engine1->m;
    read(second, once);
    QV_FUZZ_CHECK(written(second) == once, "read, write, read again settles");

    const fuzz::Fresh<Engine, 2> engine2;
    Main& checked = engine2->m;
    const bool taken = readChecked(checked, text).isEmpty();
    if (!taken) {
        QV_FUZZ_CHECK(written(checked) == newlyWritten(), "a file refused changes nothing");
        return 0;
    }
    QV_FUZZ_CHECK(written(checked) == once, "a checked read reads as the plain one");
    QV_FUZZ_CHECK(withinRange(checked), "a file taken holds only values within range");
    const fuzz::Fresh<Engine, 3> again;
    QV_FUZZ_CHECK(readChecked(again->m, once).isEmpty(), "a configuration taken is written as one");
    QV_FUZZ_CHECK(written(again->m) == once, "a checked read, write, read again settles");
    return 0;
}
