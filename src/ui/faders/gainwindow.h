#pragma once
// The gain window: gain, polarity and mute of the eight inputs or the eight outputs of the
// current device, one strip per channel. The side is Main::ioselect, read afresh by every
// refresh and handler; the window shows a side chosen anywhere else as soon as it is chosen,
// so that what it acts on is always the side it shows.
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
    bool fadin_MouseDown(int i, int x, int y);
    void fadin_MouseDrag(int i, int x, int y);
    void fadin_MouseUp(int i, int x, int y);
    void add1_Action(int i);
    void sub1_Action(int i);
    void pol_Action(int i);
    void mute_Action(int i);
    bool valgain_MouseDown(int i, int x, int y);

    // Stores gain g of strip i's channel, moves the fader, sets the readout and queues it.
    void faderupdate(int i, Int32 g);
    // Reloads the title and the strips from the current device for side Main::ioselect, then
    // refreshes the overview, the channel editor and the live mixer where they show.
    void screenupdate() override;
    bool entervalue(int final) override;

  protected:
    void activated() override;

  private:
    void buildStrip(int i);
    // Sets the title and the strips for side Main::ioselect.
    void showStrips();
    // Another side was chosen elsewhere: a showing window shows it at once, and a panel or a
    // held fader opened on the other side ends without a change.
    void followSide();
    // The lock of the side in view: the input or the output signal lock.
    bool sideLocked() const;
    int channel(int i) const;
    void setToggle(QToolButton* b, bool on, const QString& caption);
    // Runs a button's change of strip i's gain.
    void step(int i, const std::function<Int32(Int32)>& next);
};

}  // namespace qv
