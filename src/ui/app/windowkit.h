#pragma once
// Small pieces every window is built from: the design's fonts and buttons, captions that
// fit their control, refreshes that send nothing, and the guard around a handler whose
// send waits.

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "app/mousehold.h"
#include "model/applied.h"
#include "model/main.h"

namespace qv {

// The design's "System" font at `px` pixels (the designs give sizes in the pixels of the
// screen they were drawn on).
QFont designFont(const QWidget* w, int px = 11, bool bold = false);

// The system's standard size, set explicitly so that a control inside a group box does not
// take the box's smaller font.
QFont standardFont();

// Sets a list's text a size smaller, down to `smallestPx`, until its widest row fits the
// list's text field: rows are never cut. Called after the rows change.
void fitRows(QComboBox* box, int largestPx = 11, int smallestPx = 8);

// A bevel button of a design: its name, caption and place, the design font, no keyboard
// focus. Its icon, when it has one, stands above the caption. A heading is pressed for good
// and takes no clicks.
QToolButton* bevelButton(QWidget* parent, const QString& name, const QString& caption,
                         const QRect& geometry, bool bold = false);
QToolButton* headingButton(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& geometry);

// A bevel button whose pressed look only the program sets (setChecked): a click reports
// itself and leaves the look as the handler left it.
class ValueButton : public QToolButton {
  public:
    using QToolButton::QToolButton;

  protected:
    void nextCheckState() override {}
};
ValueButton* valueButton(QWidget* parent, const QString& name, const QString& caption,
                         const QRect& geometry, bool bold = false);
// A push button of a design (a caption only): name, caption, place, design font, no focus.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& geometry);

// Sets a button's caption so that it fits: the design font, else a pixel size smaller
// down to 8, else elided at its end (the whole caption then shows as the tool tip). An
// icon beside the caption (Qt::ToolButtonTextBesideIcon) takes its width, one above it its
// height.
// A button that already shows the fit of the same caption in the same font and room is not
// touched: a refresh that changes nothing measures no text and repaints nothing.
void setFittedCaption(QAbstractButton* b, const QString& caption, const QFont& designed);

// Shows `picture` as a button's icon when `on`, else none. A button shows one picture only, so
// one that already shows it (or shows none when off) is not touched: a new icon would lay the
// button out and repaint it again.
void showIcon(QAbstractButton* b, bool on, QPixmap (*picture)());

// A list or panel that drops down over its window: when it closes (is hidden) while the
// keyboard is in it, the keyboard goes back to its window, so that the window's keys
// (Escape closes it) reach the window again and no hidden control takes them.
void returnFocusOnHide(QWidget* control);

// The one rule of every part that opens over its window and takes the keyboard (a value
// panel's field, a name field, a choice list): `lost` runs when the keyboard moves elsewhere
// inside the window (a click on another control that takes the keyboard), which closes the
// part without entering what was typed. (Tab moves nothing: the panels' fields swallow it
// and the editor's name field takes it as a character.) The window losing the activation
// (the user clicked another window, a menu or a dialog opened) is no such loss: the part
// stays open with what was typed, and takes the keyboard again when the window comes back.
void onFocusLostInWindow(QWidget* control, std::function<void()> lost);

// A slider of a design. It paints what QSlider paints, but at a whole device pixel ratio
// without the smooth pixmap transform QSlider asks for: the style's pictures are drawn
// unscaled at whole pixels, where smoothing changes no pixel, and without it they are
// copied at once instead of blended line by line, which the raster engine hands to helper
// threads and waits for (a wait a busy machine stretches).
class DesignSlider : public QSlider {
  public:
    using QSlider::QSlider;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

// The slider of a value panel: horizontal, no keyboard focus (taking it would close the
// panel, whose field's loss of focus does), moved by its window alone (takeMouse).
QSlider* valueSlider(QWidget* parent, const QString& name, const QRect& geometry);

// A vertical fader of a design: Value 0 at its top end, no keyboard focus (the window moves
// it), and a groove that is not filled from the top (the fill would read as a level from
// the wrong end).
QSlider* designFader(QWidget* parent, const QString& name, int maximum);

// Places a control at its design position, which counts from the window's content area even
// for a control inside a group box.
void placeInWindow(QWidget* w, int left, int top, int width, int height);

// A static text of a design: left aligned, black, 20 pixels high, the design font.
QLabel* designLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                    int width);

// A list that shows a row too long for it elided in the middle (its start and end stay
// readable) and opens wide enough for its longest row; the whole row is its tool tip.
class ElidingComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // Replaces the rows and widens the opened list to fit them.
    void setRows(const QStringList& rows);

  protected:
    void paintEvent(QPaintEvent* e) override;
};

// Sets a label's or check box's font a pixel smaller at a time (down to 8) while its caption
// would not fit its width.
void fitCaption(QWidget* w);

// Blocks the signals of every control given while it lives: a refresh that sets controls
// from the model must not look like the user's change and send the value again.
class BlockedSignals {
  public:
    explicit BlockedSignals(const QList<QObject*>& objects);
    ~BlockedSignals();
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

  private:
    QList<QPointer<QObject>> objects_;
    QList<bool> was_;
};

// The line at the foot of a dialog that says why its "OK" was refused (a transfer runs,
// another change is being sent): what the user typed stays, and this says why nothing was
// stored. The dialog grows by the line's height while it shows, so that no control of its
// design is covered, and is back at its design size once the line is taken away. Made after
// the dialog has its design size.
class ReasonLine : public QLabel {
  public:
    explicit ReasonLine(QWidget* dialog);
    // Shows `text`; an empty text takes the line away.
    void say(const QString& text);
    // What the dialog's step came to: when it was refused, the line says why and the result
    // is true (the dialog stays open with what was typed; nothing was stored); otherwise the
    // line goes and the dialog acts on the result.
    bool saysWhyRefused(const Applied& applied);

  private:
    QWidget* dialog_;
    QSize designSize_;
};

// Held by a handler that makes a step of the user's whose sends may wait and so let other
// events, the user's clicks among them, run inside it. It holds the engine's one step
// (Main::UserStep): while a sequence runs or another step's sends wait, it is refused
// (entered() is false, the status line says why) and the handler leaves everything as it
// stands and shows it. The owner may be closed and deleted during the wait: ownerAlive()
// tells.
class StepGuard {
  public:
    StepGuard(QObject* owner, Main& main) : owner_(owner), step_(main) {}
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;
    bool entered() const { return step_.entered(); }
    bool ownerAlive() const { return !owner_.isNull(); }

  private:
    QPointer<QObject> owner_;
    Main::UserStep step_;
};

// A step of the user's that a control made as it moved (a fader let go, a row chosen, a
// button that sends at once): `change` runs under a StepGuard of `owner` unless `locked` or
// the gate refuses it. A step not made marks what it would have changed (`edits` of the
// current device), so that the control the user moved shows the value that stands again
// within a frame. False when it was not made.
bool runStep(QObject* owner, Main& main, bool locked, Content edits,
             const std::function<void()>& change);

}  // namespace qv
