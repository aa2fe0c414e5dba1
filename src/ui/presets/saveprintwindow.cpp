/*
 * Builds the save and print dialog from design window coordinates, converted into positions inside
 * each group box, and wires "Select all" and Ok. "Select all" starts ticked with the channel and
 * module boxes disabled, and its click enables or disables them together. selection() copies every
 * tick into a zdata::Selection. Ok first asks Main whether editing is refused, then prints the
 * report or saves the preset file by smode and hides the dialog when it still exists. Each
 * activation titles the dialog by smode and hides the presets window.
 */
#include "presets/saveprintwindow.h"


#include "app/designcontrols.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "model/wholefile.h"
#include "presets/presettransfer.h"
#include "report/settingsreport.h"

namespace qv {

namespace {

// A check box of the design, placed by its window position inside its group box.
QCheckBox* box(QGroupBox* group, const QString& name, const QString& caption, int left, int top,
               int width) {
    auto* b = new QCheckBox(caption, group);
    b->setObjectName(name);
    b->setFont(designFont(group, 11));
    // Design positions are in window coordinates: CheckBox1 at (36, 30) in GroupBox1 at (12, 11)
    // lands at (24, 19).
    b->setGeometry(left - group->x(), top - group->y(), width, 20);
    return b;
}

QLabel* label(QGroupBox* group, const char* name, const char* text, int left, int top) {
    auto* l = new QLabel(QLatin1String(text), group);
    l->setObjectName(QLatin1String(name));
    l->setFont(designFont(group, 11));
    l->setGeometry(left - group->x(), top - group->y(), 47, 20);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    return l;
}

QGroupBox* group(QWidget* parent, const char* name, const char* title, const QRect& r) {
    auto* g = new QGroupBox(QLatin1String(title), parent);
    g->setObjectName(QLatin1String(name));
    g->setFont(designFont(parent, 11));
    g->setGeometry(r);
    return g;
}

// Window tops of channel rows 1..8; the input and output columns share them.
constexpr int kChannelTops[8] = {110, 134, 158, 179, 202, 223, 246, 269};

struct ModuleBox {
    const char* caption;
    int width;
};
// One box per module, in the order of zdata::Module, each with its design width.
constexpr ModuleBox kModuleBoxes[zdata::kModules] = {
    {"Mute", 67}, {"Gain", 67},      {"Polarity", 67},   {"Delay", 67},   {"EQ", 67},
    {"GEQ", 67},  {"Crossover", 75}, {"Compressor", 87}, {"Limiter", 67}, {"Mixer", 67},
};

}  // namespace

SavePrintWindow::SavePrintWindow(Main& main, WindowRegistry& registry, QWidget* parent)
    : GatedDialog(main, "pstsave", Kind::blocking, QStringLiteral("Save current data to file"),
                  QSize(327, 341), parent),
      registry_(registry) {
    setObjectName(QStringLiteral("pstsave"));
    activateOnEachActivation();
    // The close box ends the dialog; its next use starts from the design.
    setAttribute(Qt::WA_DeleteOnClose);

    GroupBox1 = group(this, "GroupBox1", "Select all channels and parameters", {12, 11, 304, 42});
    CheckBox1 =
        box(GroupBox1, QStringLiteral("CheckBox1"), QStringLiteral("Select all"), 36, 30, 68);
    CheckBox1->setChecked(true);

    GroupBox2 = group(this, "GroupBox2", "Select channel(s)", {12, 65, 149, 232});
    StaticText1 = label(GroupBox2, "StaticText1", "Inputs", 22, 85);
    StaticText2 = label(GroupBox2, "StaticText2", "Outputs", 93, 85);
    // Boxes 0..7 are inputs at x 36 and boxes 8..15 outputs at x 100, captioned b % 8 + 1: box 10
    // reads "3", at x 100 and top 158.
    for (int b = 0; b < 16; ++b)
        CheckBox2 << box(GroupBox2, QStringLiteral("CheckBox2_%1").arg(b),
                         QString::number(b % 8 + 1), b < 8 ? 36 : 100, kChannelTops[b % 8], 33);

    GroupBox3 = group(this, "GroupBox3", "Select modules", {173, 65, 143, 232});
    // Module tops step by 20 from 89, so module 9, the mixer, sits at 269.
    for (int m = 0; m < zdata::kModules; ++m)
        CheckBox3 << box(GroupBox3, QStringLiteral("CheckBox3_%1").arg(m),
                         QLatin1String(kModuleBoxes[m].caption), 207, 89 + 20 * m,
                         kModuleBoxes[m].width);
    // "Select all" starts ticked, so the single boxes start disabled, as CheckBox1_Action would
    // leave them.
    for (QCheckBox* b : CheckBox2 + CheckBox3) b->setEnabled(false);
    for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3}) design::fitCheckBoxes(g);

    PushButton1 = button("PushButton1", QStringLiteral("Ok"), {249, 309, 67, 20}, true,
                         [this] { PushButton1_Action(); });
    PushButton1->setFont(standardFont());

    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(128, 133, 73, 156);
    // The report is written here but never shown.
    EditField1->setVisible(false);

    // clicked comes only from the user, not from setChecked, so the setChecked(true) above does
    // not run CheckBox1_Action.
    connect(CheckBox1, &QCheckBox::clicked, this,
            [this] { handle("pstsave select all", [this] { CheckBox1_Action(); }); });
}

void SavePrintWindow::handle(const char* where, const std::function<void()>& body) {
    main_.guarded(where, body);
}

void SavePrintWindow::Event_Activate() {
    setWindowTitle(smode == 1 ? QStringLiteral("Print current data")
                              : QStringLiteral("Save current data to file"));
    // The presets window is hidden at every activation, not only the first.
    registry_.hide(Win::Window5);
}

void SavePrintWindow::CheckBox1_Action() {
    const bool all = CheckBox1->isChecked();
    for (QCheckBox* b : CheckBox2 + CheckBox3) b->setEnabled(!all);
}

zdata::Selection SavePrintWindow::selection() const {
    zdata::Selection s;
    s.all = CheckBox1->isChecked();
    // The single ticks are read even when "all" is set; the selection carries both.
    for (int b = 0; b < 16; ++b) s.channels[static_cast<size_t>(b)] = CheckBox2[b]->isChecked();
    for (int m = 0; m < zdata::kModules; ++m)
        s.modules[static_cast<size_t>(m)] = CheckBox3[m]->isChecked();
    return s;
}

void SavePrintWindow::PushButton1_Action() {
    // Both jobs read the current record: never while a sequence or another step's waiting
    // send has it half made. Refused, the dialog stays open with its ticks and says why at
    // its foot; OK works once that is over.
    if (main_.refuseEdit()) {
        reasonLine->say(main_.refusalText());
        return;
    }
    reasonLine->say({});
    // The dialog hides whatever the job did, also when its own dialog was cancelled.
    const QPointer<SavePrintWindow> self(this);
    // An smode other than 1 or 2 runs no job but still hides the dialog.
    if (smode == 1)
        printpst();
    else if (smode == 2)
        savepst();
    if (self) hide();
}

void SavePrintWindow::savepst() { main_.presets().savepst(selection()); }

void SavePrintWindow::printpst() {
    const QString text = report::settingsReport(main_.cur(), selection());
    EditField1->setPlainText(text);
    const PrintResult printed = main_.prompts().print(report::printHtml(text));
    // A non-empty reason means the report was not written; the message names the file and why.
    if (!printed.why.isEmpty()) main_.prompts().message(notWrittenText(printed.file, printed.why));
}

}  // namespace qv
