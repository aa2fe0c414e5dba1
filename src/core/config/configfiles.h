#pragma once
// The settings file "quorvane.ini" and the user's configuration files: where the settings
// file lies, when it is read and written, and the configuration text both carry (66 lines,
// CR LF, one element per line at fixed positions, read back by position alone).
//
// The values carried are Main's settings (`numdevices`, `comtyp`, `online`, `comprt`, `ip1`
// to `ip4`, `dlytmp`, `dlyunit`, `rect`, `plotmin`, `plotmax`, `col`, `lnk`): the engine and
// the windows read them there. This class reads and writes them in the Main it is handed, and
// keeps only what the files need of their own: the settings file's place and whether an
// unusable one must be left as it is.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "config/settingsfile.h"
#include "model/checked.h"
#include "model/records.h"

namespace qv {

class Main;

class ConfigFiles {
  public:
    explicit ConfigFiles(Main& main);
    ConfigFiles(const ConfigFiles&) = delete;
    ConfigFiles& operator=(const ConfigFiles&) = delete;

    // ---- where the settings file lies ----
    // See SettingsPlace: beside the program by default.
    void setSettingsPlace(SettingsPlace place) { place_ = std::move(place); }
    const SettingsPlace& settingsPlace() const { return place_; }
    // The program's folder, where the settings file "quorvane.ini" lies.
    void setSettingsDir(const QString& dir);
    // The settings file that is read at start and written at quit (SettingsPlace::path).
    QString settingsPath() const { return place_.path(); }
    // Whether a file or folder may be written, for that choice. Tests replace it: as root
    // every folder can be written.
    void setWritableCheck(std::function<bool(const QString& path)> check);

    // ---- the settings file and the Configure menu ----
    // The longest settings file that is read. The program writes at most about 17 kB (6.4 kB
    // with every value within its field), so a larger file is no settings file.
    static constexpr qint64 kMaxSettingsBytes = 1024 * 1024;
    void readconfig();
    void writeconfig();
    void saveconfigfile();
    // Configure > Open: the configuration chosen replaces the settings in memory (no device
    // is connected and nothing is written; a connected device whose address changed is
    // dropped), and the open windows show its delay unit, graph range and colours at once. A
    // file that is not a configuration changes nothing and says why.
    bool _ConfigureOpen_Action();
    bool _ConfigureSave_Action();

    // The display settings the program ships (resources/quorvane.ini, built in) into Main:
    // they are its settings until a file gives others, so that a start without a usable
    // settings file shows the response curves and the delays' unit. The connection settings
    // and link groups are not taken: such a start connects to nothing unasked.
    void takeShippedDisplaySettings();

    // ---- the configuration text ----
    // The caller opens the stream and closes or commits it; savefile says whether every byte
    // was taken.
    bool savefile(QIODevice& out);
    void readconfigfile(QIODevice& in);
    // Reads a configuration only when the text is one: lines 1 to 3 its header, line 4 its
    // version element (whatever the version), line 5 "<System>" and lines 6 to 64 each with
    // its element's tags, and every value a number within its field's range (the delay unit
    // one of the units, a list no longer than its table). A device count below 1, or one
    // with no digits at all, is read as 1. The lines are read aside and checked first;
    // otherwise nothing changes and the result says what is wrong, naming the line and the
    // value (empty when the configuration was read).
    QString readcheckedconfig(QIODevice& in);
    // The cut of a line: from after its first ">" up to and including its last "<".
    static QString stripheader(QString line);
    // Elements 0..n-1 as a comma list.
    static QString combine(int n, const Checked<Int32, 16>& table);
    static QString combine(int n, const Checked<Int32, 4>& table);
    // Field k (1 enable .. 13 modmix, the file's order) of the 32 link groups as a list.
    QString combinechk(int k) const;
    // Member device / channel numbers of one slot (0..7) of the 32 link groups as a list.
    QString combinedev(int slot) const;
    QString combinechn(int slot) const;
    // Item i of a cut into element i; items past the table are dropped.
    static void splitvars(const QString& cut, Checked<Int32, 16>& table);
    static void splitvars(const QString& cut, Checked<Int32, 4>& table);
    void splitcolors(const QString& cut, int row);
    void splitLNKvars(const QString& cut, int k);
    void splitstrings(const QString& cut);
    void splitlnkDev(const QString& cut, int slot);
    void splitlnkChan(const QString& cut, int slot);

  private:
    // The whole configuration as it is written.
    QByteArray configText();
    // Reads lines 6 to 64 of a text's first 64 lines into the settings.
    void readElements(QStringList lines);
    // Of those, the display settings: the delay's temperature and unit, the graph's range
    // and its 16 colours (lines 14, 15 and 17 to 34).
    void readDisplayElements(QStringList& lines);

    Main& main_;
    SettingsPlace place_;
    // Why the settings file is not written over (what it held at start could not be read, or
    // could not be used and no copy of it could be kept); empty when it may be.
    QString notWrittenWhy_;
};

}  // namespace qv
