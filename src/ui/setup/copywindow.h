#pragma once
// The copy dialog ("Copy Setup"): copies chosen modules of one channel to another channel of
// the same or another device. The copy itself runs in the core (ChannelCopy); the window
// only gathers the choices. It stays open after a copy, keeping its choices. A copy that the
// engine refuses (a transfer runs, another change is being sent) says why at the window's
// foot.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "app/gateddialog.h"
#include "setup/channelcopy.h"

namespace qv {

class Main;

class CopyWindow : public GatedDialog {
    Q_OBJECT
  public:
    explicit CopyWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Details"
    QLabel* StaticText14 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // side
    QLabel* StaticText12 = nullptr;
    QLabel* StaticText13 = nullptr;
    QLabel* StaticText4 = nullptr;
    QComboBox* ComboBox2 = nullptr;  // source device
    QComboBox* ComboBox4 = nullptr;  // source channel
    QLabel* StaticText5 = nullptr;
    QComboBox* ComboBox3 = nullptr;  // target device
    QComboBox* ComboBox5 = nullptr;  // target channel
    QLabel* StaticText3 = nullptr;
    std::array<QCheckBox*, kCopyModules> CheckBox1{};  // by CopyModule
    QCheckBox* CheckBox2 = nullptr;                    // "All/None"
    QPushButton* PushButton1 = nullptr;                // "Copy"
    // (reasonLine: why a copy was refused.)

    // The current device when the window opened.
    Int32 oldcur = 0;

    void Event_Open();
    // The side chosen: the modules of the other side are disabled, their ticks kept.
    void ComboBox1_Change();
    // "All/None": every module box takes its tick, disabled ones too.
    void CheckBox2_Action();
    // "Copy": copies what the window shows. The button is disabled while its copy runs;
    // the engine's gate refuses a copy while anything else runs.
    void PushButton1_Action();

    // The choices as the window shows them; a module counts when it is ticked and enabled.
    CopySelection selection() const;
    // A copy started here is still sending (its button is disabled until it ends).
    bool copying() const { return !PushButton1->isEnabled(); }

  protected:
    // The close box: the window goes, unless a copy runs; then it goes when the copy ends.
    void closeEvent(QCloseEvent* e) override;
    // Escape: like the close box.
    void reject() override;

  private:
    void guarded(const char* where, void (CopyWindow::*handler)());

    ChannelCopy copy_;
    bool closePending_ = false;
};

}  // namespace qv
