/*
 * Builds every text the user reads about a preset transfer, from a TransferProgress record and, at
 * the end, an End value, and keeps no state of its own. Private helpers turn lists into short
 * phrases: runs of channels or presets, a few line numbers with "and N more". Other helpers write,
 * for each download or upload flow, what the processor holds after a stop. endMessage joins
 * stopText, which is why() plus heldText, with fileReport, one per line. endStatus also asks
 * fileReport whether the file went as written. The remaining functions return fixed status and
 * refusal texts.
 */
#include "presets/transferreport.h"

#include <QDir>
#include <functional>

namespace qv::transferreport {

namespace {

using Flow = TransferProgress::Flow;

// "5, 6, 7 and 3 more": the first ones named, and how many more were counted.
QString named(const QStringList& first, qint64 count,
              const QString& separator = QStringLiteral(", ")) {
    // When count does not exceed the names given, more is zero or less and no tail is added. For
    // example, three names with count 3 give only "a, b, c".
    const qint64 more = count - first.size();
    return first.join(separator) +
           (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
}
// Turns each line number into text and joins them with the default ", " separator.
QString named(const QList<qint64>& first, qint64 count) {
    QStringList numbers;
    for (qint64 n : first) numbers << QString::number(n);
    return named(numbers, count);
}

// Runs of numbers that follow each other, as "1 to 4, 7": `label` names one number.
QString runs(const QList<int>& numbers, const std::function<QString(int)>& label,
             const std::function<bool(int, int)>& follows) {
    QStringList out;
    // Each pass moves j along while follows holds between neighbours, then sets i just past that
    // run, so each number is visited once. For example, {1,2,3,4,7} with b == a + 1 gives "1 to
    // 4", then "7". The list must already be in order, because only adjacent entries are compared.
    // An empty list gives an empty string.
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && follows(numbers[j], numbers[j + 1])) ++j;
        out << (j == i ? label(numbers[i])
                       : QStringLiteral("%1 to %2").arg(label(numbers[i]), label(numbers[j])));
        i = j + 1;
    }
    return out.join(QStringLiteral(", "));
}

// Channel groups (side * 8 + channel): "In 1 to In 6, Out 2".
QString channelText(int c) {
    // Values 0..7 are inputs and 8..15 are outputs, each numbered from 1 by c % 8 + 1. For
    // example, 10 gives "Out 3".
    return (c < 8 ? QStringLiteral("In %1") : QStringLiteral("Out %1")).arg(c % 8 + 1);
}
QString channelRuns(const QList<int>& channels) {
    // The side test a / 8 == b / 8 keeps 7 and 8 ("In 8", "Out 1") out of one run. For example,
    // {5,6,7,8} gives "In 6 to In 8, Out 1".
    return runs(channels, channelText, [](int a, int b) { return b == a + 1 && a / 8 == b / 8; });
}

// Presets (0..29): "Presets 1 to 4, 7", "Preset 3".
QString presetRuns(const QList<int>& presets) {
    // The singular "Preset " is used only for exactly one entry. Labels are one-based, so
    // {0,1,2,3,6} gives "Presets 1 to 4, 7".
    return (presets.size() == 1 ? QStringLiteral("Preset ") : QStringLiteral("Presets ")) +
           runs(
               presets, [](int p) { return QString::number(p + 1); },
               [](int a, int b) { return b == a + 1; });
}

QString wasOrWere(const QList<int>& things) {
    return things.size() == 1 ? QStringLiteral("was") : QStringLiteral("were");
}

// The text for `n` things: `one` as it stands, or `many` with its "%1" taken by n. The places
// after it are the same in both ("%1 … %2" in `one`, "%2 … %3" in `many`), so the caller fills
// them the same way.
QString counted(qint64 n, const QString& one, const QString& many) {
    // For example, n = 4 with many = "%1 values … %2" gives "4 values … %2", and the caller's
    // .arg(sent) fills %2. With n = 1 the caller's .arg fills the %1 of `one`.
    return n == 1 ? one : many.arg(n);
}

QString endedByDevice(Flow flow) {
    return flow == Flow::upload ? QStringLiteral("Upsync ended by the device")
                                : QStringLiteral("Downsync ended by the device");
}

// Only the three ends that cut a transfer short get a reason. Finished and quit give an empty
// text, which stopText takes as nothing to tell.
QString why(End how) {
    switch (how) {
        case End::silent:
            return QStringLiteral("The device does not answer. The preset transfer was stopped.");
        case End::linkClosed:
            return QStringLiteral(
                "The connection to the device was lost. The preset transfer was stopped.");
        case End::byDevice:
            return QStringLiteral("The device ended the preset transfer.");
        case End::finished:
        case End::quit:
            break;
    }
    return {};
}

// closing means every channel group went out and only the closing answer was pending, so the whole
// file counts as sent.
QString singleHeld(const TransferProgress& p) {
    if (p.closing) return QStringLiteral("The whole preset file %1 was sent.").arg(p.fileName);
    // The channel that may be on the device in part. A channel whose answer is awaited comes
    // first. Otherwise it is the open channel, but only once one of its frames has gone out. It is
    // -1 when there is neither.
    const int part = p.channelAwaited >= 0 ? p.channelAwaited
                     : p.channelWritten    ? p.channelOpen
                                           : -1;
    // No whole channel and no partial one: the device got nothing of the file.
    if (p.channelsSent.isEmpty() && part < 0)
        return QStringLiteral(
                   "Nothing of the preset file %1 was sent. The device keeps its own values.")
            .arg(p.fileName);
    QString held =
        p.channelsSent.isEmpty()
            ? QStringLiteral("No channel of the preset file %1 was sent whole").arg(p.fileName)
            : QStringLiteral("%1 of the preset file %2 %3 sent")
                  .arg(channelRuns(p.channelsSent), p.fileName, wasOrWere(p.channelsSent));
    // For example, channelsSent {0,1,2} with channelAwaited 3 gives "In 1 to In 3 of the preset
    // file F were sent; In 4 may have been sent only in part. The device keeps …".
    if (part >= 0)
        held += QStringLiteral("; %1 may have been sent only in part").arg(channelText(part));
    return held + QStringLiteral(". The device keeps its own values for the rest.");
}

// What an all-presets download left stored. Presets are kept zero-based and shown one-based.
QString allHeld(const TransferProgress& p) {
    const QString stored =
        p.presetsStored.isEmpty()
            ? QStringLiteral("No preset of the presets file %1 was stored on the device")
                  .arg(p.fileName)
            : QStringLiteral("%1 of the presets file %2 %3 stored on the device")
                  .arg(presetRuns(p.presetsStored), p.fileName, wasOrWere(p.presetsStored));
    // closing means every preset group was sent, so only the final recall of preset 1 is in
    // question.
    if (p.closing)
        return stored + QStringLiteral(
                            "; the recall of preset 1 that ends the transfer did not finish, so "
                            "the device's current settings may not be those of preset 1.");
    QString held = stored;
    // A preset sent but not yet answered is named before the open one. The open preset is named
    // only after a frame of it went out. For example, storeAwaited 4 gives "preset 5 was sent, but
    // …".
    if (p.storeAwaited >= 0)
        held +=
            QStringLiteral("; preset %1 was sent, but whether the device stored it is not known")
                .arg(p.storeAwaited + 1);
    else if (p.presetWritten)
        held += QStringLiteral("; preset %1 was sent only in part and not stored")
                    .arg(p.presetOpen + 1);
    // Once any preset is stored, the closing sentence speaks of the device's "other" presets.
    return held + (p.presetsStored.isEmpty()
                       ? QStringLiteral(". The device keeps its presets as they were.")
                       : QStringLiteral(". The device keeps its other presets as they were."));
}

// With reading false, every preset was read and only the closing recall was running.
QString uploadHeld(const TransferProgress& p) {
    if (!p.reading)
        return QStringLiteral(
            "All 30 presets were read; the recall of preset 1 that ends the transfer did not "
            "finish, so the device may not be on preset 1.");
    // Presets are read from preset 1 upward, so a count N names presets 1 to N. For example, 5
    // gives "Presets 1 to 5 were read".
    const QString read = p.presetsRead == 0 ? QStringLiteral("No preset was read")
                         : p.presetsRead == 1
                             ? QStringLiteral("Preset 1 was read")
                             : QStringLiteral("Presets 1 to %1 were read").arg(p.presetsRead);
    // Any stop while reading states that the all-presets file was not written. Per-preset files
    // that failed are listed after it.
    QString text = read + QStringLiteral("; %1 was not written.").arg(p.uploadFile);
    if (!p.unsaved.isEmpty())
        text += QStringLiteral(" These preset files could not be written: %1.")
                    .arg(p.unsaved.join(QStringLiteral(", ")));
    // preset is the zero-based preset the device is on. For example, 6 gives "it may be left on
    // preset 7". Index 0 only says the presets are unchanged.
    const int on = p.preset + 1;
    return text + (on == 1 ? QStringLiteral(" The device's presets are unchanged.")
                           : QStringLiteral(" The device's presets are unchanged; it may be left "
                                            "on preset %1 instead of preset 1.")
                                 .arg(on));
}

}  // namespace

// Names the running flow for a refused step. Flow::none falls through to an empty text.
QString busyText(const TransferProgress& p) {
    switch (p.flow) {
        case Flow::none:
            break;
        case Flow::recall:
            // reread marks a recall made on the processor itself, where only the re-read of the
            // device runs.
            return p.reread ? QStringLiteral("Reading the device's current data: please wait")
                            : QStringLiteral("Preset recall in progress: please wait");
        case Flow::store:
            return QStringLiteral("Preset store in progress: please wait");
        case Flow::single:
        case Flow::all:
            return QStringLiteral("Downsync in progress: please wait");
        case Flow::upload:
            return QStringLiteral("Upsync in progress: please wait");
    }
    return {};
}

// A flow started off line sends nothing to the device, so quitting it cuts nothing off.
QString runningText(const TransferProgress& p) {
    if (!p.wasConnected) return {};
    // %2 appears twice in the text, and the one .arg(p.preset + 1) fills both places with the same
    // one-based preset.
    if (p.flow == Flow::upload && p.reading)
        return QStringLiteral(
                   "The presets are being read from the device into %1 (preset %2 of 30). "
                   "Quitting now writes no all-presets file and leaves the device on preset %2 "
                   "instead of preset 1.")
            .arg(p.uploadFile)
            .arg(p.preset + 1);
    // Past this point only a download with file lines still to read has something to lose. An
    // upload past its reading, a closing answer, or a finished file gives an empty text.
    if (!p.downloading() || p.closing || !p.fileOpen) return {};
    // The two-value .arg fills %1 with the file name and %2 with the counted text, and the last
    // .arg fills %3. For example, filePresets 1 reads "holds 1 preset".
    if (p.flow == Flow::all)
        return QStringLiteral(
                   "The presets file %1, which holds %2, is being sent to the device (at preset "
                   "%3). Quitting now leaves the presets of the device partly replaced.")
            .arg(p.fileName,
                 counted(p.filePresets, QStringLiteral("1 preset"), QStringLiteral("%1 presets")))
            .arg(p.preset + 1);
    // The % after %2 is literal text. For example, percentRead 40 shows "(40% sent)".
    return QStringLiteral(
               "The preset file %1 is being sent to the device (%2% sent). Quitting now leaves "
               "the device with only part of the preset.")
        .arg(p.fileName)
        .arg(p.percentRead);
}

// The checks run in order: a cut file comes first, then a single file loaded off line, then any
// file finding, then the plain done text. A finished all-presets download with none of these gives
// an empty text.
QString endStatus(const TransferProgress& p, End how) {
    switch (how) {
        case End::finished:
            if (p.downloading() && p.fileCut)
                return QStringLiteral("Downsync ended early: the preset file is incomplete");
            // Off line, a single file only fills the record.
            if (p.flow == Flow::single && !p.wasConnected)
                return QStringLiteral(
                    "Preset file loaded: the device is off line, nothing was sent");
            // fileReport is non-empty only for a download with findings, so this covers both
            // download flows.
            if (!fileReport(p).isEmpty())
                return QStringLiteral("Downsync done: the preset file was not sent as written");
            if (p.flow == Flow::single) return downloadDoneText();
            // The re-read that follows an upload the device ended ends on that end.
            if (p.flow == Flow::recall && p.afterUploadEnded) return endedByDevice(Flow::upload);
            break;
        case End::byDevice:
            return endedByDevice(p.flow);
        case End::silent:
            return QStringLiteral("Preset transfer stopped: the device does not answer");
        case End::linkClosed:
            return QStringLiteral("Preset transfer stopped: the connection to the device was lost");
        case End::quit:
            break;
    }
    return {};
}

// quit never gets a message. The stop text comes first and the file findings after it, each on its
// own line; either may be missing.
QString endMessage(const TransferProgress& p, End how) {
    if (how == End::quit) return {};
    QStringList told;
    if (const QString stopped = stopText(p, how); !stopped.isEmpty()) told << stopped;
    if (const QString report = fileReport(p); !report.isEmpty()) told << report;
    return told.join(QLatin1Char('\n'));
}

// why() is empty for finished and quit, so those ends, and any flow started off line, give nothing
// here.
QString stopText(const TransferProgress& p, End how) {
    const QString stopped = why(how);
    if (stopped.isEmpty() || !p.wasConnected) return {};
    // Nothing of a file: a recall or store that the device leaves unanswered.
    if (p.flow == Flow::recall || p.flow == Flow::store)
        return how == End::silent ? stopped : QString();
    const QString held = heldText(p);
    // A flow whose held text is empty gives no stop text, even when why() had a reason.
    return held.isEmpty() ? QString() : stopped + QLatin1Char(' ') + held;
}

// Picks the held text by flow. Flows that send no file and no presets have nothing to name.
QString heldText(const TransferProgress& p) {
    if (!p.wasConnected) return {};
    switch (p.flow) {
        case Flow::none:
        case Flow::recall:
        case Flow::store:
            return {};
        case Flow::single:
            return singleHeld(p);
        case Flow::all:
            return allHeld(p);
        case Flow::upload:
            return uploadHeld(p);
    }
    return {};
}

// Each kind of finding adds at most one line, always in this order. No findings, or any flow that
// is not a download, gives an empty text.
QString fileReport(const TransferProgress& p) {
    if (!p.downloading()) return {};
    // Off line the file only fills the record: nothing goes to the device.
    const QString sent = p.wasConnected ? QStringLiteral("sent") : QStringLiteral("loaded");
    const zdata::Reader::Findings& f = p.file;
    QStringList lines;
    // In both the singular and plural texts the open place takes the word "sent" or "loaded".
    if (p.heldToRange > 0)
        lines << counted(p.heldToRange,
                         QStringLiteral("1 value of the preset file lay outside its range: it "
                                        "was %1 as the nearest value in range."),
                         QStringLiteral("%1 values of the preset file lay outside their range: "
                                        "each was %2 as the nearest value in range."))
                     .arg(sent);
    if (p.notNumbers > 0)
        lines << counted(p.notNumbers,
                         QStringLiteral("1 value of the preset file was not a number: it was %1 "
                                        "as the number its text begins with (0 when none), held "
                                        "to its range."),
                         QStringLiteral("%1 values of the preset file were not numbers: each was "
                                        "%2 as the number its text begins with (0 when none), "
                                        "held to its range."))
                     .arg(sent);
    // count is the full number of short lines and first holds the line numbers to name. named()
    // adds "and N more" for the rest.
    if (const qint64 n = f.shortLines.count; n > 0)
        lines << counted(n,
                         QStringLiteral("1 line of the preset file carried fewer values than its "
                                        "element has: only those were %1, the others were left "
                                        "as they were: line %2."),
                         QStringLiteral("%1 lines of the preset file carried fewer values than "
                                        "their elements have: only those were %2, the others "
                                        "were left as they were: lines %3."))
                     .arg(sent, named(f.shortLines.first, n));
    if (const qint64 n = f.respelled.count; n > 0) {
        QStringList which;  // each line with the code it was sent as
        // Each named entry pairs a line with the spelling of the code it was sent under.
        for (const zdata::Reader::Respelled& r : f.respelled.first)
            which << QStringLiteral("line %1 as %2").arg(r.line).arg(QString::fromLatin1(r.code));
        lines << counted(n,
                         QStringLiteral("1 line of the preset file wrote its element's code in "
                                        "another letter case: it was %1 under the code's own "
                                        "spelling: %2."),
                         QStringLiteral("%1 lines of the preset file wrote their element codes "
                                        "in another letter case: each was %2 under the code's "
                                        "own spelling: %3."))
                     .arg(sent, named(which, n));
    }
    if (const qint64 n = f.unclosed.count; n > 0) {
        // Each group names its preset: a preset that another group of the file gave was sent
        // from that one, so only a preset that nothing else gave is kept as it was.
        QStringList groups;
        for (const zdata::Reader::OpenGroup& g : f.unclosed.first) {
            QString group =
                QStringLiteral("Preset%1_ at line %2").arg(QString::fromLatin1(g.tag)).arg(g.line);
            // The parenthesis for each group is added only when at least one open group's preset
            // was sent from another group. When none was, the single sentence below says it once
            // for all of them.
            if (f.unclosedSent > 0)
                group += g.sent > 0
                             ? QStringLiteral(" (that preset was %1 from its group at line %2)")
                                   .arg(sent)
                                   .arg(g.sent)
                             : QStringLiteral(" (the device keeps that preset as it was)");
            groups << group;
        }
        // The entries in the branch with the parenthesis contain commas, so the else branch joins
        // them with "; ".
        if (f.unclosedSent == 0)
            lines << counted(n,
                             QStringLiteral("1 preset group of the file has no closing line: it "
                                            "was left out, and the device keeps that preset as it "
                                            "was: %1."),
                             QStringLiteral("%1 preset groups of the file have no closing line: "
                                            "they were left out, and the device keeps those "
                                            "presets as they were: %2."))
                         .arg(named(groups, n));
        else
            lines << counted(n,
                             QStringLiteral("1 preset group of the file has no closing line: it "
                                            "was left out: %1."),
                             QStringLiteral("%1 preset groups of the file have no closing line: "
                                            "they were left out: %2."))
                         .arg(named(groups, n, QStringLiteral("; ")));
    }
    if (const qint64 n = f.repeated.count; n > 0) {
        // Each preset names the group that was sent apart from those left out.
        QStringList presets;
        for (const zdata::Reader::Repeated& r : f.repeated.first) {
            // "line" or "lines" follows how many groups of that preset were left out. Their
            // numbers are capped by named().
            const QString leftOut =
                QStringLiteral("left out at %1 %2")
                    .arg(r.leftOut.count == 1 ? QStringLiteral("line") : QStringLiteral("lines"),
                         named(r.leftOut.first, r.leftOut.count));
            // r.sent holds the line of the group that was sent. Zero gives the "last group not
            // reached" text instead.
            presets << (r.sent > 0 ? QStringLiteral("Preset%1_ %2 from line %3, %4")
                                         .arg(QString::fromLatin1(r.tag), sent)
                                         .arg(r.sent)
                                         .arg(leftOut)
                                   : QStringLiteral("Preset%1_ %2, its last group not reached")
                                         .arg(QString::fromLatin1(r.tag), leftOut));
        }
        lines << counted(n,
                         QStringLiteral("1 preset is given more than once in the file: its "
                                        "earlier groups were left out: %1."),
                         QStringLiteral("%1 presets are given more than once in the file: the "
                                        "earlier groups of each were left out: %2."))
                     .arg(named(presets, n, QStringLiteral("; ")));
    }
    // Unusable lines are named by number, like the short lines.
    if (const qint64 n = f.unusable.count; n > 0)
        lines << counted(n,
                         QStringLiteral("1 line of the preset file could not be used and was not "
                                        "%1: line %2."),
                         QStringLiteral("%1 lines of the preset file could not be used and were "
                                        "not %2: lines %3."))
                     .arg(sent, named(f.unusable.first, n));
    // Joining an empty list gives the empty text that callers test for.
    return lines.join(QLatin1Char('\n'));
}

QString incompleteText() {
    return QStringLiteral(
        "The preset file ends before its closing line: it may be incomplete. What it held was "
        "sent.");
}

// Empty when every per-preset file was written. The folder is shown with the platform's
// separators, and allWritten adds that the all-presets file still holds those presets.
QString unsavedText(const TransferProgress& p, const QString& folder, bool allWritten) {
    if (p.unsaved.isEmpty()) return {};
    const QString lost = QStringLiteral("%1 of the 30 preset files could not be written in %2: %3.")
                             .arg(p.unsaved.size())
                             .arg(QDir::toNativeSeparators(folder))
                             .arg(p.unsaved.join(QStringLiteral(", ")));
    return allWritten
               ? lost + QStringLiteral(" %1 holds their presets all the same.").arg(p.uploadFile)
               : lost;
}

// ---- the status line as a transfer goes on ----

QString recallText() { return QStringLiteral("Preset recall in progress..."); }

QString storeText() { return QStringLiteral("Preset store in progress..."); }

QString rereadText() { return QStringLiteral("Connecting Device to retreive current data..."); }

QString downloadText() { return QStringLiteral("Downsync in Progress..."); }

// The preset is zero-based and shown one-based. The sum is taken in qint64, so the largest int
// does not overflow. For example, 0 gives "Recall Preset 1".
QString uploadRecallText(int preset) {
    return QStringLiteral("Recall Preset ") + QString::number(qint64(preset) + 1);
}

QString upsyncingText(int preset) {
    return QStringLiteral("Upload: upsyncing preset ") + QString::number(qint64(preset) + 1);
}

// ch 0..7 becomes one character, '1' to '8', by adding it to '1'. io 0 gives inputs and any other
// value gives outputs. For example, (2, 1, 3) gives "Downsync preset 3 channel Out 4".
QString downloadChannelText(int preset, int io, int ch) {
    return QStringLiteral("Downsync preset ") + QString::number(qint64(preset) + 1) +
           (io == 0 ? QStringLiteral(" channel In ") : QStringLiteral(" channel Out ")) +
           QChar(ch + '1');
}

// The tag is shown as the file spells it, read as Latin-1.
QString downloadPresetText(const QByteArray& tag) {
    return QStringLiteral("Downsync preset ") + QString::fromLatin1(tag);
}

QString downloadDoneText() { return QStringLiteral("Downsync OK"); }

// ---- why a transfer does not start ----

QString passwordRefusal() {
    return QStringLiteral(
        "The device is password protected: log on to it first. Nothing was sent.");
}

// section is the caption of the locked part and starts the sentence as given.
QString lockRefusal(const QString& section) {
    return section + QStringLiteral(" is locked on the device. Nothing was sent.");
}

QString unreadableText(const QString& name) { return name + QStringLiteral(" could not be read."); }

QString tooLargeText(const QString& name) {
    return name + QStringLiteral(" is too large to be a preset file.");
}

QString noPresetDataText(const QString& name) {
    return name + QStringLiteral(" holds no preset data. Nothing was sent.");
}

QString uploadQuestion() {
    return QStringLiteral("Preset 1 will be recalled after the action. Proceed?");
}

QString noDeviceText() { return QStringLiteral("no device is current"); }

}  // namespace qv::transferreport
