#include "security/lockswindow.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "app/designcontrols.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "security/locksettings.h"

namespace qv {

namespace {

// Window position and width of box k (the design places three columns).
QRect boxRect(int k) {
    if (k <= 6) return {29, 40 + 25 * k, 67, 20};
    if (k <= 12) return {137, 40 + 25 * (k - 7), (k == 8 || k == 11) ? 67 : 77, 20};
    return {245, 40 + 25 * (k - 13), k <= 14 ? 87 : 67, 20};
}

}  // namespace

LocksWindow::LocksWindow(Main& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Device Lock"));
    setFixedSize(359, 267);
    setSizeGripEnabled(false);
    setWindowModality(Qt::ApplicationModal);

    GroupBox1 = new QGroupBox(QStringLiteral("Device menu to be locked"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(12, 5, 328, 218);
    GroupBox1->setFont(designFont(this));
    const auto& captions = LockSettings::captions();
    for (int k = 0; k < LockSettings::kBoxes; ++k) {
        auto* box = new QCheckBox(captions[size_t(k)], GroupBox1);
        box->setObjectName(QStringLiteral("Check%1").arg(k));
        box->setGeometry(boxRect(k).translated(-12, -5));
        Check[size_t(k)] = box;
        boxes_[size_t(k)] =
            bindings_.add(bindCheck(box, [this, k] { return LockSettings(main_).boxes()[size_t(k)]; },
                                    [this, k] { return valueTarget(main_.curdev, "%LK0", 0, 0, k); }));
    }
    design::fitCheckBoxes(GroupBox1);

    PushButton2 = new QPushButton(QStringLiteral("OK"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(259, 236, 80, 20);
    PushButton2->setDefault(true);
    reasonLine = new ReasonLine(this);
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { main_.guarded("locks OK", [this] { PushButton2_Action(); }); });
}

void LocksWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) main_.guarded("locks activate", [this] { Event_Activate(); });
}

void LocksWindow::Event_Activate() {
    reasonLine->say({});
    bindings_.reset();
}

void LocksWindow::PushButton2_Action() {
    // Values shown for another device than the current one are not sent: the window opens
    // afresh on the current one.
    if (!bindings_.onTarget()) return;
    LockSettings::Boxes ticked{};
    for (size_t k = 0; k < LockSettings::kBoxes; ++k) ticked[k] = boxes_[k]->value();
    const Applied applied = LockSettings(main_).apply(ticked);
    if (reasonLine->saysWhyRefused(applied)) return;  // nothing stored: the boxes stay as ticked
    hide();
}

void LocksWindow::closeEvent(QCloseEvent* e) { e->accept(); }

void LocksWindow::reject() { close(); }

}  // namespace qv
