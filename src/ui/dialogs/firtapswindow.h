#pragma once
// The FIR taps set-up window: the tap count of each of the current processor's four
// output pairs, 50 to 1200 in steps of 50, at most 1600 together, each list bound to the
// device record (see BoundDialog). "OK" checks the total of what the user chose and what the
// record holds for the rest (a total too high gets a message and the window stays), then
// stores and sends them. It floats and does not block the program.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <array>

#include "app/bounddialog.h"

namespace qv {

class FirTapsWindow : public BoundDialog {
    Q_OBJECT
  public:
    explicit FirTapsWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;       // "Number of Taps"
    std::array<QLabel*, 4> StaticText{};  // "Output 1/2" .. "Output 7/8"
    std::array<QComboBox*, 4> Taps{};

    Content shows() const override { return Content::taps; }

  private:
    Applied apply() override;
    // A total too high: said with the question icon, as a rule the choice broke.
    void sayInvalid(const QString& why) override;

    std::array<ValueBinding<int>*, 4> taps_{};
};

}  // namespace qv
