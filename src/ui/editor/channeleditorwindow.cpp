// The channel editor's design: the window, its sections with their buttons, the lists and
// the two panels, each control at its design place and bound to its handler.
#include "editor/channeleditorwindow.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "app/windows.h"
#include "model/main.h"
#include "units/editortext.h"
#include "units/valuepanel.h"

namespace qv {

// The window has a property named `units` (the value panel's unit text).
namespace unit = qv::units;

namespace {

// Each value row is 20 pixels high, the same as the 20-pixel pitch the loops add per row.
constexpr int kButtonHeight = 20;

// The 31 band headings of the graphic equaliser: band number, centre frequency.
const char* const kGeqHeadings[31] = {
    "1-20",   "2-25",    "3-32",     "4-40",    "5-50",     "6-63",    "7-80",     "8-100",
    "9-125",  "10-160",  "11-200",   "12-250",  "13-315",   "14-400",  "15-500",   "16-630",
    "17-800", "18-1K",   "19-1.25K", "20-1.6k", "21-2k",    "22-2.5k", "23-3.15k", "24-4k",
    "25-5k",  "26-6.3k", "27-8k",    "28-10k",  "29-12.5k", "30-16k",  "31-20k"};

// Builds object names for indexed controls; for example, indexed("geq", 30) gives "geq(30)".
QString indexed(const char* family, int i) { return QStringLiteral("%1(%2)").arg(family).arg(i); }

// A switch shows its on state as a small lamp beside its caption.
void asSwitch(QToolButton* b) {
    // The lamp icon sits beside the text at 8 by 8 pixels, and setSwitch shows or hides it.
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(8, 8));
}

}  // namespace

// A tool window whose frame offers only a title and a close button.
ChannelEditorWindow::ChannelEditorWindow(Main& main, WindowRegistry& registry, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main),
      registry_(registry) {
    // A floating window of fixed size, centred on its parent's screen; the refresh writes
    // its title.
    setWindowTitle(QStringLiteral("Untitled"));
    // The fixed size matches the design places below, which are all given in window coordinates.
    setFixedSize(994, 547);
    // The window is centred on the parent's screen, or on the primary screen when there is no
    // parent; with no screen at all it is not moved.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());

    // buildPeq must run before buildLists, whose loop wires Listbox2 along with the lists that
    // buildLists creates itself.
    buildDynamics();
    buildFilters();
    buildMixer();
    buildPeq();
    buildStrip();
    buildGraphArea();
    buildGeq();
    buildLists();
    buildPanels();
}

// ---- construction helpers ----

void ChannelEditorWindow::handle(const char* where, const std::function<void()>& body) {
    // Every handler runs inside main_.guarded, tagged with where it was wired from.
    main_.guarded(where, body);
}

void ChannelEditorWindow::onPress(QAbstractButton* b, const char* where,
                                  const std::function<void()>& body) {
    // Bound to pressed, so the handler runs on mouse down; onClick waits for the release.
    connect(b, &QAbstractButton::pressed, this, [this, where, body] { handle(where, body); });
}

void ChannelEditorWindow::onClick(QAbstractButton* b, const char* where,
                                  const std::function<void()>& body) {
    connect(b, &QAbstractButton::clicked, this, [this, where, body] { handle(where, body); });
}

QGroupBox* ChannelEditorWindow::groupBox(const char* objectName, const QRect& geometry,
                                         const QString& caption) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QLatin1String(objectName));
    // The box's geometry is set before any child is placed, since placed() maps design coordinates
    // through it.
    box->setGeometry(geometry);
    box->setFont(designFont(this, 11));
    return box;
}

namespace {
// A design place in window coordinates, for a control inside `parent`.
QRect placed(QWidget* window, QWidget* parent, const QRect& r) {
    // Design places are window coordinates, and a control inside a box is moved into the box's
    // own. For GroupBox8 at (922, 261), lmt 0 at (926, 286) lands at (4, 25).
    if (parent == window) return r;
    return QRect(parent->mapFrom(window, r.topLeft()), r.size());
}
}  // namespace

ValueButton* ChannelEditorWindow::value(QWidget* box, const QString& objectName,
                                        const QRect& geometry, const QString& text, bool bold) {
    ValueButton* b = valueButton(box, objectName, text, placed(this, box, geometry), bold);
    // Every value button joins controls_, so the refresh holds its signals while it writes
    // captions.
    controls_ << b;
    return b;
}

QToolButton* ChannelEditorWindow::heading(QWidget* box, const QString& objectName,
                                          const QRect& geometry, const QString& text, bool bold) {
    QToolButton* b = headingButton(box, objectName, text, placed(this, box, geometry));
    // Only a heading not asked for in bold is fitted again in the plain 11-point font.
    if (!bold) setFittedCaption(b, text, designFont(this, 11));
    return b;
}

// ---- limiter and compressor ----

void ChannelEditorWindow::buildDynamics() {
    // The limiter column has threshold, attack and release at rows 286, 306 and 326, matching lmt
    // 0 to 2 in the refresh.
    GroupBox8 = groupBox("GroupBox8", QRect(922, 261, 68, 151), QString());
    lbl[8] =
        heading(GroupBox8, indexed("lbl", 8), QRect(926, 266, 60, 20), QStringLiteral("Limit"));
    for (int i = 0; i < 3; ++i) {
        lmt[i] = value(GroupBox8, indexed("lmt", i), QRect(926, 286 + 20 * i, 60, kButtonHeight));
        onPress(lmt[i], "Window2 lmt", [this, i] { lmt_MouseDown(i); });
    }
    GroupBox7 = groupBox("GroupBox7", QRect(856, 261, 68, 151), QString());
    lbl[7] =
        heading(GroupBox7, indexed("lbl", 7), QRect(860, 266, 60, 20), QStringLiteral("Compress"));
    // Four compressor rows (threshold, attack, release and ratio) reach down to 346, within the
    // box's 151-pixel height.
    for (int i = 0; i < 4; ++i) {
        comp[i] = value(GroupBox7, indexed("comp", i), QRect(860, 286 + 20 * i, 60, kButtonHeight));
        onPress(comp[i], "Window2 comp", [this, i] { comp_MouseDown(i); });
    }
}

// ---- FIR and crossover ----

void ChannelEditorWindow::buildFilters() {
    GroupBox6 = groupBox("GroupBox6", QRect(728, 347, 128, 66), QString());
    lbl[10] =
        heading(GroupBox6, indexed("lbl", 10), QRect(796, 347, 60, 20), QStringLiteral("FIR-H/LP"));
    lbl[9] =
        heading(GroupBox6, indexed("lbl", 9), QRect(736, 347, 60, 20), QStringLiteral("FIR-L/HP"));
    // Row 0 of each FIR column shows its type and row 1 its frequency.
    for (int i = 0; i < 2; ++i) {
        firl[i] = value(GroupBox6, indexed("firl", i), QRect(736, 366 + 20 * i, 60, kButtonHeight));
        firh[i] = value(GroupBox6, indexed("firh", i), QRect(796, 366 + 20 * i, 60, kButtonHeight));
        onPress(firl[i], "Window2 firl", [this, i] { firl_MouseDown(i); });
        onPress(firh[i], "Window2 firh", [this, i] { firh_MouseDown(i); });
    }

    GroupBox5 = groupBox("GroupBox5", QRect(728, 261, 128, 85), QString());
    lbl[5] =
        heading(GroupBox5, indexed("lbl", 5), QRect(734, 266, 60, 20), QStringLiteral("X-lo/HPF"));
    lbl[6] =
        heading(GroupBox5, indexed("lbl", 6), QRect(794, 266, 60, 20), QStringLiteral("X-Hi/LPF"));
    // There are three rows per crossover side (type, frequency and slope), as the refresh fills
    // them.
    for (int i = 0; i < 3; ++i) {
        xlo[i] = value(GroupBox5, indexed("xlo", i), QRect(734, 286 + 20 * i, 60, kButtonHeight));
        xhi[i] = value(GroupBox5, indexed("xhi", i), QRect(794, 286 + 20 * i, 60, kButtonHeight));
        onPress(xlo[i], "Window2 xlo", [this, i] { xlo_MouseDown(i); });
        onPress(xhi[i], "Window2 xhi", [this, i] { xhi_MouseDown(i); });
    }
}

// ---- mixer ----

void ChannelEditorWindow::buildMixer() {
    GroupBox4 = groupBox("GroupBox4", QRect(135, 261, 102, 152), QString());
    lbl[4] = heading(GroupBox4, indexed("lbl", 4), QRect(141, 266, 94, 20),
                     QStringLiteral("Mixer (dB)"));
    // A pointer to member lets one loop assign the eight number headings, which are separate named
    // fields.
    struct Label {
        QToolButton* ChannelEditorWindow::*button;
        const char* name;
    };
    const Label labels[8] = {
        {&ChannelEditorWindow::BevelButton46, "BevelButton46"},
        {&ChannelEditorWindow::BevelButton47, "BevelButton47"},
        {&ChannelEditorWindow::BevelButton99, "BevelButton99"},
        {&ChannelEditorWindow::BevelButton100, "BevelButton100"},
        {&ChannelEditorWindow::BevelButton105, "BevelButton105"},
        {&ChannelEditorWindow::BevelButton106, "BevelButton106"},
        {&ChannelEditorWindow::BevelButton107, "BevelButton107"},
        {&ChannelEditorWindow::BevelButton108, "BevelButton108"},
    };
    for (int i = 0; i < 8; ++i) {
        // Inputs 1 to 4 sit in the left column and 5 to 8 in the right; for i = 5, left is 188 and
        // top is 306.
        const int left = 141 + 47 * (i / 4);
        const int top = 286 + 20 * (i % 4);
        this->*labels[i].button = heading(GroupBox4, QLatin1String(labels[i].name),
                                          QRect(left, top, 12, 20), QString::number(i + 1));
    }
    for (int i = 0; i < 8; ++i) {
        // Each level button sits 12 pixels right of its number, which is the heading's width.
        mix[i] = value(GroupBox4, indexed("mix", i),
                       QRect(153 + 47 * (i / 4), 286 + 20 * (i % 4), 35, kButtonHeight));
        onPress(mix[i], "Window2 mix", [this, i] { mix_MouseDown(i); });
    }
}

// ---- parametric equaliser ----

void ChannelEditorWindow::buildPeq() {
    GroupBox2 =
        groupBox("GroupBox2", QRect(236, 247, 493, 166), QStringLiteral("Parametric Equalizer"));
    eqrst = value(GroupBox2, QStringLiteral("eqrst"), QRect(664, 247, 60, 20),
                  QStringLiteral("Reset"), true);
    onClick(eqrst, "Window2 eqrst", [this] { eqrst_Action(); });
    // Band 0 shows sample captions until the first refresh.
    for (int b = 0; b < 8; ++b) {
        // Bands are 60 pixels apart; band 7 starts at 664, the same left as the Reset button above
        // it.
        const int left = 244 + 60 * b;
        auto sample = [b](const char* text) {
            return b == 0 ? QString::fromLatin1(text) : QStringLiteral(" ");
        };
        eqtyp[b] = value(GroupBox2, indexed("eqtyp", b), QRect(left, 286, 60, 20), sample("PEQ"));
        eqlvl[b] =
            value(GroupBox2, indexed("eqlvl", b), QRect(left, 306, 60, 20), sample("0.00dB"));
        eqfreq[b] =
            value(GroupBox2, indexed("eqfreq", b), QRect(left, 326, 60, 20), sample("1000Hz"));
        eqbw[b] = value(GroupBox2, indexed("eqbw", b), QRect(left, 346, 60, 20), sample("0.33Oct"));
        equal[b] =
            value(GroupBox2, indexed("equal", b), QRect(left, 366, 60, 20), sample("Q=1.068"));
        // The Q readout is shown but cannot be pressed; the refresh derives it from the bandwidth.
        equal[b]->setEnabled(false);
        eqbp[b] = value(GroupBox2, indexed("eqbp", b), QRect(left, 386, 60, 20),
                        QStringLiteral("Bypass"), true);
        asSwitch(eqbp[b]);
        // The type button acts on click and opens the type list; level, frequency and bandwidth
        // act on press and open the value panel.
        onClick(eqtyp[b], "Window2 eqtyp", [this, b] { eqtyp_Action(b); });
        onPress(eqlvl[b], "Window2 eqlvl", [this, b] { eqlvl_MouseDown(b); });
        onPress(eqfreq[b], "Window2 eqfreq", [this, b] { eqfreq_MouseDown(b); });
        onPress(eqbw[b], "Window2 eqbw", [this, b] { eqbw_MouseDown(b); });
        onClick(eqbp[b], "Window2 eqbp", [this, b] { eqbp_Action(b); });
    }
    for (int b = 7; b >= 0; --b)
        peqlbl[b] = heading(GroupBox2, indexed("peqlbl", b), QRect(244 + 60 * b, 266, 60, 20),
                            QStringLiteral("PEQ%1").arg(b + 1));
    // The type list is built over band 0's type button with five rows. openList moves it sideways
    // under whichever band opened it, and the chosen row number is what gets stored as the type.
    Listbox2 = new EditorList(GroupBox2, QStringLiteral("Listbox2"),
                              placed(this, GroupBox2, QRect(244, 286, 60, 88)),
                              {"Peq", "Lo-Sh", "Hi-Sh", "Ap-1", "Ap-2"});
}

// ---- channel strip ----

void ChannelEditorWindow::buildStrip() {
    GroupBox3 = groupBox("GroupBox3", QRect(5, 261, 130, 152), QString());
    // The strip places its buttons in two 60-pixel columns, at left 8 and left 73.
    name =
        value(GroupBox3, QStringLiteral("name"), QRect(8, 327, 60, 20), QStringLiteral(" "), true);
    onClick(name, "Window2 name", [this] { name_Action(); });
    // The "Gain" heading alone is a toggle: a click flips its own look and nothing else.
    lbl[3] = bevelButton(GroupBox3, indexed("lbl", 3), QStringLiteral("Gain"),
                         placed(this, GroupBox3, QRect(8, 347, 60, 20)), true);
    // lbl[3] starts checked, and no handler is bound to it.
    lbl[3]->setCheckable(true);
    lbl[3]->setChecked(true);
    gain = value(GroupBox3, QStringLiteral("gain"), QRect(8, 367, 60, 20), QString());
    // Gain acts on press and opens the value panel through checkFirst.
    onPress(gain, "Window2 gain", [this] { gain_MouseDown(); });
    lbl[1] = heading(GroupBox3, indexed("lbl", 1), QRect(73, 267, 60, 20), QStringLiteral("Delay"));
    ddelay[0] = value(GroupBox3, indexed("ddelay", 0), QRect(73, 287, 60, 20), QString());
    mute = value(GroupBox3, QStringLiteral("mute"), QRect(73, 367, 60, 20), QStringLiteral("Mute"),
                 true);
    asSwitch(mute);
    onClick(mute, "Window2 mute", [this] { mute_Action(); });
    polar = value(GroupBox3, QStringLiteral("polar"), QRect(73, 347, 60, 20),
                  QStringLiteral("+Polarity"), true);
    asSwitch(polar);
    onClick(polar, "Window2 polar", [this] { polar_Action(); });
    // The metres and feet readouts are bound like the millisecond button, but their presses stop
    // at ddelay_MouseDown's index test.
    ddelay[1] = value(GroupBox3, indexed("ddelay", 1), QRect(73, 307, 60, 20));
    ddelay[2] = value(GroupBox3, indexed("ddelay", 2), QRect(73, 327, 60, 20));
    for (int i = 0; i < 3; ++i)
        onPress(ddelay[i], "Window2 ddelay", [this, i] { ddelay_MouseDown(i); });
    lbl[2] = heading(GroupBox3, indexed("lbl", 2), QRect(8, 307, 60, 20), QStringLiteral("Name"));
    lbl[0] =
        heading(GroupBox3, indexed("lbl", 0), QRect(8, 266, 60, 20), QStringLiteral("Channel"));
    // The channel button acts on click and opens the chooser, Listbox1, rather than a panel.
    channel = value(GroupBox3, QStringLiteral("channel"), QRect(8, 287, 60, 20),
                    QStringLiteral(" "), true);
    onClick(channel, "Window2 channel", [this] { channel_Action(); });
    // The plot button is drawn checked from the start; a press opens the graph settings dialog
    // through plot_MouseDown.
    plot = value(GroupBox3, QStringLiteral("plot"), QRect(8, 386, 125, 20),
                 QStringLiteral("Plot options"), true);
    plot->setChecked(true);
    onPress(plot, "Window2 plot", [this] { plot_MouseDown(); });
}

// ---- graph area ----

void ChannelEditorWindow::buildGraphArea() {
    // The canvas takes the window's top area at its own fixed size; the sections sit below it,
    // from y 247 down.
    Canvas1 = new GraphCanvas(main_, this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(0, 0, GraphCanvas::kWidth, GraphCanvas::kHeight);
    BevelButton1 = bevelButton(Canvas1, QStringLiteral("BevelButton1"), QString(),
                               placed(this, Canvas1, QRect(386, 16, 57, 55)));
    // The readout starts hidden; its label fills the whole 57 by 55 button.
    BevelButton1->hide();
    Text2 = new QLabel(QStringLiteral("Untitled\nen de tweede regel\n"), BevelButton1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(QRect(0, 0, 57, 55));
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setWordWrap(true);
    Text2->setFont(designFont(this, 11));
    // The readout text is drawn in black whatever colour the palette gives.
    QPalette black = Text2->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Text2->setPalette(black);
    // A press or the end of a hold on the graph has sent its final value (which marks what
    // shows it) or chosen another band: the redraw owner draws the editor, once.
    Canvas1->setReadout(BevelButton1, Text2);
    // Each changed signal from the canvas only marks the selection out of date, going through
    // handle like any other event.
    connect(Canvas1, &GraphCanvas::changed, this, [this] {
        handle("Window2 Canvas1 up",
               [this] { main_.markOutOfDate(main_.curdev, Content::selection); });
    });
}

// ---- graphic equaliser ----

void ChannelEditorWindow::buildGeq() {
    GroupBox1 =
        groupBox("GroupBox1", QRect(11, 427, 965, 114), QStringLiteral("Graphic Equalizer (Hz)"));
    for (int i = 0; i < 31; ++i) {
        // Bands 0 to 15 fill the upper row and 16 to 30 the lower. Band 20, for example, goes to
        // column 4, with its heading at (254, 492) and its value at (254, 512).
        const int column = i < 16 ? i : i - 16;
        const int top = i < 16 ? 446 : 492;
        ngeq[i] = heading(GroupBox1, indexed("ngeq", i), QRect(14 + 60 * column, top, 60, 20),
                          QLatin1String(kGeqHeadings[i]), /*bold=*/false);
        // Blank until the refresh writes the band's level.
        geq[i] = value(GroupBox1, indexed("geq", i), QRect(14 + 60 * column, top + 20, 60, 20),
                       QString());
        onPress(geq[i], "Window2 geq", [this, i] { geq_MouseDown(i); });
    }
    // Reset and Bypass sit in the box's title row, at its right end.
    rst = value(GroupBox1, QStringLiteral("rst"), QRect(854, 427, 60, 20), QStringLiteral("Reset"),
                true);
    onClick(rst, "Window2 rst", [this] { rst_Action(); });
    geqbp = value(GroupBox1, QStringLiteral("geqbp"), QRect(914, 427, 60, 20),
                  QStringLiteral("Bypass"), true);
    asSwitch(geqbp);
    onClick(geqbp, "Window2 geqbp", [this] { geqbp_Action(); });
}

// ---- lists ----

void ChannelEditorWindow::buildLists() {
    // The chooser starts with rows for eight inputs and eight outputs; activation replaces them
    // from the device's counts.
    Listbox1 = new EditorList(this, QStringLiteral("Listbox1"), QRect(40, 287, 60, 262),
                              unit::channelListRows(8, 8));
    // For the choice lists, applyChoice stores the row number, so each list's row order is its
    // value order.
    Listbox6 = new EditorList(this, QStringLiteral("Listbox6"), QRect(734, 346, 58, 133),
                              {"6dB", "12dB", "18dB", "24dB", "30dB", "36dB", "42dB", "48dB"});
    Listbox5 =
        new EditorList(this, QStringLiteral("Listbox5"), QRect(796, 386, 60, 39), {"None", "FIR"});
    Listbox3 = new EditorList(this, QStringLiteral("Listbox3"), QRect(804, 306, 60, 71),
                              {"None", "Butwrth", "Link-Ri", "Bessel"});
    Listbox4 = new EditorList(this, QStringLiteral("Listbox4"), QRect(876, 346, 60, 87),
                              {"2x", "4x", "8x", "16x", "32x"});
    // Each list joins controls_ and passes its row change, press, key and focus loss through
    // handle to the list handlers.
    for (EditorList* l : {Listbox2, Listbox1, Listbox6, Listbox5, Listbox3, Listbox4}) {
        controls_ << l;
        connect(l, &QListWidget::currentRowChanged, this,
                [this, l](int row) { handle("Window2 list change", [&] { listChange(l, row); }); });
        connect(l, &EditorList::mouseDown, this,
                [this, l] { handle("Window2 list press", [&] { listMouseDown(l); }); });
        connect(l, &EditorList::keyDown, this,
                [this, l](int key) { handle("Window2 list key", [&] { listKeyDown(l, key); }); });
        connect(l, &EditorList::lostFocus, this,
                [this, l] { handle("Window2 list focus", [&] { listLostFocus(l); }); });
        // While open, each list shows the record's row: the next arrow key steps from it. When
        // what it edits changes under it (another channel, band or device), it shows the new
        // one's row, and a row moved to before it was drawn again is not sent.
        lists_.insert(l, bindings_.add(bindOpenList(
            l,
            [this, l] {
                // The chooser's row comes from the selected channel; every other list reads the
                // stored value through its route.
                if (l == Listbox1) {
                    const device& d = main_.cur();
                    return unit::rowOfChannel(main_.chnlselect, d.numin, d.numout);
                }
                return standingRow(kindOf(l));
            },
            [this, l] {
                // The chooser's target is the device alone, while the other lists also carry the
                // choice, channel and selection.
                if (l == Listbox1) return Target{main_.curdev, {}};
                return choiceTarget(main_.curdev, kindOf(l), main_.chnlselect, selection());
            })));
    }
}

// ---- the name and value panels ----

void ChannelEditorWindow::buildPanels() {
    Rectangle2 = editorPanel(this, QStringLiteral("Rectangle2"), QRect(119, 306, 145, 72));
    PushButton4 = pushButton(Rectangle2, QStringLiteral("PushButton4"), QStringLiteral("Ok"),
                             placed(this, Rectangle2, QRect(194, 348, 59, 20)));
    EditField2 = new EntryField(Rectangle2, QStringLiteral("EditField2"),
                                placed(this, Rectangle2, QRect(162, 314, 70, 22)), Qt::AlignLeft);
    // The name panel's Cancel is part of the design but never offered.
    PushButton3 = pushButton(Rectangle2, QStringLiteral("PushButton3"), QStringLiteral("Cancel"),
                             placed(this, Rectangle2, QRect(125, 348, 59, 20)));
    // Hidden and disabled, so it can be neither seen nor clicked, although its handler stays
    // bound.
    PushButton3->hide();
    PushButton3->setEnabled(false);
    onClick(PushButton4, "Window2 PushButton4", [this] { PushButton4_Action(); });
    onClick(PushButton3, "Window2 PushButton3", [this] { PushButton3_Action(); });
    connect(EditField2, &EntryField::keyDown, this, [this](QKeyEvent* e) {
        handle("Window2 EditField2 key", [&] { EditField2_KeyDown(e); });
    });
    connect(EditField2, &EntryField::lostFocus, this,
            [this] { handle("Window2 EditField2 focus", [&] { EditField2_LostFocus(); }); });
    // The name panel edits the name of the channel it opened on: another channel chosen
    // meanwhile shows that one's name, and what was typed is not entered.
    name_ = bindings_.add(bindText(
        EditField2, [this] { return main_.nameconvert(main_.chnlselect).left(6); },
        [this] {
            // For channel 10, for example, the target is NCH0 at index 2 on side 1, the same
            // address entertext stores to.
            const Int32 c = main_.chnlselect;
            return valueTarget(main_.curdev, "NCH0", c % 8, c > 7 ? 1 : 0);
        }));

    Rectangle1 = editorPanel(this, QStringLiteral("Rectangle1"), QRect(364, 377, 272, 60));
    // The value field is right-aligned for numbers, while the name field is left-aligned.
    EditField1 = new EntryField(Rectangle1, QStringLiteral("EditField1"),
                                placed(this, Rectangle1, QRect(446, 408, 70, 22)), Qt::AlignRight);
    PushButton5 = pushButton(Rectangle1, QStringLiteral("PushButton5"), QStringLiteral("Ok"),
                             placed(this, Rectangle1, QRect(563, 408, 59, 20)));
    // editvalue replaces the unit label's initial text each time the panel opens.
    StaticText1 = new QLabel(QStringLiteral("A"), Rectangle1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(placed(this, Rectangle1, QRect(519, 410, 42, 20)));
    StaticText1->setFont(standardFont());
    QPalette black = StaticText1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(black);
    // The slider spans the panel's top; editvalue sets its range and page step for each edit type.
    scrollbar1 = valueSlider(Rectangle1, QStringLiteral("scrollbar1"),
                             placed(this, Rectangle1, QRect(374, 383, 250, 16)));
    // The value panel's Cancel is part of the design but never offered.
    PushButton1 = pushButton(Rectangle1, QStringLiteral("PushButton1"), QStringLiteral("Cancel"),
                             placed(this, Rectangle1, QRect(374, 408, 59, 20)));
    PushButton1->hide();
    PushButton1->setEnabled(false);
    // The two entry fields and the slider join controls_ with the lists and value buttons, whose
    // signals the refresh holds.
    controls_ << EditField1 << scrollbar1 << EditField2;
    onClick(PushButton5, "Window2 PushButton5", [this] { PushButton5_Action(); });
    onClick(PushButton1, "Window2 PushButton1", [this] { PushButton1_Action(); });
    connect(EditField1, &EntryField::keyDown, this, [this](QKeyEvent* e) {
        handle("Window2 EditField1 key", [&] { EditField1_KeyDown(e); });
    });
    connect(EditField1, &EntryField::lostFocus, this,
            [this] { handle("Window2 EditField1 focus", [&] { EditField1_LostFocus(); }); });
    // The value panel edits the value it opened on. When another channel, side, band or device
    // is chosen meanwhile, a held slider is let go and the panel shows the new one's value, or
    // closes where the new channel has no such value: nothing typed or held is entered.
    panel_ = bindings_.add(new ValueBinding<int>(
        Rectangle1, {[this] { return unit::sliderPosition(edittype, *panelStanding()); },
                     [this] { return scrollbar1->value(); },
                     [this](const int&) { showInPanel(*panelStanding()); },
                     [this] {
                         // The panel's target adds the edit type and selection to device and
                         // channel, so a change of band or side is caught too.
                         return editTarget(main_.curdev, edittype, main_.chnlselect, selection());
                     },
                     [this] { return !Rectangle1->isHidden() && panelStanding().has_value(); }}));
    panel_->whenRetargeted([this] {
        // Only an open panel follows a retarget: it shows the new value when the new route's
        // section is shown, and closes otherwise.
        if (Rectangle1->isHidden()) return;
        const auto route = editor::editRoute(edittype, main_.chnlselect, selection());
        if (route && editor::sectionShown(main_, route->section))
            showInPanel(stored(route->param));
        else
            closeValuePanel();
    });
    // The slider is held with the mouse; the hold follows the slider's x alone.
    takeMouse(main_, scrollbar1,
              {"Window2 scrollbar1", [this](int x, int) { return scrollbar1_MouseDown(x); },
               [this](int x, int) { scrollbar1_MouseDrag(x); },
               [this](int x, int) { scrollbar1_MouseUp(x); }, panel_});
}

}  // namespace qv
