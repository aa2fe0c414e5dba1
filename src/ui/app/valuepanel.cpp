#include "app/valuepanel.h"

#include <QKeyEvent>
#include <QPointer>

#include "app/binding.h"
#include "app/windowkit.h"
#include "editor/overwrite.h"
#include "model/main.h"
#include "units/steps.h"
#include "units/valuepanel.h"

namespace qv {

ValuePanel::ValuePanel(Main& main, QWidget* window, const PanelDesign& design,
                       std::function<bool(int)> entervalue, std::function<void()> closed)
    : QFrame(window),
      main_(main),
      design_(design),
      entervalue_(std::move(entervalue)),
      closed_(std::move(closed)) {
    setObjectName(QStringLiteral("Rectangle1"));
    setGeometry(design.panel);
    // Light grey with a one-pixel black border.
    setStyleSheet(
        QStringLiteral("#Rectangle1 { background: #E9E9E9; border: 1px solid #000000; }"));
    setVisible(false);
    returnFocusOnHide(this);
    // The design gives window positions; the controls lie inside the panel.
    auto inPanel = [&](const QRect& r) { return r.translated(-design.panel.topLeft()); };

    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(inPanel(design.edit));
    EditField1->setFont(designFont(window, 11));
    EditField1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditField1->setStyleSheet(QStringLiteral("QLineEdit { color: #000000; background: #FFFFFF; }"));
    // Every key goes through the filter: no pasting, dropping or composing around it.
    EditField1->setContextMenuPolicy(Qt::NoContextMenu);
    EditField1->setAcceptDrops(false);
    EditField1->setAttribute(Qt::WA_InputMethodEnabled, false);
    EditField1->installEventFilter(this);
    onFocusLostInWindow(EditField1, [this] {
        handle("EditField1 focus", [this] { EditField1_LostFocus(); });
    });

    // Neither button takes the focus: the field's loss of focus closes the panel.
    const QString ok = QStringLiteral("Ok");
    const QString cancelText = QStringLiteral("Cancel");
    PushButton1 =
        pushButton(this, QStringLiteral("PushButton1"), design.okIsButton1 ? ok : cancelText,
                   inPanel(design.okIsButton1 ? design.ok : design.cancel));
    PushButton2 =
        pushButton(this, QStringLiteral("PushButton2"), design.okIsButton1 ? cancelText : ok,
                   inPanel(design.okIsButton1 ? design.cancel : design.ok));
    ok_ = design.okIsButton1 ? PushButton1 : PushButton2;
    QPushButton* cancel = design.okIsButton1 ? PushButton2 : PushButton1;
    setFittedCaption(ok_, ok, standardFont());
    setFittedCaption(cancel, cancelText, standardFont());
    cancel->setVisible(false);
    connect(ok_, &QPushButton::clicked, this, [this] { handle("Ok", [this] { Ok_Action(); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this] { handle("Cancel", [this] { Cancel_Action(); }); });

    StaticText1 = new QLabel(QStringLiteral("A"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(inPanel(design.unit));
    StaticText1->setFont(standardFont());
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StaticText1->setStyleSheet(QStringLiteral("color: #000000;"));

    scrollbar1 = valueSlider(this, QStringLiteral("scrollbar1"), inPanel(design.slider));
    binding_ = new ValueBinding<int>(
        this, {[this] { return units::sliderPosition(edittype, standing_()); },
               [this] { return scrollbar1->value(); }, [this](const int&) { showStanding(); },
               [this] { return target_ ? target_() : Target{}; },
               [this] { return !isHidden() && bool(standing_); }});
    binding_->whenRetargeted([this] { close(); });
    takeMouse(main_, scrollbar1,
              {"scrollbar1", [this](int x, int y) { return scrollbar1_MouseDown(x, y); },
               [this](int x, int y) { scrollbar1_MouseDrag(x, y); },
               [this](int x, int y) { scrollbar1_MouseUp(x, y); }, binding_});
}

void ValuePanel::handle(const char* where, const std::function<void()>& body) {
    main_.guarded(where, body);
}

// ---- opening and checking ----

void ValuePanel::editvalue(Int32 kind, std::function<Int32()> standing,
                           std::function<Target()> target) {
    edittype = kind;
    standing_ = std::move(standing);
    target_ = std::move(target);
    const units::PanelRange range = units::panelRange(kind);
    {
        const BlockedSignals blocked({scrollbar1});
        scrollbar1->setRange(range.minimum, range.maximum);
        scrollbar1->setPageStep(range.pageStep);
    }
    units = range.units;
    StaticText1->setText(units);
    showStanding();
    binding_->reset();
    setVisible(true);
    raise();
    EditField1->setFocus();
}

void ValuePanel::showStanding() {
    {
        const BlockedSignals blocked({scrollbar1});
        scrollbar1->setValue(units::sliderPosition(edittype, standing_()));
    }
    // The text of the slider's value as it holds it (a mixer level of 0 reads "off").
    EditField1->setText(units::sliderText(edittype, scrollbar1->value()));
    EditField1->setCursorPosition(0);
    binding_->clearEdited();
}

std::optional<QString> ValuePanel::checkvalue() const {
    return units::checkvalue(edittype, EditField1->text());
}

std::optional<Int32> ValuePanel::entryStep(const QString& checked) const {
    return units::entryStep(edittype, checked);
}

void ValuePanel::showEntry(const QString& text, Int32 value) {
    binding_->clearEdited();
    const int cursor = EditField1->cursorPosition();
    EditField1->setText(text);
    EditField1->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    const BlockedSignals blocked({scrollbar1});
    scrollbar1->setValue(units::sliderPosition(edittype, value));
}

std::optional<ValuePanel::Entry> ValuePanel::takeEntry(bool locked) {
    const std::optional<QString> text = locked ? std::nullopt : checkvalue();
    if (!text) {
        revert();
        return std::nullopt;
    }
    const Entry entry{*text, *entryStep(*text)};
    showEntry(entry.text, entry.step);
    return entry;
}

void ValuePanel::revert() {
    binding_->clearEdited();
    const int cursor = EditField1->cursorPosition();
    const QString text = units::sliderText(edittype, scrollbar1->value());
    EditField1->setText(text);
    EditField1->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

void ValuePanel::close() {
    if (closing_ || !isVisible()) return;
    binding_->clearEdited();
    closing_ = true;
    setVisible(false);
    closing_ = false;
    if (closed_) closed_();
}

void ValuePanel::enter(int final, bool thenClose) {
    // Nothing typed for another strip, side or device is entered (the panel has closed); a
    // value not typed is the record's value now, whatever the panel showed last.
    if (binding_->reopenIfRetargeted()) return;
    binding_->follow();
    const QPointer<ValuePanel> self(this);
    const bool applied = entervalue_(final);
    // The entry may have waited for linked devices, and the window may be gone.
    if (self && applied && thenClose) close();
}

// ---- the field ----

bool ValuePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != EditField1) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        handle("EditField1 key", [&] { EditField1_KeyDown(k->key(), k->text()); });
        return true;
    }
    return false;
}

bool ValuePanel::EditField1_KeyDown(int key, const QString& typed) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enter(1, design_.closeOnEnter);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Enters the value too, without refreshing other windows.
        enter(0, design_.closeOnEnter);
        return true;
    }
    // Only the character at the cursor (the start of a selection) is ever replaced.
    const int cursor =
        EditField1->hasSelectedText() ? EditField1->selectionStart() : EditField1->cursorPosition();
    const auto after = editor::overwriteQtKey({EditField1->text(), cursor}, key, typed,
                                              /*numbersOnly=*/true);
    if (after) {
        if (after->text != EditField1->text()) binding_->markEdited();
        EditField1->setText(after->text);
        EditField1->setCursorPosition(after->cursor);
    }
    return true;
}

void ValuePanel::EditField1_LostFocus() { close(); }

// ---- buttons ----

void ValuePanel::Ok_Action() { enter(1, true); }

void ValuePanel::Cancel_Action() { close(); }

// ---- the slider ----

Press ValuePanel::scrollbar1_MouseDown(int, int) {
    // A drag is a step of the user's: while another step's sends wait (or a sequence runs)
    // it does not start, and the slider stays at the value that stands. The press is taken
    // all the same, so that the slider does not move by itself.
    if (main_.refuseEdit()) return Press::taken;
    main_.fadermode = 1;
    oldval = -1;
    return Press::held;
}

void ValuePanel::scrollbar1_MouseDrag(int x, int) {
    {
        const BlockedSignals blocked({scrollbar1});
        scrollbar1->setValue(units::sliderStep(x, scrollbar1->width(), scrollbar1->minimum(),
                                               scrollbar1->maximum()));
    }
    const Int32 value = scrollbar1->value();
    EditField1->setText(units::sliderText(edittype, value));
    StaticText1->setText(units);
    if (main_.fadermode == 1 && value != oldval) {
        oldval = value;
        entervalue_(0);
    }
}

void ValuePanel::scrollbar1_MouseUp(int, int) { entervalue_(1); }

}  // namespace qv
