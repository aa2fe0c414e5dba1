/*
 * Tests the channel editor's routing tables: editRoute, listRoute and toggleRoute turn an edit
 * type, list or switch plus a channel and a Selection into a Param (code, channel, side, index)
 * with its section and redraw flags, or into nothing when the channel side, selector or type does
 * not fit. paramValue is checked against Main::storeChannelValue, so the editor reads each
 * parameter from the slot the reply store fills. sectionShown is driven by the channel side, the
 * device's lock flags, its log-on state and its product name. Button codes, what each button opens
 * and the PEQ/GEQ resets are checked last.
 */
#include "editor/channeledit.h"

#include <gtest/gtest.h>

#include "model/main.h"
#include "units/valuepanel.h"

using namespace qv;
using namespace qv::editor;
using namespace qv::units;

namespace {

// Builds a Param in the order every expected route below is written: code, channel within its
// side, side (0 input, 1 output), index.
Param P(const char* code, Int32 ch, Int32 io, Int32 idx) { return {code, ch, io, idx}; }

}  // namespace

TEST(ChannelEdit, EditTypesGoToTheirCodeAndAddress) {
    // peqselect becomes the index of PEQ parameters, curin the GEQ band and mixsel the mix index,
    // as the expected routes below show.
    Selection sel;
    sel.peqselect = 2;
    sel.curin = 30;
    sel.mixsel = 5;
    // An empty param means editRoute must return no route; the flags are compared only when a
    // route exists.
    struct Case {
        int type;
        Int32 ch;
        std::optional<Param> param;
        Section section;
        bool setsIoselect, graph;
    };
    // Channels 8 to 15 map to side 1 with channel minus 8, e.g. gain on 10 goes to LVL0 channel 2
    // side 1. Empty rows: GEQ only on inputs (9), FIR only on outputs (2), compressor only on
    // inputs (8), limiter only on outputs (7), mix only on outputs (5); types 0 and 17 and
    // channels 16 and -1 route nowhere.
    const Case cases[] = {
        {editDelay, 3, P("DLY3", 3, 0, 0), Section::signal, true, false},
        {editDelay, 12, P("DLY3", 4, 1, 0), Section::signal, true, false},
        {editGain, 10, P("LVL0", 2, 1, 0), Section::signal, true, false},
        {editPeqLevel, 9, P("EQL0", 1, 1, 2), Section::peq, true, true},
        {editPeqFrequency, 0, P("EQF0", 0, 0, 2), Section::peq, true, true},
        {editPeqBandwidth, 15, P("EQB0", 7, 1, 2), Section::peq, true, true},
        {editGeqLevel, 1, P("EQL1", 1, 0, 30), Section::geq, true, true},
        {editGeqLevel, 9, {}, Section::geq, false, false},
        {editXoverHighFrequency, 4, P("XRF0", 4, 0, 1), Section::xover, true, true},
        {editXoverLowFrequency, 11, P("XRF0", 3, 1, 0), Section::xover, true, true},
        {editFirHighFrequency, 10, P("XFF0", 2, 1, 1), Section::fir, true, false},
        {editFirLowFrequency, 10, P("XFF0", 2, 1, 0), Section::fir, true, false},
        {editFirLowFrequency, 2, {}, Section::fir, false, false},
        {editCompThreshold, 3, P("CMT0", 3, 0, 0), Section::comp, false, false},
        {editCompAttack, 3, P("CMA0", 3, 0, 0), Section::comp, false, false},
        {editCompRatio, 7, P("CMX0", 7, 0, 0), Section::comp, false, false},
        {editCompRatio, 8, {}, Section::comp, false, false},
        {editLimThreshold, 11, P("LMT0", 3, 1, 0), Section::limit, false, false},
        {editLimAttack, 8, P("LMA0", 0, 1, 0), Section::limit, false, false},
        {editLimAttack, 7, {}, Section::limit, false, false},
        {editMixLevel, 13, P("MIX0", 5, 1, 5), Section::mix, true, false},
        {editMixLevel, 5, {}, Section::mix, false, false},
        {0, 3, {}, Section::signal, false, false},
        {17, 3, {}, Section::signal, false, false},
        {editGain, 16, {}, Section::signal, false, false},
        {editGain, -1, {}, Section::signal, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " ch " << c.ch);
        const std::optional<Route> r = editRoute(c.type, c.ch, sel);
        // Presence is asserted first, so a missing route stops this case before *c.param is
        // compared.
        ASSERT_EQ(r.has_value(), c.param.has_value());
        if (!r) continue;
        EXPECT_EQ(r->param, *c.param);
        EXPECT_EQ(r->section, c.section);
        EXPECT_EQ(r->setsIoselect, c.setsIoselect);
        EXPECT_EQ(r->redrawsGraph, c.graph);
    }
}

// Each selector has a range: GEQ bands 0 to 30 (curin 30 routes above, 31 does not), PEQ bands 0
// to 7, a mix index of at least 0, and xtype 2 has no slope entry.
TEST(ChannelEdit, SelectorsOutOfRangeRouteNothing) {
    Selection sel;
    sel.curin = -1;  // a graph press that hit no GEQ band
    EXPECT_FALSE(editRoute(editGeqLevel, 0, sel));
    sel.curin = 31;
    EXPECT_FALSE(editRoute(editGeqLevel, 0, sel));
    sel = {};
    sel.peqselect = 8;
    EXPECT_FALSE(editRoute(editPeqLevel, 0, sel));
    EXPECT_FALSE(listRoute(ChoiceList::peqType, 0, sel));
    sel = {};
    sel.mixsel = -1;
    EXPECT_FALSE(editRoute(editMixLevel, 8, sel));
    sel = {};
    sel.xtype = 2;
    EXPECT_FALSE(listRoute(ChoiceList::xoverSlope, 0, sel));
    sel = {};
    // comptyp 1 asks for the limiter's release, and channel 3 is an input, which has no limiter.
    sel.comptyp = 1;  // the limiter's release on an input
    EXPECT_FALSE(listRoute(ChoiceList::release, 3, sel));
    // The third argument is the PEQ band, so 8 is past the last band; GEQ bypass on channel 8
    // fails because outputs have no GEQ.
    EXPECT_FALSE(toggleRoute(Toggle::peqBypass, 0, 8));
    EXPECT_FALSE(toggleRoute(Toggle::geqBypass, 8, 0));
}

TEST(ChannelEdit, ListsAndSwitchesGoToTheirCodeAndAddress) {
    Selection sel;
    sel.peqselect = 2;
    sel.xtype = 1;
    sel.firtyp = 1;
    struct Case {
        std::optional<Route> route;
        Param param;
        bool setsIoselect;
    };
    const Case lists[] = {
        {listRoute(ChoiceList::peqType, 9, sel), P("EQT0", 1, 1, 2), true},
        {listRoute(ChoiceList::xoverType, 2, sel), P("XRT0", 2, 0, 1), true},
        {listRoute(ChoiceList::xoverSlope, 12, sel), P("XRS0", 4, 1, 1), true},
        {listRoute(ChoiceList::firType, 10, sel), P("XFE0", 2, 1, 1), false},
        {listRoute(ChoiceList::release, 3, sel), P("CMR0", 3, 0, 0), true},
        {listRoute(ChoiceList::release, 11, {.comptyp = 1}), P("LMR0", 3, 1, 0), true},
    };
    for (const Case& c : lists) {
        SCOPED_TRACE(c.param.code.toStdString());
        ASSERT_TRUE(c.route);
        EXPECT_EQ(c.route->param, c.param);
        EXPECT_EQ(c.route->setsIoselect, c.setsIoselect);
    }
    // FIR type on input 2 has no route, as FIR exists only on outputs.
    EXPECT_FALSE(listRoute(ChoiceList::firType, 2, sel));
    EXPECT_EQ(listRows(ChoiceList::xoverSlope), 8);
    EXPECT_EQ(listRows(ChoiceList::firType), 2);

    const Case toggles[] = {
        {toggleRoute(Toggle::peqBypass, 0, 4), P("EQb0", 0, 0, 4), true},
        {toggleRoute(Toggle::peqBypass, 8, 4), P("EQb0", 0, 1, 4), true},
        {toggleRoute(Toggle::geqBypass, 5, 0), P("EQb1", 5, 0, 0), false},
        {toggleRoute(Toggle::mute, 10, 0), P("MUT0", 2, 1, 0), false},
        {toggleRoute(Toggle::polarity, 10, 0), P("POL0", 2, 1, 0), false},
    };
    for (const Case& c : toggles) {
        SCOPED_TRACE(c.param.code.toStdString());
        ASSERT_TRUE(c.route);
        EXPECT_EQ(c.route->param, c.param);
        EXPECT_EQ(c.route->setsIoselect, c.setsIoselect);
    }
}

// The editor reads a parameter where the reply store writes it.
TEST(ChannelEdit, ReadsEveryParameterWhereTheStoreWritesIt) {
    Main m;
    m.param_init();
    QList<Route> routes;
    // Channel 2 stands for the input side and 13 for the output side, so every routable parameter
    // of each side is collected.
    Selection sel{3, 17, 1, 1, 6, 0};
    for (Int32 ch : {2, 13})
        for (int t = editDelay; t <= editMixLevel; ++t)
            if (auto r = editRoute(t, ch, sel)) routes << *r;
    for (Int32 ch : {2, 13}) {
        for (ChoiceList l : {ChoiceList::peqType, ChoiceList::xoverType, ChoiceList::firType,
                             ChoiceList::xoverSlope})
            if (auto r = listRoute(l, ch, sel)) routes << *r;
        // The release list follows comptyp, so it is set per side: compressor on inputs, limiter
        // on outputs.
        sel.comptyp = ch > 7 ? 1 : 0;
        if (auto r = listRoute(ChoiceList::release, ch, sel)) routes << *r;
        for (Toggle t : {Toggle::peqBypass, Toggle::geqBypass, Toggle::mute, Toggle::polarity})
            if (auto r = toggleRoute(t, ch, 5)) routes << *r;
    }
    // Counts from the routing rules above: 11 and 12 edit routes for the input and the output, 4
    // and 5 list routes, 4 and 3 switches.
    ASSERT_EQ(routes.size(), 11 + 12 + 4 + 5 + 4 + 3);
    Int32 value = 1;
    for (const Route& r : routes) {
        SCOPED_TRACE(r.param.code.toStdString());
        const Param& p = r.param;
        ASSERT_TRUE(m.storeChannelValue(0, p.code, p.ch, p.io, p.idx, value));
        EXPECT_EQ(paramValue(m.cur(), p), value);
        // Alternating 1 and 0 keeps each value valid for mutes and bypasses while still showing
        // that a stored value is read back.
        value = value == 1 ? 0 : 1;  // mutes and bypasses are 0 or 1
        // Storing 7 shows the editor reads the full stored value and not just a flag; the mute is
        // left out of this check.
        if (p.code != u"MUT0") {
            m.storeChannelValue(0, p.code, p.ch, p.io, p.idx, 7);
            EXPECT_EQ(paramValue(m.cur(), p), 7);
        }
    }
    // Out of range: GEQ index 32 past the 32 slots, and input channel 8; an unknown code is a
    // different error, invalid_argument.
    EXPECT_THROW(paramValue(m.cur(), P("EQL1", 1, 0, 32)), OutOfRange);
    EXPECT_THROW(paramValue(m.cur(), P("LVL0", 8, 0, 0)), OutOfRange);
    EXPECT_THROW(paramValue(m.cur(), P("NCH0", 1, 0, 0)), std::invalid_argument);
}

TEST(ChannelEdit, SectionsShownBySideLockAndProduct) {
    Main m;
    m.param_init();
    device& d = m.cur();
    // The product name is written with 32 subtracted from each character, as the device record
    // holds it; this gives a product whose outputs show FIR.
    d.prodname[0] = 'T' - 32;
    d.prodname[1] = 'v' - 32;
    const Section all[] = {Section::signal, Section::name,  Section::mute, Section::peq,
                           Section::geq,    Section::xover, Section::fir,  Section::comp,
                           Section::limit,  Section::mix};
    // Sections are collected in the order of all, so the expected lists must keep that same order.
    auto shown = [&](Int32 ch) {
        m.chnlselect = ch;
        QList<Section> s;
        for (Section x : all)
            if (sectionShown(m, x)) s << x;
        return s;
    };
    const QList<Section> inputs = {Section::signal, Section::name,  Section::mute, Section::peq,
                                   Section::geq,    Section::xover, Section::comp};
    const QList<Section> outputs = {Section::signal, Section::name, Section::mute,  Section::peq,
                                    Section::xover,  Section::fir,  Section::limit, Section::mix};
    // Input 3 shows GEQ and compressor but no FIR, limiter or mix; output 12 shows the reverse.
    EXPECT_EQ(shown(3), inputs);
    EXPECT_EQ(shown(12), outputs);

    // Each flag hides its sections on its side only; a log-on brings them back.
    struct Case {
        int flag;
        Int32 ch;
        QList<Section> hidden;
    };
    // A flag for one side hides nothing on the other (lockInEq on channel 8), and lockOutXover,
    // lockInMic and lockSystem hide no section, while lockOutXoverFir hides both xover and FIR.
    const Case cases[] = {
        {lockInSignal, 0, {Section::signal}},
        {lockInEq, 0, {Section::peq}},
        {lockInGeq, 0, {Section::geq}},
        {lockInXover, 0, {Section::xover}},
        {lockInComp, 0, {Section::comp}},
        {lockInName, 0, {Section::name}},
        {lockOutSignal, 8, {Section::signal}},
        {lockOutEq, 8, {Section::peq}},
        {lockOutXoverFir, 8, {Section::xover, Section::fir}},
        {lockOutLimit, 8, {Section::limit}},
        {lockOutMix, 8, {Section::mix}},
        {lockOutName, 8, {Section::name}},
        {lockMute, 0, {Section::mute}},
        {lockMute, 8, {Section::mute}},
        {lockInEq, 8, {}},
        {lockOutXover, 8, {}},
        {lockInMic, 0, {}},
        {lockSystem, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " ch " << c.ch);
        d.lock.fill(0);
        d.lock[c.flag] = 1;
        d.loggedon = 0;
        QList<Section> expected = c.ch > 7 ? outputs : inputs;
        for (Section s : c.hidden) expected.removeAll(s);
        EXPECT_EQ(shown(c.ch), expected);
        // With the device logged on, the same lock shows every section of the side again.
        d.loggedon = 1;
        EXPECT_EQ(shown(c.ch), c.ch > 7 ? outputs : inputs);
    }

    // A product without the "tv" prefix, or one never reported, has no FIR section.
    d.lock.fill(0);
    d.prodname.fill(0);
    m.chnlselect = 9;
    EXPECT_FALSE(sectionShown(m, Section::fir));
    EXPECT_TRUE(sectionShown(m, Section::xover));
    // Channel 16 is past the last output, so not even the signal section shows.
    m.chnlselect = 16;
    EXPECT_FALSE(sectionShown(m, Section::signal));
}

TEST(ChannelEdit, PressedButtonCodesAndWhatTheButtonsOpen) {
    struct Case {
        Button family;
        int index;
        int code;
        int editType;
        std::optional<ChoiceList> list;
    };
    // Codes are a base plus the index, e.g. mix 0 is 10 and mix 7 is 17, GEQ 0 is 80 and band 30
    // is 110; buttons that open a list have edit type 0.
    const Case cases[] = {
        {Button::channel, 0, 1, 0, {}},
        {Button::name, 0, 2, 0, {}},
        {Button::gain, 0, 3, editGain, {}},
        {Button::ddelay, 0, 4, editDelay, {}},
        {Button::mix, 0, 10, editMixLevel, {}},
        {Button::mix, 7, 17, editMixLevel, {}},
        {Button::peqTypeList, 5, 25, 0, ChoiceList::peqType},
        {Button::eqlvl, 2, 32, editPeqLevel, {}},
        {Button::eqfreq, 7, 47, editPeqFrequency, {}},
        {Button::eqbw, 0, 50, editPeqBandwidth, {}},
        {Button::xlo, 0, 60, 0, ChoiceList::xoverType},
        {Button::xlo, 1, 61, editXoverLowFrequency, {}},
        {Button::xlo, 2, 62, 0, ChoiceList::xoverSlope},
        {Button::firl, 0, 63, 0, ChoiceList::firType},
        {Button::firl, 1, 64, editFirLowFrequency, {}},
        {Button::xhi, 0, 65, 0, ChoiceList::xoverType},
        {Button::xhi, 1, 66, editXoverHighFrequency, {}},
        {Button::xhi, 2, 67, 0, ChoiceList::xoverSlope},
        {Button::firh, 0, 68, 0, ChoiceList::firType},
        {Button::firh, 1, 69, editFirHighFrequency, {}},
        {Button::comp, 0, 70, editCompThreshold, {}},
        {Button::comp, 1, 71, editCompAttack, {}},
        {Button::comp, 2, 72, 0, ChoiceList::release},
        {Button::comp, 3, 73, editCompRatio, {}},
        {Button::lmt, 0, 74, editLimThreshold, {}},
        {Button::lmt, 1, 75, editLimAttack, {}},
        {Button::lmt, 2, 76, 0, ChoiceList::release},
        {Button::geq, 0, 80, editGeqLevel, {}},
        {Button::geq, 30, 110, editGeqLevel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(buttonCode(c.family, c.index), c.code);
        // pressedButton inverts buttonCode, giving family and index back from a code.
        EXPECT_EQ(pressedButton(c.code), (ButtonRef{c.family, c.index}));
        const Opens o = buttonOpens(c.family, c.index);
        EXPECT_EQ(o.editType, c.editType);
        EXPECT_EQ(o.list, c.list);
        // An entry of the panel a button opened releases that button.
        if (o.editType != 0) {
            Selection sel;
            // All three selectors are set to the index, so whichever one the edit type reads
            // points back at the pressed button.
            sel.peqselect = sel.mixsel = sel.curin = c.index;
            EXPECT_EQ(editButton(o.editType, sel), (ButtonRef{c.family, c.index}));
        }
    }
    // A GEQ entry with curin -1 and an edit type of 0 release no button.
    EXPECT_EQ(editButton(editGeqLevel, {.curin = -1}), ButtonRef{});
    EXPECT_EQ(editButton(0, {}), ButtonRef{});
    // Codes in the gaps between families, below 1 and past 110 name no button.
    for (int code : {0, 5, 9, 18, 19, 28, 38, 77, 78, 79, 111, -1, 1000})
        EXPECT_EQ(pressedButton(code), ButtonRef{}) << code;
    // Past a family's last index (mix 8) or below 0, buttonCode gives 0; delay indices 1 and 2
    // open no panel.
    EXPECT_EQ(buttonCode(Button::mix, 8), 0);
    EXPECT_EQ(buttonCode(Button::geq, -1), 0);
    EXPECT_EQ(buttonOpens(Button::ddelay, 1).editType, 0);
    EXPECT_EQ(buttonOpens(Button::ddelay, 2).editType, 0);
}

TEST(ChannelEdit, ResetsMatchWhatTheResetFramesSet) {
    device d;
    for (int b = 0; b <= 7; ++b) {
        d.peq[9].lvl[b] = 3;
        d.peq[9].frq[b] = 4;
        d.peq[9].bw[b] = 5;
        d.peq[9].typ[b] = 2;
        d.peq[9].bp[b] = 1;
    }
    d.geqbp[4] = 1;
    d.geq[4].lvl.fill(7);
    // resetPeq takes all 8 bands of channel 9 back to level 120, frequency 980, bandwidth 31, type
    // 0 and bypass off; resetGeq sets bands 0 to 30 to 120 and clears the bypass.
    resetPeq(d, 9);
    resetGeq(d, 4);
    for (int b = 0; b <= 7; ++b) {
        EXPECT_EQ(d.peq[9].lvl[b], 120);
        EXPECT_EQ(d.peq[9].frq[b], 980);
        EXPECT_EQ(d.peq[9].bw[b], 31);
        EXPECT_EQ(d.peq[9].typ[b], 0);
        EXPECT_EQ(d.peq[9].bp[b], 0);
    }
    for (int b = 0; b <= 30; ++b) EXPECT_EQ(d.geq[4].lvl[b], 120);
    EXPECT_EQ(d.geq[4].lvl[31], 7);  // the spare band is not a band
    EXPECT_EQ(d.geqbp[4], 0);
    device before = d;
    // GEQ exists only on channels 0 to 7 and PEQ on 0 to 15; the equality after the throws shows
    // the range check comes before any write.
    EXPECT_THROW(resetGeq(d, 8), OutOfRange);
    EXPECT_THROW(resetPeq(d, 16), OutOfRange);
    EXPECT_EQ(d, before);
}
