#pragma once
// The front-panel lock window: 17 boxes for the current processor's lock flags 0..17 ("Out-
// Xover" stands for flags 9 and 10), each bound to the device record (see BoundDialog). "OK"
// stores what the user ticked and what the record holds for the other boxes and sends them in
// one frame. It blocks the program while open.

#include <QCheckBox>
#include <QGroupBox>
#include <array>

#include "app/bounddialog.h"

namespace qv {

class LocksWindow : public BoundDialog {
    Q_OBJECT
  public:
    explicit LocksWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Device menu to be locked"
    std::array<QCheckBox*, 17> Check{};

    Content shows() const override { return Content::device; }

  private:
    Applied apply() override;

    std::array<ValueBinding<bool>*, 17> boxes_{};
};

}  // namespace qv
