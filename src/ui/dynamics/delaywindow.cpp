/*
 * Builds the delay window: a name row, a millisecond row that opens the value panel, and metre and
 * feet rows that show the same stored step converted. chooseSide sets side_ from main_.ioselect at
 * each activation. The record's delay array holds eight inputs followed by eight outputs, read as
 * side_*8+c. A panel entry stores the step at that index and queues "DLY3" with the channel and
 * the side.
 */
#include "dynamics/delaywindow.h"

#include "model/main.h"
#include "units/display.h"
#include "units/valuepanel.h"

namespace qv {

DelayWindow::DelayWindow(Main& main, QWidget* parent)
    : DynamicsWindow(main, parent, QSize(582, 159)) {
    Label = nameRow("Label", 7);
    delayms = valueRow("delayms", 27, [this](int c) { delayms_Action(c); });
    // The distances only show.
    delaym = valueRow("delaym", 47, {});
    delayft = valueRow("delayft", 67, {});
    PanelDesign d;
    d.panel = QRect(155, 90, 272, 60);
    d.slider = QRect(163, 95, 256, 16);
    d.cancel = QRect(166, 121, 59, 20);
    d.edit = QRect(237, 121, 70, 22);
    d.unit = QRect(310, 123, 42, 20);
    d.ok = QRect(357, 121, 59, 20);
    makePanel(d);
}

QString DelayWindow::title() const {
    // The title names the device shown, whichever is current.
    return QStringLiteral("Delay Dev%1 %2")
        .arg(main_.curdev + 1)
        .arg(side_ == 1 ? QStringLiteral("Out") : QStringLiteral("In"));
}

// Any ioselect value other than 1 selects the inputs.
void DelayWindow::chooseSide() { side_ = main_.ioselect == 1 ? 1 : 0; }

bool DelayWindow::valuesLocked() const {
    // Inputs and outputs each have their own signal lock.
    return main_.locked(side_ == 1 ? lockOutSignal : lockInSignal);
}

ValueButton* DelayWindow::buttonOfCode(Int32 code) const {
    // Only codes 1 to 8 name a button; every other code gives nullptr.
    return code >= 1 && code <= kColumns ? delayms[code - 1] : nullptr;
}

QList<ValueButton*> DelayWindow::valueButtons() const { return delayms + delaym + delayft; }

// For example, side_ 1 and column 2 (output 3) read delay index 10.
Int32 DelayWindow::delayOf(int c) const { return main_.cur().delay.at(side_ * 8 + c); }

void DelayWindow::updatescreen() {
    const units::DelayUnit unit = units::delayUnitOf(main_.dlyunit);
    const bool open = !valuesLocked();
    for (int c = 0; c < columnsShown(); ++c) {
        const Int32 step = delayOf(c);
        // The third argument sets bold, so only the row of the unit chosen in main_.dlyunit stands
        // out.
        caption(delayms[c], units::delayMsText(step), unit == units::DelayUnit::milliseconds);
        caption(delaym[c], units::delayMetresText(step), unit == units::DelayUnit::metres);
        caption(delayft[c], units::delayFeetText(step), unit == units::DelayUnit::feet);
        // A locked side is greyed; the handlers check the lock themselves.
        delayms[c]->setEnabled(open);
    }
}

void DelayWindow::delayms_Action(int c) {
    dslct = c;
    pressValueButton(delayms[c], c + 1, units::editDelay, [this, c] { return delayOf(c); });
}

bool DelayWindow::entervalue(int) {
    // The side and channel are copied now, so the stored index and the message match the column
    // the panel was opened on.
    const Int32 side = side_;
    const Int32 channel = dslct;
    return applyEntry(valuesLocked(), [&](const QString&, Int32 step) {
        main_.cur().delay.at(side * 8 + channel) = step;
        main_.writerqst(QStringLiteral("DLY3"), channel, side, 0, 0, step);
    });
}

}  // namespace qv
