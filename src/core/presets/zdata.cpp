/*
 * Writes the device record as preset-file text. elementLine formats one element as a line of
 * comma-separated whole numbers between an open and a close tag that both carry the element code.
 * channelGroups walks the inputs and then the outputs, and a Selection decides which channels and
 * which modules of each are written. singlePresetFile wraps those groups in fixed head and tail
 * lines, while allPresetsFile wraps thirty such group lists in PresetNN_ tag lines. Every line
 * ends in kEol, and sizes are summed ahead so each output buffer is reserved once.
 */
#include "presets/zdata.h"

#include <algorithm>
#include <cstring>

#include "units/numbertext.h"
#include "units/overviewtext.h"

namespace qv::zdata {

// all selects everything. Otherwise only b in 0..15 reads the channel table; any other b gives
// false.
bool Selection::channel(int b) const {
    return all || (b >= 0 && b < 16 && channels[static_cast<size_t>(b)]);
}

// A module counts only when its channel is selected and m is a valid module index.
bool Selection::module(int b, int m) const {
    if (all) return true;
    return channel(b) && m >= 0 && m < kModules && modules[static_cast<size_t>(m)];
}

namespace {

// A value's text: a sign and up to ten digits.
constexpr qsizetype kNumberRoom = 11;

// Lines ended with CR LF, in one buffer sized for them.
qsizetype joinedSize(const QList<QByteArray>& lines) {
    // Each line counts two more bytes for its CR LF. The total serves only to reserve the buffer.
    qsizetype n = 0;
    for (const QByteArray& l : lines) n += l.size() + 2;
    return n;
}

void appendLines(QByteArray& out, const QList<QByteArray>& lines) {
    for (const QByteArray& l : lines) {
        out += l;
        out += kEol;
    }
}

}  // namespace

// A preset holds some 300 of these lines and a transfer writes each preset twice, so a line
// is built in one buffer of the size it needs.
QByteArray elementLine(const char* code, std::span<const Int32> values) {
    // The reserve counts each literal with its terminating nul and gives every value eleven
    // characters plus a comma. For example, "EQT0" with eight values reserves 12 + 7 + 8 + 96 =
    // 123 bytes, more than "      <Int_EQT0>…</Int_EQT0>" needs.
    static constexpr char kOpen[] = "      <Int_";
    static constexpr char kClose[] = "</Int_";
    const qsizetype codeSize = qsizetype(std::strlen(code));
    QByteArray line;
    line.reserve(qsizetype(sizeof kOpen + sizeof kClose) + 2 * codeSize +
                 qsizetype(values.size()) * (kNumberRoom + 1));
    line += kOpen;
    line.append(code, codeSize);
    line += '>';
    for (size_t k = 0; k < values.size(); ++k) {
        if (k > 0) line += ',';
        units::appendWhole(line, values[k]);
    }
    line += kClose;
    line.append(code, codeSize);
    line += '>';
    return line;
}

// Lets callers pass a brace list of values, viewed as a span without another buffer.
QByteArray elementLine(const char* code, std::initializer_list<Int32> values) {
    return elementLine(code, std::span<const Int32>(values.begin(), values.size()));
}

namespace {

// The first N values of a table.
template <int N, typename T, int U>
std::array<Int32, N> first(const Checked<T, U>& t) {
    static_assert(N <= U + 1);
    std::array<Int32, N> out{};
    // Every entry is cast to Int32, whatever the table holds.
    for (int k = 0; k < N; ++k) out[size_t(k)] = static_cast<Int32>(t.at(k));
    return out;
}

void peqLines(QList<QByteArray>& out, const peqstrct& p) {
    out << elementLine("EQT0", first<8>(p.typ)) << elementLine("EQF0", first<8>(p.frq))
        << elementLine("EQL0", first<8>(p.lvl)) << elementLine("EQB0", first<8>(p.bw))
        << elementLine("EQb0", first<8>(p.bp));
}

void xoverLines(QList<QByteArray>& out, const xoverstrct& x) {
    out << elementLine("XRT0", first<2>(x.typ)) << elementLine("XRF0", first<2>(x.freq))
        << elementLine("XRS0", first<2>(x.slope));
}

// Counts held inside the record's eight-entry tables.
int sideCount(Int32 n) { return std::clamp<Int32>(n, 0, 8); }

// An unselected channel writes nothing, not even its tags. A selected one always writes NCH0, MTR0
// and MIC0, and each other element only when its module is selected.
void inputGroup(QList<QByteArray>& out, const device& d, int i, const Selection& sel) {
    const int b = i;
    const QByteArray n = QByteArray::number(i + 1);
    if (!sel.channel(b)) return;
    out << "    <In" + n + ">";
    out << elementLine("NCH0", first<6>(d.name.at(i).name));
    if (sel.module(b, modMute)) out << elementLine("MUT0", {d.mute.at(i) ? 1 : 0});
    out << elementLine("MTR0", {d.meter.at(i), d.metercomp.at(i)});
    out << elementLine("MIC0", {d.mic.at(i)});
    if (sel.module(b, modGain)) out << elementLine("LVL0", {d.gain.at(i)});
    if (sel.module(b, modPolarity)) out << elementLine("POL0", {d.pol.at(i)});
    if (sel.module(b, modDelay)) out << elementLine("DLY3", {d.delay.at(i)});
    if (sel.module(b, modEq)) peqLines(out, d.peq.at(i));
    if (sel.module(b, modGeq)) {
        out << elementLine("EQL1", first<31>(d.geq.at(i).lvl));
        out << elementLine("EQb1", {d.geqbp.at(i)});
    }
    if (sel.module(b, modCompressor))
        out << elementLine("CMT0", {d.cmt.at(i)}) << elementLine("CMA0", {d.cma.at(i)})
            << elementLine("CMR0", {d.cmr.at(i)}) << elementLine("CMX0", {d.cmx.at(i)});
    if (sel.module(b, modCrossover)) xoverLines(out, d.xover.at(i));
    out << "    </In" + n + ">";
}

// Tables shared by both sides are indexed at k = 8 + o, while the limiter, mixer and FIR tables
// use o. One tap value serves each pair of outputs (o / 2) and is written with a trailing 0.
void outputGroup(QList<QByteArray>& out, const device& d, int o, const Selection& sel) {
    const int b = 8 + o;
    const int k = 8 + o;
    const QByteArray n = QByteArray::number(o + 1);
    if (!sel.channel(b)) return;
    out << "    <Out" + n + ">";
    out << elementLine("NCH0", first<6>(d.name.at(k).name));
    if (sel.module(b, modMute)) out << elementLine("MUT0", {d.mute.at(k) ? 1 : 0});
    out << elementLine("MTR0", {d.meter.at(k), d.metercomp.at(k)});
    if (sel.module(b, modGain)) out << elementLine("LVL0", {d.gain.at(k)});
    if (sel.module(b, modPolarity)) out << elementLine("POL0", {d.pol.at(k)});
    if (sel.module(b, modDelay)) out << elementLine("DLY3", {d.delay.at(k)});
    if (sel.module(b, modEq)) peqLines(out, d.peq.at(k));
    if (sel.module(b, modLimiter))
        out << elementLine("LMT0", {d.lmt.at(o)}) << elementLine("LMA0", {d.lma.at(o)})
            << elementLine("LMR0", {d.lmr.at(o)});
    if (sel.module(b, modMixer)) out << elementLine("MIX0", first<8>(d.mix.at(o).lvl));
    if (sel.module(b, modCrossover)) xoverLines(out, d.xover.at(k));
    out << elementLine("XFE0", first<2>(d.fir.at(o).typ))
        << elementLine("XFF0", first<2>(d.fir.at(o).freq))
        << elementLine("XTP0", {d.tap.at(o / 2), 0});
    out << "    </Out" + n + ">";
}

}  // namespace

QList<QByteArray> channelGroups(const device& d, const Selection& sel) {
    QList<QByteArray> out;
    // 16 channels times 26 lines reserves room for 416 lines.
    out.reserve(16 * 26);  // the most lines 16 channels give
    for (int i = 0; i < sideCount(d.numin); ++i) inputGroup(out, d, i, sel);
    for (int o = 0; o < sideCount(d.numout); ++o) outputGroup(out, d, o, sel);
    return out;
}

QByteArray singlePresetFile(const QList<QByteArray>& groups) {
    // The head and tail line lists are built once and reused on every call.
    static const QList<QByteArray> kHead{kDeclaration, kRoot, kFormat, kVersion, kAudio};
    static const QList<QByteArray> kTail{kAudioEnd, kRootEnd};
    QByteArray out;
    out.reserve(joinedSize(kHead) + joinedSize(groups) + joinedSize(kTail));
    appendLines(out, kHead);
    appendLines(out, groups);
    appendLines(out, kTail);
    return out;
}

QByteArray singlePresetFile(const device& d, const Selection& sel) {
    return singlePresetFile(channelGroups(d, sel));
}

// p is written with at least two digits, so 1 gives "Preset01_" and 12 gives "Preset12_".
QByteArray presetTag(int p) {
    return "Preset" + QByteArray::number(p).rightJustified(2, '0') + "_";
}

QByteArray allPresetsFile(const std::array<QList<QByteArray>, 30>& groups) {
    static const QList<QByteArray> kHead{kDeclaration, kRoot, kFormat, kVersion};
    static const QList<QByteArray> kTail{kRootEnd};
    qsizetype size = joinedSize(kHead) + joinedSize(kTail);
    // Each group between its two tag lines ("  <Preset01_>", "  </Preset01_>").
    for (const QList<QByteArray>& g : groups) size += joinedSize(g) + 2 * 16;
    QByteArray out;
    out.reserve(size);
    appendLines(out, kHead);
    // Tags are one-based, while groups is indexed from 0.
    for (int p = 1; p <= 30; ++p) {
        const QByteArray tag = presetTag(p);
        out += "  <" + tag + ">" + kEol;
        appendLines(out, groups[static_cast<size_t>(p - 1)]);
        out += "  </" + tag + ">" + kEol;
    }
    appendLines(out, kTail);
    return out;
}

// p is one-based and presetName takes the zero-based index. A '/' or a nul character becomes '_',
// and so does a leading '.'. For example, preset 3 named "A/B" gives "Preset03_A_B.zdat".
QString presetFileName(const Checked2<Int32, 30, 13>& pname, int p) {
    QString text = units::presetName(pname, p - 1);
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QChar(0), QLatin1Char('_'));
    if (text.startsWith(QLatin1Char('.'))) text[0] = QLatin1Char('_');
    return QString::fromLatin1(presetTag(p)) + text + QStringLiteral(".zdat");
}

}  // namespace qv::zdata
