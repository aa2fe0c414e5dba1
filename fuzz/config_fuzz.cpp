// The configuration reader (the settings file and Configure > Open read the same text).
//
// Properties: reading settles. Whatever text is read, the engine writes a configuration; read
// into a fresh engine, that one writes it again byte for byte. So nothing the reader accepts
// is written in a form that reads back differently. The checked reader of Configure > Open
// takes every text the engine writes; a text it takes reads as the plain reader reads it, and
// one it refuses changes nothing.
#include <QBuffer>

#include "fuzz_common.h"
#include "model/main.h"

using namespace qv;

namespace {

QByteArray written(Main& m) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QV_FUZZ_CHECK(m.savefile(out), "the whole configuration is written");
    return out.data();
}

void read(Main& m, const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    m.readconfigfile(in);
}

// Empty when the checked reader took the text.
QString readChecked(Main& m, const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return m.readcheckedconfig(in);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qv::fuzz::init(argc, argv);
    return 0;
}

// Engines kept from input to input (making one costs more than reading a file): before each
// input every value the configuration carries goes back to a new engine's (engine 2's).
Main& engine(int which) {
    static Main* engines[4] = {};
    Main*& m = engines[which];
    if (!m) {
        m = new Main;
        m->Timer1.stop();
    }
    return *m;
}

void reset(Main& m) {
    const Main& d = engine(2);
    m.numdevices = d.numdevices;
    m.comtyp = d.comtyp;
    m.online = d.online;
    m.comprt = d.comprt;
    m.ip1 = d.ip1;
    m.ip2 = d.ip2;
    m.ip3 = d.ip3;
    m.ip4 = d.ip4;
    m.dlytmp = d.dlytmp;
    m.dlyunit = d.dlyunit;
    m.rect = d.rect;
    m.plotmin = d.plotmin;
    m.plotmax = d.plotmax;
    m.col = d.col;
    m.lnk = d.lnk;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Main& first = engine(0);
    reset(first);
    read(first, text);
    QV_FUZZ_CHECK(first.numdevices >= 1 && first.numdevices <= Main::kMaxDevices,
                  "device count within 1..16");
    QV_FUZZ_CHECK(first.comtyp == 0 || first.comtyp == 1, "link type serial or TCP");
    for (int d = 0; d < 16; ++d)
        QV_FUZZ_CHECK(first.online[d] == 0 || first.online[d] == 1, "on-line flags 0 or 1");
    const QByteArray once = written(first);

    Main& second = engine(1);
    reset(second);
    QV_FUZZ_CHECK(readChecked(second, once).isEmpty(), "a written configuration is one");
    const QByteArray twice = written(second);
    QV_FUZZ_CHECK(once == twice, "read, write, read again settles");

    Main& checked = engine(3);
    reset(checked);
    const QByteArray untouched = written(checked);
    const bool taken = readChecked(checked, text).isEmpty();
    QV_FUZZ_CHECK(written(checked) == (taken ? once : untouched),
                  "a checked read reads as the plain one, or changes nothing");
    return 0;
}
