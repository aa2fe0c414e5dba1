/*
 * Checks the editor's window title, its channel button, the channel list and its mapping to
 * channel indexes, and the strip captions. Channels 0 to 7 are inputs and 8 to 15 are outputs. The
 * list shows the inputs the device reports, then its outputs, so channelOfRow and rowOfChannel are
 * checked as inverses wherever a row exists.
 */
#include "units/editortext.h"

#include <gtest/gtest.h>

#include "units/display.h"

using namespace qv;
using namespace qv::units;

TEST(EditorText, TitleNamesTheDeviceAndTheChannel) {
    struct Case {
        Int32 dev, ch;
        const char* title;
    };
    // Device and channel indexes count from zero and are shown from one. Outputs begin at index 8,
    // so device 1, channel 9 reads "Device2  Out Ch2".
    const Case cases[] = {
        {0, 0, "Controls Window Device1  In Ch1"},   {0, 7, "Controls Window Device1  In Ch8"},
        {0, 8, "Controls Window Device1  Out Ch1"},  {0, 15, "Controls Window Device1  Out Ch8"},
        {1, 2, "Controls Window Device2  In Ch3"},   {1, 9, "Controls Window Device2  Out Ch2"},
        {15, 0, "Controls Window Device16  In Ch1"}, {15, 15, "Controls Window Device16  Out Ch8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorTitle(c.dev, c.ch), QString(c.title)) << c.dev << "/" << c.ch;
}

TEST(EditorText, ChannelButton) {
    EXPECT_EQ(editorChannelText(2), "In 3");
    EXPECT_EQ(editorChannelText(9), "Out 2");
}

TEST(EditorText, ChannelListRowsAndTheirChannels) {
    // Four inputs and two outputs give six rows, inputs first.
    EXPECT_EQ(channelListRows(4, 2),
              QStringList({"In 1", "In 2", "In 3", "In 4", "Out 1", "Out 2"}));
    EXPECT_EQ(channelListRows(8, 8).size(), 16);
    EXPECT_EQ(channelListRows(8, 8).at(15), "Out 8");
    // counts the device reports beyond 8, or below 0, give 8 and 0 rows
    EXPECT_EQ(channelListRows(12, -1).size(), 8);

    struct Case {
        Int32 inputs, outputs;
        int row;
        Int32 ch;
    };
    // With 4 inputs and 2 outputs, rows 0 to 3 are channels 0 to 3 and rows 4 and 5 are outputs 8
    // and 9. Row 6 and row -1 fall outside the list and give -1. With no inputs, row 0 is already
    // the first output, channel 8.
    const Case cases[] = {
        {8, 8, 0, 0}, {8, 8, 8, 8},  {8, 8, 15, 15}, {4, 2, 3, 3}, {4, 2, 4, 8},
        {4, 2, 5, 9}, {4, 2, 6, -1}, {4, 2, -1, -1}, {0, 3, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputs << "/" << c.outputs << " row " << c.row);
        EXPECT_EQ(channelOfRow(c.row, c.inputs, c.outputs), c.ch);
        // A row that maps to -1 has no channel to map back, so only rows with a channel are
        // checked in reverse.
        if (c.ch >= 0) {
            EXPECT_EQ(rowOfChannel(c.ch, c.inputs, c.outputs), c.row);
        }
    }
    EXPECT_EQ(rowOfChannel(5, 4, 2), -1);   // an input the device lacks
    EXPECT_EQ(rowOfChannel(10, 4, 2), -1);  // an output it lacks
}

TEST(EditorText, StripAndEqualiserCaptions) {
    // The graphic equaliser caption is the equaliser level text followed by one blank: step 121 is
    // 0.25 dB.
    EXPECT_EQ(geqLevelText(0), "-30dB ");
    EXPECT_EQ(geqLevelText(120), "0dB ");
    EXPECT_EQ(geqLevelText(121), "0.25dB ");
    EXPECT_EQ(geqLevelText(180), "15dB ");
    // Attack code 7 is the first whole millisecond; codes below it are tenths, from 0.3 ms at code
    // 0.
    EXPECT_EQ(attackText(7), "1ms");
    EXPECT_EQ(attackText(0), "0.3ms");
    EXPECT_EQ(polarityText(1), "- Polarity");
    EXPECT_EQ(polarityText(0), "+ Polarity");
    // Only code 1 gives "- Polarity"; every other code shown, 2 included, gives "+".
    EXPECT_EQ(polarityText(2), "+ Polarity");
}
