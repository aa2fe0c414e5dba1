#pragma once
// How the download takes the lines of a ZData file, one after another: what each line asks
// for (a channel or preset group opens or closes, an element goes out, the data ends) and
// which lines it cannot use. The download acts on what it is told; the same rules look
// through a whole file before anything is sent, so that a file with nothing to send sends
// nothing at all.

#include <QByteArray>
#include <QList>

#include "presets/elementframes.h"

namespace qv::zdata {

class Reader {
  public:
    struct Line {
        enum class Act { none, element, openChannel, closeChannel, openPreset, closePreset, end };
        Act act = Act::none;
        bool unusable = false;          // a line the reader cannot use: counted, and not acted on
        bool flush = false;             // what is pending goes out first (a group line)
        int io = 0;                     // openChannel: 0 inputs, 1 outputs
        int ch = 0;                     // openChannel: 0..7
        int preset = 0;                 // openPreset: 0..29
        QByteArray tag;                 // openPreset: its two digits as they stand
        presetframes::Element element;  // element: as read, not yet held to its range
    };

    // `allPresets`: an all-presets file (.zpdt), else a single-preset file (.zdat).
    explicit Reader(bool allPresets) : all_(allPresets) {}

    // The line from its first "<" on, its indentation dropped; the empty text when it holds
    // none.
    static QByteArray stripspaces(const QByteArray& line);

    // The next line of the file as the line reader hands it (`tooLong`: it was cut short).
    // After the end of the data every line but a blank one (and a single-preset file's
    // "</Root>") is one the reader cannot use.
    Line take(const QByteArray& text, bool tooLong);

    bool ended() const { return ended_; }
    // True once the file has given something to send that the processor keeps: an element
    // in a channel group (single-preset file), a preset group with elements that ends and
    // so is stored (all-presets file).
    bool holdsData() const { return all_ ? storedPresets_ > 0 : elements_ > 0; }

    // The lines that could not be used: how many, and the numbers (from 1) of the first few.
    static constexpr int kNamedLines = 5;
    qint64 unusable() const { return unusable_; }
    const QList<qint64>& firstUnusable() const { return firstUnusable_; }

    // Element lines that carry fewer values than their element has (only those are sent and
    // stored), and element lines whose code the file wrote in another letter case (sent under
    // the processor's spelling): how many, and the numbers of the first few.
    qint64 shortLines() const { return short_.count; }
    const QList<qint64>& firstShortLines() const { return short_.first; }
    qint64 respelledLines() const { return respelled_.count; }
    const QList<qint64>& firstRespelledLines() const { return respelled_.first; }

    // A preset group of an all-presets file that has no closing line: another preset group
    // opens, or the file ends, while it is open. Nothing of it is stored as a preset.
    struct OpenGroup {
        qint64 line = 0;  // its opening line
        QByteArray tag;   // its two digits as they stand
    };
    // The groups that were left open: how many, and the first few.
    qint64 unclosedGroups() const { return unclosed_; }
    const QList<OpenGroup>& firstUnclosedGroups() const { return firstUnclosed_; }
    // The opening lines of every group left open so far (a look through the whole file gives
    // them all).
    const QList<qint64>& unclosedGroupLines() const { return unclosedLines_; }
    // The download leaves out the groups that open at these lines: a look through the file
    // found them left open, and none of their lines is sent.
    // (`lines` ascending, as a look through the file gives them.)
    void leaveOutGroupsAt(const QList<qint64>& lines) {
        leaveOut_ = lines;
        nextLeftOut_ = 0;
    }
    // The file has no more lines: a preset group still open is one left open.
    void endOfFile();

  private:
    struct Counted {
        qint64 count = 0;
        QList<qint64> first;
        void add(qint64 line) {
            ++count;
            if (first.size() < kNamedLines) first << line;
        }
    };
    Line act(const QByteArray& text, bool tooLong);
    Line afterEnd(const QByteArray& text, bool tooLong);
    // The valid preset group that is open has no closing line.
    void groupLeftOpen();
    void countUnclosed(qint64 line, const QByteArray& tag);

    bool all_;
    qint64 lineNo_ = 0;
    bool ended_ = false;
    bool rootSeen_ = false;  // after the end: a single-preset file's "</Root>" came
    bool atHead_ = true;     // only header and blank lines so far
    unsigned headers_ = 0;   // the header lines seen, one bit each
    bool inChannel_ = false;
    int io_ = 0, ch_ = 0;
    bool inPreset_ = false;    // a valid preset group is open
    bool skipPreset_ = false;  // inside a preset group whose number is not 01..30
    bool leavingOut_ = false;  // inside a preset group that is left out (it has no end)
    qint64 presetLine_ = 0;    // the open group's opening line and digits
    QByteArray presetTag_;
    qint64 elements_ = 0;
    qint64 groupElements_ = 0;  // elements of the open preset group
    qint64 storedPresets_ = 0;
    qint64 unusable_ = 0;
    QList<qint64> firstUnusable_;
    Counted short_;
    Counted respelled_;
    qint64 unclosed_ = 0;
    QList<OpenGroup> firstUnclosed_;
    QList<qint64> unclosedLines_;
    QList<qint64> leaveOut_;
    qsizetype nextLeftOut_ = 0;  // the first of them not yet passed
};

}  // namespace qv::zdata
