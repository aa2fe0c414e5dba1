/*
 * Turns the channel editor's actions into device parameters. Channels 0..7 are inputs and 8..15
 * outputs, and each section belongs to a lock flag of its side. editRoute, listRoute and
 * toggleRoute each check the channel and the current selection, build a Param addressed within the
 * channel's side, and return nothing when that side has no such section. paramValue reads a
 * Param's current value from a device. The pressed-button code table links button families to
 * numeric codes; buttonOpens and editButton map between buttons and the edit or list they open.
 */
#include "editor/channeledit.h"

#include <stdexcept>

#include "model/main.h"
#include "protocol/fixedframes.h"
#include "units/overviewtext.h"
#include "units/valuepanel.h"

namespace qv::editor {

using namespace units;

namespace {

// Callers check this first; the helpers below assume a channel in 0..15.
bool isChannel(Int32 ch) { return ch >= 0 && ch <= 15; }
bool isOutput(Int32 ch) { return ch > 7; }
Int32 sideOf(Int32 ch) { return isOutput(ch) ? 1 : 0; }
// The channel within its side: output 10 is output 2, input 3 stays 3.
Int32 inSide(Int32 ch) { return isOutput(ch) ? ch - 8 : ch; }
bool within(Int32 v, Int32 upper) { return v >= 0 && v <= upper; }

// A parameter of the channel's own side, addressed within it.
Param onSide(const char* code, Int32 ch, Int32 idx) {
    // For example onSide("DLY3", 10, 0) gives code DLY3, channel 2, side 1, index 0.
    return {QLatin1String(code), inSide(ch), sideOf(ch), idx};
}

// Asks only whether the side has the section at all; whether it is locked is left to sectionShown.
bool sideHas(Section s, Int32 ch) { return sectionLock(s, isOutput(ch)) >= 0; }

}  // namespace

// ---- sections ----

int sectionLock(Section s, bool output) {
    // -1 means the side has no such section: inputs have no FIR, limiter or mixer, and outputs
    // have no graphic EQ or compressor. On outputs the crossover and FIR share one flag.
    switch (s) {
        case Section::signal:
            return output ? lockOutSignal : lockInSignal;
        case Section::name:
            return output ? lockOutName : lockInName;
        case Section::mute:
            return lockMute;
        case Section::peq:
            return output ? lockOutEq : lockInEq;
        case Section::geq:
            return output ? -1 : lockInGeq;
        case Section::xover:
            return output ? lockOutXoverFir : lockInXover;
        case Section::fir:
            return output ? lockOutXoverFir : -1;
        case Section::comp:
            return output ? -1 : lockInComp;
        case Section::limit:
            return output ? lockOutLimit : -1;
        case Section::mix:
            return output ? lockOutMix : -1;
    }
    // Reached only for a Section value outside the cases above.
    return -1;
}

bool sectionShown(const Main& m, Section s) {
    // Nothing is shown without a selected channel and a current device within the device table.
    if (!isChannel(m.chnlselect) || !m.dev.inBounds(m.curdev)) return false;
    const int flag = sectionLock(s, isOutput(m.chnlselect));
    // Hidden when the side lacks the section or its lock flag is set.
    if (flag < 0 || m.locked(flag)) return false;
    // FIR also needs a device that offers it, even when its flag is clear.
    return s != Section::fir || offersFir(m.dev.at(m.curdev));
}

// ---- addresses ----

std::optional<Route> editRoute(int type, Int32 ch, const Selection& sel) {
    // An edit type not listed below, or an index outside its range (PEQ band 0..7, GEQ band 0..30,
    // mixer input 0..7), also gives nothing.
    if (!isChannel(ch)) return std::nullopt;
    Route r;
    switch (type) {
        case editDelay:
            r = {onSide("DLY3", ch, 0), Section::signal, true, false};
            break;
        case editGain:
            r = {onSide("LVL0", ch, 0), Section::signal, true, false};
            break;
        case editPeqLevel:
        case editPeqFrequency:
        case editPeqBandwidth: {
            if (!within(sel.peqselect, 7)) return std::nullopt;
            const char* code = type == editPeqLevel       ? "EQL0"
                               : type == editPeqFrequency ? "EQF0"
                                                          : "EQB0";
            r = {onSide(code, ch, sel.peqselect), Section::peq, true, true};
            break;
        }
        case editGeqLevel:
            if (!within(sel.curin, 30)) return std::nullopt;
            r = {onSide("EQL1", ch, sel.curin), Section::geq, true, true};
            break;
        case editXoverHighFrequency:
        case editXoverLowFrequency:
            // Index 1 is the high frequency and 0 the low; the FIR pair below uses the same split.
            r = {onSide("XRF0", ch, type == editXoverHighFrequency ? 1 : 0), Section::xover, true,
                 true};
            break;
        case editFirHighFrequency:
        case editFirLowFrequency:
            r = {onSide("XFF0", ch, type == editFirHighFrequency ? 1 : 0), Section::fir, true,
                 false};
            break;
        case editCompThreshold:
        case editCompAttack:
        case editCompRatio: {
            const char* code = type == editCompThreshold ? "CMT0"
                               : type == editCompAttack  ? "CMA0"
                                                         : "CMX0";
            r = {onSide(code, ch, 0), Section::comp, false, false};
            break;
        }
        case editLimThreshold:
        case editLimAttack:
            r = {onSide(type == editLimThreshold ? "LMT0" : "LMA0", ch, 0), Section::limit, false,
                 false};
            break;
        case editMixLevel:
            if (!within(sel.mixsel, 7)) return std::nullopt;
            r = {onSide("MIX0", ch, sel.mixsel), Section::mix, true, false};
            break;
        default:
            return std::nullopt;
    }
    // For example a GEQ edit on output 9 passes every check above but fails here, since outputs
    // have no GEQ section.
    if (!sideHas(r.section, ch)) return std::nullopt;
    return r;
}

// The number of rows each choice list offers; 0 for a value outside the enum.
int listRows(ChoiceList l) {
    switch (l) {
        case ChoiceList::peqType:
            return 5;
        case ChoiceList::xoverType:
            return 4;
        case ChoiceList::release:
            return 5;
        case ChoiceList::firType:
            return 2;
        case ChoiceList::xoverSlope:
            return 8;
    }
    return 0;
}

std::optional<Route> listRoute(ChoiceList l, Int32 ch, const Selection& sel) {
    if (!isChannel(ch)) return std::nullopt;
    Route r;
    switch (l) {
        case ChoiceList::peqType:
            if (!within(sel.peqselect, 7)) return std::nullopt;
            r = {onSide("EQT0", ch, sel.peqselect), Section::peq, true, false};
            break;
        case ChoiceList::xoverType:
        case ChoiceList::xoverSlope:
            if (!within(sel.xtype, 1)) return std::nullopt;
            r = {onSide(l == ChoiceList::xoverType ? "XRT0" : "XRS0", ch, sel.xtype),
                 Section::xover, true, false};
            break;
        case ChoiceList::firType:
            if (!within(sel.firtyp, 1)) return std::nullopt;
            r = {onSide("XFE0", ch, sel.firtyp), Section::fir, false, false};
            break;
        case ChoiceList::release:
            if (!within(sel.comptyp, 1)) return std::nullopt;
            // One release list serves both: sel.comptyp 0 routes to the compressor's release, 1 to
            // the limiter's, each with its own section and so its own lock.
            r = sel.comptyp == 0 ? Route{onSide("CMR0", ch, 0), Section::comp, true, false}
                                 : Route{onSide("LMR0", ch, 0), Section::limit, true, false};
            break;
    }
    if (!sideHas(r.section, ch)) return std::nullopt;
    return r;
}

std::optional<Route> toggleRoute(Toggle t, Int32 ch, Int32 band) {
    if (!isChannel(ch)) return std::nullopt;
    Route r;
    switch (t) {
        case Toggle::peqBypass:
            if (!within(band, 7)) return std::nullopt;
            r = {onSide("EQb0", ch, band), Section::peq, true, true};
            break;
        case Toggle::geqBypass:
            r = {onSide("EQb1", ch, 0), Section::geq, false, true};
            break;
        case Toggle::mute:
            r = {onSide("MUT0", ch, 0), Section::mute, false, false};
            break;
        case Toggle::polarity:
            r = {onSide("POL0", ch, 0), Section::signal, false, false};
            break;
    }
    if (!sideHas(r.section, ch)) return std::nullopt;
    return r;
}

Int32 paramValue(const device& d, const Param& p) {
    if (!within(p.ch, 7) || !within(p.io, 1)) throwOutOfRange(p.ch, 7);
    // Tables kept for all 16 channels put outputs after the inputs: output channel 2 is entry 10.
    const Int32 c = p.io == 0 ? p.ch : p.ch + 8;  // the per-channel tables
    // Sections that only one side has keep tables indexed by the channel within that side, as
    // sectionLock allows GEQ and compressor only on inputs and FIR, limiter and mixer only on
    // outputs.
    const Int32 o = p.ch;                         // the per-input and per-output tables
    const QString& k = p.code;
    if (k == u"DLY3") return d.delay.at(c);
    if (k == u"LVL0") return d.gain.at(c);
    if (k == u"POL0") return d.pol.at(c);
    if (k == u"MUT0") return d.mute.at(c) ? 1 : 0;
    if (k == u"EQL0") return d.peq.at(c).lvl.at(p.idx);
    if (k == u"EQF0") return d.peq.at(c).frq.at(p.idx);
    if (k == u"EQB0") return d.peq.at(c).bw.at(p.idx);
    if (k == u"EQT0") return d.peq.at(c).typ.at(p.idx);
    if (k == u"EQb0") return d.peq.at(c).bp.at(p.idx);
    if (k == u"EQL1") return d.geq.at(o).lvl.at(p.idx);
    if (k == u"EQb1") return d.geqbp.at(o);
    if (k == u"XRF0") return d.xover.at(c).freq.at(p.idx);
    if (k == u"XRT0") return d.xover.at(c).typ.at(p.idx);
    if (k == u"XRS0") return d.xover.at(c).slope.at(p.idx);
    if (k == u"XFF0") return d.fir.at(o).freq.at(p.idx);
    if (k == u"XFE0") return d.fir.at(o).typ.at(p.idx);
    if (k == u"CMT0") return d.cmt.at(o);
    if (k == u"CMA0") return d.cma.at(o);
    if (k == u"CMR0") return d.cmr.at(o);
    if (k == u"CMX0") return d.cmx.at(o);
    if (k == u"LMT0") return d.lmt.at(o);
    if (k == u"LMA0") return d.lma.at(o);
    if (k == u"LMR0") return d.lmr.at(o);
    if (k == u"MIX0") return d.mix.at(o).lvl.at(p.idx);
    // Any code that none of the routes builds ends here.
    throw std::invalid_argument("not a parameter of the channel editor: " + k.toStdString());
}

// ---- the pressed-button code ----

namespace {

// The families with a code range: first code and number of members.
struct CodeRange {
    Button family;
    int first;
    int members;
    int span;  // codes the range decodes (the mixer's 10-19 for 8 members)
};

// The codes run in order with gaps between families: 5..9 fall in no range, and the wide mixer and
// PEQ ranges leave codes such as 18 and 19 unused.
constexpr CodeRange kCodes[] = {
    {Button::channel, 1, 1, 1}, {Button::name, 2, 1, 1},     {Button::gain, 3, 1, 1},
    {Button::ddelay, 4, 1, 1},  {Button::mix, 10, 8, 10},    {Button::peqTypeList, 20, 8, 10},
    {Button::eqlvl, 30, 8, 10}, {Button::eqfreq, 40, 8, 10}, {Button::eqbw, 50, 8, 10},
    {Button::xlo, 60, 3, 3},    {Button::firl, 63, 2, 2},    {Button::xhi, 65, 3, 3},
    {Button::firh, 68, 2, 2},   {Button::comp, 70, 4, 4},    {Button::lmt, 74, 3, 3},
    {Button::geq, 80, 31, 31},
};

}  // namespace

// An index outside the family's members, or a family not in the table, gives 0, which
// pressedButton decodes as no button.
int buttonCode(Button family, int index) {
    for (const CodeRange& r : kCodes)
        if (r.family == family) return index >= 0 && index < r.members ? r.first + index : 0;
    return 0;
}

ButtonRef pressedButton(int code) {
    // For example 15 decodes to mixer member 5, 63 to FIR-low member 0, and 18 to no button, since
    // the mixer has 8 members.
    for (const CodeRange& r : kCodes)
        if (code >= r.first && code < r.first + r.span) {
            // Only the codes of real members occur; the wider ranges decode them all.
            if (code - r.first >= r.members) return {};
            return {r.family, code - r.first};
        }
    return {};
}

// Gives an edit type, a choice list, or neither. Families not listed, such as channel and name,
// open nothing, and 0 as the edit type means no edit.
Opens buttonOpens(Button family, int index) {
    switch (family) {
        case Button::gain:
            return {editGain, {}};
        case Button::ddelay:
            // Only the first delay button opens the delay edit.
            return {index == 0 ? editDelay : 0, {}};
        case Button::mix:
            return {editMixLevel, {}};
        case Button::peqTypeList:
            return {0, ChoiceList::peqType};
        case Button::eqlvl:
            return {editPeqLevel, {}};
        case Button::eqfreq:
            return {editPeqFrequency, {}};
        case Button::eqbw:
            return {editPeqBandwidth, {}};
        case Button::geq:
            return {editGeqLevel, {}};
        case Button::xlo:
        case Button::xhi:
            // The crossover buttons: 0 is the type list, 1 the frequency, 2 the slope list.
            if (index == 0) return {0, ChoiceList::xoverType};
            if (index == 2) return {0, ChoiceList::xoverSlope};
            return {family == Button::xhi ? editXoverHighFrequency : editXoverLowFrequency, {}};
        case Button::firl:
        case Button::firh:
            if (index == 0) return {0, ChoiceList::firType};
            return {family == Button::firh ? editFirHighFrequency : editFirLowFrequency, {}};
        case Button::comp:
            // The compressor buttons: 0 threshold, 1 attack, 2 the release list, 3 ratio; the
            // limiter's 0, 1 and 2 mirror the first three.
            if (index == 2) return {0, ChoiceList::release};
            return {index == 0   ? editCompThreshold
                    : index == 1 ? editCompAttack
                                 : editCompRatio,
                    {}};
        case Button::lmt:
            if (index == 2) return {0, ChoiceList::release};
            return {index == 0 ? editLimThreshold : editLimAttack, {}};
        default:
            return {};
    }
}

ButtonRef editButton(int type, const Selection& sel) {
    // Bands taken from the selection must be within the family's members, else no button is given.
    auto member = [](Button family, Int32 index, Int32 upper) {
        return within(index, upper) ? ButtonRef{family, index} : ButtonRef{};
    };
    switch (type) {
        case editDelay:
            return {Button::ddelay, 0};
        case editPeqLevel:
            return member(Button::eqlvl, sel.peqselect, 7);
        case editPeqFrequency:
            return member(Button::eqfreq, sel.peqselect, 7);
        case editPeqBandwidth:
            return member(Button::eqbw, sel.peqselect, 7);
        case editGain:
            return {Button::gain, 0};
        case editGeqLevel:
            return member(Button::geq, sel.curin, 30);
        case editXoverHighFrequency:
            return {Button::xhi, 1};
        case editXoverLowFrequency:
            return {Button::xlo, 1};
        case editFirHighFrequency:
            return {Button::firh, 1};
        case editFirLowFrequency:
            return {Button::firl, 1};
        case editCompThreshold:
            return {Button::comp, 0};
        case editCompAttack:
            return {Button::comp, 1};
        case editCompRatio:
            return {Button::comp, 3};
        case editLimThreshold:
            return {Button::lmt, 0};
        case editLimAttack:
            return {Button::lmt, 1};
        case editMixLevel:
            return member(Button::mix, sel.mixsel, 7);
        default:
            return {};
    }
}

// ---- resets ----

void resetPeq(device& d, Int32 ch) {
    // d.peq is indexed 0..15 across both sides; at() rejects any other channel. Each of the 8
    // bands also loses its type and bypass.
    peqstrct& p = d.peq.at(ch);
    for (int b = 0; b <= 7; ++b) {
        p.lvl[b] = proto::kResetLevel;
        p.frq[b] = proto::kResetFrequency;
        p.bw[b] = proto::kResetBandwidth;
        p.typ[b] = 0;
        p.bp[b] = 0;
    }
}

void resetGeq(device& d, Int32 ch) {
    geqstrct& g = d.geq.at(ch);
    // The GEQ table and its bypass are per input, so ch is the input 0..7 here; the bypass is
    // cleared along with all 31 levels.
    d.geqbp.at(ch) = 0;
    for (int b = 0; b <= 30; ++b) g.lvl[b] = proto::kResetLevel;
}

}  // namespace qv::editor
