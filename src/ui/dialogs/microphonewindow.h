#pragma once
// The microphone set-up window: input type (line or microphone), microphone gain (0 to
// 45 dB in 3 dB steps) and phantom power of the current processor's eight inputs, each bound
// to the device record (see BoundDialog). "OK" stores what the user chose and what the record
// holds for the rest, and sends them unless the "In-Mic" lock holds. It floats and does not
// block the program.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <array>

#include "app/bounddialog.h"

namespace qv {

class MicrophoneWindow : public BoundDialog {
    Q_OBJECT
  public:
    explicit MicrophoneWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;     // "Details"
    std::array<QLabel*, 3> headings{};  // "Type", "Gain", "Phantom"
    std::array<QLabel*, 8> inputs{};    // "Input 1" .. "Input 8"
    std::array<QComboBox*, 8> Type{};
    std::array<QComboBox*, 8> Gain{};
    std::array<QCheckBox*, 8> Check{};

    Content shows() const override { return Content::mic; }

  private:
    Applied apply() override;

    std::array<ValueBinding<int>*, 8> type_{}, gain_{};
    std::array<ValueBinding<bool>*, 8> phantom_{};
};

}  // namespace qv
