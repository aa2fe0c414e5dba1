#pragma once
// The presets of the current device: recall and store on the processor, the download of a
// single-preset or all-presets ZData file to it, and the upload of all 30 presets into files.
// The presets window only starts these flows; the engine carries them on (its timer calls
// `continuesend`, its reply handling calls `save_1pst` and `save_allpsts`), so they live here,
// beside Main, and outlast the window.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "model/main.h"
#include "model/records.h"
#include "presets/elementframes.h"
#include "presets/linereader.h"
#include "presets/transferreport.h"
#include "presets/zdata.h"
#include "presets/zdatareader.h"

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
    void recall(Int32 preset);  // "recall preset #.."
    // A recall's answer that arrived while nothing waits for it (a recall made on the
    // processor itself, or an answer that came after the watch gave up), or a device found
    // again at a switch: the re-read of the device's state runs as a recall's does, under
    // the guard until it ends (edits and other sequences are refused meanwhile), and the
    // status line says so. False when another sequence holds the guard; then nothing is done.
    bool rereadAfterRecall();
    // Any "%PR0" record: the device has recalled a preset. The recall of a transfer that runs
    // here reads the device again for it; a recall nothing waits for starts the re-read above
    // (the answer to the recall of an upload the device has just ended among them: that
    // re-read ends on the upload's end); while another sequence has the device, nothing.
    void recallAnswered();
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

    // ---- the current data ----
    // Asks for a file and saves the current device's data into it as a single-preset file,
    // limited to `sel`; false when nothing was written.
    bool savepst(const zdata::Selection& sel);

    // ---- the upload's files ----
    // Writes the preset just read as its per-preset file and keeps its channel groups for
    // the all-presets file.
    void save_1pst();
    // Writes the all-presets file from the 30 presets as they were read, and names the
    // per-preset files that could not be written.
    void save_allpsts();
    // The per-preset file of preset p (1..30) in the folder of the upload's all-presets
    // file; empty when none was chosen.
    QString presetFilePath(int p) const;

    // ---- the end of a transfer ----
    // Called every pump tick: ends a transfer whose device has stopped answering (no reply
    // block for `answerLimit` ticks of 1/60 s) or whose link has closed, and shows what a
    // transfer that ended has to tell.
    void watch();
    qint64 answerLimit = 60 * 15;

    // True while a download, recall, store or upload runs, from its start to its end.
    bool running() const { return progress_.flow != Flow::none; }
    // What a step refused while it runs is told: what the transfer does (empty when none
    // runs).
    QString busyText() const;
    // A transfer started here holds the engine's sequence guard (Sequence::presetTransfer)
    // until it has ended. The engine calls this after every reply it has parsed and on every
    // tick: a recall, store or upload whose closing read is over ends here.
    void releaseWhenDone();
    // The reply handler's "%SD0" record with a value other than 1: true while a transfer
    // runs here, which has dealt with it (a single-preset download's closing answer, or the
    // processor ending a download early; a recall, store or upload passes it over); false
    // when nothing runs and the record keeps its usual meaning.
    bool downloadEndAnswered();
    // Any "%PD0" record: true while a download runs here, which has dealt with it (before
    // the closing command the processor ends the download; after a single-preset file's it
    // is passed over); false otherwise, the answer to an all-presets download's closing
    // "%PD0" 0 among them, which starts the closing recall as usual.
    bool downloadAbortAnswered();
    // A "%PU0" record with value 0: outside a state report (which tells the processor's
    // upload flag among its state), while an upload still reads presets, the processor ends
    // the upload. (The upload's own closing "%PU0" 0, and its answer, come after the last
    // read.)
    void uploadEndAnswered();
    // A "%SU0" 1 record: a state report begins (it ends with the "%SU0" record that closes
    // it, after which an upload writes the preset it read).
    void stateReportBegins();
    // True while an all-presets download waits for the answer to its closing "%PD0" 0, which
    // starts its closing recall. A "%PD0" at any other time changes nothing.
    bool awaitsDownloadClose() const { return progress_.flow == Flow::all && progress_.closing; }
    // The program quits: whatever runs ends, its file closed, nothing more sent.
    void quit();
    // What quitting now would cut off (a file still being sent, presets still being read),
    // naming the file and what stopping leaves behind; empty when nothing runs or what is
    // left of it (a closing answer, the closing recall) leaves nothing behind.
    QString runningText() const;
    // What the processor holds of the transfer if it were stopped now: the channels or
    // presets of the file it got, or the presets read; empty when there is nothing to name.
    QString heldText() const;
    // Ends what runs as the current device's link going down ends it.
    void stopAsLinkLost();

    // What the download has pending (for tests and the window's state).
    bool firstcmd = false;
    QByteArray pstring;
    bool fileOpen() const { return textinput_ != nullptr; }
    // Sees every frame of element records as the download hands it on, whether the device
    // is connected or not (the fuzz target reads an off-line download's wire by it).
    std::function<void(const QByteArray& frame)> frameWatch;

  private:
    // What the transfer has done so far, as its texts tell it.
    TransferProgress progress() const;
    enum class Kind { Single, All };
    using Flow = TransferProgress::Flow;
    using End = TransferProgress::End;
    bool openFile(const QString& path, Kind kind);
    void closeFile();
    bool handle(const LineReader::Line& line);
    // The download's progress, for that message: a channel group or a preset's store whose
    // last frame was answered is done; one that ends its step awaits the answer.
    void channelDone();
    void answered();
    void fileDone(bool complete);
    void end(End how);
    void begin(Flow flow);
    void restoreSelection();
    bool downloading() const { return progress_.downloading(); }
    // A lock or the password that keeps the flow from the current device: says so and
    // returns true.
    bool refused(Flow flow);
    bool singleDownload(const QString& path);
    bool allDownload(const QString& path);
    bool upload(const QString& path);
    bool startWith(const std::function<bool()>& start);
    void keepGuard(Main::SequenceScope& scope);
    void status(const QString& text);

    Main& main_;
    QObject linkWatch_;  // the link signals' receiver: they stop reaching this when it goes
    std::unique_ptr<QFile> textinput_;
    std::unique_ptr<LineReader> reader_;
    std::unique_ptr<zdata::Reader> lines_;  // the file's lines as the download takes them
    Kind kind_ = Kind::Single;
    bool ownsGuard_ = false;  // a transfer started here holds the sequence guard
    // What runs and how far it has gone (the preset the device is on, the upload's file and
    // whether it still reads are Main's, and are filled in by progress()).
    TransferProgress progress_;
    bool selectionSaved_ = false;  // a download keeps the user's channel to give it back
    Int32 savedChannel_ = 0;
    Int32 savedSide_ = 0;
    bool inReport_ = false;  // an upload reads a preset's state report
    bool recallOwed_ = false;  // an upload's recall awaits the device's answer
    // The reply blocks counted when the device ended an upload whose recall awaited its
    // answer; -1 otherwise.
    qint64 endedUploadAt_ = -1;
    QStringList notes_;      // messages of an ended flow, shown on the next tick

    // The upload: the channel groups of each preset as read.
    std::array<QList<QByteArray>, 30> groups_;

    quint64 linesRead_ = 0;  // lines the download has read, for the watch
    quint64 seenLines_ = 0;
    quint64 seenBlocks_ = 0;
    Int32 seenMode_ = -1;
    qint64 lastProgress_ = 0;
};

}  // namespace qv
