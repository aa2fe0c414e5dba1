/*
 * Writes a menu set to a tagged text file and reads one back into a menu set. Writing emits a
 * fixed layout: two header lines, the device name, the menu count, then one block per menu (open
 * tag, type, title, minimum, maximum, step, command, enable flags, one line per target, close
 * tag). Reading goes by line position, not tag names: `parse` checks size, encoding and line
 * lengths, then a `Reader` walks the lines in that same order and keeps only the first failure.
 * `apply` copies parsed menus into a set.
 */
#include "wallpanel/zplfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "model/wholefile.h"

namespace qv {

namespace {

// Lines are written with CR LF; `splitLines` also accepts LF or CR alone.
const QString kEol = QStringLiteral("\r\n");

// The position the editor stores for a list that has no selected row, in every list's
// field (minimum, maximum, step and the four target fields): read as it stands and written
// back unchanged. "Data Step Size" has no rows until a relative level menu has been shown,
// so files of ordinary use hold it.
constexpr Int32 kNoRow = -1;

// The loop counts the input's length, not the output's, so `width - s.size()` fillers are added: a
// 10-character title at width 16 gets six. A text already at or past `width` is returned uncut.
QString filled(const QString& s, int width) {
    QString out = s;
    for (qsizetype n = s.size(); n < width; ++n) out += ZplFile::kFiller;
    return out;
}

// A text as one line of the file: line breaks would move every later line.
QString oneLine(QString s) {
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// Splits at CR LF, LF or CR.
QStringList splitLines(const QString& text) {
    // "a\r\nb\rc" gives "a", "b", "c". A final break adds no empty last line, but "a\n\nb" keeps
    // the empty middle line.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one break, not two, or every later line would shift.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

// Reads one menu or header line after another, each check naming its line.
class Reader {
  public:
    // Only a reference is kept: the list must outlive the reader.
    explicit Reader(const QStringList& lines) : lines_(lines) {}

    QString error;
    int lineNo = 0;  // the line last read, from 1

    bool ok() const { return error.isEmpty(); }

    // The next line's value: the text between its tags.
    std::optional<QString> value(const QString& what) {
        // Once an error is set, each later read returns nothing and `lineNo` stops, so the error
        // names the first bad line.
        if (!ok()) return std::nullopt;
        // Reads past the list's end are prevented only by the line counts that `parse` checks
        // before reading.
        ++lineNo;
        const QString& line = lines_.at(lineNo - 1);
        const qsizetype open = line.indexOf(QLatin1Char('>'));
        const qsizetype close = line.lastIndexOf(QLatin1Char('<'));
        // An untagged line is reported here rather than read as an empty value; "<a></a>" still
        // gives an empty value.
        if (open < 0 || close <= open) {
            fail(what, QStringLiteral("the line holds no value between tags"));
            return std::nullopt;
        }
        return ZplFile::stripheader(line);
    }

    void skip() {
        if (ok()) ++lineNo;
    }

    std::optional<Int32> number(const QString& what, Int32 lo, Int32 hi) {
        const auto v = value(what);
        if (!v) return std::nullopt;
        const auto n = integer(*v);
        if (!n || *n < lo || *n > hi) {
            fail(what, QStringLiteral("\"%1\" is not a number from %2 to %3")
                           .arg(shortened(*v))
                           .arg(lo)
                           .arg(hi));
            return std::nullopt;
        }
        return n;
    }

    // A width of 0 means no limit. Fillers are removed before the length check, so a padded title
    // that was written reads back within its width.
    std::optional<QString> text(const QString& what, int width) {
        const auto v = value(what);
        if (!v) return std::nullopt;
        const QString t = ZplFile::convert(*v);
        if (width > 0 && t.size() > width) {
            fail(what, QStringLiteral("the text is %1 characters long; at most %2 fit")
                           .arg(t.size())
                           .arg(width));
            return std::nullopt;
        }
        return t;
    }

    void fail(const QString& what, const QString& why) {
        // A later failure never replaces the first one.
        if (ok()) error = QStringLiteral("line %1 (%2): %3").arg(lineNo).arg(what, why);
    }

    // A whole decimal number: an optional minus sign and up to nine digits.
    static std::optional<Int32> integer(const QString& s) {
        // Nine digits keep the value below 2^31: 999999999 fits an Int32. "", "-" and "+5" are
        // refused; "-0" gives 0.
        qsizetype i = 0;
        const bool negative = s.startsWith(QLatin1Char('-'));
        if (negative) i = 1;
        if (s.size() == i || s.size() - i > 9) return std::nullopt;
        Int32 v = 0;
        for (; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
            v = v * 10 + (c.unicode() - '0');
        }
        return negative ? -v : v;
    }

    // Keeps a long bad value from filling the error message.
    static QString shortened(const QString& s) {
        return s.size() <= 24 ? s : s.left(24) + QStringLiteral("...");
    }

  private:
    const QStringList& lines_;
};

}  // namespace

// ---- writing ----

QString ZplFile::savestring(const QString& s) { return filled(s, mnustrct::kTitleWidth); }

QString ZplFile::savecommand(const QString& s) { return filled(s, mnustrct::kCommandWidth); }

// One character per target, '1' for enabled and '0' otherwise, the form `parse` reads back.
QString ZplFile::save_enabled(const mnustrct& m) {
    QString flags;
    for (int j = 0; j < MenuSet::kTargets; ++j) flags += m.enable.at(j) ? u'1' : u'0';
    return QStringLiteral("    <Enable>") + flags + QStringLiteral("</Enable>");
}

// Fields are joined by '_' in the order `parse` takes them back: device, side, channel, aux.
QString ZplFile::save_target(const mnustrct& m, int t) {
    return QStringLiteral("    <Target>%1_%2_%3_%4</Target>")
        .arg(m.device.at(t))
        .arg(m.inout.at(t))
        .arg(m.channel.at(t))
        .arg(m.aux.at(t));
}

QByteArray ZplFile::text(const MenuSet& set, const QString& deviceName) {
    // At least one menu is always written: a `maxmenu` of -3 gives 1 menu, one past the last index
    // gives `kMenus`.
    const int count = qBound(0, set.maxmenu, MenuSet::kMenus - 1) + 1;
    QString out;
    auto line = [&out](const QString& s) { out += s + kEol; };
    line(QStringLiteral("<?xml version='1.0'?>"));
    line(QStringLiteral("<Root xmlns:id='zpl_v1.00'>"));
    // Only the device name is passed through `oneLine` here.
    line(QStringLiteral("  <Device_Name>") + savestring(oneLine(deviceName)) +
         QStringLiteral("</Device_Name>"));
    line(QStringLiteral("  <Total_Menu>%1</Total_Menu>").arg(count));
    for (int i = 0; i < count; ++i) {
        const mnustrct& m = set.mnu.at(i);
        line(QStringLiteral("  <Menu_%1>").arg(i + 1));
        line(QStringLiteral("    <Index>%1</Index>").arg(m.functype));
        line(QStringLiteral("    <LCD>") + savestring(m.title.get()) + QStringLiteral("</LCD>"));
        line(QStringLiteral("    <Min>%1</Min>").arg(m.datamin));
        line(QStringLiteral("    <Max>%1</Max>").arg(m.datamax));
        line(QStringLiteral("    <Step>%1</Step>").arg(m.datastep));
        // This line has no indentation; reading ignores it, since a value is taken between the
        // first '>' and the last '<'.
        line(QStringLiteral("<Act_Cmd>") + savecommand(m.command.get()) +
             QStringLiteral("</Act_Cmd>"));
        line(save_enabled(m));
        for (int t = 0; t < MenuSet::kTargets; ++t) line(save_target(m, t));
        line(QStringLiteral("  </Menu_%1>").arg(i + 1));
    }
    line(QStringLiteral("</Root>"));
    return out.toUtf8();
}

QString ZplFile::save(const QString& path, const MenuSet& set, const QString& deviceName) {
    return writeWholeFile(path, text(set, deviceName));
}

// ---- reading ----

QString ZplFile::stripheader(const QString& line) {
    // The text between the first '>' and the last '<': "  <LCD>a<b</LCD>" gives "a<b". Empty when
    // there is no such pair.
    const qsizetype d = line.indexOf(QLatin1Char('>'));
    const qsizetype f = line.lastIndexOf(QLatin1Char('<'));
    if (d < 0 || f <= d) return {};
    return line.mid(d + 1, f - d - 1);
}

// The check runs each time a ';' is added, so a filler is removed as soon as it is complete, and
// the comparison ignores case. For "&#x0&#x0;;" the inner filler goes at the first ';', leaving
// "&#x0", and the next ';' completes a filler that also goes.
QString ZplFile::convert(const QString& s) {
    // A filler that only forms once another one is gone ("&#x0&#x0;;") goes too, so what is
    // read holds no filler and writes and reads back unchanged.
    QString out;
    out.reserve(s.size());
    const qsizetype width = kFiller.size();
    for (const QChar c : s) {
        out += c;
        if (c == u';' && out.size() >= width &&
            QStringView(out).right(width).compare(kFiller, Qt::CaseInsensitive) == 0)
            out.chop(width);
    }
    return out;
}

ZplFile::Result ZplFile::parse(const QByteArray& bytes) {
    auto refuse = [](const QString& why) { return Result{std::nullopt, why}; };
    // The size check comes before decoding; `read` takes one byte past the cap so a longer file
    // reaches this check rather than being cut.
    if (bytes.size() > kFileCap)
        return refuse(QStringLiteral("the file is %1 bytes long, larger than any setup file")
                          .arg(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 refuse the whole file.
    if (utf8.hasError()) return refuse(QStringLiteral("the file is not a text file"));
    const QStringList lines = splitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).size() > kLineCap)
            return refuse(QStringLiteral("line %1 is %2 characters long, longer than any line "
                                         "of a setup file")
                              .arg(i + 1)
                              .arg(lines.at(i).size()));
    if (lines.size() < kHeaderLines)
        return refuse(QStringLiteral("the file ends after %1 lines, before its number of menus")
                          .arg(lines.size()));

    Reader r(lines);
    Contents c;
    // The XML declaration and the root tag are passed over unchecked.
    r.skip();
    r.skip();
    // A device name is read with no length limit.
    if (const auto name = r.text(QStringLiteral("device name"), 0)) c.deviceName = *name;
    // A count of 0 is refused, so `apply` always receives at least one menu.
    const auto count = r.number(QStringLiteral("number of menus"), 1, MenuSet::kMenus);
    if (!r.ok()) return refuse(r.error);
    // Every line the menus need is checked to exist before any is read, so the positional reads
    // below stay inside the list.
    const qsizetype needed = kHeaderLines + qsizetype(kMenuLines) * *count;
    if (lines.size() < needed)
        return refuse(QStringLiteral("the file ends after %1 lines; its %2 menus need %3")
                          .arg(lines.size())
                          .arg(*count)
                          .arg(needed));

    for (int i = 0; i < *count && r.ok(); ++i) {
        mnustrct m;
        const QString menu = QStringLiteral("menu %1 ").arg(i + 1);
        // Passes over the menu's open tag.
        r.skip();
        const auto type = r.number(menu + QStringLiteral("function type"), 0, funcCustom);
        // A bad type leaves the default in `m`, but the reader's error then refuses the whole
        // file.
        if (type) m.functype = *type;
        if (const auto t = r.text(menu + QStringLiteral("title"), mnustrct::kTitleWidth))
            m.title.set(*t);
        // A type whose lists are not rebuilt keeps the positions of any earlier type.
        const ValueLimits limits = valueLimits(m.functype);
        // A negative limit stands for the whole absolute level list.
        const Int32 widest = static_cast<Int32>(absoluteLevelRows().size()) - 1;
        const Int32 minHi = limits.min >= 0 ? limits.min : widest;
        const Int32 maxHi = limits.max >= 0 ? limits.max : widest;
        // The Data Min list of a mute menu holds only "Off".
        const Int32 minTop = m.functype == funcMute ? 0 : minHi;
        // `kNoRow` is the lower bound, so an unselected list position reads back as it was
        // written.
        if (const auto v = r.number(menu + QStringLiteral("minimum"), kNoRow, minTop))
            m.datamin = *v;
        if (const auto v = r.number(menu + QStringLiteral("maximum"), kNoRow, maxHi))
            m.datamax = *v;
        const Int32 steps = static_cast<Int32>(stepRows().size()) - 1;
        if (const auto v = r.number(menu + QStringLiteral("step"), kNoRow, steps))
            m.datastep = *v;
        if (const auto t = r.text(menu + QStringLiteral("command"), mnustrct::kCommandWidth))
            m.command.set(*t);
        // A missing character, or any character but '1', leaves its target disabled; extra
        // characters are ignored.
        if (const auto flags = r.value(menu + QStringLiteral("enable flags")))
            for (int j = 0; j < MenuSet::kTargets; ++j)
                m.enable.at(j) = j < flags->size() && flags->at(j) == QLatin1Char('1');
        for (int t = 0; t < MenuSet::kTargets && r.ok(); ++t) {
            const QString what = menu + QStringLiteral("target %1").arg(t + 1);
            const auto v = r.value(what);
            if (!v) break;
            const QStringList parts = v->split(QLatin1Char('_'));
            // Zero-based list rows, which the error message names as 1-16, In/Out, 1-8 and 1-8.
            static constexpr Int32 kHi[4] = {15, 1, 7, 7};
            // The panel carries every field of an enabled target as a byte, where "no row"
            // would be the record's end: only a disabled target may keep one.
            const bool enabled = m.enable.at(t);
            const Int32 lo = enabled ? 0 : kNoRow;
            Int32 field[4] = {};
            // Exactly four fields: "3_1_2" and "3_1_2_0_5" are both refused.
            bool good = parts.size() == 4;
            for (int k = 0; good && k < 4; ++k) {
                const auto n = Reader::integer(parts.at(k));
                good = n && *n >= lo && *n <= kHi[k];
                if (good) field[k] = *n;
            }
            if (!good) {
                r.fail(what, QStringLiteral("\"%1\" is not device_side_channel_aux within "
                                            "1-16, In/Out, 1-8 and 1-8%2")
                                 .arg(Reader::shortened(*v),
                                      enabled ? QStringLiteral(", which an enabled target needs")
                                              : QString()));
                break;
            }
            m.device.at(t) = field[0];
            m.inout.at(t) = field[1];
            m.channel.at(t) = field[2];
            m.aux.at(t) = field[3];
        }
        // Passes over the menu's close tag.
        r.skip();
        c.menus.push_back(m);
    }
    if (!r.ok()) return refuse(r.error);
    return Result{std::move(c), {}};
}

ZplFile::Result ZplFile::read(QIODevice& in) {
    const QByteArray bytes = in.read(kFileCap + 1);
    return parse(bytes);
}

ZplFile::Result ZplFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result{std::nullopt,
                      QStringLiteral("the file cannot be opened: %1").arg(file.errorString())};
    return read(file);
}

// A count outside 1 to `kMenus` leaves the set untouched. Menus past the count keep whatever the
// set held, and `maxmenu` then hides them.
void ZplFile::apply(const Contents& c, MenuSet& set) {
    const int count = static_cast<int>(c.menus.size());
    if (count < 1 || count > MenuSet::kMenus) return;
    for (int i = 0; i < count; ++i) set.mnu.at(i) = c.menus[static_cast<size_t>(i)];
    set.maxmenu = count - 1;
    set.curmenu = 0;
}

}  // namespace qv
