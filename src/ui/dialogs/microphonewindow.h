#pragma once
// The microphone set-up window: input type (line or microphone), microphone gain (0 to
// 45 dB in 3 dB steps) and phantom power of the current processor's eight inputs. Each
// showing loads them from the device record, and a control the user has not changed follows
// the record while the window is open (the processor reports them, a preset is recalled);
// "OK" stores what the user chose and what the record holds for the rest, sends them unless
// the "In-Mic" lock holds, and hides the window. It floats and does not block the program.
// An "OK" that the engine refuses (a transfer runs, another change is being sent) keeps the
// choices and the window, and says why at the window's foot.

#include <QCheckBox>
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

class MicrophoneWindow : public QDialog, public ModelView {
    Q_OBJECT
  public:
    explicit MicrophoneWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;     // "Details"
    std::array<QLabel*, 3> headings{};  // "Type", "Gain", "Phantom"
    std::array<QLabel*, 8> inputs{};    // "Input 1" .. "Input 8"
    std::array<QComboBox*, 8> Type{};
    std::array<QComboBox*, 8> Gain{};
    std::array<QCheckBox*, 8> Check{};
    QPushButton* PushButton2 = nullptr;  // "OK"
    ReasonLine* reasonLine = nullptr;    // why "OK" was refused

    void PushButton2_Action();
    void Event_Activate();

    // ModelView: the choices the user has not changed show the record.
    Content shows() const override { return Content::mic; }
    void refresh() override { bindings_.follow(); }

  protected:
    void showEvent(QShowEvent* e) override;
    // The close box ends the window without storing; the instance goes with it.
    void closeEvent(QCloseEvent* e) override;
    // Escape: as the close box, nothing is stored.
    void reject() override;

  private:
    Main& main_;
    std::array<ValueBinding<int>*, 8> type_{}, gain_{};
    std::array<ValueBinding<bool>*, 8> phantom_{};
    Bindings bindings_;
};

}  // namespace qv
