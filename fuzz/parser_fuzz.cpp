// The reply parser and value store, fed the way the links feed them (Main::received), in
// every transfer mode, over either kind of link, with one or several devices configured.
//
// Properties:
// - the receive buffer never holds more than its cap, and the current device stays one of
//   the configured devices;
// - bytes cut into pieces leave one device's engine exactly as the same bytes fed whole do:
//   records, preset names, mode, preset and the bytes it keeps. A link hands its bytes on
//   in whatever pieces it likes, so the result must not depend on them.
//
// Input: option bytes (mode, link, device count, current device, devices on line, cut
// seed, flood), then the bytes received. A flood puts a stretch longer than the buffer's
// cap among them.

#include <QCoreApplication>

#include "fuzz_common.h"
#include "model/main.h"

using namespace qv;
using qv::fuzz::Cuts;
using qv::fuzz::StepClock;

namespace {

constexpr Int32 kModes[] = {modeidle,   moderead,       modeedit,   modereaddone,   modedownload,
                            modepreset, modepresetdone, modeupload, modeuploaddone, modefirmware};

struct Setup {
    Int32 mode = modeidle;
    bool serial = false;
    int devices = 1;
    int current = 0;
    quint16 online = 0;  // devices besides the current one that a connect would try
};

// A record with the engine's defaults, made once.
const device& defaults() {
    static const device record = [] {
        Main m;
        m.Timer1.stop();
        m.param_init();
        return m.dev[0];
    }();
    return record;
}

// An engine as a connect sequence leaves it, without a real link: no serial port exists
// and no device address is one, so any connect the engine starts fails at once.
struct Engine {
    StepClock clock;
    FixedSerialPorts ports{{}};
    Main m;

    explicit Engine(const Setup& s) {
        m.Timer1.stop();
        m.setClock(&clock);
        m.setSerialPorts(&ports);
        m.comtyp = s.serial ? 0 : 1;
        m.numdevices = s.devices;
        for (int d = 0; d < DeviceArray::kRecords; ++d) {
            m.online[d] = (d != s.current && ((s.online >> d) & 1)) ? 1 : 0;
            m.ip1[d] = 300;
            m.comprt[d] = d;
            m.dev[d] = defaults();
        }
        m.curdev = s.current;
        m.dev[s.current].connected = 1;
        m.mode = s.mode;
        if (s.mode == moderead) m.serwatch = Main::kWatchdogTicks;
    }

    void feed(const QByteArray& bytes, bool serial) {
        m.received(bytes, serial);
        // What the event loop does before the link's next data event: the engine's paced
        // steps parse what its read left for them.
        for (int pass = 0; m.receivePending() && pass < 100000; ++pass)
            QCoreApplication::processEvents();
        QV_FUZZ_CHECK(!m.receivePending(), "received bytes parsed by the passes that follow");
        QV_FUZZ_CHECK(m.inbuf.size() <= Main::kInbufCap, "receive buffer within its cap");
        QV_FUZZ_CHECK(m.curdev >= 0 && m.curdev < m.deviceCount(),
                      "current device is a configured one");
    }
};

void feedInPieces(Engine& e, const QByteArray& bytes, bool serial, Cuts& cuts, qsizetype most) {
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = cuts.next(most);
        e.feed(bytes.mid(at, n), serial);
        at += n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qv::fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const quint8 opt = in.byte();
    Setup s;
    s.mode = kModes[(opt & 0x0F) % std::size(kModes)];
    s.serial = opt & 0x10;
    // A flood costs a hundred ordinary inputs; a hash of the input keeps it rare, so the
    // fuzzer cannot make most of its inputs floods.
    quint32 hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    const bool flood = (opt & 0xE0) == 0xE0 && hash % 32 == 0;
    const quint8 devs = in.byte();
    s.devices = 1 + (devs & 0x0F);
    s.current = (devs >> 4) % s.devices;
    s.online = quint16(in.byte() | in.byte() << 8);
    const quint8 seed = in.byte();
    QByteArray bytes;
    if (flood) {
        // A stretch of one byte, longer than the cap, somewhere in the input: outside a
        // block, inside one, or a run of frmstarts or frmends.
        const quint8 where = in.byte();
        static const char kFill[] = {'x', 1, 2, 31};
        const QByteArray fill(Main::kInbufCap + 1 + where * 64, kFill[where % 4]);
        const QByteArray rest = in.rest();
        const qsizetype at = rest.isEmpty() ? 0 : where % (rest.size() + 1);
        bytes = rest.left(at) + fill + rest.mid(at);
    } else {
        bytes = in.rest();
    }
    const qsizetype most = flood ? 65536 : 64;

    // Several devices: the engine may move on to the next device and try to connect it.
    // (A flood only tests the cap, which one device's engines below show as well; with one
    // device configured, this engine would be the one fed in pieces below.)
    if (!flood && s.devices > 1) {
        const fuzz::Fresh<Engine, 0> several(s);
        Cuts cuts(seed);
        feedInPieces(*several, bytes, s.serial, cuts, most);
    }

    // One device, whole against pieces.
    Setup one = s;
    one.devices = 1;
    one.current = 0;
    one.online = 0;
    const fuzz::Fresh<Engine, 1> whole(one);
    const fuzz::Fresh<Engine, 2> pieces(one);
    whole->feed(bytes, s.serial);
    Cuts cuts(seed);
    feedInPieces(*pieces, bytes, s.serial, cuts, most);

    const Main& a = whole->m;
    const Main& b = pieces->m;
    for (int d = 0; d < DeviceArray::kRecords; ++d)
        QV_FUZZ_CHECK(a.dev[d] == b.dev[d], "records equal, whole or in pieces");
    QV_FUZZ_CHECK(a.pname == b.pname, "preset names equal, whole or in pieces");
    QV_FUZZ_CHECK(a.mode == b.mode, "mode equal, whole or in pieces");
    QV_FUZZ_CHECK(a.curpst == b.curpst, "current preset equal, whole or in pieces");
    QV_FUZZ_CHECK(a.inbuf == b.inbuf, "kept bytes equal, whole or in pieces");
    QV_FUZZ_CHECK(a.sendcmd == b.sendcmd, "send flag equal, whole or in pieces");
    return 0;
}
