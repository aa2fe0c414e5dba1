/*
 * Fills the shared dynamics frame with a name row and four value rows, eight input columns each,
 * plus the value panel and the release list. A threshold, attack or ratio press goes through
 * pressValueButton with the codes c+1, c+11 or c+31 and a reader of the record's value. The
 * panel's entry comes back through entervalue, which picks the array and the message from the
 * panel's edittype. A release press opens the list with code c+21, and a row chosen there is
 * stored and sent by Listbox4_Change. Every handler sets dslct first, because entervalue,
 * Listbox4_Change and releaseRow all read it.
 */
#include "dynamics/compressorwindow.h"

#include "editor/editorcontrols.h"
#include "model/main.h"
#include "units/display.h"
#include "units/valuenames.h"
#include "units/valuepanel.h"

namespace qv {

CompressorWindow::CompressorWindow(Main& main, QWidget* parent)
    : DynamicsWindow(main, parent, QSize(599, 200)) {
    label = nameRow("label", 7);
    compdb = valueRow("compdb", 27, [this](int c) { compdb_Action(c); });
    compms = valueRow("compms", 47, [this](int c) { compms_Action(c); });
    compmult = valueRow("compmult", 67, [this](int c) { compmult_Action(c); });
    compratio = valueRow("compratio", 87, [this](int c) { compratio_Action(c); });
    PanelDesign d;
    d.panel = QRect(195, 127, 272, 60);
    d.edit = QRect(277, 158, 70, 22);
    d.cancel = QRect(206, 158, 59, 20);
    d.ok = QRect(397, 158, 59, 20);
    d.unit = QRect(350, 160, 42, 20);
    d.slider = QRect(203, 131, 257, 16);
    makePanel(d);
    // Only the list's size matters here: openReleaseList moves it under the pressed button.
    makeReleaseList(QRect(123, 87, 60, 87), [this](int row) { Listbox4_Change(row); });
}

QString CompressorWindow::title() const {
    // The title names the device shown, whichever is current.
    return QStringLiteral("Compressor Dev%1 In").arg(main_.curdev + 1);
}

bool CompressorWindow::valuesLocked() const { return main_.locked(lockInComp); }

// This is the release of the column last pressed, the one dslct names.
Int32 CompressorWindow::releaseRow() const { return main_.cur().cmr.at(dslct); }

ValueButton* CompressorWindow::buttonOfCode(Int32 code) const {
    // For example, code 5 gives compdb[4], code 13 gives compms[2] and code 33 gives compratio[2].
    // The release codes 21 to 28, and 9 or 10, give nullptr.
    if (code >= 1 && code <= kColumns) return compdb[code - 1];
    if (code >= 11 && code <= 10 + kColumns) return compms[code - 11];
    if (code >= 31 && code <= 30 + kColumns) return compratio[code - 31];
    return nullptr;
}

QList<ValueButton*> CompressorWindow::valueButtons() const {
    // Each row holds eight buttons in column order, and the concatenation keeps that order.
    // Event_Activate relies on it when it picks visible buttons by k % kColumns.
    return compdb + compms + compmult + compratio;
}

void CompressorWindow::updatescreen() {
    const device& d = main_.cur();
    const bool open = !valuesLocked();
    // Only the columns shown are recaptioned; hidden columns keep their old captions.
    for (int c = 0; c < columnsShown(); ++c) {
        caption(compdb[c], units::thresholdText(d.cmt.at(c)));
        caption(compms[c], units::attackText(d.cma.at(c)));
        // The release row shows the record's cmr step as text.
        caption(compmult[c], units::comprelease(d.cmr.at(c)));
        caption(compratio[c], units::ratioText(d.cmx.at(c)));
        // A locked compressor is greyed; the handlers check the lock themselves.
        for (ValueButton* b : {compdb[c], compms[c], compmult[c], compratio[c]})
            b->setEnabled(open);
    }
}

// ---- value buttons ----

void CompressorWindow::compdb_Action(int c) {
    // dslct must be set before pressValueButton, because openPanel captures it as the edited
    // column.
    dslct = c;
    pressValueButton(compdb[c], c + 1, units::editCompThreshold,
                     [this, c] { return main_.cur().cmt.at(c); });
}

void CompressorWindow::compms_Action(int c) {
    dslct = c;
    pressValueButton(compms[c], c + 11, units::editCompAttack,
                     [this, c] { return main_.cur().cma.at(c); });
}

void CompressorWindow::compratio_Action(int c) {
    dslct = c;
    pressValueButton(compratio[c], c + 31, units::editCompRatio,
                     [this, c] { return main_.cur().cmx.at(c); });
}

void CompressorWindow::compmult_Action(int c) {
    dslct = c;
    // openReleaseList does not check the lock, so the release handler checks it here.
    if (valuesLocked()) return;
    openReleaseList(compmult[c], c + 21);
}

// ---- entries ----

bool CompressorWindow::entervalue(int) {
    // The column and the kind are copied now, so a later change to dslct or edittype does not
    // redirect this entry.
    const Int32 input = dslct;
    const Int32 kind = Rectangle1->edittype;
    return applyEntry(valuesLocked(), [&](const QString&, Int32 step) {
        device& d = main_.cur();
        ValueButton* b = nullptr;
        QString code;
        if (kind == units::editCompThreshold) {
            b = compdb[input];
            d.cmt.at(input) = step;
            code = QStringLiteral("CMT0");
        } else if (kind == units::editCompAttack) {
            b = compms[input];
            d.cma.at(input) = step;
            code = QStringLiteral("CMA0");
        } else {
            b = compratio[input];
            d.cmx.at(input) = step;
            code = QStringLiteral("CMX0");
        }
        // The edited button pops up once its entry is applied.
        b->setChecked(false);
        main_.writerqst(code, input, 0, 0, 0, step);
    });
}

void CompressorWindow::Listbox4_Change(int row) {
    const Int32 input = dslct;
    runChange(valuesLocked(), [&] {
        main_.cur().cmr.at(input) = row;
        // ioselect is set to 0 (inputs) before the release is sent; the limiter sets it to 1.
        main_.ioselect = 0;
        main_.writevalue(QStringLiteral("CMR0"), input, 0, 0, 0, row);
    });
}

}  // namespace qv
