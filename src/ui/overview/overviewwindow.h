#pragma once
// The device overview: the current device at a glance. One row of blocks per input (left)
// and per output (right) with a level bar under each channel button, the column headings,
// five buttons along the bottom and the status line. A click on a block selects its
// channel, side or mixer output and opens the editor of that block; a click on a mute
// block switches the channel's mute at once.
//
// The rows are built once, for the device that is current when the window is made; a
// window for another device, other channel counts or another log-on state is made afresh
// (the device list and the log-on window close it and show it again).

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "app/windowregistry.h"
#include "model/records.h"

namespace qv {

class Main;

class OverviewWindow : public QWidget, public ModelView {
    Q_OBJECT
  public:
    OverviewWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);

    // ---- the blocks of the rows; entry r of each stands for input r or output r ----
    QList<QToolButton*> Inchan;
    QList<QProgressBar*> ProgressBarIn;
    QList<QToolButton*> mutin, gainin, delayin, compressin;
    QList<QPushButton*> filterin;
    QList<QToolButton*> mixstat, gainout, delayout, filterout, limitout, mutout, Outchan;
    QList<QProgressBar*> ProgressBarOut;

    // ---- column headings ----
    QToolButton *BevelButton5 = nullptr, *BevelButton7 = nullptr, *BevelButton8 = nullptr,
                *BevelButton9 = nullptr, *BevelButton10 = nullptr;  // input side
    QToolButton *BevelButton16 = nullptr, *BevelButton17 = nullptr, *BevelButton18 = nullptr,
                *BevelButton19 = nullptr, *BevelButton20 = nullptr,
                *BevelButton21 = nullptr;  // output side

    // ---- bottom: "Presets", "Device", "Meters", "FIR filters", "Microphone", status ----
    QToolButton *BevelButton36 = nullptr, *BevelButton37 = nullptr, *BevelButton38 = nullptr,
                *BevelButton39 = nullptr, *BevelButton40 = nullptr;
    QFrame* Rectangle1 = nullptr;
    QLabel* StaticText1 = nullptr;

    // ---- block handlers; `row` is the row clicked ----
    void Inchan_Action(int row);
    void mutin_Action(int row);
    void gainin_Action(int row);
    void delayin_Action(int row);
    void filterin_Action(int row);
    void compressin_Action(int row);
    void Outchan_Action(int row);
    void mixstat_Action(int row);
    void gainout_Action(int row);
    void delayout_Action(int row);
    void filterout_Action(int row);
    void limitout_Action(int row);
    void mutout_Action(int row);
    void BevelButton36_Action();
    void BevelButton37_Action();
    void BevelButton38_Action();
    void BevelButton39_Action();
    void BevelButton40_Action();

    // Builds the rows of the current device, then update_screen(); Main::winstarted = 1.
    void drawscreen();
    // Rewrites the title, every block's caption and icon, the two optional bottom buttons
    // and the status line from the current device. Sends nothing.
    void update_screen();
    // Sets the level bars from the current device's last meter readings.
    void update_meters();

    // ModelView: everything of the current device but the editors' selection, its
    // microphone inputs and its FIR taps.
    Content shows() const override {
        return ~(Content::selection | Content::mic | Content::taps);
    }
    void refresh() override { update_screen(); }
    void refreshMeters() override { update_meters(); }
    void setStaticText(Text t, const QString& text) override;

  private:
    void buildInputRow(int r);
    void buildOutputRow(int r);
    void connectBlock(QAbstractButton* b, const char* where, void (OverviewWindow::*handler)(int),
                      int row);
    void connectButton(QAbstractButton* b, const char* where, void (OverviewWindow::*handler)());
    void handle(const char* where, const std::function<void()>& body);
    // A hidden block: its lock holds it back and the user has not logged on.
    bool shownUnderLock(int flag) const;
    // Opens an editor for the selection just written: refreshes it when it is showing (and
    // brings it to the front when `raise`), else shows it, and it refreshes itself.
    void openWithRefresh(Win w, bool raise = true);
    // Shows a window and brings it to the front; it rebuilds itself from Main.
    void showEditor(Win w);
    void toggleMute(int ch, int channelInSide, Int32 side);
    void setMuteIcon(QToolButton* b, bool muted);

    Main& main_;
    WindowRegistry& registry_;
    QList<QObject*> controls_;  // everything update_screen() writes
};

}  // namespace qv
