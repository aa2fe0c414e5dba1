#pragma once
// The meters window: the level and compression readings of all 16 channels of the current
// device as bars, inputs 1-8 above outputs 1-8, each row with a button that names the
// channel. Rows of channels the device does not have are covered by grey strips. A bar is
// its full-length picture shown up to the width of the reading.

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "app/windowregistry.h"

namespace qv {

class Main;

class MetersWindow : public QWidget, public ModelView {
    Q_OBJECT
  public:
    static constexpr int kRows = 16;  // member i: input i + 1 (0-7), output i - 7 (8-15)

    explicit MetersWindow(Main& main, QWidget* parent = nullptr);

    std::array<QToolButton*, kRows> lbl{};
    std::array<QLabel*, kRows> meter{};       // level bars
    std::array<QLabel*, kRows> meter2{};      // compression bars
    std::array<QFrame*, kRows> Rectangle1{};  // covers of absent rows

    // Each time the window is shown or activated: covers the rows the device lacks, names
    // the channels, sets the bars.
    void Event_Activate();
    // Sets the 32 bars from the current device's last readings.
    void update_meters();
    // Names the channels.
    void screenupdate();

    // ModelView
    Content shows() const override { return Content::meters | Content::names | Content::device; }
    void refresh() override { Event_Activate(); }
    void refreshMeters() override { update_meters(); }

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    static int nameTop(int i);
    Main& main_;
};

}  // namespace qv
