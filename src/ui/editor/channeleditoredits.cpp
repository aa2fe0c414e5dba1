// The channel editor's edits: value buttons and the value panel (slider and typed entry),
// the choice lists, the switches and resets, and the channel name.
//
// Every value goes to the address that editor::editRoute, listRoute or toggleRoute gives
// for the selected channel; a route that does not exist on the channel's side, or a section
// that the refresh does not show (its lock, the product), stores and sends nothing. A send
// passes the change on to linked channels and may wait for other devices meanwhile: each
// such handler holds the window's re-entry guard and touches the window afterwards only
// when it still exists. A step stores and sends; what it changed is marked, and the redraw
// owner draws the window (and every other that shows it) once.
#include <QKeyEvent>
#include <QPointer>
#include <utility>

#include "app/windows.h"
#include "editor/channeleditorwindow.h"
#include "editor/overwrite.h"
#include "model/main.h"
#include "units/display.h"
#include "units/numbertext.h"
#include "units/steps.h"
#include "units/valuenames.h"
#include "units/valuepanel.h"

namespace qv {

// The window has a property named `units` (the value panel's unit text).
namespace unit = qv::units;

using editor::Button;
using editor::ChoiceList;
using editor::Section;

// ---- reading and storing ----

Int32 ChannelEditorWindow::stored(const editor::Param& p) const {
    return editor::paramValue(main_.dev.at(main_.curdev), p);
}

void ChannelEditorWindow::store(const editor::Route& r, Int32 value) {
    const editor::Param& p = r.param;
    main_.storeChannelValue(main_.curdev, p.code, p.ch, p.io, p.idx, value);
    if (r.setsIoselect) main_.ioselect = p.io;
}

// ---- value buttons ----

// Strip, mixer and PEQ buttons: a second press on the button of the open panel closes it
// without entering anything.
void ChannelEditorWindow::checkFirst(QToolButton* b, Button family, int index) {
    if (b->isChecked()) {
        b->setChecked(false);
        Rectangle1->hide();
        return;
    }
    buttonup(oldbtn);
    b->setChecked(true);
    if (family == Button::mix) mixsel = index;
    if (family == Button::eqlvl || family == Button::eqfreq || family == Button::eqbw)
        peqselect = index;
    oldbtn = editor::buttonCode(family, index);
    openValuePanel(b, editor::buttonOpens(family, index).editType);
}

// Crossover, FIR, dynamics and GEQ buttons: the recorded button is released first, so a
// second press on it reopens its panel with the stored value.
void ChannelEditorWindow::releaseFirst(Button family, int index) {
    buttonup(oldbtn);
    oldbtn = editor::buttonCode(family, index);
    switch (family) {
        case Button::xlo:
            xtype = 0;
            break;
        case Button::xhi:
            xtype = 1;
            break;
        case Button::firl:
            firtyp = 0;
            break;
        case Button::firh:
            firtyp = 1;
            break;
        case Button::comp:
            comptyp = 0;
            break;
        case Button::lmt:
            comptyp = 1;
            break;
        default:
            break;
    }
    QToolButton* b = buttonOf({family, index});
    const editor::Opens opens = editor::buttonOpens(family, index);
    if (opens.list) {
        const auto route = editor::listRoute(*opens.list, main_.chnlselect, selection());
        if (!route) return;
        EditorList* list = *opens.list == ChoiceList::xoverType    ? Listbox3
                           : *opens.list == ChoiceList::xoverSlope ? Listbox6
                           : *opens.list == ChoiceList::firType    ? Listbox5
                                                                   : Listbox4;
        openList(list, b);
        return;
    }
    if (b->isChecked()) {
        b->setChecked(false);
        Rectangle1->hide();
        return;
    }
    b->setChecked(true);
    if (family == Button::geq) Canvas1->graph().curin = index;
    openValuePanel(b, opens.editType);
}

void ChannelEditorWindow::openValuePanel(QToolButton* b, int type) {
    const auto route = editor::editRoute(type, main_.chnlselect, selection());
    if (!route) {
        b->setChecked(false);
        return;
    }
    editvalue(type, stored(route->param));
}

// The list drops down under the button that opened it, with the stored value's row
// selected; a value outside the list selects no row. Selecting it sends nothing. While it is
// open it follows the record (its binding).
void ChannelEditorWindow::openList(EditorList* list, QToolButton* under) {
    const QPoint at = list->parentWidget()->mapFrom(this, under->mapTo(this, QPoint(0, 0)));
    list->move(at.x(), list->y());
    list->show();
    lists_.value(list)->reset();
    list->raise();
    list->setFocus(Qt::OtherFocusReason);
}

void ChannelEditorWindow::lmt_MouseDown(int i) { releaseFirst(Button::lmt, i); }
void ChannelEditorWindow::comp_MouseDown(int i) { releaseFirst(Button::comp, i); }
void ChannelEditorWindow::firl_MouseDown(int i) { releaseFirst(Button::firl, i); }
void ChannelEditorWindow::firh_MouseDown(int i) { releaseFirst(Button::firh, i); }
void ChannelEditorWindow::xhi_MouseDown(int i) { releaseFirst(Button::xhi, i); }
void ChannelEditorWindow::xlo_MouseDown(int i) { releaseFirst(Button::xlo, i); }
void ChannelEditorWindow::geq_MouseDown(int i) { releaseFirst(Button::geq, i); }
void ChannelEditorWindow::mix_MouseDown(int i) { checkFirst(mix[i], Button::mix, i); }
void ChannelEditorWindow::eqlvl_MouseDown(int i) { checkFirst(eqlvl[i], Button::eqlvl, i); }
void ChannelEditorWindow::eqfreq_MouseDown(int i) { checkFirst(eqfreq[i], Button::eqfreq, i); }
void ChannelEditorWindow::eqbw_MouseDown(int i) { checkFirst(eqbw[i], Button::eqbw, i); }
void ChannelEditorWindow::gain_MouseDown() { checkFirst(gain, Button::gain, 0); }

void ChannelEditorWindow::ddelay_MouseDown(int i) {
    // The metres and feet readouts only show the delay.
    if (i == 0) checkFirst(ddelay[0], Button::ddelay, 0);
}

void ChannelEditorWindow::plot_MouseDown() {
    // The graph settings dialog never opens inside another step's waiting send.
    if (main_.refuseWhileStepWaits()) return;
    showWindow(registry_, Win::plotwin);
}

// ---- the value panel ----

void ChannelEditorWindow::editvalue(int type, Int32 value) {
    edittype = type;
    const unit::PanelRange r = unit::panelRange(type);
    {
        const BlockedSignals blocked({scrollbar1});
        scrollbar1->setRange(r.minimum, r.maximum);
        scrollbar1->setPageStep(r.pageStep);
    }
    units = r.units;
    showInPanel(value);
    StaticText1->setText(units);
    Rectangle1->show();
    Rectangle1->raise();
    // It opens on what the button edits now.
    panel_->reset();
    EditField1->setFocus(Qt::OtherFocusReason);
}

void ChannelEditorWindow::showInPanel(Int32 value) {
    const BlockedSignals blocked({scrollbar1, EditField1});
    const int position = unit::sliderPosition(edittype, value);
    scrollbar1->setValue(position);
    EditField1->setText(unit::sliderText(edittype, position));
    panel_->clearEdited();
}

void ChannelEditorWindow::closeValuePanel() {
    if (QToolButton* b = buttonOf(editor::editButton(edittype, selection()))) b->setChecked(false);
    Rectangle1->hide();
}

void ChannelEditorWindow::entervalue() {
    const StepGuard guard(this, main_);
    if (!guard.entered()) {
        // Another step's send waits, or a sequence runs: the value that stands stays.
        closeValuePanel();
        return;
    }
    const auto route = editor::editRoute(edittype, main_.chnlselect, selection());
    if (!route || !editor::sectionShown(main_, route->section)) {
        // The panel edits what this channel does not show (another side, a band the graph
        // left unselected, a lock set since): nothing is entered.
        closeValuePanel();
        return;
    }
    const editor::Param& p = route->param;
    const std::optional<QString> checked = unit::checkvalue(edittype, EditField1->text());
    panel_->clearEdited();
    if (!checked) {
        // Not a number: the field shows the stored value again.
        EditField1->setText(unit::sliderText(edittype, unit::sliderPosition(edittype, stored(p))));
        return;
    }
    const Int32 step = *unit::entryStep(edittype, *checked);

    // The panel shows the entry as the refresh would write it.
    EditField1->setText(*checked);
    if (edittype == unit::editDelay)
        EditField1->setText(unit::sliderText(unit::editDelay, step));
    else if (edittype == unit::editCompThreshold)
        EditField1->setText(unit::numberText(unit::thresholdDbu(step)));
    if (QToolButton* b = buttonOf(editor::editButton(edittype, selection()))) b->setChecked(false);

    store(*route, step);
    main_.writerqst(p.code, p.ch, p.io, p.idx, 0, step);
    if (!guard.ownerAlive()) return;
    if (route->redrawsGraph) main_.plotupd = 1;
    const BlockedSignals blocked({scrollbar1});
    scrollbar1->setValue(unit::sliderPosition(edittype, step));
}

Press ChannelEditorWindow::scrollbar1_MouseDown(int) {
    // A drag is a step of the user's: while another step's sends wait (or a sequence runs)
    // it does not start, and the slider, which the press did not move, stays at the value
    // that stands.
    if (main_.refuseEdit()) return Press::taken;
    main_.fadermode = 1;
    oldval = -1;
    return Press::held;
}

void ChannelEditorWindow::scrollbar1_MouseDrag(int x) {
    const unit::PanelRange r = unit::panelRange(edittype);
    {
        const BlockedSignals blocked({scrollbar1});
        scrollbar1->setValue(unit::sliderStep(x, scrollbar1->width(), r.minimum, r.maximum));
    }
    const int value = scrollbar1->value();
    EditField1->setText(unit::sliderText(edittype, value));
    StaticText1->setText(units);
    if (main_.fadermode == 1 && value != oldval) {
        oldval = value;
        entervalue();
    }
}

void ChannelEditorWindow::scrollbar1_MouseUp(int) { entervalue(); }

// ---- typed entry ----

void ChannelEditorWindow::editField(EntryField* field, QKeyEvent* e, bool numbersOnly) {
    const int cursor = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const auto after =
        editor::overwriteQtKey({field->text(), cursor}, e->key(), e->text(), numbersOnly);
    if (!after) return;
    field->setText(after->text);
    field->setCursorPosition(after->cursor);
}

void ChannelEditorWindow::EditField1_KeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
        e->key() == Qt::Key_Escape) {
        // Nothing typed for another channel, band or device is entered; a value not typed
        // is the record's value now, whatever the panel showed last.
        if (panel_->reopenIfRetargeted()) return;
        panel_->follow();
        entervalue();
        return;
    }
    const QString before = EditField1->text();
    editField(EditField1, e, /*numbersOnly=*/true);
    if (EditField1->text() != before) panel_->markEdited();
}

void ChannelEditorWindow::EditField1_LostFocus() { Rectangle1->hide(); }

void ChannelEditorWindow::PushButton5_Action() {
    if (panel_->reopenIfRetargeted()) return;
    panel_->follow();
    Rectangle1->hide();
    entervalue();
}

void ChannelEditorWindow::PushButton1_Action() { closeValuePanel(); }

// ---- choice lists ----

void ChannelEditorWindow::eqtyp_Action(int b) {
    peqselect = b;
    buttonup(oldbtn);
    const auto route = editor::listRoute(ChoiceList::peqType, main_.chnlselect, selection());
    if (!route) return;
    openList(Listbox2, eqtyp[b]);
    oldbtn = editor::buttonCode(Button::peqTypeList, b);
}

void ChannelEditorWindow::listChange(EditorList* list, int row) {
    if (list == Listbox1) {
        chooseChannel(row);
        return;
    }
    if (row < 0) return;  // no row: nothing to store
    applyChoice(list, row);
}

void ChannelEditorWindow::applyChoice(EditorList* list, int row) {
    // A row moved to in a list opened for another channel, band or device is not sent.
    if (lists_.value(list)->reopenIfRetargeted()) return;
    const ChoiceList kind = kindOf(list);
    const auto route = editor::listRoute(kind, main_.chnlselect, selection());
    if (!route || !editor::sectionShown(main_, route->section) || row >= editor::listRows(kind)) {
        list->hide();
        return;
    }
    // A change while another one's send waits is not made: the list goes back to the row
    // that stands.
    const editor::Param& p = route->param;
    runStep(this, main_, false, contentOfCode(p.code.toLatin1()), [&] {
        store(*route, row);
        main_.writevalue(p.code, p.ch, p.io, p.idx, 0, row);
    });
}

// A press closes the list; the row under the pointer has already been chosen (and, when
// it is a new row, stored and sent). The press itself writes nothing into the record: a
// value stored without being sent would leave the record and the processor apart, and a
// list opened on a type it has no row for would store -1.
void ChannelEditorWindow::listMouseDown(EditorList* list) { list->hide(); }

void ChannelEditorWindow::listKeyDown(EditorList* list, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape) return;  // the arrows move the selection
    if (list == Listbox1 && enter) {
        chooseChannel(Listbox1->currentRow());
        main_.plotupd = 1;
    }
    list->hide();
}

void ChannelEditorWindow::listLostFocus(EditorList* list) { list->hide(); }

// ---- switches and resets ----

void ChannelEditorWindow::flip(editor::Toggle t, int band) {
    const auto route = editor::toggleRoute(t, main_.chnlselect, band);
    if (!route || !editor::sectionShown(main_, route->section)) return;
    const StepGuard guard(this, main_);
    if (!guard.entered()) return;
    const editor::Param& p = route->param;
    const Int32 now = stored(p) == 0 ? 1 : 0;
    store(*route, now);
    // A bypass changes the graph.
    if (t == editor::Toggle::peqBypass || t == editor::Toggle::geqBypass) main_.plotupd = 1;
    main_.writevalue(p.code, p.ch, p.io, p.idx, 0, now);
}

void ChannelEditorWindow::eqbp_Action(int b) { flip(editor::Toggle::peqBypass, b); }
void ChannelEditorWindow::geqbp_Action() { flip(editor::Toggle::geqBypass, 0); }
void ChannelEditorWindow::mute_Action() { flip(editor::Toggle::mute, 0); }
void ChannelEditorWindow::polar_Action() { flip(editor::Toggle::polarity, 0); }

// Both resets ask first, then set the record as the reset frame sets the processor and send
// that one frame to the current channel only.
void ChannelEditorWindow::resetEqualiser(Section s, const QString& question,
                                         void (*reset)(device&, Int32),
                                         void (Main::*clear)(Int32)) {
    if (!editor::sectionShown(main_, s)) return;
    const StepGuard guard(this, main_);
    if (!guard.entered()) return;
    if (!main_.prompts().askYesNo(question)) return;
    // The question let other events run: the window, the channel or the lock may have changed.
    if (!guard.ownerAlive() || !editor::sectionShown(main_, s)) return;
    const Int32 ch = main_.chnlselect;
    reset(main_.cur(), ch);
    (main_.*clear)(ch);
}

void ChannelEditorWindow::eqrst_Action() {
    resetEqualiser(Section::peq, QStringLiteral("Are you sure to reset the PEQ?"), editor::resetPeq,
                   &Main::clearpeq);
}

void ChannelEditorWindow::rst_Action() {
    resetEqualiser(Section::geq, QStringLiteral("Are you sure to reset the GEQ?"), editor::resetGeq,
                   &Main::cleargeq);
}

// ---- channel name ----

void ChannelEditorWindow::name_Action() {
    if (name->isChecked()) {
        name->setChecked(false);
        Rectangle2->hide();
        return;
    }
    buttonup(oldbtn);
    name->setChecked(true);
    oldbtn = editor::buttonCode(Button::name, 0);
    edittext();
}

void ChannelEditorWindow::edittext() {
    Rectangle2->show();
    Rectangle2->raise();
    name_->reset();
    EditField2->setFocus(Qt::OtherFocusReason);
}

void ChannelEditorWindow::entertext() {
    // A name typed for another channel or device is not entered.
    if (name_->reopenIfRetargeted()) return;
    const Int32 c = main_.chnlselect;
    if (c < 0 || c > 15 || !editor::sectionShown(main_, Section::name)) {
        name->setChecked(false);
        Rectangle2->hide();
        return;
    }
    const StepGuard guard(this, main_);
    if (!guard.entered()) {
        // Another step's send waits, or a sequence runs: the name that stands stays.
        name->setChecked(false);
        Rectangle2->hide();
        return;
    }
    // What the user typed; a name not typed in is the record's.
    const QString t = name_->value().left(6);
    name_->clearEdited();
    const Int32 io = c > 7 ? 1 : 0;
    main_.ioselect = io;
    // Stored before the frame is built from the record; a short name ends in blanks.
    for (int i = 0; i <= 5; ++i)
        main_.storeChannelValue(main_.curdev, QStringLiteral("NCH0"), c - 8 * io, io, i,
                                Main::asctonum(t.mid(i, 1)));
    main_.writevalue(QStringLiteral("NCH0"), c - 8 * io, io, 0, 0, 0);
    if (!guard.ownerAlive()) return;
    name->setChecked(false);
    Rectangle2->hide();
}

void ChannelEditorWindow::EditField2_KeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QPointer<ChannelEditorWindow> self(this);
        entertext();
        if (self) Rectangle2->hide();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        entertext();
        return;
    }
    const QString before = EditField2->text();
    editField(EditField2, e, /*numbersOnly=*/false);
    if (EditField2->text() != before) name_->markEdited();
}

void ChannelEditorWindow::EditField2_LostFocus() { Rectangle2->hide(); }

void ChannelEditorWindow::PushButton4_Action() {
    QPointer<ChannelEditorWindow> self(this);
    entertext();
    if (self) Rectangle2->hide();
}

void ChannelEditorWindow::PushButton3_Action() {
    name->setChecked(false);
    Rectangle2->hide();
}

}  // namespace qv
