#pragma once
// The presets of the current device: recall and store on the processor, the download of a
// single-preset or all-presets ZData file to it, and the upload of all 30 presets into files.
// The presets window only starts these flows; the engine carries them on (its timer calls
// `continuesend`, its reply handling calls `save_1pst` and `save_allpsts`), so they live here,
// beside Main, and outlast the window.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

#include "model/main.h"
#include "model/records.h"
#include "presets/elementframes.h"
#include "presets/linereader.h"
#include "presets/zdata.h"

namespace qv {

class PresetTransfer {
  public:
    explicit PresetTransfer(Main& main);
    ~PresetTransfer();
    PresetTransfer(const PresetTransfer&) = delete;
    PresetTransfer& operator=(const PresetTransfer&) = delete;

    // ---- the presets window's buttons ----
    // Each works on the current device and returns at once; the engine carries the transfer
    // on. A flow that needs a connected device does nothing without one.
    void recall(Int32 preset);                      // "recall preset #.."
    // A recall's answer that arrived while nothing waits for it (a recall made on the
    // processor itself, or an answer that came after the watch gave up): the re-read of the
    // device's state runs as a recall's does, under the guard. False when another sequence
    // holds the guard; then nothing is done.
    bool rereadAfterRecall();
    void store(Int32 preset, const QString& name);  // "store as preset #.."
    void sendOnePreset();                           // "send 1 preset (.zdat)"
    void sendAllPresets();                          // "send all presets (.zpdt)"
    void saveAllPresets();                          // "save all presets (.zpdt)"

    // The transfer of a file that was already chosen, as the buttons start it after their
    // dialogs: false when refused (another sequence runs) or the file cannot be read.
    bool startSingleDownload(const QString& path);
    bool startAllDownload(const QString& path);
    bool startUpload(const QString& path);

    // ---- the download ----
    // One step: reads lines until a frame has gone to the connected device or the file's
    // data has ended.
    void continuesend();
    // One element line: its records into the pending frame, its values into the record.
    void sendpreset(const presetframes::Element& e);
    // Sends the pending frame when it is longer than 300 characters or `force` is set.
    void checksend(bool force);
    // The preset name into the name table and to the device, 13 characters.
    void sendname(Int32 preset, const QString& name);
    // The line from its first "<" on; the empty text when it holds none.
    static QByteArray stripspaces(const QByteArray& line);

    // ---- the current data ----
    // Asks for a file and saves the current device's data into it as a single-preset file,
    // limited to `sel`; false when nothing was written.
    bool savepst(const zdata::Selection& sel);

    // ---- the upload's files ----
    void save_1pst();
    void save_allpsts();
    // The per-preset file of preset p (1..30) in the folder of the upload's all-presets
    // file; empty when none was chosen.
    QString presetFilePath(int p) const;

    // ---- a device that stops answering ----
    // Called every pump tick: a preset transfer, recall or store that gets no reply block for
    // `answerLimit` ticks (1/60 s) is ended, the mode back to idle.
    void watch();
    qint64 answerLimit = 60 * 15;

    // True while a download, recall, store or upload runs.
    bool running() const;
    // A transfer started here holds the engine's sequence guard (Sequence::presetTransfer)
    // until it has ended, finished or stopped: this lets go of it once nothing runs. The
    // engine calls it after every reply it has parsed and on every tick.
    void releaseWhenDone();
    // What the download has pending (for tests and the window's state).
    bool firstcmd = false;
    QByteArray pstring;
    bool fileOpen() const { return textinput_ != nullptr; }

  private:
    enum class Kind { Single, All };
    bool openFile(const QString& path, Kind kind);
    void closeFile();
    bool handle(const QByteArray& line);
    void endSingle(bool complete);
    void endAll(bool complete);
    void stop();
    bool singleDownload(const QString& path);
    bool allDownload(const QString& path);
    bool upload(const QString& path);
    bool startWith(const std::function<bool()>& start);
    void hold(Main::SequenceScope& scope);
    void status(const QString& text);

    Main& main_;
    std::unique_ptr<QFile> textinput_;
    std::unique_ptr<LineReader> reader_;
    Kind kind_ = Kind::Single;
    bool inChannel_ = false;   // a valid channel group is open
    bool inPreset_ = false;    // a valid preset group is open (all-presets file)
    bool skipPreset_ = false;  // inside a preset group whose number is not 01..30
    int unsaved_ = 0;          // per-preset files of this upload that could not be written
    bool holding_ = false;     // a transfer started here holds the sequence guard

    quint64 linesRead_ = 0;  // lines the download has read, for the watch
    quint64 seenLines_ = 0;
    quint64 seenBlocks_ = 0;
    Int32 seenMode_ = -1;
    qint64 lastProgress_ = 0;
};

}  // namespace qv
