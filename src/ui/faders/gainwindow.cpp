#include "faders/gainwindow.h"

#include <algorithm>

#include "app/pictures.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "units/display.h"
#include "units/steps.h"
#include "units/valuepanel.h"

namespace qv {

namespace {

constexpr int kStrips = 8;
constexpr Int32 kGainMax = units::gainRange.max;  // +15 dB at the fader's top; -40 dB at 0
constexpr Int32 kGain0dB = 160;

// Left of each strip control by strip; the design's columns stray a pixel or two from a
// 60-pixel pitch and are built as they stand.
constexpr int kBoxLeft[kStrips] = {10, 70, 130, 190, 251, 310, 370, 430};
constexpr int kMarkLeft[kStrips] = {44, 104, 164, 224, 285, 344, 404, 464};
constexpr int kFaderLeft[kStrips] = {21, 81, 142, 202, 262, 321, 381, 441};
constexpr int kAddLeft[kStrips] = {17, 77, 134, 194, 255, 314, 374, 430};
constexpr int kSubLeft[kStrips] = {17, 77, 135, 195, 255, 314, 374, 434};

}  // namespace

GainWindow::GainWindow(Main& main, QWidget* parent)
    : FaderWindow(main, parent, QSize(495, 369), QStringLiteral("Gain - Dev1 In")) {
    for (int i = 0; i < kStrips; ++i) buildStrip(i);
    makePanel(QPoint(0, 0));
}

void GainWindow::buildStrip(int i) {
    QGroupBox* box = stripBox(QRect(kBoxLeft[i], 5, 55, 358));
    GroupBox1 << box;
    auto button = [&](const char* name, const QString& caption, const QRect& where,
                      void (GainWindow::*action)(int)) {
        return stripButton(box, name, caption, where, [this, action, i] { (this->*action)(i); });
    };
    auto toggle = [&](const char* name, const QString& caption, int top,
                      void (GainWindow::*action)(int)) {
        QToolButton* b = button(name, caption, QRect(kBoxLeft[i], top, 55, 22), action);
        // The lamp of a set toggle stands beside the caption.
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(9, 9));
        setFittedCaption(b, caption, designFont(this));
        return b;
    };

    db0 << button("db0", QStringLiteral(" "), QRect(kMarkLeft[i], 107, 10, 10),
                  &GainWindow::db0_Action);
    dbmax << button("dbmax", QStringLiteral(" "), QRect(kMarkLeft[i], 53, 10, 10),
                    &GainWindow::dbmax_Action);
    dbmin << button("dbmin", QStringLiteral(" "), QRect(kMarkLeft[i], 253, 10, 10),
                    &GainWindow::dbmin_Action);
    fadin << stripFader(
        box, "fadin", QRect(kFaderLeft[i], 48, 15, 220), kGainMax,
        [this, i](int x, int y) { return fadin_MouseDown(i, x, y); },
        [this, i](int x, int y) { fadin_MouseDrag(i, x, y); },
        [this, i](int x, int y) { fadin_MouseUp(i, x, y); },
        [this, i] { return units::gainFaderPosition(main_.cur().gain.at(channel(i))); },
        [this, i] { return target(i); });
    add1 << button("add1", QStringLiteral("+"), QRect(kAddLeft[i], 27, 22, 14),
                   &GainWindow::add1_Action);
    sub1 << button("sub1", QStringLiteral("-"), QRect(kSubLeft[i], 274, 22, 14),
                   &GainWindow::sub1_Action);
    pol << toggle("pol", QStringLiteral("+Polarity"), 298, &GainWindow::pol_Action);
    BevelButton16 << numberButton(box, "BevelButton16", i, QRect(kBoxLeft[i], 341, 55, 22));
    valgain << stripReadout(box, "valgain", QRect(kBoxLeft[i], 5, 55, 20),
                            [this, i](int x, int y) { valgain_MouseDown(i, x, y); });
    mute << toggle("mute", QStringLiteral("Mute"), 319, &GainWindow::mute_Action);
}

// ---- what a strip stands for ----

bool GainWindow::sideLocked() const {
    return main_.locked(side() == 0 ? lockInSignal : lockOutSignal);
}

Int32 GainWindow::side() const { return shownSide_ < 0 ? Int32(main_.ioselect) : shownSide_; }

int GainWindow::channel(int i) const { return 8 * side() + i; }

Target GainWindow::target(int i) const {
    return editTarget(main_.curdev, units::editGain, channel(i));
}

void GainWindow::setToggle(QToolButton* b, bool on, const QString& caption) {
    showIcon(b, on, pictures::bback);
    setFittedCaption(b, caption, designFont(this));
}

// ---- storing and showing ----

void GainWindow::faderupdate(int i, Int32 g) {
    // What the user acts on is the side the window shows: it is the side of the latest edit.
    const Int32 s = side();
    main_.ioselect = s;
    main_.cur().gain.at(channel(i)) = g;
    // The send may wait for linked devices: nothing of the window is touched after it.
    main_.writerqst(QStringLiteral("LVL0"), i, s, 0, 0, g);
}

void GainWindow::screenupdate() {
    // Another side chosen elsewhere: the window shows it (a panel or a held fader opened on
    // the other side then edits what it no longer shows, and its binding ends it).
    shownSide_ = main_.ioselect;
    showStrips();
}

void GainWindow::showStrips() {
    const device& d = main_.cur();
    const bool inputs = side() == 0;
    const int first = inputs ? 0 : 8;
    const Int32 count = inputs ? d.numin : d.numout;
    // The title names the device shown, whichever is current.
    setWindowTitle(QStringLiteral("Gain Dev%1 %2")
                       .arg(main_.curdev + 1)
                       .arg(inputs ? QStringLiteral("In") : QStringLiteral("Out")));
    const bool gainsOpen = !sideLocked();
    const bool mutesOpen = !main_.locked(lockMute);
    for (int i = 0; i < kStrips; ++i) {
        const int c = first + i;
        // The readout shows the record (a held fader's too: the record holds what it sent).
        valgain[i]->setText(units::gainText(d.gain.at(c)));
        setToggle(mute[i], d.mute.at(c), QStringLiteral("Mute"));
        setToggle(pol[i], d.pol.at(c) == 1, units::polarityText(d.pol.at(c)));
        GroupBox1[i]->setVisible(i < count);
        setFittedCaption(BevelButton16[i],
                         QString::number(i + 1) + QStringLiteral(": ") + main_.nameconvert(c),
                         designFont(this, 11, true));
        // What a lock holds back is greyed; the handlers check the locks themselves.
        for (QWidget* w : std::initializer_list<QWidget*>{valgain[i], add1[i], fadin[i], dbmax[i],
                                                          db0[i], dbmin[i], sub1[i], pol[i]})
            w->setEnabled(gainsOpen);
        mute[i]->setEnabled(mutesOpen);
    }
}

void GainWindow::activated() {
    // The panel edits the strip whose readout opened it, whatever comes first.
    if (!Rectangle1->isVisible()) oldbtn = 0;
}

// ---- faders ----

Press GainWindow::fadin_MouseDown(int, int, int) { return startHold(sideLocked()); }

void GainWindow::fadin_MouseDrag(int i, int, int y) {
    if (sideLocked() || !newDragStep(y)) return;
    const Int32 g = units::gainFaderStep(y);
    moveHeld(fadin[i], units::gainFaderPosition(g));
    faderupdate(i, g);
}

void GainWindow::fadin_MouseUp(int i, int, int) {
    const Int32 g = kGainMax - fadin[i]->value();
    // Under a lock set during the hold the fader goes back to the stored gain.
    runChange(sideLocked(), [&] { faderupdate(i, g); });
}

// ---- buttons ----

void GainWindow::step(int i, const std::function<Int32(Int32)>& next) {
    runChange(sideLocked(), [&] { faderupdate(i, next(main_.cur().gain.at(channel(i)))); });
}

void GainWindow::add1_Action(int i) {
    step(i, [](Int32 g) { return units::gainRange.stepped(g, 1); });
}
void GainWindow::sub1_Action(int i) {
    step(i, [](Int32 g) { return units::gainRange.stepped(g, -1); });
}
void GainWindow::dbmax_Action(int i) {
    step(i, [](Int32) { return kGainMax; });
}
void GainWindow::db0_Action(int i) {
    step(i, [](Int32) { return kGain0dB; });
}
void GainWindow::dbmin_Action(int i) {
    step(i, [](Int32) { return 0; });
}

void GainWindow::pol_Action(int i) {
    runChange(sideLocked(), [&] {
        const int c = channel(i);
        const Int32 s = side();
        main_.ioselect = s;
        const Int32 inverted = main_.cur().pol.at(c) == 0 ? 1 : 0;
        main_.cur().pol.at(c) = inverted;
        main_.writevalue(QStringLiteral("POL0"), i, s, 0, 0, inverted);
    });
}

void GainWindow::mute_Action(int i) {
    runChange(main_.locked(lockMute), [&] {
        const int c = channel(i);
        const Int32 s = side();
        main_.ioselect = s;
        const bool muted = !main_.cur().mute.at(c);
        main_.cur().mute.at(c) = muted;
        main_.writevalue(QStringLiteral("MUT0"), i, s, 0, 0, muted ? 1 : 0);
    });
}

// ---- the typed-value panel ----

bool GainWindow::valgain_MouseDown(int i, int, int) {
    if (sideLocked()) return false;
    oldbtn = i;
    Rectangle1->editvalue(
        units::editGain, [this, i] { return main_.cur().gain.at(channel(i)); },
        [this, i] { return target(i); });
    return false;
}

bool GainWindow::entervalue(int) {
    return applyEntry(sideLocked(), [&](const QString& text) {
        const int strip = std::clamp<int>(oldbtn, 0, kStrips - 1);
        const Int32 value = *Rectangle1->entryStep(text);
        Rectangle1->showEntry(text, value);
        faderupdate(strip, value);
    });
}

}  // namespace qv
