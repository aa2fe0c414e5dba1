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
        enum class Act { none, element, openChannel, openPreset, closePreset, end };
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

  private:
    Line act(const QByteArray& text, bool tooLong);
    Line afterEnd(const QByteArray& text, bool tooLong);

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
    qint64 elements_ = 0;
    qint64 groupElements_ = 0;  // elements of the open preset group
    qint64 storedPresets_ = 0;
    qint64 unusable_ = 0;
    QList<qint64> firstUnusable_;
};

}  // namespace qv::zdata
