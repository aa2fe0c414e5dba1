#pragma once
// The FIR taps set-up window: the tap count of each of the current processor's four
// output pairs, 50 to 1200 in steps of 50, at most 1600 together. Each showing loads them
// from the device record, and a list the user has not changed follows the record while the
// window is open; "OK" checks the total of what the user chose and what the record holds for
// the rest, stores and sends them and hides the window. It floats and does not block the
// program.

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "app/binding.h"
#include "app/windowregistry.h"

namespace qv {

class Main;
class ReasonLine;

class FirTapsWindow : public QDialog, public ModelView {
    Q_OBJECT
  public:
    explicit FirTapsWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;       // "Number of Taps"
    std::array<QLabel*, 4> StaticText{};  // "Output 1/2" .. "Output 7/8"
    std::array<QComboBox*, 4> Taps{};
    QPushButton* PushButton2 = nullptr;  // "OK"
    ReasonLine* reasonLine = nullptr;    // why "OK" was refused

    void PushButton2_Action();
    void Event_Activate();

    // ModelView: the lists the user has not changed show the record.
    Content shows() const override { return Content::taps; }
    void refresh() override { bindings_.follow(); }

  protected:
    void showEvent(QShowEvent* e) override;
    // The close box ends the window without storing; the instance goes with it.
    void closeEvent(QCloseEvent* e) override;
    // Escape: as the close box, nothing is stored.
    void reject() override;

  private:
    Main& main_;
    std::array<ValueBinding<int>*, 4> taps_{};
    Bindings bindings_;
};

}  // namespace qv
