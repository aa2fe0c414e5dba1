/*
 * Builds the microphone window as one row per input, made of a type list, a gain list and a
 * phantom box, each bound to the current device's record. A row's three bindings share a reader of
 * that input's stored settings and a factory of value targets, one code per column. apply collects
 * the three values of every input and passes them to micsettings, returning its result.
 */
#include "dialogs/microphonewindow.h"

#include "app/windowkit.h"
#include "config/devicesettings.h"
#include "model/main.h"

namespace qv {

namespace {

// The column headings keep no object name; the input labels are named by the caller.
QLabel* caption(QWidget* parent, const QString& text, const QRect& rect) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(rect);
    fitCaption(l);
    return l;
}

}  // namespace

MicrophoneWindow::MicrophoneWindow(Main& main, QWidget* parent)
    : BoundDialog(main, "mic", Kind::floating, QStringLiteral("Microphone Setup"), {311, 311},
                  parent) {
    // Controls sit in the group box: their positions are relative to it.
    GroupBox1 = new QGroupBox(QStringLiteral("Details"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 14, 271, 245);
    GroupBox1->setFont(designFont(this));
    headings = {caption(GroupBox1, QStringLiteral("Type"), {76, 19, 28, 20}),
                caption(GroupBox1, QStringLiteral("Gain"), {156, 19, 27, 20}),
                caption(GroupBox1, QStringLiteral("Phantom"), {215, 19, 50, 20})};
    for (int i = 0; i < MicrophoneSetup::kInputs; ++i) {
        // Rows are 25 pixels apart: Input 1 at 41, Input 8 at 216.
        const int top = 41 + 25 * i;
        inputs[size_t(i)] =
            caption(GroupBox1, QStringLiteral("Input %1").arg(i + 1), {12, top, 39, 20});
        // The input labels are StaticText4 to StaticText11.
        inputs[size_t(i)]->setObjectName(QStringLiteral("StaticText%1").arg(i + 4));
        auto* type = new QComboBox(GroupBox1);
        type->setObjectName(QStringLiteral("Type%1").arg(i));
        type->setGeometry(57, top, 67, 20);
        type->addItems(MicrophoneSetup::typeRows());
        Type[size_t(i)] = type;
        auto* gain = new QComboBox(GroupBox1);
        gain->setObjectName(QStringLiteral("Gain%1").arg(i));
        gain->setGeometry(136, top, 67, 20);
        gain->addItems(MicrophoneSetup::gainRows());
        Gain[size_t(i)] = gain;
        auto* check = new QCheckBox(GroupBox1);
        check->setObjectName(QStringLiteral("Check%1").arg(i));
        // Input 5's phantom box sits at 143, two pixels below its row's 141.
        check->setGeometry(230, i == 4 ? 143 : top, 21, 20);
        Check[size_t(i)] = check;
        // Reads the record on every call, so the bindings see whichever device is current when
        // they ask.
        auto stored = [this, i] { return MicrophoneSetup(main_).inputs()[size_t(i)]; };
        // Each code is a string literal, so keeping its pointer in the returned lambda stays
        // valid.
        auto at = [this, i](const char* code) {
            return [this, i, code] { return valueTarget(main_.curdev, code, i); };
        };
        type_[size_t(i)] =
            bindings_.add(bindRow(type, [stored] { return stored().type; }, at("%MP0")));
        gain_[size_t(i)] =
            bindings_.add(bindRow(gain, [stored] { return stored().gain; }, at("MIC0")));
        phantom_[size_t(i)] =
            bindings_.add(bindCheck(check, [stored] { return stored().phantom; }, at("%PH0")));
    }

    placeOk({211, 271, 80, 20});

    // Input 1's row first, then the types, the gains and the phantom boxes of inputs 2-8.
    QList<QWidget*> order = {Type[0], Gain[0], Check[0]};
    // With eight inputs this gives Type0, Gain0, Check0, Type1..7, Gain1..7, Check1..7 and OK: 25
    // widgets, 24 tab links.
    for (const auto* column : {&Type, &Gain})
        for (int i = 1; i < MicrophoneSetup::kInputs; ++i) order << (*column)[size_t(i)];
    for (int i = 1; i < MicrophoneSetup::kInputs; ++i) order << Check[size_t(i)];
    order << PushButton2;
    for (int k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
}

Applied MicrophoneWindow::apply() {
    MicrophoneSetup::Inputs chosen;
    // Each binding gives what the user chose, or the record's value for a control left untouched.
    for (size_t i = 0; i < MicrophoneSetup::kInputs; ++i) {
        chosen[i].type = type_[i]->value();
        chosen[i].gain = gain_[i]->value();
        chosen[i].phantom = phantom_[i]->value();
    }
    return MicrophoneSetup(main_).micsettings(chosen);
}

}  // namespace qv
