// Preset files: the line reader, the element parser, the download of a single-preset or an
// all-presets file to a device that is not connected (it fills the record and sends
// nothing), and the all-presets file of an upload.
//
// Properties:
// - line reader: the lines are the input's, cut at CR LF, LF or CR, each held to the limit
//   and marked when it was longer, however the device hands the bytes over;
// - element parser: an element has a four-character code and one or more values, which
//   holding to range puts inside the parameter's range, counting each value moved or no
//   number at most once;
// - download: a file refused changes nothing (no frame sent, the record as it was, the engine
//   idle) and says so, and a file with no element line is always refused; a file taken
//   sends only values within their parameter's range, ends within a few steps and leaves the
//   engine idle with the file closed; the record it leaves, written as a single-preset file,
//   downloads without a word into a fresh record that writes the same file again (read,
//   write, read again settles);
// - gathering: the all-presets file holds the 30 presets as each was saved, in order, whatever
//   their per-preset files hold.
//
// Input: one byte choosing the part (0 line reader, 1 element, 2 single-preset download,
// 3 all-presets download, 4 gathering), one option byte, then the bytes.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstring>

#include "fuzz_common.h"
#include "model/main.h"
#include "presets/elementframes.h"
#include "presets/linereader.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "protocol/frame.h"

using namespace qv;

namespace {

// A device that hands over at most `step` bytes per read, as a slow file or pipe may.
class Trickle : public QIODevice {
  public:
    Trickle(QByteArray bytes, qint64 step) : bytes_(std::move(bytes)), step_(step) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return std::min(step_, qint64(bytes_.size() - pos_)) + QIODevice::bytesAvailable();
    }

  protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::min({max, step_, qint64(bytes_.size() - pos_)});
        std::memcpy(data, bytes_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray bytes_;
    qint64 step_;
    qint64 pos_ = 0;
};

void lineReader(quint8 opt, const QByteArray& bytes) {
    const qsizetype limit = 1 + opt % 32;
    // The lines as the format means them.
    QList<LineReader::Line> expected;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        const QByteArray text = bytes.mid(at, end - at);
        expected.append({text.left(limit), text.size() > limit});
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        at = end + 1;
    }
    static const qint64 kSteps[] = {1, 2, 3, 7, 16, 64, 512, 4096};
    Trickle in(bytes, kSteps[opt >> 5]);
    LineReader reader(&in, limit);
    int i = 0;
    while (const auto line = reader.next()) {
        QV_FUZZ_CHECK(i < expected.size(), "no more lines than the input holds");
        QV_FUZZ_CHECK(line->text == expected[i].text && line->tooLong == expected[i].tooLong,
                      "each line is the input's, held to the limit");
        ++i;
    }
    QV_FUZZ_CHECK(i == expected.size(), "every line of the input is read");
}

void element(quint8 opt, const QByteArray& bytes) {
    const int io = opt & 1;
    auto e = presetframes::parseElement(bytes, io);
    if (!e) return;
    QV_FUZZ_CHECK(e->code.size() == 4, "an element code has four characters");
    QV_FUZZ_CHECK(!e->values.isEmpty(), "an element has a value");
    QV_FUZZ_CHECK(e->notNumber.size() <= e->values.size(), "a mark for each value at most");
    const qsizetype n = e->values.size();
    const int moved = presetframes::holdToRange(*e);
    const int notNumbers = presetframes::notNumbers(*e);
    QV_FUZZ_CHECK(moved >= 0 && notNumbers >= 0 && moved + notNumbers <= n,
                  "each value is counted once at most");
    const presetframes::ValueRange r = presetframes::valueRange(e->code);
    for (Int32 v : e->values)
        QV_FUZZ_CHECK(v >= r.lowest && v <= r.highest && r.highest <= 884735,
                      "a value held to range is within its parameter's range");
    QV_FUZZ_CHECK(presetframes::holdToRange(*e) == 0, "a value held stays held");
    QV_FUZZ_CHECK(!presetframes::elementRecords(*e, true, 0, io, opt >> 1 & 7).isEmpty(),
                  "an element gives write records");
    QV_FUZZ_CHECK(presetframes::storedSlots(e->code) >= 0, "slots are counted");
}

// The values of a download frame of element records, each with its element's code; false
// when the frame is not made of such records.
bool frameValues(const QByteArray& f, QList<std::pair<QByteArray, Int32>>& out) {
    qsizetype i = 0;
    if (f.startsWith(proto::frmstart)) {
        if (f.size() < 3 || f[1] != 'W' || f[2] != proto::frmmark) return false;
        i = 3;
    }
    while (i < f.size()) {
        if (f[i] != proto::cmdmark || i + 5 > f.size()) return false;
        const QByteArray code = f.mid(i + 1, 4);
        i += 5;
        while (i < f.size() && f[i] != proto::cmdmark) {
            const char tag = f[i];
            if (tag == proto::devtag || tag == proto::iotag || tag == proto::chtag ||
                tag == proto::idxtag) {
                i += 2;
                continue;
            }
            if (tag < proto::val1tag || tag > proto::val3tag) return false;
            const int width = tag - proto::val1tag + 1;
            if (i + 1 + width >= f.size() || f[i + 1 + width] != proto::recend) return false;
            Int32 v = 0;
            for (int k = 1; k <= width; ++k) v = v * 96 + (quint8(f[i + k]) - 32);
            out.append({code, v});
            i += width + 2;
        }
    }
    return true;
}

// Keeps the messages the engine tells.
class Told : public NullPrompts {
  public:
    void message(const QString& text) override { messages << text; }
    QStringList messages;
};

// Scratch files in the temporary folder (scripts/fuzz.sh gives each target one in memory,
// where a written file's sync costs nothing). Made once, and removed as the run ends: libFuzzer
// ends a run with exit(), which destroys static objects (an object kept by a static pointer
// would never be, and its folder would stay).
QString path(const QString& name) {
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quorvane-fuzz-XXXXXX"));
    QV_FUZZ_CHECK(dir.isValid(), "the scratch folder is made");
    return dir.filePath(name);
}

// One engine with one device that is not connected. Every input that needs one builds its own
// (see fuzz::Fresh; building one costs little beside a download), so each starts from a new
// engine.
struct Engine {
    fuzz::StepClock clock;
    Main m;
    device defaults;
    Told told;
    QList<QByteArray> frames;  // what the latest download sent

    Engine() {
        m.Timer1.stop();
        m.setClock(&clock);
        m.setPrompts(&told);
        m.presets().frameWatch = [this](const QByteArray& f) { frames << f; };
        m.numdevices = 1;
        m.online[0] = 0;
        m.curdev = 0;
        m.param_init();
        defaults = m.dev[0];
    }

    // What the engine told goes through its deferred path, as after a step in the program:
    // the queued call shows it (and no call is left queued from input to input).
    static void tellNow() { QCoreApplication::sendPostedEvents(); }

    // Resets the record and runs a download of `file` to its end; false when it did not
    // end in time. `taken` tells whether the file was taken; what the engine told is in
    // `told.messages`.
    bool download(const QByteArray& file, bool all, bool* taken = nullptr) {
        m.dev[0] = defaults;
        m.mode = modeidle;
        m.curpst = 0;
        m.sendstr.clear();
        frames.clear();
        told.messages.clear();
        QFile out(path(QStringLiteral("in")));
        QV_FUZZ_CHECK(out.open(QIODevice::WriteOnly) && out.write(file) == file.size(),
                      "scratch file written");
        out.close();
        PresetTransfer& p = m.presets();
        const bool started =
            all ? p.startAllDownload(out.fileName()) : p.startSingleDownload(out.fileName());
        if (taken) *taken = started;
        if (!started) {
            tellNow();
            QV_FUZZ_CHECK(m.sendstr.isEmpty() && frames.isEmpty() && m.dev[0] == defaults &&
                              m.mode == modeidle && !p.fileOpen() && !p.running() &&
                              !m.sequenceRunning(),
                          "a file refused changes nothing");
            QV_FUZZ_CHECK(told.messages == QStringList{QStringLiteral(
                                               "in holds no preset data. Nothing was sent.")},
                          "a file refused says it holds no preset data");
            return true;
        }
        QV_FUZZ_CHECK(file.toLower().contains("int_"), "a file with no element line is refused");
        bool ended = false;
        for (int step = 0; step < 1000 && !ended; ++step) {
            if (m.mode != modedownload && !p.fileOpen()) {
                ended = true;
            } else {
                QV_FUZZ_CHECK(m.sendcmd == 0, "nothing waits for a device that is not connected");
                m.Timer1_Action();
            }
        }
        m.Timer1_Action();  // the tick that tells what the end has to tell
        tellNow();
        for (const QByteArray& f : frames) {
            QList<std::pair<QByteArray, Int32>> values;
            QV_FUZZ_CHECK(frameValues(f, values), "a download frame holds element records");
            for (const auto& [code, v] : values) {
                const presetframes::ValueRange r = presetframes::valueRange(code);
                QV_FUZZ_CHECK(v >= r.lowest && v <= r.highest,
                              "a file taken sends only values within range");
            }
        }
        return ended;
    }
};

void singleDownload(const QByteArray& bytes) {
    const fuzz::Fresh<Engine, 0> first;
    Engine& e = *first;
    QV_FUZZ_CHECK(e.download(bytes, false), "a download ends");
    QV_FUZZ_CHECK(e.m.mode == modeidle && !e.m.presets().fileOpen(),
                  "a download leaves the engine idle and the file closed");
    if (e.m.dev[0] == e.defaults) return;  // the seeds write and read the defaults
    const QByteArray once = zdata::singlePresetFile(e.m.dev[0]);
    const fuzz::Fresh<Engine, 1> fresh;
    bool taken = false;
    QV_FUZZ_CHECK(fresh->download(once, false, &taken) && taken, "a written file downloads");
    QV_FUZZ_CHECK(fresh->told.messages.isEmpty(), "a written file downloads as written");
    QV_FUZZ_CHECK(zdata::singlePresetFile(fresh->m.dev[0]) == once,
                  "download, write, download again settles");
}

void allDownload(const QByteArray& bytes) {
    const fuzz::Fresh<Engine> engine;
    Engine& e = *engine;
    QV_FUZZ_CHECK(e.download(bytes, true), "a download ends");
    QV_FUZZ_CHECK(e.m.mode == modeidle && !e.m.presets().fileOpen(),
                  "a download leaves the engine idle and the file closed");
}

// The input's bytes vary the record of each preset of an upload as it is saved (the first
// thirty also its number of inputs, beyond eight too); the input's pieces (split at "|")
// stand in place of the per-preset files, which the all-presets file must not read.
void gathering(const QByteArray& bytes) {
    const fuzz::Fresh<Engine> engine;
    Engine& e = *engine;
    e.m.ff = path(QStringLiteral("all.zpdt"));
    for (int p = 0; p < 30; ++p)
        for (int c = 0; c < 13; ++c) e.m.pname.set(p, c, (p * 7 + c) % 96);
    QStringList files;
    for (int p = 1; p <= 30; ++p) {
        files << e.m.presets().presetFilePath(p);
        QV_FUZZ_CHECK(!files.last().isEmpty(), "a preset file lies in the upload's folder");
    }
    const QList<QByteArray> pieces = bytes.split('|');
    std::array<QList<QByteArray>, 30> groups;
    for (int p = 0; p < 30; ++p) {
        device& d = e.m.dev[0];
        d = e.defaults;
        if (p < bytes.size()) d.numin = quint8(bytes[p]) % 10;
        for (qsizetype i = p; i < bytes.size(); i += 30) d.gain[(i / 30) % 16] = quint8(bytes[i]);
        e.m.curpst = p;
        e.m.presets().save_1pst();
        groups[size_t(p)] = zdata::channelGroups(d);
        // What the per-preset file holds afterwards is no concern of the all-presets file.
        QFile out(files[p]);
        if (p < pieces.size() && out.open(QIODevice::WriteOnly)) out.write(pieces[p]);
    }
    e.m.presets().save_allpsts();
    QFile in(e.m.ff);
    QV_FUZZ_CHECK(in.open(QIODevice::ReadOnly), "the all-presets file is written");
    QV_FUZZ_CHECK(in.readAll() == zdata::allPresetsFile(groups),
                  "the all-presets file holds each preset as it was saved");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qv::fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const quint8 part = in.byte();
    const quint8 opt = in.byte();
    // A gathering writes 31 files: a hash of the input keeps it to one input in forty, so
    // the fuzzer cannot make most of its inputs gatherings.
    quint32 hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    switch (part % 5 == 4 && hash % 8 != 0 ? 0 : part % 5) {
        case 0:
            lineReader(opt, in.rest());
            break;
        case 1:
            element(opt, in.rest());
            break;
        case 2:
            singleDownload(in.rest());
            break;
        case 3:
            allDownload(in.rest());
            break;
        default:
            gathering(in.rest());
            break;
    }
    return 0;
}
