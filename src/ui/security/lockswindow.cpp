/*
 * Builds the Device Lock dialog: LockSettings::kBoxes check boxes in three columns inside one
 * group box, each bound to the device record. A box reads its tick from
 * LockSettings(main_).boxes() at its index, and its target is "%LK0" with that index, so both
 * follow the current device. apply() collects every binding's value into one Boxes array and
 * returns what LockSettings::apply gives for it.
 */
#include "security/lockswindow.h"

#include "app/designcontrols.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "security/locksettings.h"

namespace qv {

namespace {

// Window position and width of box k (the design places three columns).
QRect boxRect(int k) {
    // Boxes 0..6 form the first column, 25 apart: box 3 gets top 40 + 75 = 115. Boxes 7..12 form
    // the second column and the rest the third.
    if (k <= 6) return {29, 40 + 25 * k, 67, 20};
    if (k <= 12) return {137, 40 + 25 * (k - 7), (k == 8 || k == 11) ? 67 : 77, 20};
    return {245, 40 + 25 * (k - 13), k <= 14 ? 87 : 67, 20};
}

}  // namespace

LocksWindow::LocksWindow(Main& main, QWidget* parent)
    : BoundDialog(main, "locks", Kind::blocking, QStringLiteral("Device Lock"), {359, 267},
                  parent) {
    GroupBox1 = new QGroupBox(QStringLiteral("Device menu to be locked"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(12, 5, 328, 218);
    GroupBox1->setFont(designFont(this));
    const auto& captions = LockSettings::captions();
    for (int k = 0; k < LockSettings::kBoxes; ++k) {
        auto* box = new QCheckBox(captions[size_t(k)], GroupBox1);
        box->setObjectName(QStringLiteral("Check%1").arg(k));
        // The design gives window positions; shifting by the group's origin (12, 5) puts each box
        // inside the group.
        box->setGeometry(boxRect(k).translated(-12, -5));
        Check[size_t(k)] = box;
        boxes_[size_t(k)] =
            bindings_.add(bindCheck(box, [this, k] { return LockSettings(main_).boxes()[size_t(k)]; },
                                    [this, k] { return valueTarget(main_.curdev, "%LK0", 0, 0, k); }));
    }
    design::fitCheckBoxes(GroupBox1);

    placeOk({259, 236, 80, 20});
}

Applied LocksWindow::apply() {
    LockSettings::Boxes ticked{};
    for (size_t k = 0; k < LockSettings::kBoxes; ++k) ticked[k] = boxes_[k]->value();
    return LockSettings(main_).apply(ticked);
}

}  // namespace qv
