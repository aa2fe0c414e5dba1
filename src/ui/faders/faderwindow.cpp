/*
 * Provides the common machinery of the fader windows: strips of buttons, faders and readouts
 * inside group boxes, a value entry panel, and the hold logic that fader drags run through. Faders
 * and the panel register value bindings in bindings_. Each fader's press, drag and release go
 * through takeMouse; a press calls startHold, drag steps pass newDragStep, and changes go out
 * through runChange. Showing the window and each activation refresh it. Once a close is accepted,
 * closed_ stops later activations and tells applyEntry that its panel has gone.
 */
#include "faders/faderwindow.h"

#include <QCloseEvent>
#include <QEvent>

#include "app/windowkit.h"
#include "model/main.h"

namespace qv {

FaderWindow::FaderWindow(Main& main, QWidget* parent, QSize size, const QString& title)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main) {
    setWindowTitle(title);
    setFixedSize(size);
}

void FaderWindow::makePanel(QPoint offset) {
    // The gain window's design; the mixer's lies 20 pixels right and lower. Return and
    // Escape leave the panel open.
    PanelDesign d;
    d.panel = QRect(130, 154, 272, 60);
    d.slider = QRect(140, 160, 250, 16);
    d.edit = QRect(212, 185, 70, 22);
    d.unit = QRect(285, 187, 42, 20);
    d.ok = QRect(329, 185, 59, 20);
    d.cancel = QRect(141, 185, 59, 20);
    // The whole design shifts by offset; an offset of (20, 20) would put the panel at (150, 174).
    for (QRect* r : {&d.panel, &d.slider, &d.edit, &d.unit, &d.ok, &d.cancel}) r->translate(offset);
    d.okIsButton1 = true;
    d.closeOnEnter = false;
    Rectangle1 = new ValuePanel(main_, this, d, [this](int final) { return entervalue(final); });
    bindings_.add(Rectangle1->binding());
}

void FaderWindow::handle(const char* where, const std::function<void()>& body) {
    main_.guarded(where, body);
}

// ---- strips ----

QGroupBox* FaderWindow::stripBox(const QRect& geometry) {
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setGeometry(geometry);
    return box;
}

namespace {

void placeIn(QGroupBox* box, QWidget* w, const QRect& geometry) {
    w->setParent(box);
    placeInWindow(w, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    // The widget must be shown explicitly, because setParent leaves a widget hidden.
    w->show();
}

}  // namespace

QToolButton* FaderWindow::stripButton(QGroupBox* box, const char* name, const QString& caption,
                                      const QRect& geometry, const std::function<void()>& action) {
    // The button is created with an empty rectangle, and placeIn sets its real geometry
    // afterwards.
    QToolButton* b = bevelButton(box, QLatin1String(name), caption, QRect(), false);
    placeIn(box, b, geometry);
    setFittedCaption(b, caption, standardFont());
    // name is captured as a raw pointer, so it must outlive the button, as a string literal does.
    connect(b, &QToolButton::clicked, this, [this, name, action] { handle(name, action); });
    return b;
}

QToolButton* FaderWindow::numberButton(QGroupBox* box, const char* name, int strip,
                                       const QRect& geometry) {
    const QString caption = QString::number(strip + 1);
    QToolButton* b = headingButton(box, QLatin1String(name), caption, QRect());
    placeIn(box, b, geometry);
    setFittedCaption(b, caption, designFont(this, 11, true));
    return b;
}

QSlider* FaderWindow::stripFader(QGroupBox* box, const char* name, const QRect& geometry,
                                 int maximum, std::function<Press(int, int)> press,
                                 std::function<void(int, int)> drag,
                                 std::function<void(int, int)> release,
                                 std::function<int()> position, TargetFn target) {
    QSlider* f = designFader(box, QLatin1String(name), maximum);
    placeIn(box, f, geometry);
    ValueBinding<int>* binding =
        bindings_.add(bindPosition(f, std::move(position), std::move(target)));
    // The binding handed to takeMouse is the one just stored in bindings_.
    takeMouse(main_, f,
              {name, std::move(press), std::move(drag), std::move(release), binding});
    return f;
}

QLabel* FaderWindow::stripReadout(QGroupBox* box, const char* name, const QRect& geometry,
                                  std::function<void(int, int)> press) {
    auto* readout = new QLabel(QStringLiteral("-40.00dB"), box);
    readout->setObjectName(QLatin1String(name));
    placeIn(box, readout, geometry);
    readout->setFont(designFont(this));
    readout->setAlignment(Qt::AlignCenter);
    readout->setStyleSheet(QStringLiteral("color: #000000;"));
    // A press on the readout runs the callback and reports Press::passed. There are no drag or
    // release handlers.
    takeMouse(main_, readout, {name, [press](int x, int y) {
                                   press(x, y);
                                   return Press::passed;
                               }, {}, {}, nullptr});
    return readout;
}

// ---- holds ----

Press FaderWindow::startHold(bool locked) {
    // A drag while another step's send waits (or a sequence runs) does not start.
    if (locked || main_.refuseEdit()) return Press::taken;
    main_.fadermode = 1;
    // With oldval at -1, the first drag step at any y other than -1 counts as new.
    oldval = -1;
    return Press::held;
}

void FaderWindow::moveHeld(QSlider* fader, int position) {
    // Signals are blocked while the fader follows the hold, so setting its position does not start
    // another change.
    const BlockedSignals blocked({fader});
    fader->setValue(position);
}

bool FaderWindow::newDragStep(int y) {
    // A step outside a hold, or at the same y as the last one, is dropped: a y of 40 after 40
    // returns false.
    if (main_.fadermode != 1 || y == oldval) return false;
    oldval = y;
    return true;
}

void FaderWindow::runChange(bool locked, const std::function<void()>& change) {
    runStep(this, main_, locked, edits(), change);
}

bool FaderWindow::applyEntry(bool locked, const std::function<void(const QString&)>& apply) {
    // Each refused path reverts the panel's text and reports that nothing was applied.
    if (locked) {
        Rectangle1->revert();
        return false;
    }
    const StepGuard guard(this, main_);
    // When the guard is not entered, the entry is reverted and not applied.
    if (!guard.entered()) {
        Rectangle1->revert();
        return false;
    }
    const std::optional<QString> text = Rectangle1->checkvalue();
    if (!text) {
        Rectangle1->revert();
        return false;
    }
    apply(*text);
    // Applied; a window closed meanwhile (its panel with it) is left as it is.
    return guard.ownerAlive() && !closed_;
}

// ---- showing ----

void FaderWindow::showEvent(QShowEvent* e) {
    // The window is refreshed before the base handler completes the show.
    handle("fader window show", [this] { refresh(); });
    QWidget::showEvent(e);
}

bool FaderWindow::event(QEvent* e) {
    // An activation queued before the window was closed finds nothing to show.
    if (e->type() == QEvent::WindowActivate && !closed_)
        handle("fader window activate", [this] {
            refresh();
            activated();
        });
    return QWidget::event(e);
}

void FaderWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Only an accepted close marks the window closed; a refused close leaves later activations
    // working.
    if (e->isAccepted()) closed_ = true;
}

}  // namespace qv
