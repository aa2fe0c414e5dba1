#pragma once
// The commands of the menu bar, bound by item name. While another step of the user's waits
// for its sends, every command is refused with the text (Main::refuseWhileStepWaits).
// Window commands make their window visible (creating it on first use, never a second one)
// and check nothing else first; the others call Main.

#include <QObject>
#include <QString>

namespace qv {

class Main;
class MenuBar1;
class WindowRegistry;

class MenuCommands : public QObject {
    Q_OBJECT
  public:
    MenuCommands(Main& main, WindowRegistry& registry, QObject* parent = nullptr);

    // Binds every item that has a command (all but Help > Help) to it.
    void bind(MenuBar1& bar);
    // Runs the command of an item name; false when the name has none.
    bool run(const QString& itemName);

    bool _Startlogin_Action();
    bool _SetupPortConnection_Action();
    bool _SetupCopy_Action();
    bool _SetupLink_Action();
    bool _SetupDelay_Action();
    bool _ToolsSYNCHRONIZE_Action();
    bool _SecurityPassword_Action();
    bool _SecurityLockcontrols_Action();
    bool _ConfigureOpen_Action();
    bool _ConfigureSave_Action();
    bool _UpgradeFirmware_Action();
    bool _ZplateHelp_Action();
    bool _HelpAbout_Action();

  private:
    Main& main_;
    WindowRegistry& registry_;
};

}  // namespace qv
