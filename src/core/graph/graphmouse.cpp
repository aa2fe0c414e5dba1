/*
 * Turns mouse actions on the response graph into channel parameter edits. Presses and hovering
 * hit-test pixel positions computed from the current device record: PEQ band centres and their
 * width handles, crossover points and their slope handles, and GEQ bands. A press records the
 * target in shared state: on ResponseGraph the selected band nEQCtlNum, the crossover side
 * nxselect, the GEQ band curin and the column oldx; on Main fadermode, 1 for a centre drag and 2
 * for a handle drag. It also records its own kind, device and channel. Each drag step works the
 * target out again from these, stores a clamped raw value into the record and queues it when the
 * pointer moved. Release reads the stored values back as the commands to send.
 */
#include "graph/graphmouse.h"

#include <algorithm>
#include <cmath>

#include "editor/channeledit.h"
#include "graph/filters.h"
#include "graph/responsegraph.h"
#include "model/main.h"
#include "protocol/frame.h"
#include "units/display.h"
#include "units/numbertext.h"

namespace qv::graph {

using units::whole;

namespace {

// These are the upper limits of the raw values that the drags clamp to.
constexpr Int32 kMaxLevel = 180;
constexpr Int32 kMaxFrequency = 29980;
constexpr Int32 kMaxBandwidth = 359;
constexpr Int32 kMinBandwidth = 2;
constexpr Int32 kMaxSlope = 7;
// Columns a dragged frequency keeps to: the plot's left edge and 10 pixels inside the
// canvas's right edge.
constexpr int kFirstColumn = 41;
constexpr int kRightMargin = 10;
// The readout box: beside the pointer, and one or two lines high.
constexpr int kBoxDx = 10;
constexpr int kBoxDy = -15;
constexpr int kOneLine = 14;
constexpr int kTwoLines = 28;

// Channels 8-15 are outputs: channel 10 is side 1, channel 2 within that side.
Int32 sideOf(Int32 ch) { return ch > 7 ? 1 : 0; }
Int32 inSide(Int32 ch) { return ch > 7 ? ch - 8 : ch; }

// These build readout changes: show places a box of the given height, and move shifts the box and
// replaces its text.
Readout shown(int left, int top, int height, const QString& text) {
    return {Readout::Change::show, QPoint(left, top), height, text};
}
Readout moved(int left, int top, const QString& text) {
    return {Readout::Change::move, QPoint(left, top), 0, text};
}

}  // namespace

GraphMouse::GraphMouse(Main& main, ResponseGraph& graph) : main_(main), graph_(graph) {}

// ---- mappings ----

Int32 GraphMouse::frequencyColumn(Int32 raw) {
    return whole(ResponseGraph::peqX(units::frequencyHz(raw)));
}

Int32 GraphMouse::frequencyAtColumn(double x) { return whole(ResponseGraph::peqFrequency(x) - 20); }

Int32 GraphMouse::levelRow(Int32 raw) const {
    return whole(graph_.levelY(ResponseGraph::rawLevelDb(raw)));
}

Int32 GraphMouse::levelAtRow(int y) const {
    // Each 0.25 dB is one raw step from -30 dB: 0 dB gives 120 and -30 dB gives 0. The clamp keeps
    // levels above +15 dB at 180.
    const Int32 level = whole((graph_.levelAt(y) + 30) * 4);
    return std::clamp<Int32>(level, 0, kMaxLevel);
}

// The clamp keeps the column's band within the 31 GEQ bands, 0..30.
Int32 GraphMouse::geqBandAt(int x) { return std::clamp<Int32>(whole((x - 35) / 29.5), 0, 30); }

Int32 GraphMouse::bandwidthAt(int distance) const {
    // The sign is dropped, so the handles on either side of a band give the same width for the
    // same distance. The result is clamped to the raw range 2..359.
    const double v = std::abs(distance / graph_.nwidthoct * 4) * 100 - 2;
    return whole(std::clamp<double>(v, kMinBandwidth, kMaxBandwidth));
}

Int32 GraphMouse::slopeAt(int distance) {
    // Every 10 pixels of distance lowers the slope by one from 10, clamped to 0..7: distance 0
    // gives 7, 50 gives 5, and 100 or more gives 0.
    const Int32 m = whole(std::abs(distance / 10.0));
    return std::clamp<Int32>(10 - m, 0, kMaxSlope);
}

// Every hit test allows 10 pixels either way.
bool GraphMouse::near(double a, double b) { return std::abs(a - b) < 10; }

// ---- state ----

// The mappings divide by the plot's height and the pixels per decade, which the first
// drawing sets; before it nothing on the graph can be found.
bool GraphMouse::drawn() const {
    // The channel and device checks guard the at() and cur() reads that every hit test makes.
    return graph_.rh > 0 && graph_.nwidthoct > 0 && main_.chnlselect >= 0 &&
           main_.chnlselect <= 15 && main_.dev.inBounds(main_.curdev);
}

bool GraphMouse::sectionOpen(Target t) const {
    using editor::Section;
    switch (t) {
        case Target::peqCentre:
        case Target::widthHandle:
            return editor::sectionShown(main_, Section::peq);
        case Target::geqBand:
            return editor::sectionShown(main_, Section::geq);
        case Target::crossover:
        case Target::slopeHandle:
            return editor::sectionShown(main_, Section::xover);
        case Target::none:
            break;
    }
    return false;
}

Target GraphMouse::held() const {
    // The target comes from the graph's selectors, not from a stored value. Press clears all but
    // one of them, so only the order of these checks decides a tie.
    if (!dragging_) return Target::none;
    if (heldKind_ == 1) {
        if (graph_.curin >= 0) return Target::geqBand;
        if (graph_.nEQCtlNum >= 0) return Target::peqCentre;
        if (graph_.nxselect >= 0) return Target::crossover;
        return Target::none;
    }
    // Handle drags (fadermode 2) have no GEQ form.
    if (graph_.nEQCtlNum >= 0) return Target::widthHandle;
    if (graph_.nxselect >= 0) return Target::slopeHandle;
    return Target::none;
}

void GraphMouse::activate() {
    // graph_.activate() may reset the selectors; while a drag holds a target, the band and side
    // are put back so that held() still finds it.
    const bool holding = held() != Target::none;
    const Int32 band = graph_.nEQCtlNum, side = graph_.nxselect;
    graph_.activate();
    if (!holding) return;
    graph_.nEQCtlNum = band;
    graph_.nxselect = side;
}

bool GraphMouse::stillEditable(Target t) const {
    // The device and channel must still be the ones the press saw, and the section must still be
    // shown; otherwise the drag stops sending.
    return main_.curdev == heldDevice_ && main_.chnlselect == heldChannel_ && sectionOpen(t);
}

void GraphMouse::endDrag() {
    dragging_ = false;
    main_.fadermode = 0;
    graph_.curin = -1;
}

// ---- hit test ----

// The handles of the selection an earlier press left: the selected PEQ band's width
// handles, or else the selected crossover side's slope handles.
GraphMouse::Hit GraphMouse::handleHit(int x, int y) const {
    const Int32 ch = main_.chnlselect;
    const device& d = main_.cur();
    if (graph_.nEQCtlNum >= 0) {
        const Int32 b = graph_.nEQCtlNum;
        // A first-order all-pass has no width handles: designBand ignores the width for it.
        if (!sectionOpen(Target::widthHandle) || graph_.nEQType.get(ch, b) == bandAllPass1)
            return {};
        const Int32 hw = graph_.widthHandleDistance(graph_.nEQBand.get(ch, b));
        const Int32 bx = frequencyColumn(d.peq.at(ch).frq.at(b));
        const Int32 by = levelRow(d.peq.at(ch).lvl.at(b));
        // Both width handles lie on the band's level row, hw pixels either side of its centre
        // column.
        if (near(y, by) && (near(x, bx + hw) || near(x, bx - hw)))
            return {Target::widthHandle, b, bx};
    } else if (graph_.nxselect >= 0) {
        const Int32 s = graph_.nxselect;
        if (!sectionOpen(Target::slopeHandle)) return {};
        const Int32 hs = ResponseGraph::slopeHandleDistance(graph_.nxslope.get(ch, s));
        const Int32 sx = frequencyColumn(d.xover.at(ch).freq.at(s));
        if (near(y, graph_.crossoverRow()) && (near(x, sx + hs) || near(x, sx - hs)))
            return {Target::slopeHandle, s, sx};
    }
    return {};
}

// The PEQ band centres (band 7 down to 0), else the crossover points (side 0, then 1),
// else the GEQ band under the pointer. Each hit moves the reference column to the target's
// own, and a later hit against it wins.
GraphMouse::Hit GraphMouse::centreHit(int x, int y) const {
    const Int32 ch = main_.chnlselect;
    const device& d = main_.cur();
    Hit hit;
    // c starts at the pointer's column and follows each hit. Any later target must lie within 10
    // pixels of the last hit's column.
    Int32 c = x;
    if (sectionOpen(Target::peqCentre)) {
        const peqstrct& p = d.peq.at(ch);
        // Scanning from band 7 down means that, among bands stacked near one column, the
        // lowest-numbered one reached wins.
        for (Int32 b = 7; b >= 0; --b) {
            const Int32 bx = frequencyColumn(p.frq.at(b));
            if (near(y, levelRow(p.lvl.at(b))) && near(c, bx)) {
                hit = {Target::peqCentre, b, bx};
                c = bx;
            }
        }
        // A PEQ hit keeps the crossover and GEQ tests from running.
        if (hit.target != Target::none) return hit;
    }
    if (sectionOpen(Target::crossover)) {
        for (Int32 s = 0; s <= 1; ++s) {
            const Int32 sx = frequencyColumn(d.xover.at(ch).freq.at(s));
            if (near(y, graph_.crossoverRow()) && near(c, sx)) {
                hit = {Target::crossover, s, sx};
                c = sx;
            }
        }
        if (hit.target != Target::none) return hit;
    }
    // GEQ bands exist only on inputs, channels 0-7.
    if (ch < 8 && sectionOpen(Target::geqBand)) {
        const Int32 j = geqBandAt(c);
        // The band under the column counts only when the column is within 10 pixels of that band's
        // centre and the pointer is near its level row.
        if (near(geqCentre(j), c) && near(levelRow(d.geq.at(ch).lvl.at(j)), y))
            return {Target::geqBand, j, c};
    }
    return {};
}

GraphMouse::Hit GraphMouse::hitTest(int x, int y) const {
    if (!drawn()) return {};
    const Hit h = handleHit(x, y);
    // While fadermode is 2 only handles can be hit, which matches press.
    if (h.target != Target::none || main_.fadermode == 2) return h;
    return centreHit(x, y);
}

// ---- press ----

GraphMouse::Press GraphMouse::press(int x, int y) {
    Press out;
    // Each press starts undragged; only a hit below sets dragging_ again.
    dragging_ = false;
    if (drawn()) {
        const Int32 ch = main_.chnlselect;
        const device& d = main_.cur();
        Hit h = handleHit(x, y);
        switch (h.target) {
            case Target::widthHandle: {
                // Clearing the other selectors makes held() report the width handle and no other
                // target.
                graph_.nxselect = -1;
                graph_.curin = -1;
                // oldx takes the band's centre column, and dragWidth measures the pointer's
                // distance from it.
                graph_.oldx = h.column;
                main_.fadermode = 2;
                out.cursor = Cursor::eastWest;
                // The readouts of both handles show what the drag sets at the handle's
                // distance from its band or crossover column.
                const Int32 hw = graph_.widthHandleDistance(graph_.nEQBand.get(ch, h.index));
                out.box =
                    shown(x + kBoxDx, y + kBoxDy, kOneLine, units::bandwidthText(bandwidthAt(hw)));
                break;
            }
            case Target::slopeHandle:
                graph_.nEQCtlNum = -1;
                graph_.curin = -1;
                graph_.oldx = h.column;
                main_.fadermode = 2;
                out.cursor = Cursor::eastWest;
                out.box = shown(x + kBoxDx, y + kBoxDy, kOneLine,
                                units::slopeText(slopeAt(x - h.column)));
                break;
            default:
                // A drag kind still set (a release that never came) runs no centre stage.
                if (main_.fadermode == 2) break;
                // Clearing the selected band here means a press that finds no centre also drops
                // the band's width handles.
                graph_.nEQCtlNum = -1;
                h = centreHit(x, y);
                switch (h.target) {
                    case Target::peqCentre:
                        graph_.nEQCtlNum = h.index;
                        graph_.nxselect = -1;
                        graph_.curin = -1;
                        main_.fadermode = 1;
                        out.cursor = Cursor::fourWay;
                        out.box = shown(h.column + kBoxDx, y + kBoxDy, kTwoLines,
                                        units::eqLevelText(d.peq.at(ch).lvl.at(h.index)));
                        break;
                    case Target::crossover:
                        graph_.nxselect = h.index;
                        graph_.curin = -1;
                        main_.fadermode = 1;
                        out.cursor = Cursor::eastWest;
                        out.box = shown(h.column + kBoxDx, y + kBoxDy, kOneLine,
                                        units::frequencyText(d.xover.at(ch).freq.at(h.index)));
                        break;
                    case Target::geqBand:
                        graph_.nxselect = -1;
                        graph_.curin = h.index;
                        main_.fadermode = 1;
                        out.cursor = Cursor::northSouth;
                        out.box = shown(h.column + kBoxDx, y + kBoxDy, kOneLine,
                                        units::eqLevelText(d.geq.at(ch).lvl.at(h.index)));
                        break;
                    default:
                        // A press on empty graph drops the crossover selection. On inputs it also
                        // drops the GEQ band and hides the readout; on outputs out.box keeps its
                        // default.
                        graph_.nxselect = -1;
                        if (ch < 8) {
                            graph_.curin = -1;
                            out.box.change = Readout::Change::hide;
                        }
                        break;
                }
        }
        out.target = h.target;
        if (h.target != Target::none) {
            // A hit flags a redraw and records the device and channel that stillEditable compares
            // against later.
            main_.plotupd = 1;
            dragging_ = true;
            heldKind_ = main_.fadermode;
            heldDevice_ = main_.curdev;
            heldChannel_ = ch;
        }
    }
    // Both are reset to -1 so that the first drag step always counts as moved.
    graph_.oldval = -1;
    graph_.oldval2 = -1;
    return out;
}

// ---- hover ----

// Every target is tried against the pointer and the last one found gives the cursor.
Cursor GraphMouse::hover(int x, int y) const {
    if (!drawn()) return Cursor::pointer;
    const Int32 ch = main_.chnlselect;
    const device& d = main_.cur();
    Cursor cursor = Cursor::pointer;
    const bool peq = sectionOpen(Target::peqCentre);
    const bool xover = sectionOpen(Target::crossover);
    if (peq) {
        for (Int32 b = 7; b >= 0; --b)
            if (near(y, levelRow(d.peq.at(ch).lvl.at(b))) &&
                near(x, frequencyColumn(d.peq.at(ch).frq.at(b))))
                cursor = Cursor::fourWay;
    }
    if (ch < 8 && sectionOpen(Target::geqBand)) {
        const Int32 j = geqBandAt(x);
        if (near(geqCentre(j), x) && near(levelRow(d.geq.at(ch).lvl.at(j)), y))
            cursor = Cursor::northSouth;
    }
    if (peq && graph_.nEQCtlNum >= 0) {
        const Int32 b = graph_.nEQCtlNum;
        const Int32 hw = graph_.widthHandleDistance(graph_.nEQBand.get(ch, b));
        if (graph_.nEQType.get(ch, b) != bandAllPass1) {
            const Int32 bx = frequencyColumn(d.peq.at(ch).frq.at(b));
            if (near(y, levelRow(d.peq.at(ch).lvl.at(b))) && (near(x, bx + hw) || near(x, bx - hw)))
                cursor = Cursor::eastWest;
        }
    }
    if (xover && graph_.nxselect >= 0) {
        const Int32 s = graph_.nxselect;
        const Int32 hs = ResponseGraph::slopeHandleDistance(graph_.nxslope.get(ch, s));
        const Int32 sx = frequencyColumn(d.xover.at(ch).freq.at(s));
        if (near(y, graph_.crossoverRow()) && (near(x, sx + hs) || near(x, sx - hs)))
            cursor = Cursor::eastWest;
    }
    if (xover) {
        for (Int32 k = 0; k <= 1; ++k)
            if (near(y, graph_.crossoverRow()) &&
                near(x, frequencyColumn(d.xover.at(ch).freq.at(k))))
                cursor = Cursor::eastWest;
    }
    return cursor;
}

// ---- drag ----

void GraphMouse::store(const GraphCommand& c) {
    main_.storeChannelValue(main_.curdev, c.code, c.ch, c.io, c.idx, c.value);
}

GraphMouse::Step GraphMouse::drag(int x, int y) {
    // ioselect follows the selected channel's side on every drag event, even when nothing is held.
    main_.ioselect = sideOf(main_.chnlselect);
    const Target t = held();
    if (t == Target::none || !drawn()) return {};
    if (!stillEditable(t)) {
        // Locked (or another channel chosen) under the pointer: nothing more is sent.
        endDrag();
        return {true, {Readout::Change::hide, {}, 0, {}}};
    }
    // Only centre drags update oldval and oldval2 below. For handle drags they stay -1 from the
    // press, so every handle step counts as moved.
    const bool movedHere = y != graph_.oldval || x != graph_.oldval2;
    Step s;
    switch (t) {
        case Target::geqBand:
            s = dragGeq(x, y, movedHere);
            break;
        case Target::peqCentre:
            s = dragPeqCentre(x, y, movedHere);
            break;
        case Target::crossover:
            s = dragCrossover(x, y, movedHere);
            break;
        case Target::widthHandle:
            s = dragWidth(x, y, movedHere);
            break;
        case Target::slopeHandle:
            s = dragSlope(x, y, movedHere);
            break;
        case Target::none:
            break;
    }
    if (heldKind_ == 1 && movedHere) {
        graph_.oldval = y;
        graph_.oldval2 = x;
    }
    return s;
}

GraphMouse::Step GraphMouse::dragGeq(int x, int y, bool movedHere) {
    const Int32 ch = main_.chnlselect;
    const Int32 level = levelAtRow(y);
    if (movedHere) {
        // The GEQ address is the whole channel number with side 0, matching the inputs-only check
        // in the hit tests.
        const GraphCommand c{QStringLiteral("EQL1"), ch, 0, graph_.curin, level};
        store(c);
        queue(main_, {c});
    }
    // The readout follows the stored level's row, not the pointer.
    return {false, moved(x + kBoxDx, levelRow(level), units::eqLevelText(level))};
}

GraphMouse::Step GraphMouse::dragPeqCentre(int x, int y, bool movedHere) {
    const Int32 ch = main_.chnlselect;
    const Int32 b = graph_.nEQCtlNum;
    const Int32 level = levelAtRow(y);
    // The column is kept between 41 and 10 pixels inside the canvas's right edge before it becomes
    // a frequency.
    const int column = std::max(std::min(x, graph_.canvasWidth() - kRightMargin), kFirstColumn);
    const Int32 freq = std::clamp<Int32>(frequencyAtColumn(column), 0, kMaxFrequency);
    // joinsNext makes queue send the frequency and the level together.
    const GraphCommand f{QStringLiteral("EQF0"), inSide(ch), sideOf(ch), b, freq, true};
    const GraphCommand l{QStringLiteral("EQL0"), inSide(ch), sideOf(ch), b, level};
    // The record is updated on every step; the device is sent commands only when the pointer
    // moved.
    store(l);
    store(f);
    if (movedHere) queue(main_, {f, l});
    return {false,
            moved(column + kBoxDx, levelRow(level),
                  units::eqLevelText(level) + QLatin1Char('\n') + units::frequencyText(freq))};
}

// The crossover keeps to the columns of the PEQ band centres, so its frequency stays
// within the device's range.
GraphMouse::Step GraphMouse::dragCrossover(int x, int y, bool movedHere) {
    const Int32 ch = main_.chnlselect;
    const int column = std::max(std::min(x, graph_.canvasWidth() - kRightMargin), kFirstColumn);
    const Int32 freq = std::clamp<Int32>(frequencyAtColumn(column), 0, kMaxFrequency);
    const GraphCommand c{QStringLiteral("XRF0"), inSide(ch), sideOf(ch), graph_.nxselect, freq};
    store(c);
    if (movedHere) queue(main_, {c});
    return {false, moved(column + kBoxDx, y + kBoxDy, units::frequencyText(freq))};
}

GraphMouse::Step GraphMouse::dragWidth(int x, int y, bool movedHere) {
    const Int32 ch = main_.chnlselect;
    // The distance is taken from the band's column recorded at the press, not from the handle
    // itself.
    const Int32 bw = bandwidthAt(graph_.oldx - x);
    const GraphCommand c{QStringLiteral("EQB0"), inSide(ch), sideOf(ch), graph_.nEQCtlNum, bw};
    store(c);
    if (movedHere) queue(main_, {c});
    // The readout shows the stored bandwidth.
    return {false, moved(x + kBoxDx, y + kBoxDy, units::bandwidthText(bw))};
}

GraphMouse::Step GraphMouse::dragSlope(int x, int y, bool movedHere) {
    const Int32 ch = main_.chnlselect;
    // For x = oldx + 30 the slope is 10 - 3 = 7, the steepest; moving further out lowers it.
    const Int32 slope = slopeAt(x - graph_.oldx);
    const GraphCommand c{QStringLiteral("XRS0"), inSide(ch), sideOf(ch), graph_.nxselect, slope};
    store(c);
    if (movedHere) queue(main_, {c});
    return {false, moved(x + kBoxDx, y + kBoxDy, units::slopeText(slope))};
}

// ---- release ----

std::vector<GraphCommand> GraphMouse::release() {
    const Int32 ch = main_.chnlselect;
    main_.ioselect = sideOf(ch);
    const Target t = held();
    // Whether to send is decided before fadermode and dragging_ are cleared, because held()
    // depends on dragging_.
    const bool send = t != Target::none && drawn() && stillEditable(t);
    main_.fadermode = 0;
    dragging_ = false;
    std::vector<GraphCommand> out;
    if (send) {
        const device& d = main_.cur();
        // Each value is read back from the record, so release sends what the last drag step
        // stored. paramValue throws for an address outside its field.
        auto value = [&d](GraphCommand c) {
            c.value = editor::paramValue(d, {c.code, c.ch, c.io, c.idx});
            return c;
        };
        const Int32 chs = inSide(ch), io = sideOf(ch);
        switch (t) {
            case Target::geqBand:
                // This uses the same address as dragGeq: the whole channel with side 0.
                out.push_back(value({QStringLiteral("EQL1"), ch, 0, graph_.curin}));
                break;
            case Target::peqCentre:
                out.push_back(value({QStringLiteral("EQF0"), chs, io, graph_.nEQCtlNum, 0, true}));
                out.push_back(value({QStringLiteral("EQL0"), chs, io, graph_.nEQCtlNum}));
                break;
            case Target::crossover:
                out.push_back(value({QStringLiteral("XRF0"), chs, io, graph_.nxselect}));
                break;
            case Target::widthHandle:
                out.push_back(value({QStringLiteral("EQB0"), chs, io, graph_.nEQCtlNum}));
                break;
            case Target::slopeHandle:
                out.push_back(value({QStringLiteral("XRS0"), chs, io, graph_.nxselect}));
                break;
            case Target::none:
                break;
        }
    }
    // Clearing curin means a later held() cannot report a GEQ band.
    graph_.curin = -1;
    return out;
}

void GraphMouse::queue(Main& m, const std::vector<GraphCommand>& commands) {
    // Every command first, so that nothing waits between the two commands of one frame; then
    // the link propagation, in the same order, which may wait for other devices.
    // Whether the commands go on to linked channels is settled before the first one waits:
    // a press made inside that wait must not leave the later ones with this device alone.
    const bool linked = m.fadermode == 0;
    auto command = [](const GraphCommand& c) {
        return Main::ParameterCommand{c.code, c.ch, c.io, c.idx, c.value};
    };
    std::vector<bool> queued;
    for (size_t i = 0; i < commands.size(); ++i) {
        const GraphCommand& c = commands[i];
        if (c.joinsNext && i + 1 < commands.size()) {
            // The two are queued together, the next one first.
            const Main::ParameterCommand pair[] = {command(commands[i + 1]), command(c)};
            const std::vector<bool> q = m.writerqstTogether(pair);
            queued.push_back(!q.empty() && q[1]);
            queued.push_back(!q.empty() && q[0]);
            ++i;
        } else {
            const Main::ParameterCommand one = command(c);
            const std::vector<bool> q = m.writerqstTogether({&one, 1});
            queued.push_back(!q.empty() && q[0]);
        }
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        const GraphCommand& c = commands[i];
        // Only commands the device accepted are passed on to linked channels, each with its own
        // address and value.
        if (queued[i] && linked) m.checklinks(c.code, c.ch, c.io, c.idx, c.value);
    }
}

}  // namespace qv::graph
