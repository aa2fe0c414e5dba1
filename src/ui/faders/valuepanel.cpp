/*
 * A small frame, hidden until editvalue() opens it, holds a number field, a slider, an Ok button
 * and a hidden Cancel button, and reports entries to its owner through the entervalue callback.
 * Every key pressed in the field goes through eventFilter to units::entryKey, which either edits
 * the text or reports an entry. The Enter key, Ok and a slider release pass 1; a quiet entry and
 * each changed slider step during a drag pass 0. The slider holds the value on show, and showEntry
 * and revert keep the field and the slider in step with the slider's signals blocked. While the
 * slider is held, Main::fadermode is 1; it returns to 0 on the release or when the panel hides.
 */
#include "faders/valuepanel.h"

#include <QKeyEvent>
#include <QPointer>

#include "app/windowkit.h"
#include "model/main.h"
#include "units/display.h"
#include "units/entrykeys.h"
#include "units/steps.h"

namespace qv {

namespace {

// The design places the panel's controls in window coordinates; these are the gain
// window's, measured from the panel's own corner.
const QRect kPanel(130, 154, 272, 60);
// Converts a design window position into one inside the panel: the field at (212, 185) lands at
// (82, 31).
QRect inPanel(int left, int top, int width, int height) {
    return QRect(left - kPanel.left(), top - kPanel.top(), width, height);
}

}  // namespace

ValuePanel::ValuePanel(Main& main, QWidget* window, QPoint offset,
                       std::function<void(int)> entervalue)
    : QFrame(window), main_(main), entervalue_(std::move(entervalue)) {
    setObjectName(QStringLiteral("Rectangle1"));
    // The gain window passes (0, 0) and so gets kPanel as it stands.
    setGeometry(kPanel.translated(offset));
    // Light grey with a one-pixel black border.
    setStyleSheet(
        QStringLiteral("#Rectangle1 { background: #E9E9E9; border: 1px solid #000000; }"));
    setVisible(false);

    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(inPanel(212, 185, 70, 22));
    EditField1->setFont(designFont(window, 11));
    EditField1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditField1->setStyleSheet(QStringLiteral("QLineEdit { color: #000000; background: #FFFFFF; }"));
    // Every key goes through the filter: no pasting, dropping or composing around it.
    EditField1->setContextMenuPolicy(Qt::NoContextMenu);
    EditField1->setAcceptDrops(false);
    EditField1->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Keys are handled in eventFilter; the field never sees them itself.
    EditField1->installEventFilter(this);

    PushButton1 = pushButton(this, QStringLiteral("PushButton1"), QStringLiteral("Ok"),
                             inPanel(329, 185, 59, 20));
    PushButton1->setFont(standardFont());
    setFittedCaption(PushButton1, QStringLiteral("Ok"), PushButton1->font());
    connect(PushButton1, &QPushButton::clicked, this,
            [this] { handle("PushButton1", [this] { PushButton1_Action(); }); });

    StaticText1 = new QLabel(QStringLiteral("A"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(inPanel(285, 187, 42, 20));
    StaticText1->setFont(standardFont());
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StaticText1->setStyleSheet(QStringLiteral("color: #000000;"));

    scrollbar1 = new QSlider(Qt::Horizontal, this);
    scrollbar1->setObjectName(QStringLiteral("scrollbar1"));
    scrollbar1->setGeometry(inPanel(140, 160, 250, 16));
    // Placeholder range and value; editvalue() sets the real range and page step.
    scrollbar1->setRange(0, 1000);
    scrollbar1->setValue(100);
    scrollbar1->setSingleStep(1);
    scrollbar1->setPageStep(20);
    // Without tracking, a keyboard or wheel move emits valueChanged only once the move ends.
    scrollbar1->setTracking(false);
    // Taking the focus would close the panel: the field's loss of focus does.
    scrollbar1->setFocusPolicy(Qt::NoFocus);
    takeMouse(
        scrollbar1,
        {[this](int x, int y) {
             // Starts true, so the press counts as taken if the guarded body does not run to its
             // end.
             bool taken = true;
             handle("scrollbar1 down", [&] { taken = scrollbar1_MouseDown(x, y); });
             return taken;
         },
         [this](int x, int y) { handle("scrollbar1 drag", [&] { scrollbar1_MouseDrag(x, y); }); },
         [this](int x, int y) { handle("scrollbar1 up", [&] { scrollbar1_MouseUp(x, y); }); }});

    PushButton2 = pushButton(this, QStringLiteral("PushButton2"), QStringLiteral("Cancel"),
                             inPanel(141, 185, 59, 20));
    PushButton2->setFont(standardFont());
    setFittedCaption(PushButton2, QStringLiteral("Cancel"), PushButton2->font());
    // Hidden; if shown, it only hides the panel and applies nothing.
    PushButton2->setVisible(false);
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { handle("PushButton2", [this] { PushButton2_Action(); }); });
}

void ValuePanel::handle(const char* where, const std::function<void()>& body) {
    // Each handler runs through Main::guarded under the name given.
    main_.guarded(where, body);
}

// ---- opening and checking ----

QString ValuePanel::entryText(Int32 value) const {
    return edittype == kindMix ? units::mixEntryText(value) : units::gainEntryText(value);
}

void ValuePanel::editvalue(Int32 kind, Int32 value) {
    edittype = kind;
    {
        const BlockedSignals blocked({scrollbar1});
        // 0 to 161 for a mixer level and 0 to 220 for a gain; with signals blocked, changing the
        // range and value emits nothing.
        scrollbar1->setRange(0, kind == kindMix ? 161 : 220);
        scrollbar1->setPageStep(4);
        scrollbar1->setValue(value);
    }
    units = QStringLiteral("dB");
    // A mixer level of 0 reads "off", as entryText() writes it.
    EditField1->setText(entryText(scrollbar1->value()));
    EditField1->setCursorPosition(0);
    StaticText1->setText(units);
    setVisible(true);
    raise();
    // Once the field has the focus, losing it hides the panel.
    EditField1->setFocus();
}

std::optional<QString> ValuePanel::checkvalue() const {
    return edittype == kindMix ? units::checkMixEntry(EditField1->text())
                               : units::checkGainEntry(EditField1->text());
}

void ValuePanel::showEntry(const QString& text, Int32 value) {
    // The cursor keeps its place but never goes past the new end: a cursor at 6 in a 4-character
    // text ends at 4.
    const int cursor = EditField1->cursorPosition();
    EditField1->setText(text);
    EditField1->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    const BlockedSignals blocked({scrollbar1});
    scrollbar1->setValue(value);
}

// Shows the slider's value again in the field, dropping the typed text.
void ValuePanel::revert() { showEntry(entryText(scrollbar1->value()), scrollbar1->value()); }

// ---- the field ----

bool ValuePanel::eventFilter(QObject* watched, QEvent* event) {
    // Only the field's events are filtered; others pass on.
    if (watched != EditField1) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        bool consumed = true;
        handle("EditField1 key", [&] { consumed = EditField1_KeyDown(k->key(), k->text()); });
        // Every key press is consumed unless the guarded handler leaves `consumed` false.
        return consumed;
    }
    // The focus loss hides the panel and is still passed on, so the field gets it too.
    if (event->type() == QEvent::FocusOut)
        handle("EditField1 focus", [this] { EditField1_LostFocus(); });
    return false;
}

bool ValuePanel::EditField1_KeyDown(int key, const QString& typed) {
    units::EntryField field{EditField1->text(), EditField1->cursorPosition()};
    switch (units::entryKey(key, typed, field)) {
        case units::EntryKey::Edited:
            // The text is replaced only when it changed, and the cursor is then set to the place
            // entryKey reports.
            if (field.text != EditField1->text()) EditField1->setText(field.text);
            EditField1->setCursorPosition(field.cursor);
            break;
        case units::EntryKey::Enter:
            entervalue_(1);
            break;
        case units::EntryKey::EnterQuiet:
            entervalue_(0);
            break;
        case units::EntryKey::Ignored:
            break;
    }
    // Every key, even an ignored one, is swallowed, so no key reaches the field's own editing.
    return true;
}

void ValuePanel::EditField1_LostFocus() { setVisible(false); }

// ---- buttons ----

void ValuePanel::PushButton1_Action() {
    // Hidden first, then the entry is applied as a final one.
    setVisible(false);
    entervalue_(1);
}

void ValuePanel::PushButton2_Action() { setVisible(false); }

// ---- the slider ----

bool ValuePanel::scrollbar1_MouseDown(int, int) {
    main_.fadermode = 1;
    // No level is negative, so the first drag step always differs from this and sends a preview.
    oldval = -1;
    holding_ = true;
    return true;
}

void ValuePanel::scrollbar1_MouseDrag(int x, int) {
    // A drag whose press was never taken does nothing.
    if (!holding_) return;
    {
        const BlockedSignals blocked({scrollbar1});
        // The slider's value is set from the mouse's x across the slider's width and range, with
        // signals blocked.
        scrollbar1->setValue(units::sliderStep(x, scrollbar1->width(), scrollbar1->minimum(),
                                               scrollbar1->maximum()));
    }
    const Int32 value = scrollbar1->value();
    EditField1->setText(entryText(value));
    // Previews are sent only while fadermode is still 1 and only when the step changes, so a drag
    // that stays on one step sends once.
    if (main_.fadermode == 1 && value != oldval) {
        oldval = value;
        entervalue_(0);
    }
}

void ValuePanel::scrollbar1_MouseUp(int, int) {
    // Ends the hold once; the final entry is applied after fadermode returns to 0.
    if (!holding_) return;
    holding_ = false;
    main_.fadermode = 0;
    entervalue_(1);
}

void ValuePanel::hideEvent(QHideEvent* event) {
    // A hold that ends without its release (the window closed under the mouse) must not
    // leave the whole program in drag mode, where no change reaches linked channels.
    if (holding_) {
        holding_ = false;
        main_.fadermode = 0;
    }
    QFrame::hideEvent(event);
}

}  // namespace qv
