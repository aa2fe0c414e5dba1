// The configuration text: connection set-up, delay display, graph range and colours and the
// 32 link groups, one element per line at fixed line positions, read back by position alone.
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "config/configfiles.h"
#include "config/filetext.h"
#include "model/main.h"
#include "units/display.h"
#include "units/numbertext.h"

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
        line_.resize(0);
        while (fill()) {
            if (afterCr_) {
                afterCr_ = false;
                if (buf_.at(pos_) == '\n' && ++pos_ == end_) continue;
            }
            const char* const from = buf_.constData() + pos_;
            const char* const end = buf_.constData() + end_;
            const char* at = from;
            while (at != end && *at != '\r' && *at != '\n') ++at;
            line_.append(from, std::min<qsizetype>(at - from, kMaxLineBytes - line_.size()));
            pos_ = at - buf_.constData();
            if (at != end) {
                afterCr_ = *at == '\r';
                ++pos_;
                break;
            }
        }
        return QString::fromUtf8(line_);
    }

  private:
    bool fill() {
        if (pos_ < end_) return true;
        if (atEnd_) return false;
        if (buf_.isEmpty()) buf_.resize(16 * 1024);
        end_ = std::max<qint64>(in_.read(buf_.data(), buf_.size()), 0);
        pos_ = 0;
        atEnd_ = end_ == 0;
        return !atEnd_;
    }

    QIODevice& in_;
    // The bytes read and not taken yet are buf_[pos_, end_); both buffers are kept from read
    // to read, so that their room is made once.
    QByteArray buf_;
    QByteArray line_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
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

// Each "," and "<" ends an item; text after the last separator is no item, unless `lastToo`
// (an element's content, whose end is the "<" of its closing tag).
template <typename Store>
void forEachItem(QStringView cut, Store&& store, bool lastToo = false) {
    int index = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < cut.size(); ++i) {
        if (cut[i] != u',' && cut[i] != u'<') continue;
        store(index++, cut.mid(start, i - start));
        start = i + 1;
    }
    if (lastToo) store(index, cut.mid(start));
}

template <int U>
void splitInto(const QString& cut, Checked<Int32, U>& table) {
    forEachItem(cut, [&](int i, QStringView item) {
        if (Checked<Int32, U>::inBounds(i)) table[i] = leadingNumber(item);
    });
}

// Items 0..n-1 in decimal, a "," between two.
template <typename Out, typename Item>
void appendJoined(Out& out, int n, Item&& item) {
    for (int i = 0; i < n; ++i) {
        if (i > 0) out.append(',');
        units::appendWhole(out, item(i));
    }
}

template <typename Item>
QString joined(int n, Item&& item) {
    QString out;
    out.reserve(n * 4);
    appendJoined(out, n, item);
    return out;
}

template <int U>
QString joined(int n, const Checked<Int32, U>& table) {
    return joined(n, [&table](int i) { return table[i]; });
}

constexpr int kElementLines = 64;  // the last line that carries a value

// Lines 1 to 5: the header, then the opening of the settings.
const QString kHeader[5] = {QStringLiteral("<?xml version='1.0'?>"),
                            QStringLiteral("<Root xmlns:id='ZConfig_v1.00'>"),
                            QStringLiteral("<Format>ZConfig</Format>"),
                            QStringLiteral("<Version>9.01</Version>"), QStringLiteral("<System>")};

// The element names of lines 6 to 64, in line order.
const QStringList& elementNames() {
    static const QStringList names = [] {
        QStringList n{"Int_DevMax",      "Int_CommType",  "Int_CommOnline", "Int_CommPort",
                      "Int_CommIP1",     "Int_CommIP2",   "Int_CommIP3",    "Int_CommIP4",
                      "Int_DelayTemp",   "Str_DelayUnit", "Rect_App",       "Int_GraphPlotMin",
                      "Int_GraphPlotMax"};
        for (int i = 1; i <= 8; ++i) n << QStringLiteral("Color_GraphMag") + QString::number(i);
        for (int i = 1; i <= 8; ++i) n << QStringLiteral("Color_GraphPhase") + QString::number(i);
        n += QStringList{"Str_LinkName",     "Int_LinkEnable",   "Int_LinkDevices",
                         "Int_LinkIO",       "Int_LinkModMute",  "Int_LinkModGain",
                         "Int_LinkModPol",   "Int_LinkModDelay", "Int_LinkModEQ",
                         "Int_LinkModGEQ",   "Int_LinkModXOver", "Int_LinkModComp",
                         "Int_LinkModLimit", "Int_LinkModMix"};
        for (int s = 1; s <= 8; ++s)
            n << QStringLiteral("Int_LinkDev") + QString::number(s)
              << QStringLiteral("Int_LinkCh") + QString::number(s);
        return n;
    }();
    return names;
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
void appendCarried(QString& out, QStringView text, bool isName) {
    for (QChar c : text) out.append(fileCarries(c, isName) ? c : QChar(u' '));
}

}  // namespace

bool fileCarries(QChar c, bool inName) {
    return c.unicode() >= 0x20 && c != u'\x7f' && !(inName && (c == u',' || c == u'<'));
}

ConfigFiles::ConfigFiles(Main& main) : main_(main) {}

QString ConfigFiles::stripheader(QString line) {
    const qsizetype open = line.indexOf(u'>');
    const qsizetype start = open < 0 ? 0 : open + 1;
    const qsizetype close = line.lastIndexOf(u'<');
    // A line with no "<" after its first ">" keeps the rest of the line. Cut in place: a line
    // handed over whole is not copied.
    if (close >= start) line.truncate(close + 1);
    line.remove(0, start);
    return line;
}

QString ConfigFiles::combine(int n, const Checked<Int32, 16>& table) { return joined(n, table); }
QString ConfigFiles::combine(int n, const Checked<Int32, 4>& table) { return joined(n, table); }

QString ConfigFiles::combinechk(int k) const {
    Int32 lnkstrct::*field = linkField(k);
    return joined(kLinks, [&](int i) { return main_.lnk[i].*field; });
}

QString ConfigFiles::combinedev(int slot) const {
    checkSlot(slot);
    return joined(kLinks, [&](int i) { return main_.lnk[i].dev[slot]; });
}

QString ConfigFiles::combinechn(int slot) const {
    checkSlot(slot);
    return joined(kLinks, [&](int i) { return main_.lnk[i].chan[slot]; });
}

void ConfigFiles::splitvars(const QString& cut, Checked<Int32, 16>& table) {
    splitInto(cut, table);
}
void ConfigFiles::splitvars(const QString& cut, Checked<Int32, 4>& table) { splitInto(cut, table); }

void ConfigFiles::splitcolors(const QString& cut, int row) { splitInto(cut, main_.col[row]); }

void ConfigFiles::splitLNKvars(const QString& cut, int k) {
    Int32 lnkstrct::*field = linkField(k);
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) main_.lnk[i].*field = leadingNumber(item);
    });
}

void ConfigFiles::splitstrings(const QString& cut) {
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) main_.lnk[i].name.set(item.toString());
    });
}

void ConfigFiles::splitlnkDev(const QString& cut, int slot) {
    checkSlot(slot);
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) main_.lnk[i].dev[slot] = leadingNumber(item);
    });
}

void ConfigFiles::splitlnkChan(const QString& cut, int slot) {
    checkSlot(slot);
    forEachItem(cut, [&](int i, QStringView item) {
        if (i < kLinks) main_.lnk[i].chan[slot] = leadingNumber(item);
    });
}

bool ConfigFiles::savefile(QIODevice& out) {
    // The bytes are built in one buffer: tags and numbers are ASCII and go in as they are;
    // the two lines of free text are encoded as UTF-8 each as a whole.
    QByteArray bytes;
    bytes.reserve(6 * 1024);
    auto ascii = [&bytes](QStringView s) {
        for (QChar c : s) bytes.append(char(c.unicode()));
    };
    for (const QString& line : kHeader) {
        ascii(line);
        bytes.append("\r\n");
    }
    const QStringList& tags = elementNames();
    qsizetype tag = 0;
    // Lines 6 to 64 in line order, each an element around its content.
    auto open = [&] {
        bytes.append('<');
        ascii(tags[tag]);
        bytes.append('>');
    };
    auto close = [&] {
        bytes.append("</");
        ascii(tags[tag++]);
        bytes.append(">\r\n");
    };
    auto element = [&](const QString& list) {
        open();
        ascii(list);
        close();
    };
    auto numberElement = [&](Int32 v) {
        open();
        units::appendWhole(bytes, v);
        close();
    };
    QString text;  // a line of free text as the file carries it
    auto textElement = [&] {
        open();
        bytes.append(text.toUtf8());
        close();
        text.resize(0);
    };
    // A count not set yet (0 before the first start) is written as the one device the start
    // makes of it: a file the reader takes.
    numberElement(std::max<Int32>(main_.numdevices, 1));
    numberElement(main_.comtyp);
    for (const Checked<Int32, 16>* table :
         {&main_.online, &main_.comprt, &main_.ip1, &main_.ip2, &main_.ip3, &main_.ip4})
        element(combine(16, *table));
    numberElement(main_.dlytmp);
    appendCarried(text, main_.dlyunit, false);
    textElement();
    element(combine(4, main_.rect));
    numberElement(main_.plotmin);
    numberElement(main_.plotmax);
    for (int row = 0; row <= 15; ++row) {
        open();
        appendJoined(bytes, 3, [&](int c) { return main_.col.get(row, c); });
        close();
    }
    for (int i = 0; i < kLinks; ++i) {
        if (i > 0) text.append(u',');
        appendCarried(text, main_.lnk[i].name.get(), true);
    }
    textElement();
    for (int k = 1; k <= kLinkFields; ++k) element(combinechk(k));
    for (int slot = 0; slot <= 7; ++slot) {
        element(combinedev(slot));
        element(combinechn(slot));
    }
    bytes.append("</System>\r\n</Root>\r\n");
    return out.write(bytes) == bytes.size();
}

namespace {

// What a line's content may hold. Numbers are decimal integers ("-" for a negative value, no
// spaces); a list's items are split as the reader splits them, at "," and "<".
struct FieldRule {
    enum Kind { number, list, unit, names } kind;
    int maxItems = 1;      // lists and names: the items the file carries
    Int32 lo = 0, hi = 0;  // names: hi is the longest name's length
    int step = 1;          // numbers: multiples of this only
    bool zeroToo = false;  // 0 also taken (a graph range not set yet)
    // A number below lo, or text with no digits at all (empty too), is taken and read as lo:
    // the device count, which the reader makes 1 of them.
    bool lowReadsAsLo = false;
};

// The rule of element line 6..64.
FieldRule ruleOf(int line) {
    using K = FieldRule::Kind;
    // As many items as the writer writes: one for each device, the window's four values, a
    // colour's red, green and blue. An item beyond them would be read into a place that is
    // never written back, and so be lost without a word.
    switch (line) {
    case 6: return {K::number, 1, 1, Main::kMaxDevices, 1, false, true};
    case 7: return {K::number, 1, 0, 1};
    case 8: return {K::list, Main::kMaxDevices, 0, 1};
    case 9: return {K::list, Main::kMaxDevices, -1, 255};  // a port's row, -1 none
    case 10: case 11: case 12: case 13: return {K::list, Main::kMaxDevices, 0, 255};
    case 14: return {K::number, 1, -10, 40};
    case 15: return {K::unit};
    case 16: return {K::list, 4, -32768, 32767};
    case 17: return {K::number, 1, -100, -5, 5, true};
    case 18: return {K::number, 1, 5, 40, 5, true};
    case 35: return {K::names, kLinks, 0, kLinkNameLength};
    default: break;
    }
    if (line >= 19 && line <= 34) return {K::list, 3, 0, 255};
    if (line >= 36 && line <= 48) return {K::list, kLinks, 0, 1};
    // Lines 49..64 alternate: member devices (0 none, 1..16), then member channels (0, 1..8).
    return {K::list, kLinks, 0, line % 2 == 1 ? Main::kMaxDevices : 8};
}

// A decimal integer written as the writer writes it, leading zeros aside; none otherwise.
std::optional<qint64> strictNumber(QStringView s) {
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
        v = std::min<qint64>(v * 10 + (s[i].unicode() - u'0'), qint64(1) << 40);
    }
    return s.startsWith(u'-') ? -v : v;
}

QString quoted(QStringView s) {
    constexpr qsizetype kShown = 24;
    const QString shown = s.size() > kShown ? s.left(kShown).toString() + QStringLiteral("…")
                                             : s.toString();
    return u'"' + shown + u'"';
}

QString numberRange(const FieldRule& r) {
    QString range = QStringLiteral("a number from %1 to %2").arg(r.lo).arg(r.hi);
    if (r.step > 1) range += QStringLiteral(" in steps of %1").arg(r.step);
    return range;
}

bool hasDigit(QStringView s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Empty when the item may stand in a field of rule r.
QString itemProblem(QStringView item, const FieldRule& r) {
    const auto v = strictNumber(item);
    if (r.lowReadsAsLo && (v ? *v < r.lo : !hasDigit(item))) return {};
    const bool taken = v && ((*v >= r.lo && *v <= r.hi && *v % r.step == 0) ||
                             (r.zeroToo && *v == 0));
    return taken ? QString() : QStringLiteral("not ") + numberRange(r);
}

// Empty when the name fits a link group's name whole.
QString nameProblem(QStringView item, const FieldRule& r) {
    if (item.size() <= r.hi) return {};
    return QStringLiteral("not a name of at most %1 characters").arg(r.hi);
}

// Empty when element line `line` (6..64) with this content can be read as it stands; else
// what is wrong, naming the line, its element and the value.
QString contentProblem(int line, const QString& name, QStringView content) {
    const FieldRule r = ruleOf(line);
    auto where = [&] { return QStringLiteral("line %1 (%2)").arg(line).arg(name); };
    switch (r.kind) {
    case FieldRule::number: {
        const QString why = itemProblem(content, r);
        return why.isEmpty() ? QString()
                             : QStringLiteral("%1 holds %2, %3").arg(where(), quoted(content), why);
    }
    case FieldRule::unit: {
        const QStringList units = units::delayUnitRows();
        if (content.isEmpty() || units.contains(content)) return {};
        return QStringLiteral("%1 holds %2, not one of %3")
            .arg(where(), quoted(content), u'"' + units.join(QStringLiteral("\", \"")) + u'"');
    }
    case FieldRule::list:
    case FieldRule::names: break;
    }
    int items = 0;
    forEachItem(content, [&](int, QStringView) { ++items; }, true);
    if (items > r.maxItems)
        return QStringLiteral("%1 holds %2 items, more than %3")
            .arg(where())
            .arg(items)
            .arg(r.maxItems);
    QString problem;
    forEachItem(
        content,
        [&](int i, QStringView item) {
            if (!problem.isEmpty()) return;
            const QString why =
                r.kind == FieldRule::names ? nameProblem(item, r) : itemProblem(item, r);
            if (!why.isEmpty())
                problem = QStringLiteral("%1 item %2 holds %3, %4")
                              .arg(where())
                              .arg(i + 1)
                              .arg(quoted(item), why);
        },
        true);
    return problem;
}

// Whether the line is the element `tag` around its content: "<tag>…</tag>".
bool isElement(QStringView line, QStringView tag) {
    const qsizetype n = tag.size();
    if (line.size() < 2 * n + 5) return false;
    const QStringView end = line.last(n + 3);
    return line[0] == u'<' && line.sliced(1, n) == tag && line[n + 1] == u'>' &&
           end.first(2) == u"</" && end.sliced(2, n) == tag && end.back() == u'>';
}

// Line n (from 1) of a text's lines, cut to its content. The line is handed over, not copied:
// each is read once.
QString contentOf(QStringList& lines, int n) {
    return ConfigFiles::stripheader(std::move(lines[n - 1]));
}

// Lines 1 to 64 of a text: the lines that carry anything, empty ones past the text's end.
QStringList readLines(QIODevice& in) {
    LineReader reader(in);
    QStringList lines;
    lines.reserve(kElementLines);
    for (int line = 1; line <= kElementLines; ++line) lines << reader.next();
    return lines;
}

}  // namespace

QString ConfigFiles::readcheckedconfig(QIODevice& in) {
    QStringList lines = readLines(in);
    auto wrong = [](int line, const QString& expected) {
        return QStringLiteral("it is not a configuration file (line %1 is not %2)")
            .arg(line)
            .arg(expected);
    };
    for (int i = 0; i < 3; ++i)
        if (lines[i] != kHeader[i]) return wrong(i + 1, kHeader[i]);
    // The version is not compared: a file of any version reads the same.
    if (!lines[3].startsWith(QLatin1String("<Version>")) ||
        !lines[3].endsWith(QLatin1String("</Version>")))
        return wrong(4, QStringLiteral("<Version>…</Version>"));
    if (lines[4] != kHeader[4]) return wrong(5, kHeader[4]);
    const QStringList& tags = elementNames();
    for (qsizetype i = 0; i < tags.size(); ++i)
        if (!isElement(lines[i + 5], tags[i]))
            return wrong(int(i) + 6,
                         u'<' + tags[i] + QStringLiteral(">…</") + tags[i] + u'>');
    // Every value within its field: a file that fails anywhere changes nothing.
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const QStringView line = lines[i + 5];
        const qsizetype open = tags[i].size() + 2, close = tags[i].size() + 3;
        const QString problem =
            contentProblem(int(i) + 6, tags[i], line.sliced(open, line.size() - open - close));
        if (!problem.isEmpty()) return problem;
    }
    readElements(std::move(lines));
    return {};
}

void ConfigFiles::readconfigfile(QIODevice& in) { readElements(readLines(in)); }

void ConfigFiles::readElements(QStringList lines) {
    // (The header's lines, 1 to 5, are not read.)
    auto cut = [&lines](int line) { return contentOf(lines, line); };
    main_.numdevices = std::clamp<Int32>(leadingNumber(cut(6)), 1, Main::kMaxDevices);
    // The link type and the on-line flags are read as the engine uses them: 1 is TCP and
    // on line, anything else serial and off line, so every reader of them agrees.
    main_.comtyp = leadingNumber(cut(7)) == 1 ? 1 : 0;
    splitvars(cut(8), main_.online);
    for (int d = 0; d <= main_.online.upper; ++d) main_.online[d] = main_.online[d] == 1 ? 1 : 0;
    splitvars(cut(9), main_.comprt);
    splitvars(cut(10), main_.ip1);
    splitvars(cut(11), main_.ip2);
    splitvars(cut(12), main_.ip3);
    splitvars(cut(13), main_.ip4);
    readDisplayElements(lines);
    splitvars(cut(16), main_.rect);
    splitstrings(cut(35));
    for (int k = 1; k <= kLinkFields; ++k) splitLNKvars(cut(35 + k), k);
    for (int slot = 0; slot <= 7; ++slot) {
        splitlnkDev(cut(49 + 2 * slot), slot);
        splitlnkChan(cut(50 + 2 * slot), slot);
    }
}

void ConfigFiles::readDisplayElements(QStringList& lines) {
    auto cut = [&lines](int line) { return contentOf(lines, line); };
    main_.dlytmp = leadingNumber(cut(14));
    // The unit is the element's content alone, without the "<" of its closing tag.
    QString unit = cut(15);
    if (unit.endsWith(u'<')) unit.chop(1);
    main_.dlyunit = unit.left(2);
    main_.plotmin = leadingNumber(cut(17));
    main_.plotmax = leadingNumber(cut(18));
    for (int row = 0; row <= 15; ++row) splitcolors(cut(19 + row), row);
}

void ConfigFiles::takeShippedDisplaySettings() {
    // Built into the program (resources/quorvane.ini), so it is always there; it is read
    // once.
    static const QStringList shipped = [] {
        QFile file(QStringLiteral(":/quorvane.ini"));
        if (!file.open(QIODevice::ReadOnly)) return QStringList();
        return readLines(file);
    }();
    QStringList lines = shipped;
    if (lines.size() == kElementLines) readDisplayElements(lines);
}

}  // namespace qv
