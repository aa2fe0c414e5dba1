// The configuration text: connection set-up, delay display, graph range and colours and the
// 32 link groups, one element per line at fixed line positions, read back by position alone.
#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "config/filetext.h"
#include "model/main.h"

namespace qv {

namespace {

constexpr int kLinks = 32;
constexpr int kLinkFields = 13;
// A line longer than this keeps its first part; real lines stay below a kilobyte.
constexpr qsizetype kMaxLineBytes = 64 * 1024;

// Reads lines ended by CR LF, LF or CR alone. Past the end every read gives an empty line.
// An over-long line keeps its first kMaxLineBytes bytes; the rest up to its end is skipped.
class LineReader {
  public:
    explicit LineReader(QIODevice& in) : in_(in) {}

    QString next() {
        QByteArray line;
        while (fill()) {
            const char c = buf_.at(pos_++);
            if (afterCr_) {
                afterCr_ = false;
                if (c == '\n') continue;
            }
            if (c == '\r') {
                afterCr_ = true;
                return QString::fromUtf8(line);
            }
            if (c == '\n') return QString::fromUtf8(line);
            if (line.size() < kMaxLineBytes) line.append(c);
        }
        return QString::fromUtf8(line);
    }

  private:
    bool fill() {
        if (pos_ < buf_.size()) return true;
        if (atEnd_) return false;
        buf_ = in_.read(16 * 1024);
        pos_ = 0;
        if (buf_.isEmpty()) atEnd_ = true;
        return !buf_.isEmpty();
    }

    QIODevice& in_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool afterCr_ = false;
    bool atEnd_ = false;
};

// The leading decimal number of a text: spaces, an optional sign, digits; anything after the
// digits is ignored. No digits give 0; numbers beyond 32 bits give the nearest 32-bit value.
Int32 leadingNumber(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    constexpr qint64 kCap = qint64(std::numeric_limits<Int32>::max()) + 1;
    qint64 v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        v = std::min(v * 10 + (s[i].unicode() - u'0'), kCap);
    if (negative) v = -v;
    return Int32(std::clamp<qint64>(v, std::numeric_limits<Int32>::min(),
                                    std::numeric_limits<Int32>::max()));
}

// Each "," and "<" ends an item; text after the last separator is no item.
template <typename Store>
void forEachItem(QStringView cut, Store&& store) {
    int index = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < cut.size(); ++i) {
        if (cut[i] != u',' && cut[i] != u'<') continue;
        store(index++, cut.mid(start, i - start));
        start = i + 1;
    }
}

template <int U>
void splitInto(const QString& cut, Checked<Int32, U>& table) {
    forEachItem(cut, [&](int i, QStringView item) {
        if (Checked<Int32, U>::inBounds(i)) table[i] = leadingNumber(item);
    });
}

template <int U>
QString joined(int n, const Checked<Int32, U>& table) {
    QStringList items;
    for (int i = 0; i < n; ++i) items << QString::number(table[i]);
    return items.join(u',');
}

// Field k of a link group in the file's order (gain before polarity).
Int32 lnkstrct::*const kLinkField[kLinkFields] = {
    &lnkstrct::enable,  &lnkstrct::devices,  &lnkstrct::io,       &lnkstrct::modmute,
    &lnkstrct::modgain, &lnkstrct::modpol,   &lnkstrct::moddelay, &lnkstrct::modeq,
    &lnkstrct::modgeq,  &lnkstrct::modxover, &lnkstrct::modcomp,  &lnkstrct::modlimit,
    &lnkstrct::modmix};

Int32 lnkstrct::*linkField(int k) {
    if (k < 1 || k > kLinkFields) throwOutOfRange(k - 1, kLinkFields - 1);
    return kLinkField[k - 1];
}

void checkSlot(int slot) {
    if (!Checked<Int32, 7>::inBounds(slot)) throwOutOfRange(slot, 7);
}

// A text as the file can carry it: a line break would move every later line, and in a link
// name "," or "<" would end the name early.
QString carried(const QString& text, bool isName) {
    QString out = text;
    for (QChar& c : out)
        if (!fileCarries(c, isName)) c = u' ';
    return out;
}

}  // namespace

bool fileCarries(QChar c, bool inName) {
    return c.unicode() >= 0x20 && c != u'\x7f' && !(inName && (c == u',' || c == u'<'));
}

namespace {

QString element(const QString& name, const QString& content) {
    return u'<' + name + u'>' + content + QStringLiteral("</") + name + u'>';
}

}  // namespace

QString Main::stripheader(const QString& line) {
    const qsizetype open = line.indexOf(u'>');
    const qsizetype start = open < 0 ? 0 : open + 1;
    const qsizetype close = line.lastIndexOf(u'<');
    // A line with no "<" after its first ">" keeps the rest of the line.
    if (close < start) return line.mid(start);
    return line.mid(start, close - start + 1);
}

QString Main::combine(int n, const Checked<Int32, 16>& table) { return joined(n, table); }
QString Main::combine(int n, const Checked<Int32, 4>& table) { return joined(n, table); }

QString Main::combinechk(int k) const {
    Int32 lnkstrct::*field = linkField(k);
    QStringList items;
    for (int i = 0; i < kLinks; ++i) items << QString::number(lnk[i].*field);
    return items.join(u',');
}

QString Main::combinedev(int slot) const {
    checkSlot(slot);
    QStringList items;
    for (int i = 0; i < kLinks; ++i) items << QString::number(lnk[i].dev[slot]);
    return items.join(u',');
}

QString Main::combinechn(int slot) const {
    checkSlot(slot);
    QStringList items;
    for (int i = 0; i < kLinks; ++i) items << QString::number(lnk[i].chan[slot]);
    return items.join(u',');
}

void Main::splitvars(const QString& cut, Checked<Int32, 16>& table) { splitInto(cut, table); }
void Main::splitvars(const QString& cut, Checked<Int32, 4>& table) { splitInto(cut, table); }

void Main::splitcolors(const QString& cut, int row) { splitInto(cut, col[row]); }

void Main::splitLNKvars(const QString& cut, int k) {
    Int32 lnkstrct::*field = linkField(k);
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) lnk[i].*field = leadingNumber(item);
    });
}

void Main::splitstrings(const QString& cut) {
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) lnk[i].name.set(item.toString());
    });
}

void Main::splitlnkDev(const QString& cut, int slot) {
    checkSlot(slot);
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) lnk[i].dev[slot] = leadingNumber(item);
    });
}

void Main::splitlnkChan(const QString& cut, int slot) {
    checkSlot(slot);
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) lnk[i].chan[slot] = leadingNumber(item);
    });
}

bool Main::savefile(QIODevice& out) {
    QStringList lines{
        QStringLiteral("<?xml version='1.0'?>"),
        QStringLiteral("<Root xmlns:id='ZConfig_v1.00'>"),
        QStringLiteral("<Format>ZConfig</Format>"),
        QStringLiteral("<Version>9.01</Version>"),
        QStringLiteral("<System>"),
        element(QStringLiteral("Int_DevMax"), QString::number(numdevices)),
        element(QStringLiteral("Int_CommType"), QString::number(comtyp)),
        element(QStringLiteral("Int_CommOnline"), combine(16, online)),
        element(QStringLiteral("Int_CommPort"), combine(16, comprt)),
        element(QStringLiteral("Int_CommIP1"), combine(16, ip1)),
        element(QStringLiteral("Int_CommIP2"), combine(16, ip2)),
        element(QStringLiteral("Int_CommIP3"), combine(16, ip3)),
        element(QStringLiteral("Int_CommIP4"), combine(16, ip4)),
        element(QStringLiteral("Int_DelayTemp"), QString::number(dlytmp)),
        element(QStringLiteral("Str_DelayUnit"), carried(dlyunit, false)),
        element(QStringLiteral("Rect_App"), combine(4, rect)),
        element(QStringLiteral("Int_GraphPlotMin"), QString::number(plotmin)),
        element(QStringLiteral("Int_GraphPlotMax"), QString::number(plotmax)),
    };
    auto colour = [this](int row) {
        return QString::number(col.get(row, 0)) + u',' + QString::number(col.get(row, 1)) + u',' +
               QString::number(col.get(row, 2));
    };
    for (int n = 1; n <= 8; ++n)
        lines << element(QStringLiteral("Color_GraphMag") + QString::number(n), colour(n - 1));
    for (int n = 1; n <= 8; ++n)
        lines << element(QStringLiteral("Color_GraphPhase") + QString::number(n), colour(n + 7));
    QStringList names;
    for (int i = 0; i < kLinks; ++i) names << carried(lnk[i].name.get(), true);
    lines << element(QStringLiteral("Str_LinkName"), names.join(u','));
    static const char* const kFieldLines[kLinkFields] = {
        "Int_LinkEnable",  "Int_LinkDevices",  "Int_LinkIO",       "Int_LinkModMute",
        "Int_LinkModGain", "Int_LinkModPol",   "Int_LinkModDelay", "Int_LinkModEQ",
        "Int_LinkModGEQ",  "Int_LinkModXOver", "Int_LinkModComp",  "Int_LinkModLimit",
        "Int_LinkModMix"};
    for (int k = 1; k <= kLinkFields; ++k)
        lines << element(QString::fromLatin1(kFieldLines[k - 1]), combinechk(k));
    for (int slot = 0; slot <= 7; ++slot) {
        const QString n = QString::number(slot + 1);
        lines << element(QStringLiteral("Int_LinkDev") + n, combinedev(slot));
        lines << element(QStringLiteral("Int_LinkCh") + n, combinechn(slot));
    }
    lines << QStringLiteral("</System>") << QStringLiteral("</Root>");

    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    return out.write(bytes) == bytes.size();
}

void Main::readconfigfile(QIODevice& in) {
    LineReader reader(in);
    auto cut = [&reader] { return stripheader(reader.next()); };
    for (int line = 1; line <= 5; ++line) reader.next();
    numdevices = std::clamp<Int32>(leadingNumber(cut()), 1, kMaxDevices);
    // The link type and the on-line flags are read as the engine uses them: 1 is TCP and
    // on line, anything else serial and off line, so every reader of them agrees.
    comtyp = leadingNumber(cut()) == 1 ? 1 : 0;
    splitvars(cut(), online);
    for (int d = 0; d <= online.upper; ++d) online[d] = online[d] == 1 ? 1 : 0;
    splitvars(cut(), comprt);
    splitvars(cut(), ip1);
    splitvars(cut(), ip2);
    splitvars(cut(), ip3);
    splitvars(cut(), ip4);
    dlytmp = leadingNumber(cut());
    // The unit is the element's content alone, without the "<" of its closing tag.
    QString unit = cut();
    if (unit.endsWith(u'<')) unit.chop(1);
    dlyunit = unit.left(2);
    splitvars(cut(), rect);
    plotmin = leadingNumber(cut());
    plotmax = leadingNumber(cut());
    for (int row = 0; row <= 15; ++row) splitcolors(cut(), row);
    splitstrings(cut());
    for (int k = 1; k <= kLinkFields; ++k) splitLNKvars(cut(), k);
    for (int slot = 0; slot <= 7; ++slot) {
        splitlnkDev(cut(), slot);
        splitlnkChan(cut(), slot);
    }
}

}  // namespace qv
