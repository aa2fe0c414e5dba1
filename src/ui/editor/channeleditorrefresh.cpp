// The channel editor's activation, its refresh from the device record, and the channel
// chooser.
#include <QEvent>

#include "app/pictures.h"
#include "editor/channeleditorwindow.h"
#include "model/main.h"
#include "units/display.h"
#include "units/editortext.h"
#include "units/overviewtext.h"
#include "units/valuenames.h"
#include "units/valuepanel.h"

namespace qv {

// The window has a property named `units` (the value panel's unit text).
namespace unit = qv::units;

using editor::Section;

// ---- activation ----

void ChannelEditorWindow::beforeShow() {
    // The label names this handler for handle, which runs the body through main_.guarded; showing
    // the window runs the same activation as becoming the active window.
    handle("Window2 show", [this] { Event_Activate(); });
}

void ChannelEditorWindow::changeEvent(QEvent* e) {
    // The base handler runs first; only a change that leaves this window active activates it, so
    // losing activation redraws nothing.
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        handle("Window2 activate", [this] { Event_Activate(); });
}

void ChannelEditorWindow::Event_Activate() {
    // The graph's GEQ band centres, and nothing selected on it but what a drag holds (the
    // press that activated the window takes its drag). Nothing is released: a button drawn
    // pressed and an open panel stay as they are.
    Canvas1->mouse().activate();
    // The recorded button code is dropped without buttonup, and that is what leaves a pressed
    // button and its open panel as they stand.
    oldbtn = 0;
    // Everything below reads main_.cur(), so with no device at curdev both the list rows and the
    // refresh are skipped.
    if (!main_.dev.inBounds(main_.curdev)) return;
    {
        // Listbox1's signals are held while its rows are replaced from the device's input and
        // output counts, so the refill does not reach listChange and choose a channel.
        const BlockedSignals blocked({Listbox1});
        const device& d = main_.cur();
        Listbox1->setRows(unit::channelListRows(d.numin, d.numout));
    }
    // The refresh comes first so that the bound lists and panels then follow the record it has
    // just drawn; refresh() runs the same pair.
    screenupdate();
    bindings_.follow();
}

// ---- refresh ----

void ChannelEditorWindow::caption(QAbstractButton* b, const QString& text) {
    // Each caption is fitted in the 11-point design font, keeping whether the button is bold now.
    setFittedCaption(b, text, designFont(this, 11, b->font().bold()));
}

void ChannelEditorWindow::setSwitch(QToolButton* b, bool on) {
    // A switch shows its lamp icon only while on. The caption is fitted again afterwards, from the
    // tooltip when one is set and from the shown text otherwise.
    showIcon(b, on, pictures::rback);
    // The caption's room changes with the icon.
    const QString text = b->toolTip().isEmpty() ? b->text() : b->toolTip();
    caption(b, text);
}

void ChannelEditorWindow::screenupdate() {
    const Int32 ch = main_.chnlselect;
    // Channels 0 to 7 are inputs and 8 to 15 are outputs; any other selection, or no device at
    // curdev, leaves the window as it is.
    if (ch < 0 || ch > 15 || !main_.dev.inBounds(main_.curdev)) return;
    // The controls' signals are held for the whole refresh, so nothing written here reaches the
    // edit handlers.
    const BlockedSignals blocked(controls_);
    const device& d = main_.cur();
    const bool output = ch > 7;
    setWindowTitle(unit::editorTitle(main_.curdev, ch));

    // Graphic equaliser (inputs).
    if (!output) {
        // Only inputs have the graphic equaliser, with bands 0 to 30.
        for (int b = 0; b <= 30; ++b) caption(geq[b], unit::geqLevelText(d.geq.at(ch).lvl.at(b)));
        setSwitch(geqbp, d.geqbp.at(ch) == 1);
    }

    // Parametric equaliser.
    const peqstrct& p = d.peq.at(ch);
    for (int b = 0; b <= 7; ++b) {
        caption(eqtyp[b], unit::peqtype(p.typ.at(b)));
        caption(eqfreq[b], unit::frequencyText(p.frq.at(b)));
        caption(eqlvl[b], unit::eqLevelText(p.lvl.at(b)));
        caption(eqbw[b], unit::bandwidthText(p.bw.at(b)));
        // The Q readout is derived from the same bandwidth value that eqbw shows.
        caption(equal[b], unit::qText(p.bw.at(b)));
        setSwitch(eqbp[b], p.bp.at(b) == 1);
    }

    // The side's sections, as its locks and the product allow.
    showSections();
    caption(channel, unit::editorChannelText(ch));
    if (!output) {
        caption(comp[0], unit::thresholdText(d.cmt.at(ch)));
        caption(comp[1], unit::attackText(d.cma.at(ch)));
        caption(comp[2], unit::comprelease(d.cmr.at(ch)));
        caption(comp[3], unit::ratioText(d.cmx.at(ch)));
    } else {
        // Outputs index the output arrays from 0; channel 10, for example, reads FIR, limiter and
        // mixer entry 2.
        const int o = ch - 8;
        const firstrct& f = d.fir.at(o);
        caption(firl[0], unit::firtype(f.typ.at(0)));
        caption(firl[1], unit::frequencyText(f.freq.at(0)));
        caption(firh[0], unit::firtype(f.typ.at(1)));
        caption(firh[1], unit::frequencyText(f.freq.at(1)));
        caption(lmt[0], unit::thresholdText(d.lmt.at(o)));
        caption(lmt[1], unit::attackText(d.lma.at(o)));
        caption(lmt[2], unit::comprelease(d.lmr.at(o)));
        // Each output has eight mixer levels, one per mix button.
        for (int i = 0; i <= 7; ++i) caption(mix[i], unit::mixLevelText(d.mix.at(o).lvl.at(i)));
    }

    // Channel strip.
    setSwitch(mute, d.mute.at(ch));
    // The polarity button gets its caption before setSwitch, which fits that caption again beside
    // the lamp.
    caption(polar, unit::polarityText(d.pol.at(ch)));
    setSwitch(polar, d.pol.at(ch) == 1);
    caption(name, main_.nameconvert(ch));
    caption(gain, unit::gainText(d.gain.at(ch)));
    // All three delay readouts come from the one stored delay; only the millisecond button opens
    // the panel.
    caption(ddelay[0], unit::delayMsText(d.delay.at(ch)));
    caption(ddelay[1], unit::delayMetresText(d.delay.at(ch)));
    caption(ddelay[2], unit::delayFeetText(d.delay.at(ch)));

    // Crossover.
    const xoverstrct& x = d.xover.at(ch);
    // Side 0 fills the low crossover column and side 1 the high one, each with type, frequency and
    // slope.
    for (int s = 0; s <= 1; ++s) {
        const std::array<ValueButton*, 3>& side = s == 0 ? xlo : xhi;
        caption(side[0], unit::filtype(x.typ.at(s)));
        caption(side[1], unit::frequencyText(x.freq.at(s)));
        caption(side[2], unit::slopeText(x.slope.at(s)));
    }

    // This runs after showSections, so a panel or list open on a section that was just hidden
    // closes in the same refresh.
    closeHiddenEditors();
    // The graph is drawn again only when what it shows has changed.
    if (Canvas1->graph().stale()) main_.plotupd = 1;
}

// Each group box and strip control is shown exactly when sectionShown allows its section; the
// delay, gain and polarity controls share the signal section.
void ChannelEditorWindow::showSections() {
    auto shown = [this](Section s) { return editor::sectionShown(main_, s); };
    GroupBox1->setVisible(shown(Section::geq));
    GroupBox2->setVisible(shown(Section::peq));
    GroupBox4->setVisible(shown(Section::mix));
    GroupBox5->setVisible(shown(Section::xover));
    GroupBox6->setVisible(shown(Section::fir));
    GroupBox7->setVisible(shown(Section::comp));
    GroupBox8->setVisible(shown(Section::limit));
    const bool signal = shown(Section::signal);
    for (QWidget* w :
         {static_cast<QWidget*>(lbl[1]), static_cast<QWidget*>(ddelay[0]),
          static_cast<QWidget*>(ddelay[1]), static_cast<QWidget*>(ddelay[2]),
          static_cast<QWidget*>(lbl[3]), static_cast<QWidget*>(gain), static_cast<QWidget*>(polar)})
        w->setVisible(signal);
    lbl[2]->setVisible(shown(Section::name));
    name->setVisible(shown(Section::name));
    mute->setVisible(shown(Section::mute));
}

// What the refresh hides can no longer be edited: its open panel or list closes with it.
void ChannelEditorWindow::closeHiddenEditors() {
    const Int32 ch = main_.chnlselect;
    const editor::Selection sel = selection();
    auto open = [this](const std::optional<editor::Route>& r) {
        return r && editor::sectionShown(main_, r->section);
    };
    // The value panel stays open only while its edit type still has a route for this channel and
    // selection, and that route's section is shown.
    if (!Rectangle1->isHidden() && !open(editor::editRoute(edittype, ch, sel))) closeValuePanel();
    // Each choice list is paired with the choice it edits and checked the same way as the value
    // panel.
    const struct {
        EditorList* list;
        editor::ChoiceList kind;
    } lists[] = {
        {Listbox2, editor::ChoiceList::peqType},    {Listbox3, editor::ChoiceList::xoverType},
        {Listbox6, editor::ChoiceList::xoverSlope}, {Listbox5, editor::ChoiceList::firType},
        {Listbox4, editor::ChoiceList::release},
    };
    for (const auto& l : lists)
        if (!l.list->isHidden() && !open(editor::listRoute(l.kind, ch, sel))) l.list->hide();
    // The name panel has no route to check; it closes only when the name section is hidden.
    if (!Rectangle2->isHidden() && !editor::sectionShown(main_, Section::name)) {
        name->setChecked(false);
        Rectangle2->hide();
    }
}

// A refresh from outside redraws and lets the bindings follow, but does not rebuild the channel
// list rows as activation does.
void ChannelEditorWindow::refresh() {
    screenupdate();
    bindings_.follow();
}

// Nothing stands when the edit type has no route on this channel; the value panel's binding counts
// itself active only while a value stands.
std::optional<Int32> ChannelEditorWindow::panelStanding() const {
    const auto route = editor::editRoute(edittype, main_.chnlselect, selection());
    if (!route) return std::nullopt;
    return stored(route->param);
}

// Any list not named here, Listbox4 included, counts as the release list; the callers deal with
// Listbox1 before they ask.
editor::ChoiceList ChannelEditorWindow::kindOf(const EditorList* list) const {
    return list == Listbox2   ? editor::ChoiceList::peqType
           : list == Listbox3 ? editor::ChoiceList::xoverType
           : list == Listbox6 ? editor::ChoiceList::xoverSlope
           : list == Listbox5 ? editor::ChoiceList::firType
                              : editor::ChoiceList::release;
}

Int32 ChannelEditorWindow::standingRow(editor::ChoiceList kind) const {
    const auto route = editor::listRoute(kind, main_.chnlselect, selection());
    // Gives -1 when the list has no route here, so no row is selected.
    return route ? stored(route->param) : -1;
}

void ChannelEditorWindow::redrawGraph() { Canvas1->redrawGraph(); }

// ---- selectors and buttons ----

editor::Selection ChannelEditorWindow::selection() const {
    // The graph's current GEQ band goes with the PEQ band, crossover side, FIR side, mix input and
    // dynamics kind, which the routes use to pick an address.
    return {peqselect, Canvas1->graph().curin, xtype, firtyp, mixsel, comptyp};
}

QToolButton* ChannelEditorWindow::buttonOf(editor::ButtonRef ref) const {
    using editor::Button;
    auto member = [&ref](const auto& family) -> QToolButton* {
        // An index outside the family yields null rather than reading past the array.
        if (ref.index < 0 || ref.index >= static_cast<int>(family.size())) return nullptr;
        return family[static_cast<size_t>(ref.index)];
    };
    switch (ref.family) {
        case Button::channel:
            return channel;
        case Button::name:
            return name;
        case Button::gain:
            return gain;
        case Button::ddelay:
            return member(ddelay);
        case Button::mix:
            return member(mix);
        case Button::peqTypeList:
            return member(eqtyp);
        case Button::eqlvl:
            return member(eqlvl);
        case Button::eqfreq:
            return member(eqfreq);
        case Button::eqbw:
            return member(eqbw);
        case Button::xlo:
            return member(xlo);
        case Button::firl:
            return member(firl);
        case Button::xhi:
            return member(xhi);
        case Button::firh:
            return member(firh);
        case Button::comp:
            return member(comp);
        case Button::lmt:
            return member(lmt);
        case Button::geq:
            return member(geq);
        case Button::none:
            return nullptr;
    }
    return nullptr;
}

void ChannelEditorWindow::buttonup(int code) {
    const editor::ButtonRef ref = editor::pressedButton(code);
    // The PEQ type code has no button drawn pressed; releasing it hides the type list instead.
    if (ref.family == editor::Button::peqTypeList) {
        Listbox2->hide();
        return;
    }
    if (QToolButton* b = buttonOf(ref)) b->setChecked(false);
}

// ---- channel chooser ----

void ChannelEditorWindow::channel_Action() {
    // The channel button releases the recorded button, opens the chooser at the record's row, and
    // then becomes the recorded button itself.
    buttonup(oldbtn);
    Listbox1->show();
    lists_.value(Listbox1)->reset();
    Listbox1->raise();
    Listbox1->setFocus(Qt::OtherFocusReason);
    oldbtn = editor::buttonCode(editor::Button::channel, 0);
}

void ChannelEditorWindow::chooseChannel(int row) {
    const device& d = main_.cur();
    const Int32 ch = unit::channelOfRow(row, d.numin, d.numout);
    // A row with no channel, or the channel already chosen, changes nothing.
    if (ch < 0 || ch == main_.chnlselect) return;
    main_.chnlselect = ch;
    // The window is not redrawn here: marking the selection out of date leaves the redraw to its
    // owner.
    main_.markOutOfDate(main_.curdev, Content::selection);
}

}  // namespace qv
