/*
 * Turns one device's settings into report lines: a title line and a version line, then for each
 * input and output row a channel line with the chosen fields. A line for each chosen module
 * follows, with values converted to display units by the units helpers. Each field starts with a
 * Tab. settingsReport joins the lines with leading carriage returns, tabsToStops expands the Tabs
 * to eight-column stops, and printHtml wraps the expanded text in a pre block for printing.
 */
#include "report/settingsreport.h"

#include "model/main.h"
#include "units/display.h"
#include "units/numbertext.h"
#include "units/overviewtext.h"
#include "units/valuenames.h"

namespace qv::report {

using units::numberText;

QString onoff(Int32 v) { return v == 0 ? QStringLiteral("Off") : QStringLiteral("On"); }

QString firtp(Int32 v) { return v == 0 ? QStringLiteral("Off") : QStringLiteral("FIR"); }

namespace {

const QString kTab = QStringLiteral("\t");

// Decimal text of a sum that a device value plus an offset may push past 32 bits.
QString whole(qint64 v) { return QString::number(v); }

// Six name codes, 0 to 5, each turned into its character by numtoasc.
QString nameText(const device& d, int ch) {
    QString s;
    for (int k = 0; k <= 5; ++k) s += Main::numtoasc(d.name.at(ch).name.at(k));
    return s;
}

// Eight band values, each after a Tab, joined by `sep`, then `unit`.
template <typename F>
QString bands(F text, const QString& sep, const QString& unit) {
    // Example: the values 1 and 2 with the separator ", " and the unit " dB" give Tab 1, Tab 2 dB;
    // the chop removes the separator after the last value.
    QString list;
    for (int b = 0; b <= 7; ++b) list += kTab + text(b) + sep;
    list.chop(sep.size());
    return list + unit;
}

void peqLines(QStringList& out, const peqstrct& p) {
    const QString comma = QStringLiteral(", ");
    out << QStringLiteral("      PEQ type: ") +
               bands([&](int b) { return units::peqtype(p.typ.at(b)); }, QStringLiteral(","), {});
    out << QStringLiteral("      PEQ frequency: ") +
               bands([&](int b) { return whole(units::frequencyHz(p.frq.at(b))); }, comma,
                     QStringLiteral(" Hz"));
    out << QStringLiteral("      PEQ gain") +
               bands([&](int b) { return numberText(units::eqDb(p.lvl.at(b))); }, comma,
                     QStringLiteral(" dB"));
    out << QStringLiteral("      PEQ bandwidth:") +
               bands([&](int b) { return numberText(units::bandwidthOctaves(p.bw.at(b))); }, comma,
                     QStringLiteral(" Oct"));
    out << QStringLiteral("      PEQ bypass: ") +
               bands([&](int b) { return onoff(p.bp.at(b)); }, comma, {});
}

QString crossoverLine(const xoverstrct& x) {
    return QStringLiteral("      Crossover type: ") + units::filtype(x.typ.at(0)) +
           QStringLiteral(", ") + units::filtype(x.typ.at(1)) + kTab + QStringLiteral("freq.: ") +
           whole(units::frequencyHz(x.freq.at(0))) + QStringLiteral(" Hz, ") +
           whole(units::frequencyHz(x.freq.at(1))) + QStringLiteral(" Hz") + kTab +
           QStringLiteral("slope: ") + whole(units::slopeDbPerOctave(x.slope.at(0))) +
           QStringLiteral(" dB, ") + whole(units::slopeDbPerOctave(x.slope.at(1))) + QStringLiteral(" dB");
}

// The fields of a channel line that its module boxes govern.
QString muteField(const device& d, int ch) {
    return kTab + QStringLiteral("Mute: ") + onoff(d.mute.at(ch) ? 1 : 0);
}
QString gainField(const device& d, int ch) {
    return kTab + QStringLiteral("Gain: ") + numberText(units::gainDb(d.gain.at(ch))) +
           QStringLiteral("dB");
}
QString polarityField(const device& d, int ch) {
    return kTab + QStringLiteral("Polarity: ") + units::wholeText(d.pol.at(ch));
}
QString delayField(const device& d, int ch) {
    return kTab + QStringLiteral("Delay: ") + numberText(units::delayMs(d.delay.at(ch))) +
           QStringLiteral("ms");
}

void input(QStringList& out, const device& d, int c, const zdata::Selection& sel) {
    using namespace zdata;
    // Inputs are selection rows 0..7 and use index c in every per-channel array.
    const int b = c;
    QString name, mute, mic, gain, pol, delay;
    // A selected channel gets an empty line before its block, plus its name and mic field; the
    // Input line itself is written even when nothing of the channel is selected.
    if (sel.channel(b)) {
        out << QString();
        name = nameText(d, c);
        // Mic steps are 3 dB each: a stored 4 shows as 12dB.
        mic =
            kTab + QStringLiteral("Mic: ") + whole(qint64(d.mic.at(c)) * 3) + QStringLiteral("dB");
    }
    if (sel.module(b, modMute)) mute = muteField(d, c);
    if (sel.module(b, modGain)) gain = gainField(d, c);
    if (sel.module(b, modPolarity)) pol = polarityField(d, c);
    if (sel.module(b, modDelay)) delay = delayField(d, c);
    out << QStringLiteral("Input ") + QString::number(c + 1) + kTab + name + mute + mic + gain +
               pol + delay;

    if (sel.module(b, modEq)) peqLines(out, d.peq.at(c));
    if (sel.module(b, modGeq)) {
        const geqstrct& g = d.geq.at(c);
        QString first = QStringLiteral("      GEQ gain: ") + kTab;
        // The 31 bands go on two lines: bands 0..14 each end with a comma and a blank, and bands
        // 15..30 follow on a second line after two Tabs. A stored level of 120 shows as 120 / 4 -
        // 30 = 0 dB.
        for (int k = 0; k <= 14; ++k) first += numberText(g.lvl.at(k) / 4.0 - 30.0) + ", ";
        QStringList rest;
        for (int k = 15; k <= 30; ++k) rest << numberText(g.lvl.at(k) / 4.0 - 30.0);
        out << first << kTab + kTab + rest.join(QStringLiteral(", ")) + QStringLiteral(" dB");
        out << QStringLiteral("      GEQ bypass: ") + kTab + onoff(d.geqbp.at(c));
    }
    // The threshold is value / 2 - 20 dB: a stored 40 shows as 0 dB.
    if (sel.module(b, modCompressor))
        out << QStringLiteral("      Compressor treshold: ") +
                   numberText(d.cmt.at(c) / 2.0 - 20.0) + QStringLiteral(" dB") + kTab +
                   QStringLiteral("attack: ") + units::attack(d.cma.at(c)) + QStringLiteral(" ms") +
                   kTab + QStringLiteral("release: ") + units::comprelease(d.cmr.at(c)) + kTab +
                   QStringLiteral("ratio: 1:") + whole(units::ratioDenominator(d.cmx.at(c)));
    if (sel.module(b, modCrossover)) out << crossoverLine(d.xover.at(c));
}

void output(QStringList& out, const device& d, int o, const zdata::Selection& sel) {
    using namespace zdata;
    // Outputs are selection rows 8..15. The name, mute, gain, polarity, delay, PEQ and crossover
    // arrays are read at index 8 + o, while the limiter, mixer and FIR arrays are indexed by o
    // alone.
    const int b = 8 + o;
    const int ch = 8 + o;
    QString name, mute, gain, pol, delay;
    if (sel.channel(b)) {
        out << QString();
        name = nameText(d, ch);
    }
    if (sel.module(b, modMute)) mute = muteField(d, ch);
    if (sel.module(b, modGain)) gain = gainField(d, ch);
    if (sel.module(b, modPolarity)) pol = polarityField(d, ch);
    if (sel.module(b, modDelay)) delay = delayField(d, ch);
    out << QStringLiteral("Output ") + QString::number(o + 1) + kTab + name + mute + gain + pol +
               delay;

    if (sel.module(b, modEq)) peqLines(out, d.peq.at(ch));
    if (sel.module(b, modLimiter))
        out << QStringLiteral("      Limiter treshold: ") + numberText(d.lmt.at(o) / 2.0 - 20.0) +
                   QStringLiteral(" dB") + kTab + QStringLiteral("attack: ") +
                   units::attack(d.lma.at(o)) + QStringLiteral(" ms") + kTab +
                   QStringLiteral("release: ") + units::comprelease(d.lmr.at(o));
    if (sel.module(b, modMixer)) {
        // A level v is (v - 1) / 4 - 40 dB, as everywhere else in the program: 161 is 0 dB.
        QString list;
        for (int k = 0; k <= 7; ++k) {
            const Int32 v = d.mix.at(o).lvl.at(k);
            list += kTab + (v == 0 ? QStringLiteral("off, ")
                                   : numberText((v - 1.0) / 4.0 - 40.0) + QStringLiteral(" dB, "));
        }
        // Drops the comma and blank after the eighth level.
        list.chop(2);
        out << QStringLiteral("      Mix gain: ") + list;
    }
    if (sel.module(b, modCrossover)) out << crossoverLine(d.xover.at(ch));
    // The FIR line follows the channel's own selection, as no module box governs it.
    if (sel.channel(b)) {
        const firstrct& f = d.fir.at(o);
        out << QStringLiteral("      FIR type: ") + kTab + firtp(f.typ.at(0)) +
                   QStringLiteral(", ") + firtp(f.typ.at(1)) + kTab + QStringLiteral("freq.: ") +
                   whole(units::frequencyHz(f.freq.at(0))) + QStringLiteral(" Hz, ") +
                   whole(units::frequencyHz(f.freq.at(1))) + QStringLiteral(" Hz");
    }
}

}  // namespace

QStringList settingsLines(const device& d, const zdata::Selection& sel) {
    QStringList out{QStringLiteral("Tolvar preset"), QStringLiteral("  Version 9.02")};
    // The rows come from units::channelRows over the device's input and output counts; all inputs
    // precede the outputs in the report.
    for (int c = 0; c < units::channelRows(d.numin); ++c) input(out, d, c, sel);
    for (int o = 0; o < units::channelRows(d.numout); ++o) output(out, d, o, sel);
    return out;
}

QString settingsReport(const device& d, const zdata::Selection& sel) {
    QString text;
    for (const QString& line : settingsLines(d, sel)) text += QLatin1Char('\r') + line;
    return text;
}

QString tabsToStops(const QString& text) {
    constexpr int kStop = 8;
    QString out;
    // Room for the text plus a quarter more, since expanding Tabs only lengthens it.
    out.reserve(text.size() + text.size() / 4);
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // The blanks reach the next multiple of eight. Example: at column 5 a Tab adds 3
            // blanks; at column 16 after a non-blank it adds 8.
            int blanks = (kStop - column % kStop) % kStop;
            // A field that ends right at a stop stays apart from the next: by its own
            // trailing blank ("-23.75, "), else by a whole stop.
            if (blanks == 0 && (out.isEmpty() || out.back() != QLatin1Char(' '))) blanks = kStop;
            out += QString(blanks, QLatin1Char(' '));
            column += blanks;
        } else {
            out += c;
            // A carriage return or line feed starts a new line at column 0, so stops are counted
            // per line.
            column = c == QLatin1Char('\r') || c == QLatin1Char('\n') ? 0 : column + 1;
        }
    }
    return out;
}

QString printHtml(const QString& reportText) {
    // Tabs are expanded before escaping, because escaping turns one character such as & into
    // several and would shift the columns.
    QString body = tabsToStops(reportText).toHtmlEscaped();
    // Turns the report's carriage returns into line feeds so the pre block breaks lines there.
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral(
               "<html><body style=\"color:#000000;\"><pre style=\"font-size:9pt; "
               "white-space:pre-wrap;\">") +
           body + QStringLiteral("</pre></body></html>");
}

}  // namespace qv::report
