// The wall panel setup file: the exact lines written, what reads back, and files that are
// damaged or hostile, which change nothing.
#include "wallpanel/zplfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/fulldisk.h"

using namespace qv;

namespace {

// Splits CRLF text into its lines, for example "a\r\nb\r\n" into "a", "b" and a trailing empty
// string that is then dropped, so the text must end with a line end.
QStringList linesOf(const QByteArray& text) {
    EXPECT_TRUE(text.endsWith("\r\n"));
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last line end
    return lines;
}

// Rebuilds text from lines, ending every line including the last with CRLF, so crlf(linesOf(t))
// gives t back for any text that linesOf accepts.
QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// The size checks below count each filler as five characters.
QString fillers(int n) { return QString(ZplFile::kFiller).repeated(n); }

// A set with something distinct in every field of menus 0..count-1.
MenuSet richSet(int count) {
    MenuSet set;
    set.startValues();
    // maxmenu holds the highest menu index, one below the count.
    set.maxmenu = count - 1;
    for (int i = 0; i < count; ++i) {
        mnustrct& m = set.mnu.at(i);
        // Types cycle through 0..5, as type 6 is refused on load.
        m.functype = i % 6;
        // Titles are cut to 16 characters, because a title of 17 is refused.
        m.title.set(QStringLiteral("Menu <%1> & co").arg(i).left(16));
        const ValueLimits lim = valueLimits(m.functype);
        // A mute menu's Min is held at 0, since 1 is refused. Otherwise the value is bounded by
        // the type's limit, or by 220 where that limit is negative; for i = 2 with a limit of 10
        // this gives 14 % 11 = 3.
        m.datamin = m.functype == funcMute ? 0 : (i * 7) % ((lim.min >= 0 ? lim.min : 220) + 1);
        m.datamax = (i * 13) % ((lim.max >= 0 ? lim.max : 220) + 1);
        // Steps stay within 0..11, because 12 is refused.
        m.datastep = i % 12;
        m.command.set(m.functype == funcCustom
                          ? QStringLiteral("0157FF%1").arg(i, 2, 16, QLatin1Char('0'))
                          : QStringLiteral("left over %1").arg(i));
        for (int t = 0; t < 16; ++t) {
            m.enable.at(t) = (i + t) % 3 == 0;
            // Each target field stays inside what loading accepts: device 0..15, side 0..1,
            // channel and aux 0..7.
            m.device.at(t) = (i + t) % 16;
            m.inout.at(t) = (i + t) % 2;
            m.channel.at(t) = (i * 3 + t) % 8;
            m.aux.at(t) = (i + 5 * t) % 8;
        }
    }
    return set;
}

// A failed parse is reported with its error text, but an empty Contents is still returned so the
// test can go on to its comparisons.
ZplFile::Contents parsed(const QByteArray& text) {
    const ZplFile::Result r = ZplFile::parse(text);
    EXPECT_TRUE(r.contents) << r.error.toStdString();
    return r.contents.value_or(ZplFile::Contents{});
}

}  // namespace

TEST(ZplFile, OneEmptyMenuIsWrittenAsThirtyExactLines) {
    MenuSet set;
    set.startValues();
    mnustrct& m = set.mnu.at(0);
    m.device.at(0) = 11;
    m.inout.at(0) = 1;
    m.channel.at(0) = 2;
    m.aux.at(0) = 7;
    m.device.at(1) = 4;
    m.inout.at(1) = 1;
    m.channel.at(1) = 2;
    m.aux.at(1) = 7;
    m.enable.at(1) = true;
    m.enable.at(15) = true;

    const QByteArray text = ZplFile::text(set, QStringLiteral("*TOLVAR Z-PLATE*"));
    QStringList expected = {
        "<?xml version='1.0'?>",
        "<Root xmlns:id='zpl_v1.00'>",
        "  <Device_Name>*TOLVAR Z-PLATE*</Device_Name>",
        "  <Total_Menu>1</Total_Menu>",
        "  <Menu_1>",
        "    <Index>0</Index>",
        "    <LCD>" + fillers(16) + "</LCD>",
        "    <Min>0</Min>",
        "    <Max>1</Max>",
        "    <Step>0</Step>",
        "<Act_Cmd>" + fillers(1024) + "</Act_Cmd>",
        "    <Enable>0100000000000001</Enable>",
        "    <Target>11_1_2_7</Target>",
        "    <Target>4_1_2_7</Target>",
    };
    // Targets 3 to 16 keep the zeroed start values.
    for (int t = 2; t < 16; ++t) expected << "    <Target>0_0_0_0</Target>";
    expected << "  </Menu_1>"
             << "</Root>";
    const QStringList lines = linesOf(text);
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(lines.size(), 30);
    // The LCD line is 9 characters of indent and tag, 16 fillers of 5 and a 6-character closing
    // tag, 95 in all.
    EXPECT_EQ(lines.at(6).size(), 9 + 16 * 5 + 6);
    // Act_Cmd has no indent: 9 + 5120 + 10 = 5139 characters.
    EXPECT_EQ(lines.at(10).size(), 9 + 1024 * 5 + 10);

    const ZplFile::Contents c = parsed(text);
    ASSERT_EQ(c.menus.size(), 1u);
    EXPECT_EQ(c.deviceName, "*TOLVAR Z-PLATE*");
    // The whole menu compares equal, including target 16, which is enabled while its fields stay
    // zero.
    EXPECT_TRUE(c.menus[0] == m);
    EXPECT_EQ(c.menus[0].device.at(0), 11);
    EXPECT_EQ(c.menus[0].device.at(1), 4);
}

TEST(ZplFile, ThirtyVariedMenusReadBackEqual) {
    const MenuSet set = richSet(30);
    const QString name = QStringLiteral("Hall <B> & \u00e9 a name longer than sixteen");
    const QByteArray text = ZplFile::text(set, name);
    // Five lines lie outside the menus (declaration, Root, name, count, closing Root). Each menu
    // takes 25: its open tag, seven value lines, 16 targets and its close tag.
    EXPECT_EQ(linesOf(text).size(), 5 + 25 * 30);
    const ZplFile::Contents c = parsed(text);
    EXPECT_EQ(c.deviceName, name);  // a pasted long name goes out and comes back whole
    ASSERT_EQ(c.menus.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(c.menus[static_cast<size_t>(i)] == set.mnu.at(i)) << i;

    MenuSet loaded;
    ZplFile::apply(c, loaded);
    EXPECT_EQ(loaded.maxmenu, 29);
    // Applying the parsed contents and writing them again gives the same bytes.
    EXPECT_EQ(ZplFile::text(loaded, c.deviceName), text);
}

TEST(ZplFile, ListsWithoutARowLoadAsNoRowAndSaveBackUnchanged) {
    // What the editor writes for lists that had no selected row: the step list of a set
    // that never showed a relative level menu, a mute menu's Min, a Max, target fields.
    QStringList lines = linesOf(ZplFile::text(richSet(2), "dev"));
    // Indexes of each menu's open-tag line; from there +1 is Index, +3 Min, +4 Max, +5 Step, +8 to
    // +23 the sixteen targets.
    const int menu1 = 4, menu2 = 4 + 25;
    lines[menu1 + 1] = "    <Index>0</Index>";  // mute
    lines[menu1 + 3] = "    <Min>-1</Min>";
    lines[menu1 + 5] = "    <Step>-1</Step>";
    lines[menu2 + 4] = "    <Max>-1</Max>";
    lines[menu2 + 5] = "    <Step>-1</Step>";
    // Menu 2 has targets 1 and 16 disabled, so -1 is accepted there.
    lines[menu2 + 8] = "    <Target>-1_1_-1_3</Target>";
    lines[menu2 + 23] = "    <Target>-1_-1_-1_-1</Target>";
    const QByteArray file = crlf(lines);
    const ZplFile::Contents c = parsed(file);
    ASSERT_EQ(c.menus.size(), 2u);
    EXPECT_EQ(c.menus[0].datamin, -1);
    EXPECT_EQ(c.menus[0].datastep, -1);
    EXPECT_EQ(c.menus[1].datamax, -1);
    EXPECT_EQ(c.menus[1].device.at(0), -1);
    EXPECT_EQ(c.menus[1].inout.at(0), 1);
    EXPECT_EQ(c.menus[1].channel.at(0), -1);
    EXPECT_EQ(c.menus[1].aux.at(15), -1);
    MenuSet set;
    ZplFile::apply(c, set);
    // The -1 values survive apply and are written back exactly as they were read.
    EXPECT_EQ(ZplFile::text(set, c.deviceName), file);
}

TEST(ZplFile, TextRoutinesOfTheLineRules) {
    // Returns what lies between the opening and the closing tag, keeping any markup inside it; a
    // line without tags gives an empty string.
    EXPECT_EQ(ZplFile::stripheader("    <LCD>a<b>c</LCD>"), "a<b>c");
    EXPECT_EQ(ZplFile::stripheader("<x></x>"), "");
    EXPECT_EQ(ZplFile::stripheader("no tags"), "");
    // Fillers are removed whether they are written with x or X; one without its closing semicolon
    // stays as it is.
    EXPECT_EQ(ZplFile::convert("ab&#x0;&#X0;c&#x0"), "abc&#x0");
    // a filler left behind by removing another is removed as well: read, write and read
    // again give the same text
    EXPECT_EQ(ZplFile::convert("a&#x0&#x0;;b"), "ab");
    EXPECT_EQ(ZplFile::convert("&#&#x&#x0;0;x0;c"), "c");
    // Titles shorter than 16 are padded with fillers; 16 or more are written as they are.
    EXPECT_EQ(ZplFile::savestring("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ZplFile::savestring("ABCDEFGHIJKLMNOPQR"), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(ZplFile::savestring("ABCDEFGHIJKLMNO"), "ABCDEFGHIJKLMNO&#x0;");

    // a title holding the filler in any case loses it; only "1" enables a target
    QStringList lines = linesOf(ZplFile::text(richSet(1), "x"));
    lines[6] = "    <LCD>A&#X0;B</LCD>";
    // Only characters '1' enable, at positions 0 and 3 here; targets beyond the string's length
    // stay disabled.
    lines[11] = "    <Enable>12x1</Enable>";
    const ZplFile::Contents c = parsed(crlf(lines));
    EXPECT_EQ(c.menus[0].title.get(), "AB");
    for (int t = 0; t < 16; ++t) EXPECT_EQ(c.menus[0].enable.at(t), t == 0 || t == 3) << t;
}

TEST(ZplFile, LoadingFewerMenusKeepsTheMenusAboveTheirCount) {
    MenuSet set = richSet(10);
    const MenuSet before = set;
    MenuSet three = richSet(3);
    for (int i = 0; i < 3; ++i) three.mnu.at(i).title.set(QStringLiteral("file %1").arg(i));
    set.curmenu = 7;
    // Applying three menus sets maxmenu to 2 and resets curmenu to 0, while menus 3 and up keep
    // their earlier values.
    ZplFile::apply(parsed(ZplFile::text(three, "n")), set);
    EXPECT_EQ(set.maxmenu, 2);
    EXPECT_EQ(set.curmenu, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(set.mnu.at(i).title.get(), QStringLiteral("file %1").arg(i));
    for (int i = 3; i <= MenuSet::kMenuUpper; ++i)
        EXPECT_TRUE(set.mnu.at(i) == before.mnu.at(i)) << i;
}

// Lines are read by their position, so the element names are not checked, LF line ends work as
// well as CRLF, and a missing closing Root does no harm.
TEST(ZplFile, OtherElementNamesAndLineEndsLoadAlike) {
    const MenuSet set = richSet(2);
    QStringList lines = linesOf(ZplFile::text(set, "dev"));
    lines[1] = "<Other>";
    lines[4] = "<Whatever_1>";
    // The renamed Index line is still read as menu 1's type and changes it from 0 to 1.
    lines[5] = "<I>1</I>";
    lines.removeLast();  // nothing after the last menu is read
    QByteArray lf;
    for (const QString& l : lines) lf += l.toUtf8() + "\n";
    const ZplFile::Contents c = parsed(lf);
    ASSERT_EQ(c.menus.size(), 2u);
    EXPECT_EQ(c.menus[0].functype, 1);
    EXPECT_TRUE(c.menus[1] == set.mnu.at(1));
}

TEST(ZplFile, DamagedOrHostileFilesAreRefusedWithTheirLine) {
    const QStringList good = linesOf(ZplFile::text(richSet(2), "dev"));
    // line index (0-based) → replacement; the message must name the line (1-based)
    struct Case {
        const char* name;
        // Each file is built only when its case runs.
        std::function<QByteArray()> file;
        const char* says;
    };
    auto with = [&good](int line, const QString& text) {
        return [&good, line, text] {
            QStringList l = good;
            l[line] = text;
            return crlf(l);
        };
    };
    const int menu2 = 4 + 25;  // first line of menu 2
    const std::vector<Case> cases = {
        {"no menus", with(3, "  <Total_Menu>0</Total_Menu>"), "line 4"},
        {"31 menus", with(3, "  <Total_Menu>31</Total_Menu>"), "line 4"},
        {"negative count", with(3, "  <Total_Menu>-1</Total_Menu>"), "line 4"},
        {"huge count", with(3, "  <Total_Menu>99999999999999999999</Total_Menu>"), "line 4"},
        {"count not a number", with(3, "  <Total_Menu>2_</Total_Menu>"), "line 4"},
        {"count without tags", with(3, "2"), "line 4"},
        {"type 6", with(menu2 + 1, "    <Index>6</Index>"), "line 31"},
        {"title of 17", with(menu2 + 2, "    <LCD>ABCDEFGHIJKLMNOPQ</LCD>"), "line 32"},
        {"command of 1025", with(menu2 + 6, "<Act_Cmd>" + QString(1025, 'A') + "</Act_Cmd>"),
         "line 36"},
        {"minimum beyond the list", with(menu2 + 3, "    <Min>221</Min>"), "line 33"},
        {"maximum below no row", with(menu2 + 4, "    <Max>-2</Max>"), "line 34"},
        {"mute minimum 1", with(4 + 3, "    <Min>1</Min>"), "line 8"},
        {"step below no row", with(menu2 + 5, "    <Step>-2</Step>"), "line 35"},
        {"side below no row", with(menu2 + 9, "    <Target>0_-2_0_0</Target>"), "line 39"},
        {"step 12", with(menu2 + 5, "    <Step>12</Step>"), "line 35"},
        {"device 17", with(menu2 + 8, "    <Target>16_0_0_0</Target>"), "line 38"},
        {"side 2", with(menu2 + 9, "    <Target>0_2_0_0</Target>"), "line 39"},
        {"channel 9", with(menu2 + 10, "    <Target>0_0_8_0</Target>"), "line 40"},
        {"aux 9", with(menu2 + 11, "    <Target>0_0_0_8</Target>"), "line 41"},
        {"three target fields", with(menu2 + 12, "    <Target>0_0_0</Target>"), "line 42"},
        {"target of letters", with(menu2 + 23, "    <Target>a_b_c_d</Target>"), "line 53"},
        // targets 3 and 6 of menu 2 are enabled: no row there would end the panel's record
        {"enabled target of no rows", with(menu2 + 10, "    <Target>-1_-1_-1_-1</Target>"),
         "line 40 (menu 2 target 3): \"-1_-1_-1_-1\" is not device_side_channel_aux within "
         "1-16, In/Out, 1-8 and 1-8, which an enabled target needs"},
        {"enabled target, aux of no row", with(menu2 + 13, "    <Target>0_1_7_-1</Target>"),
         "line 43"},
        {"file cut inside a menu", [&good] { return crlf(good.mid(0, 40)); },
         "ends after 40 lines"},
        {"file cut before the count", [&good] { return crlf(good.mid(0, 3)); }, "ends after 3"},
        {"empty file", [] { return QByteArray(); }, "ends after 0"},
        {"not UTF-8", [&good] { return crlf(good).replace("dev", "d\xff\xfe"); }, "not a text"},
        {"endless line",
         [&good] {
             QStringList l = good;
             // 15 characters of indent and tag, 200000 x's and a 14-character closing tag make the
             // 200029 the message names.
             l[2] = "  <Device_Name>" + QString(200000, 'x') + "</Device_Name>";
             return crlf(l);
         },
         "line 3 is 200029"},
        {"oversized file", [] { return QByteArray(2 * 1024 * 1024, '\n'); }, "larger than"},
        {"binary junk",
         [] {
             QByteArray b;
             // Pseudo-random bytes; the expected text is empty, so any non-empty error message
             // passes.
             for (int i = 0; i < 5000; ++i) b += char((i * 7919) % 256);
             return b;
         },
         ""},
    };
    const MenuSet set = richSet(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZplFile::Result r = ZplFile::parse(c.file());
        EXPECT_FALSE(r.contents);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
    }
    // the unchanged lines read fine
    EXPECT_TRUE(ZplFile::parse(crlf(good)).contents);
}

TEST(ZplFile, SaveWritesTheWholeFileOrLeavesTheOldOne) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("zplate.zpl");
    const MenuSet set = richSet(4);
    // save returns an empty string on success and the reason otherwise.
    ASSERT_EQ(ZplFile::save(path, set, "A"), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ZplFile::text(set, "A"));
    f.close();

    const ZplFile::Result r = ZplFile::load(path);
    ASSERT_TRUE(r.contents);
    EXPECT_EQ(r.contents->menus.size(), 4u);

    // a full disk: an error, the old file as it was (one menu: the text fits the file's
    // buffer, so only the flush can fail)
    const QByteArray old = ZplFile::text(set, "A");
    QString why;
    {
        // The full-disk condition lasts only until the end of this block.
        test::FullDisk full;
        why = ZplFile::save(path, richSet(1), "B");
    }
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    f.close();
    // Hidden files are listed too, so no temporary or backup file is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"zplate.zpl"});

    // a folder that cannot take the file: an error, nothing written
    const QString blocked = QDir(dir.path()).filePath("missing/zplate.zpl");
    // A missing subfolder is not created, so both saving and loading there fail.
    EXPECT_FALSE(ZplFile::save(blocked, set, "A").isEmpty());
    EXPECT_FALSE(QFile::exists(blocked));
    EXPECT_FALSE(ZplFile::load(blocked).error.isEmpty());
}
