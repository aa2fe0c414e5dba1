#pragma once
// The program's own kinds of files and the open and save dialogs that use them.
// Every open or save dialog takes its filter from here, so each dialog shows exactly
// the files of its kind.

#include <QString>

namespace qv {

// One kind of file: its name, its file name extension (with the dot) and the classic
// type and creator codes it was declared with. The filter limits a dialog to the
// extension.
struct FileType {
    QString name;
    QString extension;
    QString macType;
    QString macCreator;

    // Qt name filter, e.g. "zconfig (*.zcfg)".
    QString filter() const;
    // True when `path` ends in the extension (ignoring letter case).
    bool matches(const QString& path) const;
};

// A file saved under a name as typed is found again by the Open of its kind, which lists only
// that kind's extension: a name that ends in `extension` (any letter case) is kept, any other
// gets it added ("hall" and "hall." become "hall.zcfg", "hall.txt" becomes "hall.txt.zcfg").
// An empty name (a cancelled dialog) stays empty.
QString withExtension(const QString& path, const QString& extension);

// The extension of the settings report printed to a file.
inline constexpr char kPdfExtension[] = ".pdf";

// Preset data files (ZData).
namespace FileTypes1 {
const FileType& Zdat();  // one preset, or the current data of a device
const FileType& Zpdt();  // all presets of a device
}  // namespace FileTypes1

// Configuration files (ZConfig) and processor firmware images.
namespace FileTypes2 {
const FileType& Zconfig();
const FileType& Image();
}  // namespace FileTypes2

// Wall panel setup files.
namespace FileTypes3 {
const FileType& Zpl();
}  // namespace FileTypes3

// All five, in the order they are declared at start-up.
const FileType* const* allFileTypes();
constexpr int kFileTypeCount = 5;

// An open or save dialog of the program: its title, prompt, suggested file name and
// the kind of file it lists.
struct FileDialogSpec {
    enum Kind { Open, Save };
    Kind kind;
    QString title;
    QString prompt;
    QString suggestedName;
    const FileType& type;

    QString filter() const { return type.filter(); }
};

namespace FileDialogs {
const FileDialogSpec& sendPresetFile();      // presets window: send one preset file
const FileDialogSpec& savePresetFile();      // save the current data as a preset file
const FileDialogSpec& sendAllPresets();      // presets window: send an all-presets file
const FileDialogSpec& saveAllPresets();      // presets window: upload all presets
const FileDialogSpec& saveAllPresetsFile();  // save all presets from the data dialog
const FileDialogSpec& loadConfig();          // Configure > Open
const FileDialogSpec& saveConfig();          // Configure > Save
const FileDialogSpec& loadFirmware();        // Upgrade > Firmware
const FileDialogSpec& loadZplate();          // wall panel set-up: "Open setup file"
const FileDialogSpec& saveZplate();          // wall panel set-up: "Save setup file"
}  // namespace FileDialogs

// The folder every open, save and print dialog starts in: the user's Documents folder when
// it exists, else the home folder (a fresh account may have no Documents yet).
QString dialogFolder();

}  // namespace qv
