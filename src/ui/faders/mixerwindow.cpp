/*
 * Builds the mixer window's eight strips from fixed design positions and routes each control to a
 * handler that reads or writes level i of output Main::mixselect in the current device record.
 * Drags, buttons and the typed-value panel all end by storing a level in the record and queueing a
 * MIX0 request: drags and buttons go through faderupdate(), and the panel's entry writes the
 * record itself. Each handler checks the output mixer lock first. The fader's value is kLevelMax
 * minus the level, both when it is drawn and when it is read back.
 */
#include "faders/mixerwindow.h"

#include <algorithm>

#include "app/windowkit.h"
#include "model/main.h"
#include "units/display.h"
#include "units/steps.h"
#include "units/valuepanel.h"

namespace qv {

namespace {

constexpr int kStrips = 8;
constexpr Int32 kLevelMax = units::mixRange.max;  // 0 dB at the fader's top; off (0) at its bottom

// Lefts by strip as the design places them; most follow a 60-pixel pitch, but some stray, such as
// kSubLeft[1] at 71 where the pitch gives 75.
constexpr int kBoxLeft[kStrips] = {8, 68, 128, 188, 248, 308, 368, 428};
constexpr int kMarkLeft[kStrips] = {42, 102, 162, 222, 282, 342, 402, 462};
constexpr int kFaderLeft[kStrips] = {18, 78, 139, 199, 259, 319, 379, 439};
constexpr int kAddLeft[kStrips] = {15, 75, 132, 192, 252, 312, 372, 432};
constexpr int kSubLeft[kStrips] = {15, 71, 132, 192, 252, 312, 372, 432};

}  // namespace

// The title is replaced by screenupdate(), which names the device and the output.
MixerWindow::MixerWindow(Main& main, QWidget* parent)
    : FaderWindow(main, parent, QSize(492, 340), QStringLiteral("Untitled")) {
    for (int i = 0; i < kStrips; ++i) buildStrip(i);
    // The panel's rectangle is moved by this offset from the gain window's place, so here it lies
    // at (150, 174) instead of (130, 154).
    makePanel(QPoint(20, 20));
}

void MixerWindow::buildStrip(int i) {
    // The readout's top below is the box's top (6), so the readout fills the strip's first row.
    QGroupBox* box = stripBox(QRect(kBoxLeft[i], 6, 55, 323));
    GroupBox1 << box;
    auto button = [&](const char* name, const QString& caption, const QRect& where,
                      void (MixerWindow::*action)(int)) {
        return stripButton(box, name, caption, where, [this, action, i] { (this->*action)(i); });
    };
    dbmax << button("dbmax", QStringLiteral(" "), QRect(kMarkLeft[i], 54, 10, 10),
                    &MixerWindow::dbmax_Action);
    dbmin << button("dbmin", QStringLiteral(" "), QRect(kMarkLeft[i], 259, 10, 10),
                    &MixerWindow::dbmin_Action);
    // The position lambda inverts the level: level 0 (off) shows as value kLevelMax, and level
    // kLevelMax shows as 0; fader_MouseUp undoes the same inversion.
    fader << stripFader(
        box, "fader", QRect(kFaderLeft[i], 49, 15, 220), kLevelMax,
        [this, i](int x, int y) { return fader_MouseDown(i, x, y); },
        [this, i](int x, int y) { fader_MouseDrag(i, x, y); },
        [this, i](int x, int y) { fader_MouseUp(i, x, y); },
        [this, i] { return kLevelMax - level(i); }, [this, i] { return target(i); });
    add1 << button("add1", QStringLiteral("+"), QRect(kAddLeft[i], 28, 22, 14),
                   &MixerWindow::add1_Action);
    sub1 << button("sub1", QStringLiteral("-"), QRect(kSubLeft[i], 281, 22, 14),
                   &MixerWindow::sub1_Action);
    label << stripReadout(box, "label", QRect(kBoxLeft[i], 6, 55, 20),
                          [this, i](int x, int y) { label_MouseDown(i, x, y); });
    BevelButton6 << numberButton(box, "BevelButton6", i, QRect(kBoxLeft[i], 307, 55, 22));
}

bool MixerWindow::mixLocked() const { return main_.locked(lockOutMix); }

// mixselect is read at each call, so an output chosen elsewhere is the one that the next read or
// write uses.
Int32 MixerWindow::level(int i) const { return main_.cur().mix.at(main_.mixselect).lvl.at(i); }

// Outputs are numbered after the eight inputs, so output mixselect is channel 8 + mixselect, and
// the selection carries the input as mixsel.
Target MixerWindow::target(int i) const {
    editor::Selection sel;
    sel.mixsel = i;
    return editTarget(main_.curdev, units::editMixLevel, 8 + main_.mixselect, sel);
}

// ---- storing and showing ----

void MixerWindow::faderupdate(int i, Int32 lvl) {
    // Captured before the write, so the request names the same output that the record was changed
    // in.
    const Int32 output = main_.mixselect;
    main_.cur().mix.at(output).lvl.at(i) = lvl;
    // The send may wait for linked devices: nothing of the window is touched after it.
    main_.writerqst(QStringLiteral("MIX0"), output, 1, i, 0, lvl);
}

void MixerWindow::screenupdate() {
    const device& d = main_.cur();
    // The title names the device shown, whichever is current.
    setWindowTitle(QStringLiteral("Dev%1 Out Ch%2").arg(main_.curdev + 1).arg(main_.mixselect + 1));
    const bool open = !mixLocked();
    for (int i = 0; i < kStrips; ++i) {
        // Strips past the device's input count are hidden: with numin 4, strips 4 to 7 are hidden.
        GroupBox1[i]->setVisible(i < d.numin);
        setFittedCaption(BevelButton6[i],
                         QString::number(i + 1) + QStringLiteral(": ") + main_.nameconvert(i),
                         designFont(this, 11, true));
        // The readout shows the record (a held fader's too: the record holds what it sent).
        label[i]->setText(units::mixReadoutText(level(i)));
        // What the lock holds back is greyed; the handlers check the lock themselves.
        for (QWidget* w : std::initializer_list<QWidget*>{label[i], add1[i], fader[i], dbmax[i],
                                                          dbmin[i], sub1[i]})
            w->setEnabled(open);
    }
}

// ---- faders ----

Press MixerWindow::fader_MouseDown(int, int, int) { return startHold(mixLocked()); }

void MixerWindow::fader_MouseDrag(int i, int, int y) {
    // A drag under the lock, or one that stays at the same height, sends nothing.
    if (mixLocked() || !newDragStep(y)) return;
    const Int32 lvl = units::mixFaderStep(y);
    // The fader is moved to the inverted position of the stepped level, so it snaps to a step
    // instead of staying at the raw mouse height.
    moveHeld(fader[i], kLevelMax - lvl);
    faderupdate(i, lvl);
}

void MixerWindow::fader_MouseUp(int i, int, int) {
    // The released value is where the hold left the fader, inverted back into a level.
    const Int32 lvl = kLevelMax - fader[i]->value();
    // Under a lock set during the hold the fader goes back to the stored level.
    runChange(mixLocked(), [&] { faderupdate(i, lvl); });
}

// ---- buttons ----

void MixerWindow::step(int i, const std::function<Int32(Int32)>& next) {
    // The current level is read when the change runs; dbmax sets kLevelMax and dbmin sets 0 (off).
    runChange(mixLocked(), [&] { faderupdate(i, next(level(i))); });
}

void MixerWindow::add1_Action(int i) {
    step(i, [](Int32 l) { return units::mixRange.stepped(l, 1); });
}
void MixerWindow::sub1_Action(int i) {
    step(i, [](Int32 l) { return units::mixRange.stepped(l, -1); });
}
void MixerWindow::dbmax_Action(int i) {
    step(i, [](Int32) { return kLevelMax; });
}
void MixerWindow::dbmin_Action(int i) {
    step(i, [](Int32) { return 0; });
}

// ---- the typed-value panel ----

bool MixerWindow::label_MouseDown(int i, int, int) {
    // Under the lock no panel opens.
    if (mixLocked()) return false;
    // Remembered so that entervalue() writes to the strip that opened the panel.
    oldbtn = i;
    Rectangle1->editvalue(
        units::editMixLevel, [this, i] { return level(i); }, [this, i] { return target(i); });
    return false;
}

bool MixerWindow::entervalue(int) {
    return applyEntry(mixLocked(), [&](const QString& text) {
        // A remembered strip out of range is clamped, so 9 would edit strip 7.
        const int strip = std::clamp<int>(oldbtn, 0, kStrips - 1);
        const Int32 output = main_.mixselect;
        const Int32 value = *Rectangle1->entryStep(text);
        Rectangle1->showEntry(text, value);
        main_.cur().mix.at(output).lvl.at(strip) = value;
        // Unlike faderupdate(), this path also sets the selected side to the outputs (1).
        main_.ioselect = 1;
        main_.writerqst(QStringLiteral("MIX0"), output, 1, strip, 0, value);
    });
}

}  // namespace qv
