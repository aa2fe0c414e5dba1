// Every save of the program against a fake processor: a name typed without its kind's
// extension, with it, or with another one, is written with the kind's extension, where the
// Open of its kind lists it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "model/filetypes.h"
#include "presets/presetswindow.h"
#include "presets/saveprintwindow.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "wallpanel/wallpanelsetupwindow.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class SaveDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.record = distinctRecord(3, "HALL");
        ASSERT_TRUE(fake.listenTcp());
        configureOverTcp(shell.main(), fake);
        ASSERT_TRUE(startConnected(shell));
        overview = pickFirstDevice(shell);
        ASSERT_NE(overview, nullptr);
    }

    PresetsWindow* presets() {
        QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
        return qobject_cast<PresetsWindow*>(shell.windows().existing(Win::Window5));
    }

    FakeProcessor fake;
    Shell shell;
    OverviewWindow* overview = nullptr;
};

}  // namespace

TEST_F(SaveDialogs, GiveTheFileItsKindsExtension) {
    struct SavePath {
        const char* what;
        const FileDialogSpec& save;
        const FileDialogSpec& open;  // the Open that lists what the save wrote
        std::function<void()> run;   // what a person does, up to the dialog and after it
    };
    const SavePath paths[] = {
        {"Configure > Save", FileDialogs::saveConfig(), FileDialogs::loadConfig(),
         [&] { shell.program->menuBar().entry("ConfigureSave")->trigger(); }},
        {"save current preset", FileDialogs::savePresetFile(), FileDialogs::sendPresetFile(),
         [&] {
             PresetsWindow* w = presets();
             ASSERT_NE(w, nullptr);
             QTest::mouseClick(w->PushButton3, Qt::LeftButton);
             auto* d = qobject_cast<SavePrintWindow*>(shell.windows().existing(Win::pstsave));
             ASSERT_NE(d, nullptr);
             QTest::mouseClick(d->PushButton1, Qt::LeftButton);
         }},
        {"save all presets", FileDialogs::saveAllPresets(), FileDialogs::sendAllPresets(),
         [&] {
             PresetsWindow* w = presets();
             ASSERT_NE(w, nullptr);
             shell.prompts.answers = {true};  // preset 1 is recalled at the end
             QTest::mouseClick(w->PushButton10, Qt::LeftButton);
             EXPECT_TRUE(spinUntil([&] { return !shell.main().sequenceRunning(); }, 20000));
             EXPECT_TRUE(presets()->grab().save(artifactsDir() + "/save_dialogs_presets.png"));
         }},
        {"Zplate > Save setup file", FileDialogs::saveZplate(), FileDialogs::loadZplate(),
         [&] {
             shell.program->menuBar().entry("ZplateHelp")->trigger();
             auto* w = qobject_cast<WallPanelSetupWindow*>(shell.windows().existing(Win::Zplate));
             ASSERT_NE(w, nullptr);
             QTest::mouseClick(w->PushButton2, Qt::LeftButton);
         }},
    };
    for (const SavePath& p : paths) {
        const QString ext = p.save.type.extension;
        ASSERT_EQ(&p.open.type, &p.save.type);
        ASSERT_EQ(p.open.filter(), QString("%1 (*%2)").arg(p.save.type.name, ext));
        const struct {
            QString typed, written;
        } names[] = {
            {"hall", "hall" + ext},
            {"hall" + ext, "hall" + ext},
            {"hall" + ext.toUpper(), "hall" + ext.toUpper()},
            {"hall.txt", "hall.txt" + ext},
        };
        for (const auto& n : names) {
            SCOPED_TRACE(QString("%1, typed %2").arg(p.what, n.typed).toStdString());
            QTemporaryDir folder;
            shell.prompts.files = {QDir(folder.path()).filePath(n.typed)};
            shell.prompts.messages.clear();
            ASSERT_NO_FATAL_FAILURE(p.run());
            EXPECT_EQ(shell.prompts.messages, QStringList{});
            // Listed by the Open's filter, and nothing written under the name as typed.
            const QStringList listed = QDir(folder.path()).entryList({"*" + ext}, QDir::Files);
            EXPECT_TRUE(listed.contains(n.written)) << listed.join(", ").toStdString();
            QStringList all = QDir(folder.path()).entryList(QDir::Files);
            all.removeAll(n.written);
            if (&p.save == &FileDialogs::saveAllPresets())
                all.removeIf([](const QString& f) {
                    return f.startsWith("Preset") && f.endsWith(".zdat");  // the 30 beside it
                });
            EXPECT_EQ(all, QStringList{});
            QFile written(QDir(folder.path()).filePath(n.written));
            EXPECT_TRUE(written.open(QIODevice::ReadOnly) && written.size() > 0);
        }
    }
}
