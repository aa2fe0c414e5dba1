// The menu set and the editor's lists: fixed-width texts, bounds, start values and the rows
// each function type builds.
#include "wallpanel/menuset.h"

#include <gtest/gtest.h>

using namespace qv;

// set() keeps at most 16 bytes and drops every CR and LF, so a 17-character title loses its last
// character and "Zone\r\n1" becomes "Zone1". The text is held one byte per character, and command
// holds up to 1024 bytes.
TEST(MenuSet, TextsKeepTheirWidthInBytesAndNeverALineBreak) {
    mnustrct m;
    m.title.set(QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(m.title.get(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    m.title.set(QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(m.title.get(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Line breaks are removed, not replaced, so the characters on either side become neighbours.
    m.title.set(QStringLiteral("Zone\r\n1"));
    EXPECT_EQ(m.title.get(), QStringLiteral("Zone1"));
    // one byte per character: a character outside Latin-1 is held as "?"
    m.title.set(QStringLiteral("Caf\u00e9 \u20ac"));
    EXPECT_EQ(m.title.bytes(), QByteArray("Caf\xe9 ?"));
    // 1030 characters plus a newline: the newline is dropped and the rest is cut to 1024 bytes.
    m.command.set(QString(1030, QLatin1Char('F')) + QStringLiteral("\n"));
    EXPECT_EQ(m.command.bytes().size(), 1024);
    m.command.set(QStringLiteral("0A\n0B\r\n"));
    EXPECT_EQ(m.command.get(), QStringLiteral("0A0B"));
}

// at() checks its index on every array. A target index runs 0 to 15 and a menu index stops below
// 33, and a refused index throws OutOfRange before anything is written.
TEST(MenuSet, OutOfBoundsTargetsAndMenusAreRefusedAndChangeNothing) {
    MenuSet set;
    mnustrct& m = set.mnu.at(0);
    m.device.at(15) = 11;
    EXPECT_EQ(m.device.at(15), 11);
    // A copy taken before the refused writes; the == at the end shows that none of the three
    // throwing at() calls changed the set.
    const MenuSet before = set;
    EXPECT_THROW(m.device.at(16) = 1, OutOfRange);
    EXPECT_THROW(m.enable.at(-1) = true, OutOfRange);
    EXPECT_THROW(set.mnu.at(33).functype = 1, OutOfRange);
    EXPECT_TRUE(set == before);
}

// startValues() zeroes maxmenu and curmenu and makes every menu a mute menu with no title and no
// target enabled. Menus 0 to 29 get the range 0..1 and the rest 0..0.
TEST(MenuSet, StartValuesMakeThirtyMuteMenusFromOffToOn) {
    MenuSet set;
    set.startValues();
    EXPECT_EQ(set.maxmenu, 0);
    EXPECT_EQ(set.curmenu, 0);
    for (int i = 0; i <= MenuSet::kMenuUpper; ++i) {
        const mnustrct& m = set.mnu.at(i);
        EXPECT_EQ(m.functype, funcMute);
        EXPECT_EQ(m.datamin, 0);
        // The streamed index names the menu that failed.
        EXPECT_EQ(m.datamax, i < 30 ? 1 : 0) << i;
        EXPECT_TRUE(m.title.get().isEmpty());
        for (int t = 0; t < 16; ++t) EXPECT_FALSE(m.enable.at(t));
    }
}

// The steps run in quarter decibels: row i is (i+1)/4 dB, so row 3 is 1dB and row 11 is 3dB.
// Absolute levels run from -40dB in quarter steps: row 160 is -40 + 160/4 = 0dB and row 220 is
// 15dB. The mixer list is "Off" followed by the same levels up to 0dB, 1 + 161 = 162 rows.
TEST(MenuSet, ValueListRowsArePositionsOfTheProcessorsOwnValues) {
    const QStringList steps = stepRows();
    ASSERT_EQ(steps.size(), 12);
    EXPECT_EQ(steps.first(), "0.25dB");
    EXPECT_EQ(steps.at(1), "0.5dB");
    EXPECT_EQ(steps.at(3), "1dB");
    EXPECT_EQ(steps.last(), "3dB");

    const QStringList gain = absoluteLevelRows();
    ASSERT_EQ(gain.size(), 221);
    EXPECT_EQ(gain.at(0), "-40dB");
    EXPECT_EQ(gain.at(1), "-39.75dB");
    EXPECT_EQ(gain.at(2), "-39.5dB");
    EXPECT_EQ(gain.at(159), "-0.25dB");
    EXPECT_EQ(gain.at(160), "0dB");
    EXPECT_EQ(gain.at(220), "15dB");

    const QStringList mix = mixerLevelRows();
    ASSERT_EQ(mix.size(), 162);
    EXPECT_EQ(mix.at(0), "Off");
    EXPECT_EQ(mix.at(1), "-40dB");
    EXPECT_EQ(mix.at(161), "0dB");

    const QStringList presets = presetRows();
    ASSERT_EQ(presets.size(), 30);
    EXPECT_EQ(presets.first(), "Preset #1");
    EXPECT_EQ(presets.last(), "Preset #30");

    EXPECT_EQ(functionTypeRows(),
              (QStringList{"Mute", "Relative signal level", "Absolute signal level",
                           "Absolute mixer level", "Recall preset", "Custom"}));
    // numberRows(n) counts from "1" up to n.
    EXPECT_EQ(numberRows(3), (QStringList{"1", "2", "3"}));
}

// For each of the six function types, typeRule() tells which lists are rebuilt, what their first
// row and selection are, which controls are enabled and which five columns show.
TEST(MenuSet, EachFunctionTypeRebuildsAndEnablesItsOwnControls) {
    struct Row {
        int type;
        // An empty min means the list is kept as it is, and its selection is then -1.
        const char* min;  // first row after a rebuild, or "" when the list is kept
        int minSelected;
        const char* step;
        bool minOn, stepOn, commandOn;
        std::array<bool, 5> columns;
    };
    const Row rows[] = {
        {0, "Off", 0, "", false, false, false, {true, true, true, true, false}},
        {1, "", -1, "0.25dB", false, true, false, {true, true, true, true, false}},
        {2, "-40dB", 0, "", true, false, false, {true, true, true, true, false}},
        {3, "Off", 0, "", true, false, false, {true, true, true, true, true}},
        {4, "Preset #1", 0, "", true, false, false, {true, true, false, false, false}},
        {5, "", -1, "", false, false, true, {false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // typeRule() returns something false for a type outside 0 to 5, as checked at the end.
        const auto r = typeRule(row.type);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->min.rebuilt, *row.min != '\0');
        if (r->min.rebuilt) {
            EXPECT_EQ(r->min.rows.first(), row.min);
        }
        EXPECT_EQ(r->min.selected, row.minSelected);
        EXPECT_EQ(r->min.enabled, row.minOn);
        // The upper-value list is enabled exactly when the lower one is, so the table has one flag
        // for both.
        EXPECT_EQ(r->max.enabled, row.minOn);
        EXPECT_EQ(r->step.rebuilt, *row.step != '\0');
        EXPECT_EQ(r->step.enabled, row.stepOn);
        EXPECT_EQ(r->commandEnabled, row.commandOn);
        EXPECT_EQ(r->columns, row.columns);
    }
    // a mute menu's upper value starts at "On"
    EXPECT_EQ(typeRule(0)->max.rows, (QStringList{"Off", "On"}));
    // Row 1 of "Off", "On" is selected.
    EXPECT_EQ(typeRule(0)->max.selected, 1);
    EXPECT_FALSE(typeRule(-1));
    EXPECT_FALSE(typeRule(6));
}
