#pragma once
// What a preset transfer tells the user: its progress as the quit question and the status
// line name it, how it ended and what the processor now holds, what the file did not carry as
// written, and why a transfer does not start. Every text the user reads about a recall, a
// store, a download or an upload is built here: the transfer (presettransfer.h) and the reply
// handling only show them. The texts that tell how a transfer went are built from a progress
// record alone, so they can be checked without a device; the transfer keeps the record up to
// date as it runs.

#include <QList>
#include <QString>
#include <QStringList>

#include "presets/zdatareader.h"

namespace qv {

// What a preset transfer has done so far.
struct TransferProgress {
    // What runs: the flows that hold the sequence guard from their start to their end.
    enum class Flow { none, recall, store, single, all, upload };
    Flow flow = Flow::none;
    // How a flow ends.
    enum class End { finished, byDevice, silent, linkClosed, quit };
    bool wasConnected = false;  // the flow started on a connected device
    bool reread = false;        // a recall made on the processor: only its re-read runs
    // The re-read that the answer to an upload's recall starts after the device ended that
    // upload: it ends on what the upload's end showed.
    bool afterUploadEnded = false;

    // ---- a download ----
    QString fileName;       // the file sent
    bool fileOpen = false;  // lines of it are still to be read
    int percentRead = 0;    // of a single-preset file, by its size
    bool closing = false;   // the file is done; the device's closing answer is awaited
    bool fileCut = false;   // the file ended (or could not be read) before its closing line
    int filePresets = 0;    // of an all-presets file, the presets it gives (a group that closes)
    // What the processor holds of the file (channels as side * 8 + channel, presets 0..29):
    // what was sent and answered, what awaits its answer, what is under way.
    QList<int> channelsSent;
    int channelAwaited = -1;
    int channelOpen = -1;
    bool channelWritten = false;  // a frame of the open channel group has gone out
    QList<int> presetsStored;
    int storeAwaited = -1;
    int presetOpen = -1;
    bool presetWritten = false;  // a frame of the open preset group has gone out
    // What the file did not carry as written.
    int heldToRange = 0;  // numbers sent held to their range
    int notNumbers = 0;   // values that were no number
    zdata::Reader::Findings file;

    // ---- the preset the device is on (0..29): an all-presets download's, an upload's ----
    int preset = 0;

    // ---- an upload ----
    QString uploadFile;    // the all-presets file it writes
    bool reading = false;  // presets are still being read (not yet the closing recall)
    int presetsRead = 0;
    QStringList unsaved;  // per-preset files that could not be written

    bool downloading() const { return flow == Flow::single || flow == Flow::all; }
};

namespace transferreport {

using End = TransferProgress::End;

// What a step refused while the transfer runs is told: what the transfer does (empty when
// none runs).
QString busyText(const TransferProgress& p);
// What quitting now would cut off (a file still being sent, presets still being read),
// naming the file, how far it has gone and what stopping leaves behind; empty when nothing
// runs or what is left of it (a closing answer, the closing recall) leaves nothing behind.
QString runningText(const TransferProgress& p);
// The status line at the end; empty where the end leaves it as the device's read set it.
QString endStatus(const TransferProgress& p, End how);
// The one message at the end: how it stopped and what the processor now holds, then what the
// file did not carry as written; empty when there is nothing to tell (and always on quit).
QString endMessage(const TransferProgress& p, End how);
// How a transfer that stops before its end stopped, and what it leaves on the processor;
// empty for a flow that has nothing to name.
QString stopText(const TransferProgress& p, End how);
// What a download's file did not carry as written: values held to their range, values that
// were no number, lines that carried fewer values or their code in another letter case,
// preset groups left open, presets given more than once, lines that could not be used; empty
// when it went as written.
QString fileReport(const TransferProgress& p);
// What the processor holds of a transfer stopped now: the channels or presets it got of the
// file, or the presets read; empty for a flow that has nothing to name (see stopText).
QString heldText(const TransferProgress& p);
// The file ended before its closing line.
QString incompleteText();
// The per-preset files of an upload that could not be written (`folder` the folder they
// belong in); `allWritten` when the all-presets file was written all the same.
QString unsavedText(const TransferProgress& p, const QString& folder, bool allWritten);

// ---- the status line as a transfer goes on ----
QString recallText();    // a recall, and the closing recall of a download or an upload, is sent
QString storeText();     // a store is sent
QString rereadText();    // the device's answer to a recall or a store: its state is read again
QString downloadText();  // a preset file's download begins on a connected device
// Preset `preset` (0..29) is recalled to be read by an upload.
QString uploadRecallText(int preset);
// The frame of that recall is built (before uploadRecallText shows as it is sent).
QString upsyncingText(int preset);
// A download's channel group opens: the preset it belongs to (0..29), its side (0 inputs,
// 1 outputs) and channel (0..7).
QString downloadChannelText(int preset, int io, int ch);
// An all-presets download's preset group opens, named by its two digits as the file has them.
QString downloadPresetText(const QByteArray& tag);
// The processor closed a preset file's download.
QString downloadDoneText();

// ---- why a transfer does not start ----
// The current device has a password the user has not logged on with.
QString passwordRefusal();
// The device's front-panel lock holds back `section` (the lock window's caption).
QString lockRefusal(const QString& section);
// The file chosen (`name` without its folder) cannot be opened, or read again after the look
// through it; it is larger than any preset file; it holds nothing the processor keeps.
QString unreadableText(const QString& name);
QString tooLargeText(const QString& name);
QString noPresetDataText(const QString& name);
// The question before an upload.
QString uploadQuestion();
// Why the current data could not be saved: no device is current.
QString noDeviceText();

}  // namespace transferreport

}  // namespace qv
