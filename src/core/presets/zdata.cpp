#include "presets/zdata.h"

#include <algorithm>

#include "units/overviewtext.h"

namespace qv::zdata {

bool Selection::channel(int b) const {
    return all || (b >= 0 && b < 16 && channels[static_cast<size_t>(b)]);
}

bool Selection::module(int b, int m) const {
    if (all) return true;
    return channel(b) && m >= 0 && m < kModules && modules[static_cast<size_t>(m)];
}

QByteArray elementLine(const char* code, const QList<Int32>& values) {
    QByteArray line("      <Int_");
    line += code;
    line += '>';
    for (qsizetype k = 0; k < values.size(); ++k) {
        if (k > 0) line += ',';
        line += QByteArray::number(values[k]);
    }
    line += "</Int_";
    line += code;
    line += '>';
    return line;
}

namespace {

template <typename T, int U>
QList<Int32> list(const Checked<T, U>& t, int n) {
    QList<Int32> out;
    for (int k = 0; k < n; ++k) out << static_cast<Int32>(t.at(k));
    return out;
}

void peqLines(QList<QByteArray>& out, const peqstrct& p) {
    out << elementLine("EQT0", list(p.typ, 8)) << elementLine("EQF0", list(p.frq, 8))
        << elementLine("EQL0", list(p.lvl, 8)) << elementLine("EQB0", list(p.bw, 8))
        << elementLine("EQb0", list(p.bp, 8));
}

void xoverLines(QList<QByteArray>& out, const xoverstrct& x) {
    out << elementLine("XRT0", list(x.typ, 2)) << elementLine("XRF0", list(x.freq, 2))
        << elementLine("XRS0", list(x.slope, 2));
}

// Counts held inside the record's eight-entry tables.
int sideCount(Int32 n) { return std::clamp<Int32>(n, 0, 8); }

void inputGroup(QList<QByteArray>& out, const device& d, int i, const Selection& sel) {
    const int b = i;
    const QByteArray n = QByteArray::number(i + 1);
    if (!sel.channel(b)) return;
    out << "    <In" + n + ">";
    out << elementLine("NCH0", list(d.name.at(i).name, 6));
    if (sel.module(b, modMute)) out << elementLine("MUT0", {d.mute.at(i) ? 1 : 0});
    out << elementLine("MTR0", {d.meter.at(i), d.metercomp.at(i)});
    out << elementLine("MIC0", {d.mic.at(i)});
    if (sel.module(b, modGain)) out << elementLine("LVL0", {d.gain.at(i)});
    if (sel.module(b, modPolarity)) out << elementLine("POL0", {d.pol.at(i)});
    if (sel.module(b, modDelay)) out << elementLine("DLY3", {d.delay.at(i)});
    if (sel.module(b, modEq)) peqLines(out, d.peq.at(i));
    if (sel.module(b, modGeq)) {
        out << elementLine("EQL1", list(d.geq.at(i).lvl, 31));
        out << elementLine("EQb1", {d.geqbp.at(i)});
    }
    if (sel.module(b, modCompressor))
        out << elementLine("CMT0", {d.cmt.at(i)}) << elementLine("CMA0", {d.cma.at(i)})
            << elementLine("CMR0", {d.cmr.at(i)}) << elementLine("CMX0", {d.cmx.at(i)});
    if (sel.module(b, modCrossover)) xoverLines(out, d.xover.at(i));
    out << "    </In" + n + ">";
}

void outputGroup(QList<QByteArray>& out, const device& d, int o, const Selection& sel) {
    const int b = 8 + o;
    const int k = 8 + o;
    const QByteArray n = QByteArray::number(o + 1);
    if (!sel.channel(b)) return;
    out << "    <Out" + n + ">";
    out << elementLine("NCH0", list(d.name.at(k).name, 6));
    if (sel.module(b, modMute)) out << elementLine("MUT0", {d.mute.at(k) ? 1 : 0});
    out << elementLine("MTR0", {d.meter.at(k), d.metercomp.at(k)});
    if (sel.module(b, modGain)) out << elementLine("LVL0", {d.gain.at(k)});
    if (sel.module(b, modPolarity)) out << elementLine("POL0", {d.pol.at(k)});
    if (sel.module(b, modDelay)) out << elementLine("DLY3", {d.delay.at(k)});
    if (sel.module(b, modEq)) peqLines(out, d.peq.at(k));
    if (sel.module(b, modLimiter))
        out << elementLine("LMT0", {d.lmt.at(o)}) << elementLine("LMA0", {d.lma.at(o)})
            << elementLine("LMR0", {d.lmr.at(o)});
    if (sel.module(b, modMixer)) out << elementLine("MIX0", list(d.mix.at(o).lvl, 8));
    if (sel.module(b, modCrossover)) xoverLines(out, d.xover.at(k));
    out << elementLine("XFE0", list(d.fir.at(o).typ, 2))
        << elementLine("XFF0", list(d.fir.at(o).freq, 2))
        << elementLine("XTP0", {d.tap.at(o / 2), 0});
    out << "    </Out" + n + ">";
}

QByteArray joined(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines) {
        out += l;
        out += kEol;
    }
    return out;
}

}  // namespace

QList<QByteArray> channelGroups(const device& d, const Selection& sel) {
    QList<QByteArray> out;
    for (int i = 0; i < sideCount(d.numin); ++i) inputGroup(out, d, i, sel);
    for (int o = 0; o < sideCount(d.numout); ++o) outputGroup(out, d, o, sel);
    return out;
}

QByteArray singlePresetFile(const device& d, const Selection& sel) {
    QList<QByteArray> lines{kDeclaration, kRoot, kFormat, kVersion, kAudio};
    lines += channelGroups(d, sel);
    lines << kAudioEnd << kRootEnd;
    return joined(lines);
}

QByteArray presetTag(int p) {
    return "Preset" + QByteArray::number(p).rightJustified(2, '0') + "_";
}

QByteArray allPresetsFile(const std::array<QList<QByteArray>, 30>& groups) {
    QList<QByteArray> lines{kDeclaration, kRoot, kFormat, kVersion};
    for (int p = 1; p <= 30; ++p) {
        const QByteArray tag = presetTag(p);
        lines << "  <" + tag + ">";
        lines += groups[static_cast<size_t>(p - 1)];
        lines << "  </" + tag + ">";
    }
    lines << kRootEnd;
    return joined(lines);
}

QString presetFileName(const Checked2<Int32, 30, 13>& pname, int p) {
    QString text = units::presetName(pname, p - 1);
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QChar(0), QLatin1Char('_'));
    if (text.startsWith(QLatin1Char('.'))) text[0] = QLatin1Char('_');
    return QString::fromLatin1(presetTag(p)) + text + QStringLiteral(".zdat");
}

}  // namespace qv::zdata
