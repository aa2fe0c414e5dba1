/*
 * Builds the overview and meters window captions and bar sizes from a device record, clamping
 * counts, preset numbers, codes and readings that come from the processor before using them.
 * deviceName, presetName and productCharacter feed the title; activePeqBands is shared by
 * filterSummary and the live mixer's line; channelRows limits the loops over inputs to eight. The
 * bar functions round with whole and then clamp to their percent or pixel limits.
 */
#include "units/overviewtext.h"

#include <algorithm>

#include "model/main.h"
#include "units/numbertext.h"

namespace qv::units {

namespace {

constexpr Int32 kLevelZero = 120;  // an equaliser band at 0 dB
// presetName accepts preset numbers 0..30 only.
constexpr Int32 kPresetRows = 31;  // rows 0..30 of the preset name table

// The character of a product-name code, or nothing for a code that is not a printable one.
QString productCharacter(Int32 code) {
    // Codes below 32 or beyond one UTF-16 unit are dropped before the QChar is built, so the cast
    // never cuts a code short.
    if (code < 32 || code > 0xFFFF) return QString();
    const QChar c(static_cast<char16_t>(code));
    return c.isPrint() ? QString(c) : QString();
}

}  // namespace

int channelRows(Int32 reported) { return std::clamp<Int32>(reported, 0, 8); }

QString deviceName(const device& d) {
    QString name;
    for (int k = 0; k <= 13; ++k) {
        // Each of the 14 codes is converted, and a single-blank result is dropped wherever it
        // falls, not only at the ends.
        const QString c = Main::numtoasc(d.dname.at(k));
        if (c != QLatin1String(" ")) name += c;
    }
    return name;
}

QString presetName(const PresetNameTable& pname, Int32 p) {
    if (p < 0 || p > kPresetRows - 1) return QString();
    QString name;
    // Unlike the device name, inner blanks stay and only the trailing ones are stripped.
    for (int k = 0; k <= 12; ++k) name += Main::numtoasc(pname.get(p, k));
    return Main::stripendspaces(name);
}

QString overviewTitle(const device& d, Int32 deviceIndex, const PresetNameTable& pname) {
    QString name = deviceName(d);
    // Device index 0 with no name gives Device 1.
    if (name.isEmpty()) name = wholeText(deviceIndex + 1);
    return QStringLiteral("Device ") + name + QStringLiteral(" Preset ") + wholeText(d.pstnum + 1) +
           QStringLiteral("* ") + presetName(pname, d.pstnum) + QStringLiteral(" [") +
           productCharacter(d.prodname.at(0)) + productCharacter(d.prodname.at(1)) +
           QStringLiteral("]");
}

bool offersFir(const device& d) {
    auto is = [](Int32 code, char16_t lower) {
        // Adds 32 in a 64-bit type so no code can overflow, then accepts either case: code 84 plus
        // 32 is 116, t, and code 52 plus 32 is 84, T.
        const qint64 c = qint64(code) + 32;
        return c == lower || c == lower - 32;
    };
    return is(d.prodname.at(0), u't') && is(d.prodname.at(1), u'v');
}

QString overviewChannelText(bool output, int number, const QString& name) {
    return QStringLiteral(" ") + metersChannelText(output, number, name);
}

QString metersChannelText(bool output, int number, const QString& name) {
    return (output ? QStringLiteral("Out") : QStringLiteral("In")) + wholeText(number) +
           QStringLiteral(": ") + name;
}

int activePeqBands(const device& d, int ch) {
    const peqstrct& peq = d.peq.at(ch);
    int n = 0;
    for (int b = 0; b <= 7; ++b)
        if (peq.lvl.at(b) != kLevelZero && peq.bp.at(b) == 0) ++n;
    return n;
}

QString filterSummary(const device& d, int ch, const FilterLocks& locks) {
    const bool input = ch < 8;
    int geqBands = 0;
    // Outputs and a bypassed graphic equaliser leave the count at 0.
    if (input && d.geqbp.at(ch) == 0)
        for (int b = 0; b <= 30; ++b)
            if (d.geq.at(ch).lvl.at(b) != kLevelZero) ++geqBands;
    const int peqBands = activePeqBands(d, ch);
    const xoverstrct& x = d.xover.at(ch);
    // The two crossover type flags form an index 0..3 into kinds: the first alone gives HP, the
    // second alone LP, both BP.
    const int kind = (x.typ.at(0) != 0 ? 1 : 0) + (x.typ.at(1) != 0 ? 2 : 0);

    QString geqPiece;
    if (geqBands >= 1 && !locks.geq) {
        geqPiece = wholeText(geqBands) + QStringLiteral(" GEQ");
        // The break follows the counts, not what the locks leave showing.
        if (peqBands >= 1 || kind != 0) geqPiece += QLatin1Char('\n');
    }
    QString peqPiece;
    if (peqBands >= 1 && !locks.peq) peqPiece = wholeText(peqBands) + QStringLiteral(" PEQ");
    static const char* const kinds[] = {"", " HP", " LP", " BP"};
    const QString xoverPiece = locks.xover ? QString() : QString::fromLatin1(kinds[kind]);

    const QString caption = geqPiece + peqPiece + xoverPiece;
    // Pieces left empty by locks and by unused sections alike lead to Bypass when all three are
    // empty.
    return caption.isEmpty() ? QStringLiteral("Bypass") : caption;
}

QString mixerStatus(const device& d, int o) {
    const mixstrct& mix = d.mix.at(o);
    QString s;
    for (int j = 0; j < channelRows(d.numin); ++j)
        s += mix.lvl.at(j) != 0 ? wholeText(j + 1) : QStringLiteral(" ");
    return s;
}

// Reading 100 gives 40; readings from 250 up give 100 and negative ones 0.
int overviewBarValue(Int32 reading) { return std::clamp(whole(reading / 2.5), 0, 100); }

int levelBarWidth(Int32 reading) {
    // Two linear pieces meet at 246: reading 245 gives 422.5, made 423, and 246 gives 427.2, made
    // 427; readings up to 76 give 0 and 255 gives 449.
    const double w = reading < 246 ? (reading - 76.0) * 2.5 : (reading - 68.0) * 2.4;
    return std::clamp(whole(w), 0, kLevelBarWidth);
}

int compressionBarWidth(Int32 reading) {
    // Reading 100 gives 130 pixels; 255 gives whole(331.5) = 332, clamped to 331.
    return std::clamp(whole(reading * 1.3), 0, kCompressionBarWidth);
}

}  // namespace qv::units
