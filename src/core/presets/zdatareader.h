#pragma once
// How the download takes the lines of a ZData file, one after another: what each line asks
// for (a channel or preset group opens or closes, an element goes out, the data ends) and
// which lines it cannot use. The download acts on what it is told; the same rules look
// through a whole file before anything is sent, so that a file with nothing to send sends
// nothing at all.

#include <QByteArray>
#include <QList>
#include <array>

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

    // What the file did not carry as written, as the end of a download names it (see
    // Findings).
    static constexpr int kNamedLines = 5;
    template <typename T>
    struct Named {
        qint64 count = 0;
        QList<T> first;  // the first kNamedLines
        void add(const T& t) {
            ++count;
            if (first.size() < kNamedLines) first << t;
        }
    };
    // An element line whose code the file wrote in another letter case: its number (from 1)
    // and the code it was sent as, in the processor's spelling.
    struct Respelled {
        qint64 line = 0;
        QByteArray code;
    };
    // A preset group of an all-presets file left open: its opening line, its two digits as
    // they stand, and the opening line of the group of the same preset that was sent (0 when
    // none was).
    struct OpenGroup {
        qint64 line = 0;
        QByteArray tag;
        qint64 sent = 0;
    };
    // A preset given by more than one group that closes: its digits, the opening line of the
    // group that was sent (0 when none was, as when a download stopped before it) and those
    // of the groups left out.
    struct Repeated {
        QByteArray tag;
        qint64 sent = 0;
        Named<qint64> leftOut;
    };
    struct Findings {
        Named<qint64> unusable;      // lines that could not be used
        Named<qint64> shortLines;    // element lines with fewer values than their element has
        Named<Respelled> respelled;  // element lines whose code is in another letter case
        Named<OpenGroup> unclosed;   // preset groups without their own closing line
        qint64 unclosedSent = 0;     // of those, the groups of a preset sent from another group
        Named<Repeated> repeated;    // presets given more than once
    };
    Findings findings() const;
    // The presets whose group closed and was sent (a look through the whole file gives those
    // a download stores).
    int presetsGiven() const;

    // The opening lines of every preset group left open so far (a look through the whole file
    // gives them all): a group of an all-presets file that has no closing line of its own,
    // because another preset group opens, or the file ends, while it is open (a closing line
    // with another preset's digits does not close it). Nothing of it is stored as a preset.
    const QList<qint64>& unclosedGroupLines() const { return unclosedLines_; }
    // The opening lines of the groups of a preset given more than once, all but the last:
    // the last group of a preset is the one the processor keeps, and the earlier ones are
    // not sent (a look through the whole file gives them all).
    QList<qint64> replacedGroupLines() const;
    // The download leaves out the groups that open at these lines (ascending, as a look
    // through the file gives them): `open` the groups left open, `replaced` the earlier
    // groups of a preset given more than once. None of their lines is sent.
    void leaveOutGroupsAt(const QList<qint64>& open, const QList<qint64>& replaced = {});
    // The file has no more lines: a preset group still open is one left open.
    void endOfFile();

  private:
    Line act(const QByteArray& text, bool tooLong);
    Line afterEnd(const QByteArray& text, bool tooLong);
    // The valid preset group that is open has no closing line.
    void groupLeftOpen();
    void countUnclosed(qint64 line, const QByteArray& tag);
    // Where the group that opens at `line` stands in the lists of groups to leave out.
    static bool listed(const QList<qint64>& lines, qsizetype& next, qint64 line);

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
    bool leavingOut_ = false;  // inside a preset group that is left out
    qint64 presetLine_ = 0;    // the open group's opening line and digits
    QByteArray presetTag_;
    qint64 elements_ = 0;
    qint64 groupElements_ = 0;  // elements of the open preset group
    qint64 storedPresets_ = 0;
    Findings found_;  // all but the repeated presets, which groupLines_ gives
    QList<qint64> unclosedLines_;
    QList<int> unclosedPresets_;  // the preset (0..29) of each of them
    // The opening lines of each preset's groups that closed (or that a look through the file
    // found replaced), preset 1 first.
    std::array<QList<qint64>, 30> groupLines_;
    // The opening line of each preset's group that closed and was sent; 0 for none.
    std::array<qint64, 30> sentLines_{};
    QList<qint64> leaveOpen_, leaveReplaced_;    // groups to leave out
    qsizetype nextOpen_ = 0, nextReplaced_ = 0;  // the first of them not yet passed
};

}  // namespace qv::zdata
