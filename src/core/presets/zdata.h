#pragma once
// ZData, the program's preset file format: fixed text lines with XML-style tags, written and
// read line by line (no XML parser on either side). A single-preset file (.zdat) holds the
// audio settings of one device, an all-presets file (.zpdt) the 30 presets of one device.
// Every value is the device record's integer exactly as held; nothing is converted.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <initializer_list>
#include <span>

#include "model/records.h"

namespace qv::zdata {

// What a single-preset file takes: every channel and module, or a choice of them. A channel
// is its channel box b (inputs 0-7, outputs 8-15); a module is one of the ten sections below.
enum Module : int {
    modMute = 0,
    modGain,
    modPolarity,
    modDelay,
    modEq,
    modGeq,
    modCrossover,
    modCompressor,
    modLimiter,
    modMixer,
};
inline constexpr int kModules = 10;

struct Selection {
    bool all = true;
    std::array<bool, 16> channels{};
    std::array<bool, kModules> modules{};

    static Selection everything() { return {}; }
    // Channel test: every item of a channel that no module box governs.
    bool channel(int b) const;
    // Module test: the items of module m in channel b.
    bool module(int b, int m) const;
};

// The fixed lines.
inline constexpr char kDeclaration[] = "<?xml version='1.0'?>";
inline constexpr char kRoot[] = "<Root xmlns:id='ZData_v1.00'>";
inline constexpr char kFormat[] = "  <Format>ZData</Format>";
inline constexpr char kVersion[] = "  <Version>9.02</Version>";
inline constexpr char kAudio[] = "  <Audio>";
inline constexpr char kAudioEnd[] = "  </Audio>";
inline constexpr char kRootEnd[] = "</Root>";
inline constexpr char kEol[] = "\r\n";

// One element line: six spaces, <Int_code>, the values joined by ",", </Int_code>.
QByteArray elementLine(const char* code, std::span<const Int32> values);
QByteArray elementLine(const char* code, std::initializer_list<Int32> values);

// The channel groups of a device, inputs 1..numin then outputs 1..numout (each count held to
// 0..8), limited to what `sel` takes; one line each, without line ends.
QList<QByteArray> channelGroups(const device& d, const Selection& sel = Selection::everything());

// A whole single-preset file (lines ended with CR LF), from a device or from the channel
// groups of one.
QByteArray singlePresetFile(const device& d, const Selection& sel = Selection::everything());
QByteArray singlePresetFile(const QList<QByteArray>& groups);

// The tag of preset group p (1..30): "Preset" + two digits + "_".
QByteArray presetTag(int p);

// A whole all-presets file from the channel-group lines of each preset (a preset with no
// lines gives an empty group).
QByteArray allPresetsFile(const std::array<QList<QByteArray>, 30>& groups);

// The name of the per-preset file of preset p (1..30) in the name table: "PresetNN_" + the
// name without trailing spaces + ".zdat". A name coming from a device never reaches the
// file system as a path: "/" and NUL become "_", and so does a "." at the start of the name.
QString presetFileName(const Checked2<Int32, 30, 13>& pname, int p);

}  // namespace qv::zdata
