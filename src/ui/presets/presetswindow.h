#pragma once
// The presets of the current device: the list of its 30 presets with the chosen preset's
// name, recall and store, sending a preset file or an all-presets file to the device,
// saving all presets into files, and the save and print dialog for the current data.
// The buttons only start the flows; the core carries them on after the window is hidden.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/binding.h"
#include "app/windowregistry.h"
#include "model/records.h"

namespace qv {

class Main;

class PresetsWindow : public QDialog, public ModelView {
    Q_OBJECT
  public:
    PresetsWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);

    QPushButton* PushButton3 = nullptr;  // "save current preset (.zdat)"
    QPushButton* PushButton4 = nullptr;  // "send 1 preset (.zdat)"
    QLabel* ImageWell1 = nullptr;
    QLabel* ImageWell2 = nullptr;
    QLabel* ImageWell3 = nullptr;
    QPushButton* PushButton5 = nullptr;  // "recall preset #.."
    QPushButton* PushButton6 = nullptr;  // "store as preset #.."
    QComboBox* ComboBox1 = nullptr;      // the 30 presets
    QLineEdit* EditField1 = nullptr;     // the chosen preset's name
    QPushButton* PushButton8 = nullptr;  // "print current settings"
    QLabel* ImageWell4 = nullptr;
    QPushButton* PushButton9 = nullptr;   // "send all presets (.zpdt)"
    QPushButton* PushButton10 = nullptr;  // "save all presets (.zpdt)"
    QPushButton* PushButton11 = nullptr;  // "OK"

    // Fills the list from the preset names and sets recall and store by the device's locks.
    // On the activation that follows a showing, preset 1 is chosen and its name shown; a
    // later activation keeps the row the user has chosen, and the name the user has typed
    // (a name not typed in shows what the record holds).
    void Event_Activate();
    // Shows the chosen preset's 13 name characters in the name field.
    void ComboBox1_Change();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void PushButton6_Action();
    void PushButton8_Action();
    void PushButton9_Action();
    void PushButton10_Action();
    void PushButton11_Action();
    // Escape does what "OK" does: the window hides.
    void reject() override;

    // The chosen preset, 0..29 (preset 1 when no row is chosen).
    int presetNumber() const;

    void beforeShow() override { fresh_ = true; }
    void refresh() override { Event_Activate(); }
    // The preset names, and the locks of recall and store.
    Content shows() const override { return Content::presets | Content::device; }

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void handle(const char* where, const std::function<void()>& body);
    void openSavePrint(Int32 smode);

    Main& main_;
    WindowRegistry& registry_;
    bool fresh_ = true;  // the next activation follows a showing
    ValueBinding<QString>* name_ = nullptr;  // the chosen preset's name in EditField1
};

}  // namespace qv
