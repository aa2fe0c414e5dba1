#pragma once
// The link group editor ("Link Setup"): names, switches on and fills the 32 link groups, one
// at a time. A group is stored when another link number is chosen and at "OK"; nothing is
// sent and no file is written (the groups are saved with the settings).

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "model/records.h"

namespace qv {

class Main;

class LinkGroupsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit LinkGroupsWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // "Link Selection"
    QLabel* StaticText1 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // link number
    QCheckBox* CheckBox1 = nullptr;  // "Enable"
    QGroupBox* GroupBox2 = nullptr;  // "Details"
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr;  // name
    QCheckBox* CheckBox2 = nullptr;   // "Link Devices"
    QLabel* StaticText3 = nullptr;
    QComboBox* ComboBox2 = nullptr;  // side
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText4 = nullptr;
    std::array<QCheckBox*, 10> check{};  // the module flags in record order
    std::array<QLabel*, 8> grptxt{};
    std::array<QComboBox*, 8> ComboD{};  // member devices: "None", "1" .. "16"
    std::array<QComboBox*, 8> ComboC{};  // member channels: "None", "1" .. "8"
    QCheckBox* CheckBox3 = nullptr;      // "All/None"
    QPushButton* PushButton2 = nullptr;  // "OK"

    // The group (0..31) the controls show.
    Int32 curlink = 0;

    void Event_Open();
    // Shows the selected group's stored values; run each time the window is shown.
    void Event_Activate();
    void ComboBox1_Change();
    void CheckBox2_Action();
    void CheckBox3_Action();
    void PushButton2_Action();

    // Stores group `old` from the controls and shows group `next`.
    void swapmenu(Int32 old, Int32 next);
    // Stores the controls into group `index`.
    void copydata(Int32 index);
    // Shows group `index`.
    void filldata(Int32 index);

    static Int32 intgr(bool b) { return b ? 1 : 0; }
    // Only 1 is ticked: a 2 from a hand-edited file shows unticked.
    static bool ticked(Int32 v) { return v == 1; }

  protected:
    void showEvent(QShowEvent* e) override;
    // The close box: the window goes without storing the group shown.
    void closeEvent(QCloseEvent* e) override;
    // Escape: like the close box.
    void reject() override;

  private:
    void guarded(const char* where, void (LinkGroupsWindow::*handler)());

    Main& main_;
};

}  // namespace qv
