// The program as src/app/main.cpp starts it, with a user who follows a script, for tests that
// end it from outside as a terminal, a log-out or `kill` does. It holds back the signals that
// end the program from its first line on, and runs runQuorvane with the settings folder given,
// whose settings it writes first: one processor on loopback TCP, a fake one that this process
// serves. The scripted user answers "Do you want to connect to the device(s)?" with Yes, sets
// the delay unit to feet (Setup > Delay, OK), and for "send" then sends a preset file from the
// presets window (the device list's row, the overview's "Presets", "send 1 preset"). When that
// is done it says so on the standard output, "idle" or "sending", and leaves the program
// running for the test to end.
//
//   quorvane_scripted <folder> idle|send
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "app/backdrop.h"
#include "app/guardedapp.h"
#include "app/menubar.h"
#include "app/quitsignals.h"
#include "dialogs/devicelistwindow.h"
#include "dialogs/splashwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "presets/zdata.h"
#include "setup/delaysetupwindow.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

using namespace qv;
using namespace qv::test;

namespace {

template <class W>
W* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QuitSignals::holdUntilListening();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 || (args[2] != "idle" && args[2] != "send")) {
        std::fprintf(stderr, "usage: quorvane_scripted <folder> idle|send\n");
        return 2;
    }
    const QDir folder(args[1]);
    const bool send = args[2] == "send";

    FakeProcessor fake;
    fake.record = distinctRecord(5, "HALL");
    fake.record.numin = 8;
    fake.record.numout = 8;
    fake.record.lock.fill(0);
    if (!fake.listenTcp()) {
        std::fprintf(stderr, "quorvane_scripted: no loopback address to listen on\n");
        return 2;
    }
    const QString presetFile = folder.filePath("preset.zdat");
    {
        Main configured;
        configured.numdevices = 1;
        configured.comtyp = 1;
        configured.online[0] = 1;
        configured.ip1[0] = fake.octet(0);
        configured.ip2[0] = fake.octet(1);
        configured.ip3[0] = fake.octet(2);
        configured.ip4[0] = fake.octet(3);
        QFile settings(folder.filePath("quorvane.ini"));
        device preset = fake.record;
        copyPresetData(distinctRecord(91, QString()), preset);
        QFile file(presetFile);
        if (!settings.open(QIODevice::WriteOnly) || !configured.savefile(settings) ||
            !file.open(QIODevice::WriteOnly) || file.write(zdata::singlePresetFile(preset)) < 0) {
            std::fprintf(stderr, "quorvane_scripted: cannot write into %s\n",
                         qPrintable(folder.path()));
            return 2;
        }
    }

    ScriptedPrompts prompts;
    prompts.answers = {true};  // "Do you want to connect to the device(s)?"
    prompts.files = {presetFile};
    StartOptions options;
    options.prompts = &prompts;
    options.settingsDir = folder.path();
    options.fullScreen = false;

    // Each step waits for what the one before it brings about.
    enum class Step { connected, delayWindow, deviceRow, presetsWindow, sendStarted, done };
    Step step = Step::connected;
    qsizetype framesBefore = 0;
    QElapsedTimer sinceSend;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        switch (step) {
            case Step::connected: {
                auto* list = shownWindow<DeviceListWindow>();
                if (shownWindow<SplashWindow>() || !list || list->Listbox1->count() == 0 ||
                    !list->Listbox1->item(0)->text().endsWith("[Connected]"))
                    return;
                auto* backdrop = shownWindow<MainBackdrop>();
                qobject_cast<MenuBar1*>(backdrop->menuBar())->entry("SetupDelay")->trigger();
                step = Step::delayWindow;
                return;
            }
            case Step::delayWindow: {
                auto* delay = shownWindow<DelaySetupWindow>();
                if (!delay) return;
                QComboBox* unit = delay->ComboBox2;
                unit->setFocus();
                for (int row = 0; row < unit->count() && unit->currentText() != "ft"; ++row)
                    QTest::keyClick(unit, Qt::Key_Down);
                QTest::keyClick(delay->ComboBox2, Qt::Key_Return);  // "OK"
                if (!send) {
                    say("idle");
                    step = Step::done;
                    return;
                }
                QListWidget* rows = shownWindow<DeviceListWindow>()->Listbox1;
                QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                                  rows->visualItemRect(rows->item(0)).center());
                step = Step::deviceRow;
                return;
            }
            case Step::deviceRow: {
                auto* overview = shownWindow<OverviewWindow>();
                if (!overview) return;
                QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);  // "Presets"
                step = Step::presetsWindow;
                return;
            }
            case Step::presetsWindow: {
                auto* presets = shownWindow<PresetsWindow>();
                if (!presets) return;
                framesBefore = fake.frames.size();
                QTest::mouseClick(presets->PushButton4, Qt::LeftButton);  // "send 1 preset"
                sinceSend.start();
                step = Step::sendStarted;
                return;
            }
            case Step::sendStarted:
                if (fake.frames.size() >= framesBefore + 3) {
                    say("sending");
                    step = Step::done;
                } else if (sinceSend.hasExpired(20000)) {
                    std::fprintf(stderr, "quorvane_scripted: the preset file is not sent\n");
                    step = Step::done;
                }
                return;
            case Step::done:
                return;
        }
    });
    script.start(20);
    return runQuorvane(app, options);
}
