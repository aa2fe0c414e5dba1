#pragma once
// The gain window: gain, polarity and mute of the eight inputs or the eight outputs of the
// current device, one strip per channel. The side is Main::ioselect: a side chosen anywhere
// else marks the window, which shows it when the redraw owner draws it; its handlers act on
// the side it shows, which becomes the side of the latest edit.
//
// Each strip, top to bottom: the gain readout (a click opens the typed-value panel), "+",
// the fader with its +15 dB, 0 dB and -40 dB marks beside it, "-", polarity, mute and the
// channel's number and name. Gains are queued for the processor (a drag sends the latest
// position at each pump tick and passes the value at its release on to linked channels);
// polarity and mute are sent at once. A side whose signal lock holds, and mutes under the
// mute lock, change nothing.

#include <QList>

#include "faders/faderwindow.h"

namespace qv {

class GainWindow : public FaderWindow {
    Q_OBJECT
  public:
    explicit GainWindow(Main& main, QWidget* parent = nullptr);

    // ---- the strips; entry i of each array belongs to strip i ----
    QList<QGroupBox*> GroupBox1;
    QList<QLabel*> valgain;
    QList<QToolButton*> add1, dbmax, db0, dbmin, sub1, pol, mute, BevelButton16;
    QList<QSlider*> fadin;

    // ---- handlers; `i` is the strip ----
    void db0_Action(int i);
    void dbmax_Action(int i);
    void dbmin_Action(int i);
    Press fadin_MouseDown(int i, int x, int y);
    void fadin_MouseDrag(int i, int x, int y);
    void fadin_MouseUp(int i, int x, int y);
    void add1_Action(int i);
    void sub1_Action(int i);
    void pol_Action(int i);
    void mute_Action(int i);
    bool valgain_MouseDown(int i, int x, int y);

    // Stores gain g of strip i's channel and queues it (the windows that show gains are
    // marked).
    void faderupdate(int i, Int32 g);
    // Reloads the title and the strips from the current device for side Main::ioselect.
    void screenupdate() override;
    bool entervalue(int final) override;
    // ModelView
    Content shows() const override {
        return Content::gains | Content::selection | Content::names | Content::device;
    }
    Content edits() const override { return Content::gains; }

  protected:
    void activated() override;

  private:
    void buildStrip(int i);
    // Sets the title and the strips for the side shown.
    void showStrips();
    // The lock of the side in view: the input or the output signal lock.
    bool sideLocked() const;
    // The side shown (Main::ioselect before the window was first drawn).
    Int32 side() const;
    int channel(int i) const;
    // What strip i's fader and the panel opened on it set.
    Target target(int i) const;
    void setToggle(QToolButton* b, bool on, const QString& caption);
    // Runs a button's change of strip i's gain.
    void step(int i, const std::function<Int32(Int32)>& next);

    Int32 shownSide_ = -1;  // the side the strips show; -1 before the first drawing
};

}  // namespace qv
