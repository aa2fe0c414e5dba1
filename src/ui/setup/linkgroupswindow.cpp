/*
 * Edits main_.lnk one lnkstrct at a time through the pair copydata (controls to record) and
 * filldata (record to controls). curlink holds which record the controls currently show. Choosing
 * another link number stores curlink and then shows the new one, and "OK" stores curlink, while
 * closing discards it. A list whose stored number has no row shows no selection and writes that
 * number back unchanged. Every handler runs through Main::guarded.
 */
#include "setup/linkgroupswindow.h"

#include <QCloseEvent>
#include <QSignalBlocker>

#include "app/designcontrols.h"
#include "model/main.h"
#include "setup/linkgroups.h"

namespace qv {

namespace {

// Adds a pointer to the lnkstrct field each box stands for, so the loops can read and write the
// flags by index.
struct ModuleBox {
    const char* caption;
    int width;
    Int32 lnkstrct::*flag;
};

// The order must match check[]: check[i] reads and writes the field kModules[i].flag.
constexpr ModuleBox kModules[10] = {
    {"Mute", 60, &lnkstrct::modmute},       {"Polarity", 60, &lnkstrct::modpol},
    {"Gain", 60, &lnkstrct::modgain},       {"Delay", 68, &lnkstrct::moddelay},
    {"EQ", 60, &lnkstrct::modeq},           {"GEQ", 60, &lnkstrct::modgeq},
    {"Crossover", 77, &lnkstrct::modxover}, {"Compressor", 87, &lnkstrct::modcomp},
    {"Limiter", 87, &lnkstrct::modlimit},   {"Mixer", 60, &lnkstrct::modmix},
};

// Row 0 is "None" and row k is number k, so a stored 0 means none; memberRows(16) gives 17 rows.
QStringList memberRows(int n) {
    return QStringList{QStringLiteral("None")} + design::numberRows(n);
}

// Selects the row of a stored number; a number that has no row selects none.
void select(QComboBox* box, Int32 v) {
    // The signal blocker stops currentIndexChanged from being emitted while the stored value is
    // shown. With 17 rows, v = 20 or v = -1 gives index -1, which shows a blank list.
    const QSignalBlocker block(box);
    box->setCurrentIndex(v >= 0 && v < box->count() ? v : -1);
}

// The selected row; with none selected (a stored number without a row), the stored number.
Int32 selected(const QComboBox* box, Int32 stored) {
    // For example, a stored 20 shows no row and is written back as 20, so a value without a row
    // survives a store.
    return box->currentIndex() >= 0 ? box->currentIndex() : stored;
}

}  // namespace

LinkGroupsWindow::LinkGroupsWindow(Main& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Link Setup"));
    setFixedSize(596, 530);
    setSizeGripEnabled(false);
    setWindowModality(Qt::ApplicationModal);

    using namespace design;
    GroupBox1 = new QGroupBox(QStringLiteral("Link Selection"), this);
    place(GroupBox1, "GroupBox1", {20, 15, 556, 57});
    const QPoint top(20, 15);
    StaticText1 = label(GroupBox1, "StaticText1", "Link No.", {39, 44, 62, 20}, top);
    ComboBox1 = list(GroupBox1, "ComboBox1", {}, {120, 44, 100, 20}, top);
    CheckBox1 = checkBox(GroupBox1, "CheckBox1", "Enable", {263, 44, 100, 20}, top);

    GroupBox2 = new QGroupBox(QStringLiteral("Details"), this);
    place(GroupBox2, "GroupBox2", {20, 84, 556, 394});
    const QPoint box(20, 84);
    StaticText2 = label(GroupBox2, "StaticText2", "Link Name", {39, 120, 59, 20}, box);
    EditField1 = new QLineEdit(GroupBox2);
    place(EditField1, "EditField1", {120, 118, 125, 22}, box);
    EditField1->setFrame(true);
    CheckBox2 = checkBox(GroupBox2, "CheckBox2", "Link Devices", {346, 120, 100, 20}, box);
    StaticText3 = label(GroupBox2, "StaticText3", "Input/Output", {39, 152, 75, 20}, box);
    ComboBox2 = list(GroupBox2, "ComboBox2", {}, {120, 152, 125, 20}, box);
    StaticText5 = label(GroupBox2, "StaticText5", "Device", {375, 154, 42, 20}, box);
    StaticText6 = label(GroupBox2, "StaticText6", "Channel", {487, 154, 47, 20}, box);
    StaticText4 = label(GroupBox2, "StaticText4", "Module(s)", {39, 184, 61, 20}, box);
    // The module boxes step by 26 pixels and the eight member rows by 30, from y 180 to y 390.
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "check_" + QByteArray::number(i);
        check[size_t(i)] =
            checkBox(GroupBox2, name.constData(), QString::fromLatin1(kModules[i].caption),
                     {120, 184 + 26 * i, kModules[i].width, 20}, box);
    }
    for (int i = 0; i < 8; ++i) {
        const QByteArray n = QByteArray::number(i);
        grptxt[size_t(i)] =
            label(GroupBox2, ("grptxt_" + n).constData(), QStringLiteral("Group %1").arg(i + 1),
                  {287, 180 + 30 * i, 51, 20}, box);
        ComboD[size_t(i)] =
            list(GroupBox2, ("ComboD_" + n).constData(), {}, {346, 180 + 30 * i, 100, 20}, box);
        ComboC[size_t(i)] =
            list(GroupBox2, ("ComboC_" + n).constData(), {}, {460, 180 + 30 * i, 100, 20}, box);
    }
    CheckBox3 = checkBox(GroupBox2, "CheckBox3", "All/None", {120, 450, 100, 20}, box);

    PushButton2 = new QPushButton(QStringLiteral("OK"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(496, 490, 80, 20);
    PushButton2->setDefault(true);
    fitCheckBoxes(GroupBox1);
    fitCheckBoxes(GroupBox2);

    // Runs before the connections below, so the clearing and setCurrentIndex calls in Event_Open
    // never reach ComboBox1_Change and so never store a group.
    main_.guarded("linkwin open", [this] { Event_Open(); });

    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { guarded("linkwin link number", &LinkGroupsWindow::ComboBox1_Change); });
    connect(CheckBox2, &QCheckBox::clicked, this,
            [this] { guarded("linkwin link devices", &LinkGroupsWindow::CheckBox2_Action); });
    connect(CheckBox3, &QCheckBox::clicked, this,
            [this] { guarded("linkwin all/none", &LinkGroupsWindow::CheckBox3_Action); });
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { guarded("linkwin OK", &LinkGroupsWindow::PushButton2_Action); });
}

void LinkGroupsWindow::guarded(const char* where, void (LinkGroupsWindow::*handler)()) {
    main_.guarded(where, [this, handler] { (this->*handler)(); });
}

void LinkGroupsWindow::Event_Open() {
    // Matches ComboBox1's row 0. The controls are filled later, from the record, by Event_Activate
    // when the window is shown.
    curlink = 0;
    ComboBox1->clear();
    ComboBox1->addItems(design::numberRows(32));
    ComboBox1->setCurrentIndex(0);
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("Input"), QStringLiteral("Output")});
    ComboBox2->setCurrentIndex(0);
    for (int i = 0; i < 8; ++i) {
        ComboD[size_t(i)]->clear();
        ComboD[size_t(i)]->addItems(memberRows(16));
        ComboD[size_t(i)]->setCurrentIndex(0);
        ComboC[size_t(i)]->clear();
        ComboC[size_t(i)]->addItems(memberRows(8));
        ComboC[size_t(i)]->setCurrentIndex(0);
    }
}

void LinkGroupsWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each time the window is shown, not at every activation: coming back from another
    // program keeps what the user has typed.
    if (!e->spontaneous()) main_.guarded("linkwin activate", [this] { Event_Activate(); });
}

// Reloads the shown group from Main, discarding edits that were not stored.
void LinkGroupsWindow::Event_Activate() { filldata(ComboBox1->currentIndex()); }

void LinkGroupsWindow::ComboBox1_Change() {
    const Int32 next = ComboBox1->currentIndex();
    // With no row selected, nothing is stored and curlink is kept.
    if (next < 0) return;
    swapmenu(curlink, next);
    curlink = next;
}

void LinkGroupsWindow::swapmenu(Int32 old, Int32 next) {
    // Leaving group 0 for group 0 stores and reloads nothing.
    if (old == 0 && next == 0) return;
    copydata(old);
    // "All/None" is not part of a record, so it starts unticked for each group.
    CheckBox3->setChecked(false);
    filldata(next);
}

void LinkGroupsWindow::copydata(Int32 index) {
    lnkstrct& g = main_.lnk.at(index);
    // The typed text goes through linkName before it is stored in the record.
    g.name.set(linkName(EditField1->text()));
    g.enable = intgr(CheckBox1->isChecked());
    g.devices = intgr(CheckBox2->isChecked());
    // Uses the stored value when no row is selected, so an out-of-range side is kept.
    g.io = selected(ComboBox2, g.io);
    for (int i = 0; i < 10; ++i) g.*(kModules[i].flag) = intgr(check[size_t(i)]->isChecked());
    // The channel slots are stored also while "Link Devices" is ticked.
    for (int i = 0; i < 8; ++i) {
        g.dev[i] = selected(ComboD[size_t(i)], g.dev[i]);
        g.chan[i] = selected(ComboC[size_t(i)], g.chan[i]);
    }
}

void LinkGroupsWindow::filldata(Int32 index) {
    // Taken by value; filldata only reads the record.
    const lnkstrct g = main_.lnk.at(index);
    EditField1->setText(g.name.get());
    CheckBox1->setChecked(ticked(g.enable));
    CheckBox2->setChecked(ticked(g.devices));
    select(ComboBox2, g.io);
    for (int i = 0; i < 10; ++i) check[size_t(i)]->setChecked(ticked(g.*(kModules[i].flag)));
    for (int i = 0; i < 8; ++i) {
        select(ComboD[size_t(i)], g.dev[i]);
        select(ComboC[size_t(i)], g.chan[i]);
        // Reads CheckBox2 after it was set from g.devices above, so the member channel lists are
        // disabled exactly when the stored group links devices.
        ComboC[size_t(i)]->setEnabled(!CheckBox2->isChecked());
    }
}

void LinkGroupsWindow::CheckBox2_Action() {
    // Applies the same rule to live clicks without storing anything.
    for (QComboBox* c : ComboC) c->setEnabled(!CheckBox2->isChecked());
}

void LinkGroupsWindow::CheckBox3_Action() {
    // Ticks or unticks all ten module boxes.
    for (QCheckBox* b : check) b->setChecked(CheckBox3->isChecked());
}

void LinkGroupsWindow::PushButton2_Action() {
    // Only the shown group needs storing here; the others were stored when the user switched away
    // from them.
    copydata(curlink);
    hide();
}

// The close box accepts without calling copydata.
void LinkGroupsWindow::closeEvent(QCloseEvent* e) { e->accept(); }

void LinkGroupsWindow::reject() { close(); }

}  // namespace qv
