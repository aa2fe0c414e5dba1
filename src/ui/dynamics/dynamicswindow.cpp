#include "dynamics/dynamicswindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>

#include "editor/editorcontrols.h"
#include "model/main.h"
#include "units/overviewtext.h"
#include "units/valuenames.h"

namespace qv {

namespace {

constexpr int kColumnLeft = 10;
constexpr int kColumnPitch = 70;
constexpr int kButtonWidth = 71;
constexpr int kButtonHeight = 20;
constexpr int kReleaseRows = 5;

QRect columnRect(int c, int top) {
    return QRect(kColumnLeft + kColumnPitch * c, top, kButtonWidth, kButtonHeight);
}

}  // namespace

DynamicsWindow::DynamicsWindow(Main& main, QWidget* parent, QSize size)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(size);
}

DynamicsWindow::~DynamicsWindow() {
    // The panel and the list report their closing to this window: they go first, while
    // every member they reach still exists.
    if (Listbox4) Listbox4->disconnect(this);
    delete Rectangle1;
    Rectangle1 = nullptr;
}

void DynamicsWindow::handle(const char* where, const std::function<void()>& body) {
    main_.guarded(where, body);
}

// ---- building ----

QList<QToolButton*> DynamicsWindow::nameRow(const char* name, int top) {
    QList<QToolButton*> row;
    for (int c = 0; c < kColumns; ++c) {
        QToolButton* b = headingButton(this, QLatin1String(name), QString(), columnRect(c, top));
        b->hide();
        row << b;
    }
    names_ = row;
    return row;
}

QList<ValueButton*> DynamicsWindow::valueRow(const char* name, int top,
                                             std::function<void(int)> action) {
    QList<ValueButton*> row;
    for (int c = 0; c < kColumns; ++c) {
        ValueButton* b =
            valueButton(this, QLatin1String(name), QStringLiteral(" "), columnRect(c, top));
        b->hide();
        if (action)
            connect(b, &QToolButton::clicked, this,
                    [this, name, action, c] { handle(name, [&] { action(c); }); });
        row << b;
    }
    return row;
}

void DynamicsWindow::makePanel(const PanelDesign& design) {
    // Made after the columns, so that it lies in front of them.
    Rectangle1 = new ValuePanel(
        main_, this, design, [this](int r) { return entervalue(r); }, [this] { panelClosed(); });
    bindings_.add(Rectangle1->binding());
}

void DynamicsWindow::makeReleaseList(const QRect& geometry, std::function<void(int)> change) {
    Listbox4 = new EditorList(this, QStringLiteral("Listbox4"), geometry,
                              {QStringLiteral("2x"), QStringLiteral("4x"), QStringLiteral("8x"),
                               QStringLiteral("16x"), QStringLiteral("32x")});
    // The list sets the release of the column it opened on, of the device shown: when the
    // device changes under it, it shows the new one's row, and a row moved to before it was
    // drawn again is not sent.
    release_ = bindings_.add(bindOpenList(
        Listbox4, [this] { return releaseRow(); },
        [this] {
            editor::Selection sel;
            sel.comptyp = side();
            return choiceTarget(main_.curdev, editor::ChoiceList::release, 8 * side() + dslct,
                                sel);
        }));
    // A change that leaves no row chosen is no release.
    connect(Listbox4, &QListWidget::currentRowChanged, this, [this, change](int row) {
        if (row < 0 || row >= kReleaseRows) return;
        handle("Listbox4 change", [&] {
            if (!release_->reopenIfRetargeted()) change(row);
        });
    });
    // A press has chosen the row under the pointer already.
    connect(Listbox4, &EditorList::mouseDown, this, [this] { Listbox4->hide(); });
    connect(Listbox4, &EditorList::keyDown, this,
            [this](int key) { handle("Listbox4 key", [&] { releaseListKey(key); }); });
    connect(Listbox4, &EditorList::lostFocus, this, [this] { Listbox4->hide(); });
}

void DynamicsWindow::releaseListKey(int key) {
    // The arrows move the choice, and each move is sent.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) Listbox4->hide();
}

void DynamicsWindow::caption(QAbstractButton* b, const QString& text, bool bold) {
    setFittedCaption(b, text, designFont(this, 11, bold));
}

// ---- activation ----

int DynamicsWindow::columnsShown() const { return shown_; }

void DynamicsWindow::Event_Activate() {
    // An activation queued before the window was closed finds nothing to show.
    if (closed_) return;
    chooseSide();
    setWindowTitle(title());
    const device& d = main_.cur();
    shown_ = units::channelRows(side() == 1 ? d.numout : d.numin);
    QList<QAbstractButton*> all;
    for (QToolButton* b : names_) all << b;
    for (ValueButton* b : valueButtons()) all << b;
    // The buttons of a row are made in column order, eight to a row.
    for (int k = 0; k < all.size(); ++k) all[k]->setVisible(k % kColumns < shown_);
    showNames();
    // Nothing is being edited: no button stays down.
    if (Rectangle1->isHidden() && (!Listbox4 || Listbox4->isHidden())) {
        oldbtn = 0;
        for (ValueButton* b : valueButtons()) b->setChecked(false);
    }
    updatescreen();
    bindings_.follow();
}

void DynamicsWindow::showNames() {
    for (int c = 0; c < shown_; ++c)
        caption(names_[c],
                QString::number(c + 1) + QStringLiteral(":") + main_.nameconvert(c + 8 * side()),
                true);
}

// The channel names too: a preset recalled or a device read again brings its own.
void DynamicsWindow::refresh() {
    showNames();
    updatescreen();
    bindings_.follow();
}

void DynamicsWindow::beforeShow() { Event_Activate(); }

void DynamicsWindow::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) handle("dynamics window show", [this] { Event_Activate(); });
    QWidget::showEvent(e);
}

void DynamicsWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (e->isAccepted()) closed_ = true;
}

bool DynamicsWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        handle("dynamics window activate", [this] { Event_Activate(); });
    return QWidget::event(e);
}

// ---- editing ----

void DynamicsWindow::buttonup(Int32 code) {
    if (code >= 21 && code <= 30) {
        if (Listbox4) Listbox4->hide();
        return;
    }
    if (ValueButton* b = buttonOfCode(code)) b->setChecked(false);
}

void DynamicsWindow::pressValueButton(ValueButton* b, Int32 code, Int32 kind,
                                      std::function<Int32()> standing) {
    if (b->isChecked()) {
        // Typed text that was not entered is dropped.
        b->setChecked(false);
        Rectangle1->close();
        return;
    }
    if (valuesLocked()) return;
    buttonup(oldbtn);
    oldbtn = code;
    openPanel(b, kind, std::move(standing));
}

void DynamicsWindow::openPanel(ValueButton* b, Int32 kind, std::function<Int32()> standing) {
    for (ValueButton* other : valueButtons())
        if (other != b) other->setChecked(false);
    b->setChecked(true);
    panelButton_ = b;
    // The panel edits this column's value of the device shown: another side or device chosen
    // while it is open closes it, and nothing typed or held is entered.
    Rectangle1->editvalue(kind, std::move(standing), [this, kind, column = dslct] {
        return editTarget(main_.curdev, kind, 8 * side() + column);
    });
}

void DynamicsWindow::panelClosed() {
    if (panelButton_) panelButton_->setChecked(false);
    panelButton_ = nullptr;
}

void DynamicsWindow::openReleaseList(QToolButton* b, Int32 code) {
    buttonup(oldbtn);
    Listbox4->move(b->x(), b->y() + b->height());
    // It opens on the column's release and sends nothing; while it is open it follows the
    // record (its binding).
    Listbox4->show();
    release_->reset();
    Listbox4->raise();
    oldbtn = code;
    // The entry field loses the focus, which closes an open panel.
    Listbox4->setFocus(Qt::OtherFocusReason);
}

bool DynamicsWindow::applyEntry(bool locked,
                                const std::function<void(const QString&, Int32)>& apply) {
    const StepGuard guard(this, main_);
    const std::optional<ValuePanel::Entry> entry =
        Rectangle1->takeEntry(locked || !guard.entered());
    if (!entry) return false;
    // The send may wait for linked devices, and the window may be closed meanwhile: it is
    // then left as it is.
    apply(entry->text, entry->step);
    return guard.ownerAlive() && stillOpen(guard);
}

void DynamicsWindow::runChange(bool locked, const std::function<void()>& change) {
    runStep(this, main_, locked, edits(), change);
}

}  // namespace qv
