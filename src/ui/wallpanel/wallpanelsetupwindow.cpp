/*
 * Builds the "Zplate Setup" editor's controls at fixed pixel positions, connects them through
 * Main's guarded calls, and moves one menu at a time between the MenuSet and the controls. The
 * list helpers fill and select rows with signals blocked, so opening, loading and count changes
 * call the change handlers themselves. filldata shows a stored menu and copydata stores the
 * controls. swapmenu pairs the two, so an edit reaches the set only when a handler calls copydata.
 * Positions a list cannot show are kept in unlistedPositions_, and storing writes them back
 * unchanged.
 */
#include "wallpanel/wallpanelsetupwindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "app/windowkit.h"
#include "app/windows.h"
#include "model/filetypes.h"
#include "model/main.h"
#include "model/wholefile.h"
#include "wallpanel/zplfile.h"

namespace qv {

namespace {

// Every list gets up to 16 visible rows; the callers choose the font and the position inside the
// given parent.
QComboBox* list(QWidget* parent, const QString& name, const QFont& font, int left, int top,
                int width, int height) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setFont(font);
    c->setMaxVisibleItems(16);
    placeInWindow(c, left, top, width, height);
    return c;
}

// Signals are blocked while the rows are replaced, so a rebuild reports no change of row; a caller
// that needs the handler's effect runs the handler directly.
void fill(QComboBox* box, const QStringList& rows) {
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(rows);
}

// Selects without emitting; a row of -1 leaves the list showing no row.
void select(QComboBox* box, int row) {
    const QSignalBlocker block(box);
    box->setCurrentIndex(row);
}

// Keys that a full field still takes: backspace, forward delete and left arrow. Shortcuts
// (copy, paste, undo), focus keys and modifier keys alone type nothing and pass as well.
bool refusedWhenFull(const QKeyEvent& k) {
    switch (k.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return false;
        default:
            break;
    }
    // Any key not listed above is refused unless Control or Meta is held: on a full field "A" is
    // refused, but Ctrl+C still passes.
    return !(k.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool refused(const QKeyEvent& k, qsizetype length, int limit) {
    // The field is only checked once it is already at the limit: a 15-character name takes "A" and
    // reaches 16, and the next "A" is refused.
    return length >= limit && refusedWhenFull(k);
}

}  // namespace

WallPanelSetupWindow::WallPanelSetupWindow(Main& main, WindowRegistry& registry, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      main_(main),
      registry_(registry) {
    // The controls are built first, then Event_Open fills them under Main's guard named "Zplate
    // open", and the signal connections are made last.
    setWindowTitle(QStringLiteral("Zplate Setup"));
    // The size is fixed because build places every control at absolute coordinates inside this 670
    // by 651 area.
    setFixedSize(670, 651);
    setSizeGripEnabled(false);
    // Application-modal: while the setup window is shown, the user cannot work in the program's
    // other windows.
    setWindowModality(Qt::ApplicationModal);
    build();
    main_.guarded("Zplate open", [this] { Event_Open(); });
    bind();
}

void WallPanelSetupWindow::build() {
    const QFont small = designFont(this);
    const QFont standard = standardFont();

    CheckBox1 = new QCheckBox(QStringLiteral("Clear Zplate data"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFont(small);
    placeInWindow(CheckBox1, 31, 14, 178, 20);

    GroupBox1 = new QGroupBox(QStringLiteral("Menu Selection"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(small);
    placeInWindow(GroupBox1, 20, 46, 621, 90);
    StaticText12 = designLabel(GroupBox1, QStringLiteral("StaticText12"),
                               QStringLiteral("Menu No."), 31, 74, 100);
    // Its rows are rebuilt by PopupMenu2_Change, one per menu in use.
    PopupMenu1 = list(GroupBox1, QStringLiteral("PopupMenu1"), standard, 147, 72, 56, 20);
    StaticText13 = designLabel(GroupBox1, QStringLiteral("StaticText13"),
                               QStringLiteral("Number of Menus"), 31, 106, 100);
    PopupMenu2 = list(GroupBox1, QStringLiteral("PopupMenu2"), standard, 147, 104, 56, 20);
    StaticText14 = designLabel(GroupBox1, QStringLiteral("StaticText14"),
                               QStringLiteral("Device Name"), 335, 74, 73);
    EditField1 = new QLineEdit(kDefaultName, GroupBox1);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setFont(small);
    placeInWindow(EditField1, 421, 74, 211, 22);

    GroupBox2 = new QGroupBox(QStringLiteral("Menu Details"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setFont(small);
    placeInWindow(GroupBox2, 20, 143, 630, 456);
    StaticText1 = designLabel(GroupBox2, QStringLiteral("StaticText1"),
                              QStringLiteral("Display on LCD"), 31, 193, 100);
    EditField2 = new QLineEdit(GroupBox2);
    EditField2->setObjectName(QStringLiteral("EditField2"));
    EditField2->setFont(small);
    placeInWindow(EditField2, 120, 191, 158, 22);
    StaticText2 = designLabel(GroupBox2, QStringLiteral("StaticText2"),
                              QStringLiteral("Control Data"), 31, 221, 100);
    PopupMenu3 = list(GroupBox2, QStringLiteral("PopupMenu3"), small, 120, 223, 158, 20);
    StaticText3 = designLabel(GroupBox2, QStringLiteral("StaticText3"), QStringLiteral("Data Min"),
                              31, 257, 100);
    ComboBox1 = list(GroupBox2, QStringLiteral("ComboBox1"), small, 120, 256, 78, 21);
    StaticText4 = designLabel(GroupBox2, QStringLiteral("StaticText4"), QStringLiteral("Data Max"),
                              31, 289, 100);
    ComboBox2 = list(GroupBox2, QStringLiteral("ComboBox2"), small, 120, 289, 78, 21);
    StaticText5 = designLabel(GroupBox2, QStringLiteral("StaticText5"),
                              QStringLiteral("Data Step Size"), 31, 321, 100);
    ComboBox3 = list(GroupBox2, QStringLiteral("ComboBox3"), small, 120, 321, 78, 21);
    StaticText6 = designLabel(GroupBox2, QStringLiteral("StaticText6"), QStringLiteral("Command"),
                              31, 353, 100);
    EditField3 = new QPlainTextEdit(GroupBox2);
    EditField3->setObjectName(QStringLiteral("EditField3"));
    EditField3->setFont(small);
    // Tab moves the focus to the next control instead of typing a tab into the command.
    EditField3->setTabChangesFocus(true);
    EditField3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField3->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditField3->setWordWrapMode(QTextOption::WrapAnywhere);
    placeInWindow(EditField3, 120, 353, 206, 232);
    // Min, Max, Step and Command start disabled; PopupMenu3_Change enables them as the chosen
    // function type's rule says.
    for (QWidget* w : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                       static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(EditField3)})
        w->setEnabled(false);

    struct Heading {
        const char* name;
        const char* text;
        int left, width;
    };
    static const Heading kHeadings[5] = {{"StaticText7", "Enable", 366, 42},
                                         {"StaticText8", "Device", 417, 40},
                                         {"StaticText9", "In/Out", 481, 39},
                                         {"StaticText10", "Channel", 528, 50},
                                         {"StaticText11", "Aux", 596, 29}};
    for (int k = 0; k < 5; ++k)
        headings[static_cast<size_t>(k)] = designLabel(GroupBox2, QLatin1String(kHeadings[k].name),
                                                       QString::fromLatin1(kHeadings[k].text),
                                                       kHeadings[k].left, 169, kHeadings[k].width);
    // Sixteen target rows, 25 pixels apart from y = 191, so the last row sits at 191 + 25 × 15 =
    // 566.
    for (int i = 0; i < 16; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int top = 191 + 25 * i;
        cenable[k] = new QCheckBox(GroupBox2);
        cenable[k]->setObjectName(QStringLiteral("cenable%1").arg(i));
        cenable[k]->setFont(standard);
        placeInWindow(cenable[k], 378, top, 19, 20);
        cdevice[k] = list(GroupBox2, QStringLiteral("cdevice%1").arg(i), small, 414, top, 47, 19);
        cinout[k] = list(GroupBox2, QStringLiteral("cinout%1").arg(i), small, 473, top, 47, 19);
        cchannel[k] = list(GroupBox2, QStringLiteral("cchannel%1").arg(i), small, 528, top, 47, 19);
        caux[k] = list(GroupBox2, QStringLiteral("caux%1").arg(i), small, 585, top, 47, 19);
        caux[k]->setEnabled(false);
    }

    struct Button {
        QPushButton** slot;
        const char* name;
        const char* caption;
        int left, width;
    };
    // The four buttons share one row at y = 611, under the Menu Details group.
    const Button buttons[4] = {{&PushButton1, "PushButton1", "Open setup file", 20, 126},
                               {&PushButton2, "PushButton2", "Save setup file", 167, 126},
                               {&PushButton3, "PushButton3", "Program Zplate device", 312, 163},
                               {&PushButton4, "PushButton4", "Close", 487, 163}};
    for (const Button& b : buttons) {
        auto* p = new QPushButton(QString::fromLatin1(b.caption), this);
        p->setObjectName(QLatin1String(b.name));
        p->setFont(standard);
        // None is the default button: Return in a field presses nothing.
        p->setAutoDefault(false);
        p->setDefault(false);
        placeInWindow(p, b.left, 611, b.width, 20);
        *b.slot = p;
    }

    // The three text fields send their key presses to eventFilter, which applies the length
    // limits.
    for (QObject* field : {static_cast<QObject*>(EditField1), static_cast<QObject*>(EditField2),
                           static_cast<QObject*>(EditField3)})
        field->installEventFilter(this);
}

void WallPanelSetupWindow::bind() {
    // clicked, unlike toggled, fires only on the user's click, not on setChecked from filldata.
    connect(CheckBox1, &QCheckBox::clicked, this,
            [this] { guarded("Zplate clear box", &WallPanelSetupWindow::CheckBox1_Action); });
    // activated is emitted only for the user's choice, so the window's own select calls never
    // re-enter these handlers.
    connect(PopupMenu1, &QComboBox::activated, this,
            [this] { guarded("Zplate menu number", &WallPanelSetupWindow::PopupMenu1_Change); });
    connect(PopupMenu2, &QComboBox::activated, this, [this] {
        guarded("Zplate number of menus", &WallPanelSetupWindow::PopupMenu2_Change);
    });
    // The list reports a choice of the row it already shows too: only a new type runs the
    // type's rule, which would otherwise reset the Min and Max the user set.
    connect(PopupMenu3, &QComboBox::activated, this, [this](int row) {
        if (row != typeShown_)
            guarded("Zplate control data", &WallPanelSetupWindow::PopupMenu3_Change);
    });
    // A target ticked on must name a real row in each field: one that shows no row (a
    // disabled target read with "no row") takes the first, as the panel would otherwise
    // carry the record-end byte in that field.
    for (size_t k = 0; k < 16; ++k)
        connect(cenable[k], &QCheckBox::clicked, this, [this, k](bool on) {
            // Unticking a target leaves its fields as they are.
            if (!on) return;
            main_.guarded("Zplate target enable", [this, k] {
                // For example, a device list that shows no row because its stored position was 20
                // (past its 16 rows) is set to row 0, and 0 is recorded as its stored position.
                for (QComboBox* box : {cdevice[k], cinout[k], cchannel[k], caux[k]})
                    if (box->currentIndex() < 0 && box->count() > 0) showPosition(box, 0);
            });
        });
    connect(PushButton1, &QPushButton::clicked, this,
            [this] { guarded("Zplate open file", &WallPanelSetupWindow::PushButton1_Action); });
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { guarded("Zplate save file", &WallPanelSetupWindow::PushButton2_Action); });
    connect(PushButton3, &QPushButton::clicked, this,
            [this] { guarded("Zplate program", &WallPanelSetupWindow::PushButton3_Action); });
    connect(PushButton4, &QPushButton::clicked, this,
            [this] { guarded("Zplate close", &WallPanelSetupWindow::PushButton4_Action); });
}

void WallPanelSetupWindow::guarded(const char* where, void (WallPanelSetupWindow::*handler)()) {
    // Binds the member handler to this window and runs it under Main's guard, labelled with
    // `where`.
    main_.guarded(where, [this, handler] { (this->*handler)(); });
}

PanelSource WallPanelSetupWindow::panelSource() const {
    // The set as stored, so edits still only in the controls are not included until copydata runs,
    // as "Program Zplate device" does first.
    return PanelSource{set_, EditField1->text(), CheckBox1->isChecked()};
}

// ---- opening ----

void WallPanelSetupWindow::Event_Open() {
    // Row n of "Number of Menus" means n + 1 menus, as PopupMenu2_Change reads it.
    fill(PopupMenu2, numberRows(MenuSet::kMenus));
    set_.startValues();
    select(PopupMenu2, 0);
    // Rebuilds "Menu No." with the menus now in use and runs the menu change, as a user choice
    // would.
    PopupMenu2_Change();
    fill(PopupMenu3, functionTypeRows());
    select(PopupMenu3, 0);
    // Run directly because select emitted nothing: this applies the first type's rule to Min, Max,
    // Step and the columns.
    PopupMenu3_Change();
    // Each target row gets 16 devices, 8 channels, 8 aux values and In/Out, all on their first
    // row.
    for (size_t i = 0; i < 16; ++i) {
        fill(cdevice[i], numberRows(16));
        select(cdevice[i], 0);
        fill(cchannel[i], numberRows(8));
        fill(caux[i], numberRows(8));
        select(cchannel[i], 0);
        fill(cinout[i], {QStringLiteral("In"), QStringLiteral("Out")});
        select(cinout[i], 0);
        select(caux[i], 0);
    }
}

// ---- key filters ----

bool WallPanelSetupWindow::EditField1_KeyDown(const QKeyEvent& key) const {
    return refused(key, EditField1->text().size(), kNameWidth);
}

bool WallPanelSetupWindow::EditField2_KeyDown(const QKeyEvent& key) const {
    return refused(key, EditField2->text().size(), kTitleWidth);
}

bool WallPanelSetupWindow::EditField3_KeyDown(const QKeyEvent& key) const {
    // A command is one line of hexadecimal digits: a line break is never typed into it.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return true;
    return refused(key, EditField3->toPlainText().size(), kCommandWidth);
}

bool WallPanelSetupWindow::eventFilter(QObject* watched, QEvent* e) {
    // Only key presses are filtered; returning true swallows the key before the field sees it.
    if (e->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*e);
        if (watched == EditField1) return EditField1_KeyDown(key);
        if (watched == EditField2) return EditField2_KeyDown(key);
        if (watched == EditField3) return EditField3_KeyDown(key);
    }
    // Every other event, and keys for other watched objects, goes through QDialog's default
    // filter.
    return QDialog::eventFilter(watched, e);
}

// ---- the editor ----

void WallPanelSetupWindow::applyList(QComboBox* box, const TypeRule::List& l) {
    // A list is refilled only when the rule asks for it; otherwise its rows and current row stay
    // and only its enabled state changes.
    if (l.rebuilt) {
        fill(box, l.rows);
        select(box, l.selected);
        fitRows(box);
    }
    box->setEnabled(l.enabled);
}

void WallPanelSetupWindow::PopupMenu3_Change() {
    // Recorded before the rule lookup, so the type check in bind compares against this row even
    // when no rule exists for it.
    typeShown_ = PopupMenu3->currentIndex();
    const auto rule = typeRule(typeShown_);
    // With no rule for the row (for example row -1, no type shown), the lists and columns keep
    // their last set-up.
    if (!rule) return;
    applyList(ComboBox1, rule->min);
    applyList(ComboBox2, rule->max);
    applyList(ComboBox3, rule->step);
    EditField3->setEnabled(rule->commandEnabled);
    // Turns each of the rule's five column flags into the 1 or 0 that enablecolumns expects.
    const auto on = [&rule](int k) { return rule->columns[static_cast<size_t>(k)] ? 1 : 0; };
    enablecolumns(on(0), on(1), on(2), on(3), on(4));
}

void WallPanelSetupWindow::enablecolumns(Int32 enable, Int32 device, Int32 inout, Int32 channel,
                                         Int32 aux) {
    for (size_t i = 0; i < 16; ++i) {
        cenable[i]->setEnabled(enable == 1);
        cdevice[i]->setEnabled(device == 1);
        cinout[i]->setEnabled(inout == 1);
        cchannel[i]->setEnabled(channel == 1);
        caux[i]->setEnabled(aux == 1);
    }
}

void WallPanelSetupWindow::showPosition(QComboBox* box, Int32 value) {
    // The value is recorded even when the list can show it; position uses it only while the list
    // shows no row.
    unlistedPositions_[box] = value;
    // For example, value 9 on an 8-row channel list selects no row, and position then returns 9.
    select(box, value >= 0 && value < box->count() ? value : -1);
}

Int32 WallPanelSetupWindow::position(const QComboBox* box) const {
    const int row = box->currentIndex();
    // A shown row wins; with no row the recorded value is returned, and 0 when nothing was
    // recorded.
    return row >= 0 ? row : unlistedPositions_.value(box, 0);
}

void WallPanelSetupWindow::filldata(Int32 i) {
    const mnustrct m = set_.mnu.at(i);  // an index outside the set shows nothing
    EditField2->setText(m.title.get());
    // The type is shown and its rule applied before Min, Max and Step, because the rule may
    // rebuild those lists and select its own rows, which the stored positions then replace.
    showPosition(PopupMenu3, m.functype);
    PopupMenu3_Change();
    showPosition(ComboBox1, m.datamin);
    showPosition(ComboBox2, m.datamax);
    showPosition(ComboBox3, m.datastep);
    EditField3->setPlainText(m.command.get());
    for (int k = 0; k < 16; ++k) {
        const size_t s = static_cast<size_t>(k);
        cenable[s]->setChecked(m.enable.at(k));
        showPosition(cdevice[s], m.device.at(k));
        showPosition(cinout[s], m.inout.at(k));
        showPosition(cchannel[s], m.channel.at(k));
        showPosition(caux[s], m.aux.at(k));
    }
}

void WallPanelSetupWindow::copydata(Int32 i) {
    mnustrct& stored = set_.mnu.at(i);  // an index outside the set stores nothing
    // All fields are read into a copy, and the stored menu is replaced in one assignment at the
    // end.
    mnustrct m = stored;
    m.title.set(EditField2->text());
    m.functype = position(PopupMenu3);
    m.datamin = position(ComboBox1);
    m.datamax = position(ComboBox2);
    m.datastep = position(ComboBox3);
    m.command.set(EditField3->toPlainText());
    for (int k = 0; k < 16; ++k) {
        const size_t s = static_cast<size_t>(k);
        m.enable.at(k) = cenable[s]->isChecked();
        m.device.at(k) = position(cdevice[s]);
        m.inout.at(k) = position(cinout[s]);
        m.channel.at(k) = position(cchannel[s]);
        m.aux.at(k) = position(caux[s]);
    }
    stored = m;
}

void WallPanelSetupWindow::swapmenu(Int32 from, Int32 to) {
    // When the first menu is both left and shown, nothing is stored or refilled, so controls that
    // have not yet shown a menu are not written into menu 0.
    if (from == 0 && to == 0) return;
    // Both indices are checked before copydata, so an index out of range throws before anything is
    // stored or shown.
    if (!decltype(set_.mnu)::inBounds(from)) throwOutOfRange(from, MenuSet::kMenuUpper);
    if (!decltype(set_.mnu)::inBounds(to)) throwOutOfRange(to, MenuSet::kMenuUpper);
    copydata(from);
    filldata(to);
}

void WallPanelSetupWindow::PopupMenu1_Change() {
    const int r = PopupMenu1->currentIndex();
    if (r < 0) return;  // a list being rebuilt: no menu is chosen
    // Choosing the menu already shown stores it and shows it again, except for the first menu,
    // which swapmenu skips.
    swapmenu(set_.curmenu, r);
    // Updated only after the swap returns, so a throw leaves curmenu on the menu still shown.
    set_.curmenu = r;
}

void WallPanelSetupWindow::PopupMenu2_Change() {
    const int n = PopupMenu2->currentIndex();
    if (n < 0) return;
    // The row index is stored: row 3 gives maxmenu 3 and four rows in "Menu No.".
    set_.maxmenu = n;
    fill(PopupMenu1, numberRows(n + 1));
    // The shown menu is then stored into curmenu and menu 0 is shown; for example, with menu 2
    // shown, a new count stores menu 2 and shows menu 0.
    select(PopupMenu1, 0);
    PopupMenu1_Change();
}

void WallPanelSetupWindow::CheckBox1_Action() {
    const bool clear = CheckBox1->isChecked();
    // Clearing the panel's data greys out both groups, leaving only the box and the buttons
    // usable.
    GroupBox1->setEnabled(!clear);
    GroupBox2->setEnabled(!clear);
}

// ---- buttons ----

void WallPanelSetupWindow::PushButton1_Action() {
    const QString path = main_.prompts().fileDialog(FileDialogs::loadZplate());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    const ZplFile::Result r = ZplFile::load(path);
    // A failed load changes neither the set nor the controls, as the message says.
    if (!r.contents) {
        main_.prompts().message(QStringLiteral("%1 cannot be loaded:\n%2.\nNothing was changed.")
                                    .arg(QFileInfo(path).fileName(), r.error));
        return;
    }
    EditField1->setText(r.contents->deviceName);
    // The file's menus go into the set, menu 0 is shown, then the count list is set to the loaded
    // maxmenu and its handler rebuilds "Menu No." and swaps from curmenu to menu 0.
    ZplFile::apply(*r.contents, set_);
    filldata(0);
    select(PopupMenu2, set_.maxmenu);
    PopupMenu2_Change();
}

void WallPanelSetupWindow::PushButton2_Action() {
    // What the editor shows is what the user means to save.
    copydata(set_.curmenu);
    const QString path = main_.prompts().fileDialog(FileDialogs::saveZplate());
    if (path.isEmpty()) return;
    // An empty result means the file was written; any other text is the reason shown to the user.
    const QString why = ZplFile::save(path, set_, EditField1->text());
    if (!why.isEmpty()) main_.prompts().message(notWrittenText(path, why));
}

void WallPanelSetupWindow::PushButton3_Action() {
    // With "Menu No." showing no row, the menu recorded as current receives the controls.
    const int row = PopupMenu1->currentIndex();
    copydata(row >= 0 ? row : set_.curmenu);
    // The controls are stored before the programming window is shown.
    showWindow(registry_, Win::zpltprog);
}

// Hiding keeps the window and its set, so the next showing continues the same edits.
void WallPanelSetupWindow::PushButton4_Action() { hide(); }

void WallPanelSetupWindow::reject() {
    // Runs under the guard as "Zplate escape", the same handler as "Close".
    guarded("Zplate escape", &WallPanelSetupWindow::PushButton4_Action);
}

void WallPanelSetupWindow::closeEvent(QCloseEvent* e) {
    // The close box ends the window and its set; "Close" only hides it.
    e->accept();
}

}  // namespace qv
