/*
 * Builds and runs the graph settings dialog: a Plot group of four switches, eight channel overlay
 * boxes and sixteen colour swatches, a Scale group of two dB lists, and an OK button. The
 * constructor lays out the controls and runs Event_Open once, which fills the list rows and the
 * swatches. Each non-spontaneous showing reloads the swatches, overlays, lists and switches from
 * Main. Later activations reload only the lists and switches, except the one that follows a
 * showing and the return from the colour picker; the two activation flags skip those. OK copies
 * every control back into Main.
 */
#include "editor/graphsettingswindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

#include "app/designcontrols.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "units/numbertext.h"

namespace qv {

using units::whole;

// ---- the swatch ----

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The paint covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void ColourSwatch::setFill(const QColor& c) {
    fill_ = c;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    p.setPen(QPen(Qt::black, 0));
    // A zero-width pen draws one pixel beyond the right and bottom edges of a rectangle, so those
    // edges are pulled in by one to keep the border inside the swatch.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColourSwatch::mousePressEvent(QMouseEvent* e) {
    // Only the left button reports a press. Every press is accepted, so none passes on to the
    // group box beneath.
    if (e->button() == Qt::LeftButton) emit pressed();
    e->accept();
}

// ---- the dialog ----

namespace {

// A design position (relative to the window) inside a group box at `box`.
QRect inBox(const QRect& design, const QGroupBox* box) { return design.translated(-box->pos()); }

QCheckBox* checkBox(QGroupBox* box, const QString& name, const QString& caption, QRect design,
                    bool on) {
    auto* c = new QCheckBox(caption, box);
    c->setObjectName(name);
    c->setFont(designFont(box));
    // The window-relative design rectangle is moved into the box's coordinates. With GroupBox1 at
    // (22, 5), a design position of (111, 27) lands at (89, 22).
    c->setGeometry(inBox(design, box));
    c->setChecked(on);
    return c;
}

QComboBox* scaleList(QGroupBox* box, const QString& name, QRect design) {
    auto* c = new QComboBox(box);
    c->setObjectName(name);
    c->setFont(designFont(box));
    c->setGeometry(inBox(design, box));
    // The list is editable, but with no completer and no insertion typed text never becomes a new
    // row.
    c->setEditable(true);
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A row of a list, or no row when `row` lies outside it.
void selectRow(QComboBox* list, qint64 row) {
    // Signals are blocked, so setting the row from Main emits no index change.
    const QSignalBlocker block(list);
    // A row outside the list, such as -1 or one past the last, clears the selection instead of
    // being clamped.
    list->setCurrentIndex(row >= 0 && row < list->count() ? static_cast<int>(row) : -1);
}

}  // namespace

GraphSettingsWindow::GraphSettingsWindow(Main& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Graph Window Setup"));
    setFixedSize(293, 462);
    setSizeGripEnabled(false);
    setWindowModality(Qt::ApplicationModal);

    // The group boxes first, so that they lie under their controls; the controls' design
    // positions are relative to the window.
    GroupBox1 = new QGroupBox(QStringLiteral("Plot"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(22, 5, 250, 293);
    GroupBox1->setFont(designFont(this));
    CheckBox1 = checkBox(GroupBox1, QStringLiteral("CheckBox1"), QStringLiteral("PEQ"),
                         {111, 27, 52, 20}, true);
    CheckBox2 = checkBox(GroupBox1, QStringLiteral("CheckBox2"), QStringLiteral("GEQ"),
                         {199, 27, 52, 20}, true);
    CheckBox3 = checkBox(GroupBox1, QStringLiteral("CheckBox3"), QStringLiteral("Magnitude"),
                         {111, 59, 76, 20}, true);
    CheckBox4 = checkBox(GroupBox1, QStringLiteral("CheckBox4"), QStringLiteral("Phase"),
                         {199, 59, 59, 20}, false);
    // The overlay boxes run down the left side, 25 pixels apart: Ch 1 at y 92 and Ch 8 at 92 + 175
    // = 267.
    for (int i = 0; i < 8; ++i)
        chan[i] = checkBox(GroupBox1, QStringLiteral("chan%1").arg(i),
                           QStringLiteral("Ch %1").arg(i + 1), {37, 92 + 25 * i, 52, 20}, false);
    for (int i = 0; i < 16; ++i) {
        auto* s = new ColourSwatch(GroupBox1);
        s->setObjectName(QStringLiteral("mag%1").arg(i));
        // Swatches 0-7 fill the middle column and 8-15 the right one, each at row i % 8; swatch 9,
        // for example, sits at (188, 117).
        const int left = i < 8 ? 107 : 188;
        s->setGeometry(inBox({left, 92 + 25 * (i % 8), 56, 20}, GroupBox1));
        // The index is captured by value, so each swatch opens the picker for its own entry.
        connect(s, &ColourSwatch::pressed, this,
                [this, i] { guarded("plotwin swatch", [this, i] { mag_MouseDown(i); }); });
        mag[i] = s;
    }
    design::fitCheckBoxes(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("Scale"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(22, 310, 250, 100);
    GroupBox2->setFont(designFont(this));
    ComboBox1 = scaleList(GroupBox2, QStringLiteral("ComboBox1"), {95, 342, 80, 20});
    ComboBox2 = scaleList(GroupBox2, QStringLiteral("ComboBox2"), {95, 374, 80, 20});
    StaticText1 = new QLabel(QStringLiteral("dB Max"), GroupBox2);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(inBox({37, 344, 62, 20}, GroupBox2));
    StaticText2 = new QLabel(QStringLiteral("dB Min"), GroupBox2);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(inBox({37, 376, 62, 20}, GroupBox2));
    for (QLabel* label : {StaticText1, StaticText2}) {
        label->setFont(designFont(this));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(pal);
    }

    PushButton2 = new QPushButton(QStringLiteral("OK"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(192, 422, 80, 20);
    PushButton2->setDefault(true);
    PushButton2->setAutoDefault(true);
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { guarded("plotwin OK", [this] { PushButton2_Action(); }); });

    QWidget* order[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, chan[0],
                        chan[1],   chan[2],   chan[3],   chan[4],   chan[5],
                        chan[6],   chan[7],   ComboBox1, ComboBox2, PushButton2};
    // Consecutive pairs chain the Tab order through the fifteen controls. The swatches are left
    // out because they take no focus.
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

    guarded("plotwin open", [this] { Event_Open(); });
}

void GraphSettingsWindow::guarded(const char* where, const std::function<void()>& fn) {
    main_.guarded(where, fn);
}

void GraphSettingsWindow::Event_Open() {
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        // There are eight rows, 5 to 40 dB, so row r stands for 5*(r+1) dB.
        for (int n = 5; n <= 40; n += 5) ComboBox1->addItem(QStringLiteral("%1 dB").arg(n));
    }
    // For a plotmax of 20, the row is 20/5 - 1 = 3, the "20 dB" row; a bound above 40 yields a row
    // past the end and so no selection.
    selectRow(ComboBox1, whole(main_.plotmax / 5.0 - 1.0));
    {
        const QSignalBlocker block(ComboBox2);
        ComboBox2->clear();
        // There are twenty rows, -5 to -100 dB, so row r stands for -5*(r+1) dB.
        for (int n = -5; n >= -100; n -= 5) ComboBox2->addItem(QStringLiteral("%1 dB").arg(n));
    }
    // For a plotmin of -30, the row is 30/5 - 1 = 5, the "-30 dB" row.
    selectRow(ComboBox2, whole(std::abs(static_cast<double>(main_.plotmin)) / 5.0 - 1.0));
    showColours();
}

void GraphSettingsWindow::showColours() {
    for (int i = 0; i < 16; ++i) {
        // Each component is clamped into 0..255, so a stored value out of range still gives a
        // valid QColor.
        auto c = [&](int k) { return std::clamp<Int32>(main_.col.get(i, k), 0, 255); };
        mag[i]->setFill(QColor(c(0), c(1), c(2)));
    }
}

void GraphSettingsWindow::showStored() {
    // What OK writes back is what the program holds now: colours a configuration file
    // brought in meanwhile, and the overlays, also in a dialog built afresh.
    showColours();
    for (int i = 0; i < 8; ++i) chan[i]->setChecked(main_.plot.chanbl[i]);
}

void GraphSettingsWindow::Event_Activate() {
    // Integer division: a plotmin of -32 gives 32/5 - 1 = 5, which selects the "-30 dB" row.
    selectRow(ComboBox2, -static_cast<qint64>(main_.plotmin) / 5 - 1);
    // A plotmax of 12 gives 12/5 - 1 = 1, which selects the "10 dB" row.
    selectRow(ComboBox1, static_cast<qint64>(main_.plotmax) / 5 - 1);
    CheckBox1->setChecked(main_.plot.showpeq);
    CheckBox2->setChecked(main_.plot.showgeq);
    CheckBox3->setChecked(main_.plot.showmag);
    CheckBox4->setChecked(main_.plot.showphase);
}

bool GraphSettingsWindow::mag_MouseDown(int index) {
    // at() throws for an index outside 0..15.
    ColourSwatch* swatch = mag.at(static_cast<size_t>(index));
    const QColor now = swatch->fill();
    QPointer<GraphSettingsWindow> self(this);
    // The flag is set before the picker opens, so event() recognises the activation when the
    // dialog comes back to the front and keeps the user's unsaved edits.
    pickerActivation_ = true;
    const auto chosen = main_.prompts().pickColor(QStringLiteral("Choose a color"),
                                                  {now.red(), now.green(), now.blue()});
    if (!self) return false;  // closed while the picker was open
    // A cancelled picker leaves the swatch unchanged. A chosen colour reaches Main only on OK.
    if (chosen) swatch->setFill(QColor(chosen->r, chosen->g, chosen->b));
    return false;
}

void GraphSettingsWindow::PushButton2_Action() {
    for (int i = 0; i < 16; ++i) {
        // rgb() packs the colour as 0xAARRGGBB, so shifts of 16, 8 and 0 pick out red, green and
        // blue.
        const QRgb c = mag[i]->fill().rgb();
        main_.col.set(i, 0, (c >> 16) & 255);
        main_.col.set(i, 1, (c >> 8) & 255);
        main_.col.set(i, 2, c & 255);
    }
    // A list without a selected row keeps the bound it had.
    if (ComboBox2->currentIndex() >= 0) main_.plotmin = -5 * ComboBox2->currentIndex() - 5;
    // Row 3 of the top list stores 5*3 + 5 = 20 dB, the inverse of the rows built in Event_Open.
    if (ComboBox1->currentIndex() >= 0) main_.plotmax = 5 * ComboBox1->currentIndex() + 5;
    main_.plot.showpeq = CheckBox1->isChecked();
    main_.plot.showgeq = CheckBox2->isChecked();
    main_.plot.showmag = CheckBox3->isChecked();
    main_.plot.showphase = CheckBox4->isChecked();
    for (int i = 0; i < 8; ++i) main_.plot.chanbl[i] = chan[i]->isChecked();
    // The dialog is hidden rather than closed, so closeEvent does not run on OK.
    hide();
    main_.markDisplayOutOfDate();
    // A plotupd of 1 marks the graph stale, so its next paint redraws it.
    main_.plotupd = 1;
}

// ---- activation, closing ----

bool GraphSettingsWindow::event(QEvent* e) {
    // An activation comes either right after a showing, back from the picker, or otherwise; only
    // the last kind reloads the controls.
    if (e->type() == QEvent::WindowActivate) {
        if (showActivation_) {
            showActivation_ = false;  // run by the showing itself
        } else if (pickerActivation_) {
            pickerActivation_ = false;  // back from the colour picker: keep the user's edits
        } else {
            guarded("plotwin activate", [this] { Event_Activate(); });
        }
    }
    return QDialog::event(e);
}

void GraphSettingsWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show, such as restoring from minimised, reloads nothing, so the user's unsaved
    // edits survive.
    if (e->spontaneous()) return;
    showActivation_ = true;
    // The picker flag is cleared here, so a flag left over from an earlier showing cannot swallow
    // a real activation.
    pickerActivation_ = false;
    guarded("plotwin show", [this] {
        // Together these reload every control except the list rows, which Event_Open built once.
        showStored();
        Event_Activate();
    });
}

void GraphSettingsWindow::closeEvent(QCloseEvent* e) {
    // The close box ends the dialog without storing; the instance goes with it.
    e->accept();
}

// Escape goes through reject. Closing sends it through closeEvent like the close box, instead of
// QDialog's own rejection.
void GraphSettingsWindow::reject() { close(); }

}  // namespace qv
