/*
 * Builds the limiter window for the outputs of the current device: a name row and three value rows
 * of eight columns. limitdb and limitms open the value panel with the codes c+1 and c+11.
 * limitratio shows the release step from lmr and opens the release list with code c+21. entervalue
 * tells threshold from attack only by the panel's edittype and queues "LMT0" or "LMA0" with side
 * 1. A chosen release row is stored in lmr and sent as "LMR0" by Listbox4_Change. Every handler
 * sets dslct first, because entervalue, Listbox4_Change and releaseRow read it.
 */
#include "dynamics/limiterwindow.h"

#include "editor/editorcontrols.h"
#include "model/main.h"
#include "units/display.h"
#include "units/valuenames.h"
#include "units/valuepanel.h"

namespace qv {

LimiterWindow::LimiterWindow(Main& main, QWidget* parent)
    : DynamicsWindow(main, parent, QSize(604, 181)) {
    label = nameRow("label", 7);
    limitdb = valueRow("limitdb", 27, [this](int c) { limitdb_Action(c); });
    limitms = valueRow("limitms", 47, [this](int c) { limitms_Action(c); });
    limitratio = valueRow("limitratio", 67, [this](int c) { limitratio_Action(c); });
    PanelDesign d;
    d.panel = QRect(183, 110, 272, 60);
    d.edit = QRect(265, 141, 70, 22);
    d.cancel = QRect(194, 141, 59, 20);
    d.ok = QRect(385, 141, 59, 20);
    d.unit = QRect(338, 143, 42, 20);
    d.slider = QRect(190, 115, 259, 16);
    makePanel(d);
    // Only the list's size matters here: openReleaseList moves it under the pressed button.
    makeReleaseList(QRect(103, 67, 60, 87), [this](int row) { Listbox4_Change(row); });
}

QString LimiterWindow::title() const {
    // The title names the device shown, whichever is current.
    return QStringLiteral("Limiter Dev%1 Out").arg(main_.curdev + 1);
}

// One lock, lockOutLimit, holds back every value in this window.
bool LimiterWindow::valuesLocked() const { return main_.locked(lockOutLimit); }

Int32 LimiterWindow::releaseRow() const { return main_.cur().lmr.at(dslct); }

ValueButton* LimiterWindow::buttonOfCode(Int32 code) const {
    if (code >= 1 && code <= kColumns) return limitdb[code - 1];
    if (code >= 11 && code <= 10 + kColumns) return limitms[code - 11];
    // Release codes 21 to 28 give nullptr; buttonup handles those codes itself by hiding the list.
    return nullptr;
}

QList<ValueButton*> LimiterWindow::valueButtons() const { return limitdb + limitms + limitratio; }

void LimiterWindow::updatescreen() {
    const device& d = main_.cur();
    const bool open = !valuesLocked();
    for (int c = 0; c < columnsShown(); ++c) {
        caption(limitdb[c], units::thresholdText(d.lmt.at(c)));
        caption(limitms[c], units::attackText(d.lma.at(c)));
        // The limitratio row is captioned with the release text of the lmr step.
        caption(limitratio[c], units::comprelease(d.lmr.at(c)));
        // A locked limiter is greyed; the handlers check the lock themselves.
        for (ValueButton* b : {limitdb[c], limitms[c], limitratio[c]}) b->setEnabled(open);
    }
}

// ---- value buttons ----

void LimiterWindow::limitdb_Action(int c) {
    // dslct must be set before pressValueButton, because openPanel captures it as the edited
    // column.
    dslct = c;
    pressValueButton(limitdb[c], c + 1, units::editLimThreshold,
                     [this, c] { return main_.cur().lmt.at(c); });
}

void LimiterWindow::limitms_Action(int c) {
    dslct = c;
    pressValueButton(limitms[c], c + 11, units::editLimAttack,
                     [this, c] { return main_.cur().lma.at(c); });
}

void LimiterWindow::limitratio_Action(int c) {
    dslct = c;
    // openReleaseList does not check the lock, so the release handler checks it here.
    if (valuesLocked()) return;
    openReleaseList(limitratio[c], c + 21);
}

// ---- entries ----

bool LimiterWindow::entervalue(int) {
    // The output and the kind are copied now, so a later change to dslct or edittype does not
    // redirect this entry.
    const Int32 output = dslct;
    const Int32 kind = Rectangle1->edittype;
    return applyEntry(valuesLocked(), [&](const QString&, Int32 step) {
        // Any kind other than editLimThreshold is treated as an attack entry.
        const bool threshold = kind == units::editLimThreshold;
        (threshold ? limitdb[output] : limitms[output])->setChecked(false);
        device& d = main_.cur();
        (threshold ? d.lmt : d.lma).at(output) = step;
        // The side argument is always 1, because the limiter exists only on the outputs.
        main_.writerqst(threshold ? QStringLiteral("LMT0") : QStringLiteral("LMA0"), output, 1, 0,
                        0, step);
    });
}

void LimiterWindow::Listbox4_Change(int row) {
    const Int32 output = dslct;
    runChange(valuesLocked(), [&] {
        main_.cur().lmr.at(output) = row;
        // ioselect is set to 1 (outputs) before the release is sent.
        main_.ioselect = 1;
        main_.writevalue(QStringLiteral("LMR0"), output, 1, 0, 0, row);
    });
}

}  // namespace qv
