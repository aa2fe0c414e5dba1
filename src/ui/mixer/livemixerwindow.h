#pragma once
// The live mixer: the current device as a mixing desk. Sixteen channel strips side by side
// (inputs 1-8, then outputs 1-8), each with its gain fader, "+" and "-" steps, three marks
// that set +15, 0 and -40 dB, a dB readout, a mute button, the channel's label and a level
// meter; below them the 31-band graphic equaliser of one input with its range, reset and
// bypass buttons.
//
// The window keeps no channel data: every change goes into the current device's record and
// to the processor at once (gains and band levels queued, mutes, bypass and reset sent), and
// update_screen() rebuilds the strips and the equaliser panel from the record. Controls that
// a device's front-panel lock guards are hidden, and their handlers refuse as well.

#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

#include "app/binding.h"
#include "app/mousehold.h"
#include "app/windowregistry.h"
#include "model/records.h"
#include "units/display.h"

namespace qv {

class Main;

class LiveMixerWindow : public QWidget, public ModelView {
    Q_OBJECT
  public:
    static constexpr int kStrips = 16;  // strip n: input n + 1 (0-7), output n - 7 (8-15)
    static constexpr int kBands = 31;   // equaliser band b, 20 Hz (0) to 20 kHz (30)
    static constexpr int kHeight = 570;
    static constexpr int kHeightWithoutEqualiser = 355;

    LiveMixerWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);

    // The input (0-7) whose graphic equaliser the panel shows.
    Int32 tabvalue = 0;
    // The pointer height last handled in a fader or equaliser slider drag; -1 after a press.
    Int32 oldval = 0;

    // ---- the equaliser panel ----
    QGroupBox* GroupBox9 = nullptr;
    std::array<QSlider*, kBands> geq{};
    QToolButton *x6db = nullptr, *x12db = nullptr, *reset = nullptr, *bypass = nullptr;
    QLabel* StaticText1 = nullptr;     // "<n> peq active"
    QToolButton* valuedisp = nullptr;  // the level readout beside the pointer

    // ---- the strips; member n of each is strip n ----
    std::array<QGroupBox*, kStrips> Groupbox1{};
    std::array<QFrame*, kStrips> rectin{};  // grey covers of channels the device lacks
    std::array<QToolButton*, kStrips> add1{}, sub1{}, dbmax{}, db0{}, dbmin{}, mute{}, chanlbl{};
    std::array<QSlider*, kStrips> fader{};
    std::array<QLabel*, kStrips> label{};   // dB readout; member 0 lies on the window
    std::array<QLabel*, kStrips> meterb{};  // meter covers: their height hides the unlit part

    // ---- handlers; `i` is the strip, `b` the band, (x, y) the pointer in the control ----
    void GroupBox9_MouseMove(int x, int y);
    Press geq_MouseDown(int b, int x, int y);
    void geq_MouseDrag(int b, int x, int y);
    void geq_MouseUp(int b, int x, int y);
    void geq_MouseMove(int b, int x, int y);
    void x6db_Action();
    void x12db_Action();
    void reset_Action();
    void bypass_Action();
    void add1_Action(int i);
    void sub1_Action(int i);
    void dbmax_Action(int i);
    void db0_Action(int i);
    void dbmin_Action(int i);
    Press fader_MouseDown(int i, int x, int y);
    void fader_MouseDrag(int i, int x, int y);
    void fader_MouseUp(int i, int x, int y);
    void mute_Action(int i);
    void chanlbl_Action(int i);

    // Each showing: input 1 in the panel, label 1 highlighted, then update_screen().
    void Event_Activate();
    // Rebuilds the strips from the current device (covers for absent channels, lock
    // hiding) and reloads the equaliser panel. Sends nothing.
    void update_screen();
    // Sets the 16 meter covers from the device's last meter readings: only their heights
    // change, so only the meter columns are repainted.
    void update_meters();
    // Stores gain g of strip i and queues it for the processor; the windows that show gains
    // are marked.
    void faderupdate(int i, Int32 g);
    void levelStep(int i, const std::function<Int32()>& next);
    // Loads the equaliser panel for input `input` (tabvalue): bypass, slider positions (those
    // not held), parametric count.
    void updategeq(Int32 input);
    // Stores and queues the level of band `band` that slider position `position` stands for.
    void gfaderupdate(int band, int position);

    // Whether channel label k carries the selection highlight.
    bool highlighted(int k) const { return highlighted_.at(static_cast<size_t>(k)); }
    // The display range that the range buttons hold.
    units::GeqRange range() const;
    // True while a fader or an equaliser slider of this window is held.
    bool dragging() const;

    // ModelView
    void refresh() override;
    void refreshMeters() override;
    Content shows() const override {
        return ~(Content::display | Content::selection | Content::mic | Content::taps |
                 Content::link | Content::presets);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:

    void buildPanel();
    void buildStrip(int i);
    void bakeStripFrames();
    void handle(const char* where, const std::function<void()>& body);
    void connectStrip(QToolButton* b, const char* where, void (LiveMixerWindow::*handler)(int),
                      int i);
    void connectButton(QToolButton* b, const char* where, void (LiveMixerWindow::*handler)());
    // The lock that guards strip i's level controls.
    bool levelLocked(int i) const;
    void setHighlight(int k, bool on);
    // The readout of strip i's gain, and its fader unless the hand holds it.
    void showGain(int i);
    void showMute(int i);
    void placeReadout(int b, int y);

    Main& main_;
    WindowRegistry& registry_;
    QPixmap backdrop_;  // the picture "live", with the strips' frames drawn on it
    QList<QObject*> controls_;  // everything a refresh writes
    std::array<bool, kStrips> highlighted_{};
    std::array<ValueBinding<int>*, kStrips> faders_{};
    std::array<ValueBinding<int>*, kBands> bands_{};
    ValueBinding<bool>* bypass_ = nullptr;
};

}  // namespace qv
