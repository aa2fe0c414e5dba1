#pragma once
// What the delay, limiter and compressor windows share: a fixed floating window with one
// column of bevel buttons per channel of a side, the typed-value panel that a value button
// opens, the release list, and the rules for a change (the section's lock checked in the
// handler, one change at a time, a window closed during a linked send left alone).
//
// Columns are made once, eight of them, and each activation shows one per channel of the
// device; column c (0-based) belongs to channel c of the side and lies at left 10 + 70 c,
// overlapping its neighbour by one pixel. A value button is pressed while the panel or the
// list edits its value; the program alone sets its pressed look.

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "app/binding.h"
#include "app/valuepanel.h"
#include "app/windowkit.h"
#include "app/windowregistry.h"
#include "model/records.h"

namespace qv {

class Main;
class EditorList;

class DynamicsWindow : public QWidget, public ModelView {
    Q_OBJECT
  public:
    static constexpr int kColumns = 8;

    ValuePanel* Rectangle1 = nullptr;  // the typed-value panel
    EditorList* Listbox4 = nullptr;    // the release list (limiter and compressor)

    Int32 dslct = 0;   // the channel (within the side) that the panel or the list edits
    Int32 oldbtn = 0;  // the control that is down, as a code for buttonup()

    // Recaptions the value buttons from the current device.
    virtual void updatescreen() = 0;
    // Applies the panel's entry: 1 a final entry (refreshes other windows), 0 without
    // refreshes. False when nothing was applied (a text that is not a number, a lock).
    virtual bool entervalue(int r) = 0;
    // Sets the title, shows one column per channel with its name, and recaptions.
    void Event_Activate();
    // The number of columns shown.
    int columnsShown() const;
    // Captions the name button of every column shown from the channel names.
    void showNames();
    // Releases what `code` (a value of oldbtn) names: codes 1..10 the threshold or delay
    // button of column code - 1, 11..20 the attack button of column code - 11, 21..30 the
    // release list, 31..40 the ratio button of column code - 31; any other code nothing.
    void buttonup(Int32 code);

    // ModelView: the window, and an open panel or list that the user does not hold, show the
    // record.
    void refresh() override;
    void beforeShow() override;
    Content shows() const override { return edits() | Content::names | Content::device; }

  protected:
    DynamicsWindow(Main& main, QWidget* parent, QSize size);
    ~DynamicsWindow() override;

    // ---- building; positions are window coordinates ----
    // The name buttons: bold, pressed for good, at `top`.
    QList<QToolButton*> nameRow(const char* name, int top);
    // A row of value buttons at `top`; a press of column c runs action(c) (none: the button
    // does nothing when pressed).
    QList<ValueButton*> valueRow(const char* name, int top, std::function<void(int)> action);
    void makePanel(const PanelDesign& design);
    // The release list "2x" .. "32x" at its design place; change(row) for a chosen row.
    void makeReleaseList(const QRect& geometry, std::function<void(int)> change);

    // ---- what each window says ----
    virtual QString title() const = 0;
    // What its value buttons, panel and list edit.
    virtual Content edits() const = 0;
    // The release list's row of the channel it edits (dslct), as the record holds it.
    virtual Int32 releaseRow() const { return -1; }
    // The side the columns show: 0 inputs, 1 outputs.
    virtual Int32 side() const = 0;
    // Reads the side afresh (the delay window follows Main::ioselect at each activation).
    virtual void chooseSide() {}
    // The lock that holds the window's values back.
    virtual bool valuesLocked() const = 0;
    // The codes of buttonup(): the button a code names (nullptr for none or the list).
    virtual ValueButton* buttonOfCode(Int32 code) const = 0;
    // Every value button, for the pressed looks and the lock's greying.
    virtual QList<ValueButton*> valueButtons() const = 0;

    // ---- editing ----
    // A press of value button `b`, whose code for buttonup() is `code`: when it is up, the
    // panel opens on it for a value of `kind` whose step `standing` reads from the record
    // (unless the values are locked); when it is down, it comes up and the panel closes
    // without applying.
    void pressValueButton(ValueButton* b, Int32 code, Int32 kind, std::function<Int32()> standing);
    // Opens the release list under `b` on the release of column dslct (releaseRow); oldbtn
    // becomes `code`.
    void openReleaseList(QToolButton* b, Int32 code);
    // Applies the panel's entry unless `locked` or another change runs: `apply` gets the
    // entry brought into range and its step, and stores and sends it; the redraw owner draws
    // the window. False when nothing was applied (the field then shows the slider's value
    // again) or when the window was closed while the send waited.
    bool applyEntry(bool locked, const std::function<void(const QString&, Int32)>& apply);
    // Runs a change (a release chosen) unless `locked` or another change runs (the list then
    // goes back to the release that stands when the window is drawn again). The change marks
    // what it changed; the redraw owner draws the window.
    void runChange(bool locked, const std::function<void()>& change);
    // Captions a value button to fit it.
    void caption(QAbstractButton* b, const QString& text, bool bold = false);
    void handle(const char* where, const std::function<void()>& body);

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    Main& main_;
    QList<QToolButton*> names_;  // the name row, for the activation's captions
    Bindings bindings_;          // the panel's and the release list's

  private:
    void openPanel(ValueButton* b, Int32 kind, std::function<Int32()> standing);
    void panelClosed();
    void releaseListKey(int key);
    // Whether the window may still be touched after a change that may have waited: it exists
    // and was not closed meanwhile (a closed window goes only at a later turn of the event
    // loop).
    // Only for a window known to be alive (guard.ownerAlive() first): calling a member of a
    // window deleted during the wait is itself undefined.
    bool stillOpen(const StepGuard& guard) const { return guard.ownerAlive() && !closed_; }
    bool closed_ = false;
    QPointer<ValueButton> panelButton_;  // the button the panel edits
    ValueBinding<int>* release_ = nullptr;  // the release list's
    int shown_ = 0;                      // columns shown
};

}  // namespace qv
