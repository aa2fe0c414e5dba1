/*
 * Builds the channel editor's own controls: choice lists that size themselves to show every row,
 * entry fields that pass every key (Tab included) to a keyDown signal, and framed grey panels.
 * Lists and panels start hidden and hand the focus back when hidden (returnFocusOnHide). Lists and
 * fields emit lostFocus through onFocusLostInWindow. A list's rows go through setRows, which also
 * grows the list to fit them.
 */
#include "editor/editorcontrols.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/windowkit.h"

namespace qv {

namespace {

// Height of one list row in pixels; setRows uses it for each item's size hint and for the height
// the list needs.
constexpr int kRowHeight = 16;

}  // namespace

// ---- lists ----

EditorList::EditorList(QWidget* parent, const QString& name, const QRect& geometry,
                       const QStringList& rows)
    : QListWidget(parent) {
    setObjectName(name);
    setGeometry(geometry);
    setFont(designFont(parent, 11));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setRows(rows);
    hide();
    returnFocusOnHide(this);
    onFocusLostInWindow(this, [this] { emit lostFocus(); });
}

void EditorList::setRows(const QStringList& rows) {
    clear();
    for (const QString& r : rows) {
        auto* item = new QListWidgetItem(r, this);
        // Each row spans the inner width, which is the width less the frame on both sides.
        item->setSizeHint(QSize(width() - 2 * frameWidth(), kRowHeight));
    }
    setCurrentRow(-1);
    // Every row shows: a list grows downwards when the rows need more than its height.
    const int needed = static_cast<int>(rows.size()) * kRowHeight + 2 * frameWidth();
    // For example, 5 rows with a frame width of 1 need 5*16 + 2 = 82 pixels: a list 60 high grows
    // to 82, while one 100 high keeps 100.
    if (needed > height()) resize(width(), needed);
}

void EditorList::mousePressEvent(QMouseEvent* e) {
    // The base handler runs first, so a listener to mouseDown already sees the row that the press
    // selected.
    QListWidget::mousePressEvent(e);
    emit mouseDown();
}

void EditorList::keyPressEvent(QKeyEvent* e) {
    emit keyDown(e->key());
    QListWidget::keyPressEvent(e);
    // Escape closes the list (keyDown) and goes no further: it must not close the window too.
    if (e->key() == Qt::Key_Escape) e->accept();
}

void EditorList::focusInEvent(QFocusEvent* e) {
    // Signals stay blocked for the whole handler, so neither the row Qt makes current on focus nor
    // its reset below is reported.
    const QSignalBlocker blocked(this);
    const bool none = currentRow() < 0;
    QListWidget::focusInEvent(e);
    if (none && currentRow() >= 0) {
        setCurrentRow(-1);
        clearSelection();
    }
}

// ---- entry fields ----

EntryField::EntryField(QWidget* parent, const QString& name, const QRect& geometry,
                       Qt::Alignment align)
    : QLineEdit(parent) {
    setObjectName(name);
    setGeometry(geometry);
    setFont(designFont(parent, 11));
    setAlignment(align | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    onFocusLostInWindow(this, [this] { emit lostFocus(); });
}

void EntryField::keyPressEvent(QKeyEvent* e) {
    emit keyDown(e);
    // QLineEdit's handler is never called, so the field does no editing of its own on a key; the
    // receiver of keyDown decides everything.
    e->accept();
}

bool EntryField::event(QEvent* e) {
    // Tab goes to the key handler too, not to the next control.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // QWidget::event would otherwise use Tab and Backtab to move the focus before
            // keyPressEvent sees them; returning true marks them handled.
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

// ---- panels ----

QFrame* editorPanel(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(geometry);
    f->setFrameShape(QFrame::Box);
    f->setLineWidth(1);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, QColor(233, 233, 233));
    p.setColor(QPalette::WindowText, Qt::black);
    f->setPalette(p);
    // Auto-fill paints the palette's Window grey over the panel before its children draw.
    f->setAutoFillBackground(true);
    f->hide();
    returnFocusOnHide(f);
    return f;
}

}  // namespace qv
