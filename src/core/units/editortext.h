#pragma once
// The channel editor's own texts: its title, the caption of its channel button and the rows
// of its channel list, with the way between a row and a channel.
//
// Channels are numbered as in the device record: 0-7 inputs 1-8, 8-15 outputs 1-8. The
// channel counts come from the processor and are taken as at most 8 (channelRows()).

#include <QString>
#include <QStringList>

#include "model/records.h"

namespace qv::units {

// The title for device `dev` (0-15, as Main::curdev) and channel `ch`: "Controls Window
// Device1  In Ch3", "Controls Window Device2  Out Ch1" (two blanks before the side), naming
// the device edited as the other windows of a device do.
QString editorTitle(Int32 dev, Int32 ch);

// The channel button: "In 3", "Out 1".
QString editorChannelText(Int32 ch);

// The channel list: "In 1" .. "In <inputs>", then "Out 1" .. "Out <outputs>".
QStringList channelListRows(Int32 inputs, Int32 outputs);
// The channel of a row of that list (-1 for a row it does not have), and the row of a
// channel (-1 for a channel the device does not have).
Int32 channelOfRow(int row, Int32 inputs, Int32 outputs);
int rowOfChannel(Int32 ch, Int32 inputs, Int32 outputs);

}  // namespace qv::units
