#pragma once
// The front-panel lock window: 17 boxes for the current processor's lock flags 0..17 ("Out-
// Xover" stands for flags 9 and 10). Each showing loads them from the device record, and a box
// the user has not clicked follows the record while the window is open; "OK" stores what the
// user ticked and what the record holds for the other boxes, sends them in one frame and hides
// the window. An "OK" that the engine
// refuses (a transfer runs, another change is being sent) keeps the boxes as ticked and the
// window, and says why at the window's foot.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <array>

#include "app/binding.h"
#include "app/windowregistry.h"

namespace qv {

class Main;
class ReasonLine;

class LocksWindow : public QDialog, public ModelView {
    Q_OBJECT
  public:
    explicit LocksWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Device menu to be locked"
    std::array<QCheckBox*, 17> Check{};
    QPushButton* PushButton2 = nullptr;  // "OK"
    ReasonLine* reasonLine = nullptr;    // why "OK" was refused

    void PushButton2_Action();
    void Event_Activate();
    // The boxes the user has not clicked show the record again.
    void refresh() override { bindings_.follow(); }
    Content shows() const override { return Content::device; }

  protected:
    void showEvent(QShowEvent* e) override;
    // The close box ends the window without storing; the instance goes with it.
    void closeEvent(QCloseEvent* e) override;
    // Escape: as the close box, nothing is stored.
    void reject() override;

  private:
    Main& main_;
    std::array<ValueBinding<bool>*, 17> boxes_{};
    Bindings bindings_;
};

}  // namespace qv
