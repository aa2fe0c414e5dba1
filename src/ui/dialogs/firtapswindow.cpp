#include "dialogs/firtapswindow.h"

#include "app/windowkit.h"
#include "config/devicesettings.h"
#include "model/main.h"

namespace qv {

FirTapsWindow::FirTapsWindow(Main& main, QWidget* parent)
    : BoundDialog(main, "FIR", Kind::floating, QStringLiteral("FIR Taps Setup"), {225, 209},
                  parent) {
    // Controls sit in the group box: their positions are relative to it.
    GroupBox1 = new QGroupBox(QStringLiteral("Number of Taps"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 14, 185, 143);
    GroupBox1->setFont(designFont(this));
    const int tops[FirTaps::kPairs] = {26, 51, 76, 102};  // the fourth row sits a pixel lower
    for (int p = 0; p < FirTaps::kPairs; ++p) {
        auto* label =
            new QLabel(QStringLiteral("Output %1/%2").arg(2 * p + 1).arg(2 * p + 2), GroupBox1);
        label->setObjectName(QStringLiteral("StaticText%1").arg(p + 1));
        label->setGeometry(20, tops[p], 69, 20);
        fitCaption(label);
        StaticText[size_t(p)] = label;
        // A list to choose from only: what it shows is always one of its rows.
        auto* taps = new QComboBox(GroupBox1);
        taps->setObjectName(QStringLiteral("Taps%1").arg(p));
        taps->setGeometry(101, tops[p], 70, 20);
        taps->setEditable(false);
        taps->addItems(FirTaps::rows());
        Taps[size_t(p)] = taps;
        taps_[size_t(p)] =
            bindings_.add(bindRow(taps, [this, p] { return FirTaps(main_).taps()[size_t(p)]; },
                                  [this, p] { return valueTarget(main_.curdev, "%TP0", p); }));
    }

    placeOk({125, 169, 80, 20});
}

Applied FirTapsWindow::apply() {
    FirTaps::Rows chosen{};
    for (size_t p = 0; p < FirTaps::kPairs; ++p) chosen[p] = taps_[p]->value();
    return FirTaps(main_).apply(chosen);
}

void FirTapsWindow::sayInvalid(const QString& why) { main_.prompts().questionMessage(why); }

}  // namespace qv
