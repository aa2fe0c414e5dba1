/*
 * Collects the channel-to-channel copy choices in a floating GatedDialog and hands them to
 * ChannelCopy as one CopySelection. The side list enables each module box through
 * copyModuleOnSide, and selection() counts a box only when it is both ticked and enabled. The Copy
 * button also serves as the running flag: it is disabled for the length of a copy, copying() reads
 * it, and closeEvent defers a close until the Ended guard re-enables the button. Every handler
 * runs through Main::guarded under a label.
 */
#include "setup/copywindow.h"

#include <QCloseEvent>
#include <QPointer>

#include "app/designcontrols.h"
#include "app/windowkit.h"
#include "model/main.h"

namespace qv {

namespace {

// The caption and pixel width of one module check box.
struct ModuleBox {
    const char* caption;
    int width;
};

// Index i is the module number given to copyModuleOnSide and used for CheckBox1[i] and
// CopySelection::ticked[i].
constexpr ModuleBox kModules[kCopyModules] = {
    {"Mute", 60},       {"Polarity", 60}, {"Gain", 60},  {"Mic Gain", 68},
    {"Delay", 60},      {"EQ", 60},       {"GEQ", 77},   {"Crossover", 87},
    {"Compressor", 87}, {"Limiter", 60},  {"Mixer", 60},
};

}  // namespace

CopyWindow::CopyWindow(Main& main, QWidget* parent)
    : GatedDialog(main, "copywin", Kind::floating, QStringLiteral("Copy Setup"), QSize(371, 550),
                  parent),
      copy_(main) {
    using namespace design;
    GroupBox1 = new QGroupBox(QStringLiteral("Details"), this);
    // The group box's window origin; the rectangles below are given as window positions relative
    // to it.
    const QPoint box(24, 12);
    place(GroupBox1, "GroupBox1", {24, 12, 327, 486});
    StaticText14 = label(GroupBox1, "StaticText14", "Input/Output", {43, 38, 77, 20}, box);
    ComboBox1 = list(GroupBox1, "ComboBox1", {}, {124, 38, 100, 20}, box);
    StaticText12 = label(GroupBox1, "StaticText12", "Device", {151, 76, 42, 20}, box);
    StaticText13 = label(GroupBox1, "StaticText13", "Channel", {263, 76, 47, 20}, box);
    StaticText4 = label(GroupBox1, "StaticText4", "Source", {43, 102, 51, 20}, box);
    ComboBox2 = list(GroupBox1, "ComboBox2", {}, {124, 102, 100, 20}, box);
    ComboBox4 = list(GroupBox1, "ComboBox4", {}, {236, 102, 100, 20}, box);
    StaticText5 = label(GroupBox1, "StaticText5", "Target", {43, 132, 51, 20}, box);
    ComboBox3 = list(GroupBox1, "ComboBox3", {}, {124, 132, 100, 20}, box);
    ComboBox5 = list(GroupBox1, "ComboBox5", {}, {236, 132, 100, 20}, box);
    StaticText3 = label(GroupBox1, "StaticText3", "Module(s)", {43, 173, 61, 20}, box);
    // The boxes are stacked 26 pixels apart from y 173, so the last one (i = 10) sits at 433,
    // above "All/None" at 469.
    for (int i = 0; i < kCopyModules; ++i) {
        const QByteArray name = "CheckBox1_" + QByteArray::number(i);
        CheckBox1[size_t(i)] =
            checkBox(GroupBox1, name.constData(), QString::fromLatin1(kModules[i].caption),
                     {124, 173 + 26 * i, kModules[i].width, 20}, box);
    }
    CheckBox2 = checkBox(GroupBox1, "CheckBox2", "All/None", {124, 469, 100, 20}, box);
    PushButton1 = button("PushButton1", QStringLiteral("Copy"), {271, 510, 80, 20}, true,
                         [this] { PushButton1_Action(); });
    fitCheckBoxes(GroupBox1);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { guarded("copywin side", &CopyWindow::ComboBox1_Change); });
    connect(CheckBox2, &QCheckBox::clicked, this,
            [this] { guarded("copywin all/none", &CopyWindow::CheckBox2_Action); });

    // Runs once here, under the guard; the lists are not refilled when the window is shown again.
    main_.guarded("copywin open", [this] { Event_Open(); });
}

void CopyWindow::guarded(const char* where, void (CopyWindow::*handler)()) {
    main_.guarded(where, [this, handler] { (this->*handler)(); });
}

void CopyWindow::Event_Open() {
    ComboBox1->clear();
    ComboBox1->addItems({QStringLiteral("Input"), QStringLiteral("Output")});
    ComboBox1->setCurrentIndex(0);
    ComboBox1_Change();  // the design's state, whether or not the selection reported a change
    for (QComboBox* devices : {ComboBox2, ComboBox3}) {
        devices->clear();
        // The device lists have 16 rows and the channel lists 8; the selected row index is what
        // selection() passes on as the number.
        devices->addItems(design::numberRows(16));
        devices->setCurrentIndex(0);
    }
    for (QComboBox* channels : {ComboBox4, ComboBox5}) {
        channels->clear();
        channels->addItems(design::numberRows(8));
        channels->setCurrentIndex(0);
    }
    oldcur = main_.curdev;
}

void CopyWindow::ComboBox1_Change() {
    // Any index other than 0, including -1 for an empty list, counts as side 1.
    const Int32 side = ComboBox1->currentIndex() == 0 ? 0 : 1;
    for (int i = 0; i < kCopyModules; ++i)
        CheckBox1[size_t(i)]->setEnabled(copyModuleOnSide(i, side));
}

void CopyWindow::CheckBox2_Action() {
    for (QCheckBox* b : CheckBox1) b->setChecked(CheckBox2->isChecked());
}

CopySelection CopyWindow::selection() const {
    CopySelection s;
    s.side = ComboBox1->currentIndex() == 0 ? 0 : 1;
    s.srcDev = ComboBox2->currentIndex();
    s.srcCh = ComboBox4->currentIndex();
    s.dstDev = ComboBox3->currentIndex();
    s.dstCh = ComboBox5->currentIndex();
    // A box ticked before the side changed disabled it is left out; for example, "Mic Gain" ticked
    // and then disabled gives false.
    for (int i = 0; i < kCopyModules; ++i)
        s.ticked[size_t(i)] =
            CheckBox1[size_t(i)]->isChecked() && CheckBox1[size_t(i)]->isEnabled();
    return s;
}

void CopyWindow::PushButton1_Action() {
    const CopySelection s = selection();  // the choices as they are now, for the whole copy
    QPointer<CopyWindow> self(this);
    // A copy asked for inside this window's own copy (which the gate refuses) leaves the
    // button as that copy has it.
    const bool outermost = PushButton1->isEnabled();
    // setupcopy waits and lets events run, so disabling the button here is what makes copying()
    // true and makes closeEvent defer a close.
    PushButton1->setEnabled(false);
    // The destructor runs on every return path, including the Busy one. QPointer skips a window
    // deleted during the copy, and only the outermost call re-enables the button and carries out a
    // pending close.
    struct Ended {
        QPointer<CopyWindow> window;
        bool outermost;
        ~Ended() {
            if (!window || !outermost) return;
            window->PushButton1->setEnabled(true);
            if (window->closePending_) window->close();
        }
    } ended{self, outermost};
    if (copy_.setupcopy(s) == ChannelCopy::Outcome::Busy) {
        reasonLine->say(main_.refusalText());  // refused before anything was sent
        return;
    }
    // The window may have gone while the copy ran. A finished copy clears any earlier refusal.
    if (self) reasonLine->say({});
}

void CopyWindow::closeEvent(QCloseEvent* e) {
    // The close happens later, from Ended's destructor once the button is re-enabled.
    if (copying()) {
        // Each send waits and lets events run: the window must outlive the copy.
        closePending_ = true;
        e->ignore();
        return;
    }
    e->accept();
}

// Escape goes through close() so it gets the same deferral during a copy.
void CopyWindow::reject() { close(); }

}  // namespace qv
