#pragma once
// "Zplate Setup": the wall panel's menu editor. It carries the menu set: "Close" only hides
// the window, so the set survives; the close box ends window and set together.
//
// The controls are the live copy of the menu shown (`curmenu`): an edit reaches the set when
// another menu is chosen, when the number of menus changes while a menu other than the
// first is shown, when the panel is programmed and when the set is saved. The window's own
// selections run the same handlers as the user's choices (the handlers are called
// explicitly; the lists' signals only carry the user's choices).

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

#include "wallpanel/menuset.h"
#include "wallpanel/panelimage.h"

namespace qv {

class Main;
class WindowRegistry;

class WallPanelSetupWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kNameWidth = 16;
    static constexpr int kTitleWidth = 16;
    static constexpr int kCommandWidth = 1024;
    static inline const QString kDefaultName = QStringLiteral("*TOLVAR Z-PLATE*");

    WallPanelSetupWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);

    // The menu set (maxmenu, mnu, curmenu).
    MenuSet& set() { return set_; }
    const MenuSet& set() const { return set_; }
    // What the panel image is built from now: the set as stored, the device name and the
    // "Clear Zplate data" box.
    PanelSource panelSource() const;

    QCheckBox* CheckBox1 = nullptr;  // "Clear Zplate data"
    QGroupBox* GroupBox1 = nullptr;  // "Menu Selection"
    QLabel* StaticText12 = nullptr;
    QComboBox* PopupMenu1 = nullptr;  // "Menu No."
    QLabel* StaticText13 = nullptr;
    QComboBox* PopupMenu2 = nullptr;  // "Number of Menus"
    QLabel* StaticText14 = nullptr;
    QLineEdit* EditField1 = nullptr;  // "Device Name"
    QGroupBox* GroupBox2 = nullptr;   // "Menu Details"
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField2 = nullptr;  // "Display on LCD"
    QLabel* StaticText2 = nullptr;
    QComboBox* PopupMenu3 = nullptr;  // "Control Data"
    QLabel* StaticText3 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // "Data Min"
    QLabel* StaticText4 = nullptr;
    QComboBox* ComboBox2 = nullptr;  // "Data Max"
    QLabel* StaticText5 = nullptr;
    QComboBox* ComboBox3 = nullptr;  // "Data Step Size"
    QLabel* StaticText6 = nullptr;
    QPlainTextEdit* EditField3 = nullptr;  // "Command"
    std::array<QLabel*, 5> headings{};     // StaticText7..11: Enable, Device, In/Out, Channel, Aux
    std::array<QCheckBox*, 16> cenable{};
    std::array<QComboBox*, 16> cdevice{};
    std::array<QComboBox*, 16> cinout{};
    std::array<QComboBox*, 16> cchannel{};
    std::array<QComboBox*, 16> caux{};
    QPushButton* PushButton1 = nullptr;  // "Open setup file"
    QPushButton* PushButton2 = nullptr;  // "Save setup file"
    QPushButton* PushButton3 = nullptr;  // "Program Zplate device"
    QPushButton* PushButton4 = nullptr;  // "Close"

    // ---- handlers ----
    void Event_Open();
    void CheckBox1_Action();
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void PopupMenu3_Change();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    // Key filters: true refuses the key. A full field takes only backspace, forward delete
    // and left arrow; the Command field never takes a line break.
    bool EditField1_KeyDown(const QKeyEvent& key) const;
    bool EditField2_KeyDown(const QKeyEvent& key) const;
    bool EditField3_KeyDown(const QKeyEvent& key) const;

    // ---- the editor ----
    // Enables (1) or disables (any other value) the five target columns of all 16 rows.
    void enablecolumns(Int32 enable, Int32 device, Int32 inout, Int32 channel, Int32 aux);
    // Shows menu i in the controls, the function type first.
    void filldata(Int32 i);
    // Stores the controls into menu i.
    void copydata(Int32 i);
    // Stores the shown controls into menu `from` and shows menu `to`; nothing when both are
    // the first menu.
    void swapmenu(Int32 from, Int32 to);

    // Escape does what "Close" does: a key pressed by habit keeps the set.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void build();
    void bind();
    void guarded(const char* where, void (WallPanelSetupWindow::*handler)());
    // Selects the stored position of a list, or no row when the list cannot show it; the
    // list then keeps the stored value for the next store.
    void showPosition(QComboBox* box, Int32 value);
    Int32 position(const QComboBox* box) const;
    void applyList(QComboBox* box, const TypeRule::List& list);

    Main& main_;
    WindowRegistry& registry_;
    MenuSet set_;
    QHash<const QComboBox*, Int32> unlistedPositions_;  // stored positions a list could not show
    int typeShown_ = -1;  // the function type whose rule set up the lists last
};

}  // namespace qv
