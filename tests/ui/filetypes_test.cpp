#include "model/filetypes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "app/qtprompts.h"
#include "shell_fixture.h"
#include "support/temporaryhome.h"

using namespace qv;

TEST(FileTypes, FiveKindsOfFileEachFilteredOnItsExtension) {
    struct Row {
        const FileType& type;
        const char *name, *extension, *filter;
    };
    const Row table[] = {
        {FileTypes1::Zdat(), "zdat", ".zdat", "zdat (*.zdat)"},
        {FileTypes1::Zpdt(), "zpdt", ".zpdt", "zpdt (*.zpdt)"},
        {FileTypes2::Zconfig(), "zconfig", ".zcfg", "zconfig (*.zcfg)"},
        {FileTypes2::Image(), "image", ".img", "image (*.img)"},
        {FileTypes3::Zpl(), "zpl", ".zpl", "zpl (*.zpl)"},
    };
    for (int i = 0; i < kFileTypeCount; ++i) {
        const Row& r = table[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(allFileTypes()[i], &r.type);
        EXPECT_EQ(r.type.name, r.name);
        EXPECT_EQ(r.type.extension, r.extension);
        EXPECT_EQ(r.type.macType, "text");
        EXPECT_EQ(r.type.macCreator, "????");
        EXPECT_EQ(r.type.filter(), r.filter);
        EXPECT_TRUE(r.type.matches(QString("/x/y/file") + r.extension));
    }
    EXPECT_FALSE(FileTypes2::Zconfig().matches("quorvane.zconfig"));
    EXPECT_TRUE(FileTypes2::Zconfig().matches("A.ZCFG"));
}

TEST(FileTypes, EveryDialogNamesItsTitlePromptNameAndFilter) {
    struct Row {
        const FileDialogSpec& d;
        FileDialogSpec::Kind kind;
        const char *title, *prompt, *suggested, *filter;
    };
    const Row table[] = {
        {FileDialogs::sendPresetFile(), FileDialogSpec::Open, "Send preset file", "select a file",
         "quorvane.zdat", "zdat (*.zdat)"},
        {FileDialogs::savePresetFile(), FileDialogSpec::Save, "Save preset file", "Give filename",
         "quorvane.zdat", "zdat (*.zdat)"},
        {FileDialogs::sendAllPresets(), FileDialogSpec::Open, "Send all presets", "select a file",
         "quorvane.zpdt", "zpdt (*.zpdt)"},
        {FileDialogs::saveAllPresets(), FileDialogSpec::Save, "Save all presets", "Give filename",
         "quorvane.zpdt", "zpdt (*.zpdt)"},
        {FileDialogs::saveAllPresetsFile(), FileDialogSpec::Save, "Save preset file",
         "Give filename", "quorvane.zpdt", "zpdt (*.zpdt)"},
        {FileDialogs::loadConfig(), FileDialogSpec::Open, "Load config file", "select a file",
         "quorvane.zcfg", "zconfig (*.zcfg)"},
        {FileDialogs::saveConfig(), FileDialogSpec::Save, "Save config file", "Give filename",
         "quorvane.zcfg", "zconfig (*.zcfg)"},
        {FileDialogs::loadFirmware(), FileDialogSpec::Open, "Load firmware file",
         "select an image file", ".img", "image (*.img)"},
        {FileDialogs::loadZplate(), FileDialogSpec::Open, "Load Zplate setup file", "select a file",
         "zplate.zpl", "zpl (*.zpl)"},
        {FileDialogs::saveZplate(), FileDialogSpec::Save, "Save zplate file", "Give filename",
         "zplate.zpl", "zpl (*.zpl)"},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.title);
        EXPECT_EQ(r.d.kind, r.kind);
        EXPECT_EQ(r.d.title, r.title);
        EXPECT_EQ(r.d.prompt, r.prompt);
        EXPECT_EQ(r.d.suggestedName, r.suggested);
        EXPECT_EQ(r.d.filter(), r.filter);
    }
}

TEST(FileDialogsOnScreen, ShowTheirTitlePromptAndSuggestedName) {
    QtPrompts prompts;
    for (const FileDialogSpec* d :
         {&FileDialogs::loadConfig(), &FileDialogs::loadFirmware(), &FileDialogs::saveConfig()}) {
        SCOPED_TRACE(d->title.toStdString());
        QString title, label, name, filter;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            title = dialog->windowTitle();
            label = dialog->labelText(QFileDialog::FileName);
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
            filter = dialog->selectedNameFilter();
            if (d == &FileDialogs::loadConfig())
                dialog->grab().save(test::artifactsDir() + "/open_dialog_load_config.png");
            dialog->reject();
        });
        poll.start(10);
        EXPECT_EQ(prompts.fileDialog(*d), "");  // cancelled
        EXPECT_EQ(title, d->title);
        EXPECT_EQ(label, d->prompt);
        EXPECT_EQ(name, d->suggestedName);
        EXPECT_EQ(filter, d->filter());
    }
}

// Every open and save dialog starts where the print dialog offers its file: in Documents when
// the account has one, else in the home folder.
TEST(FileDialogsOnScreen, StartInDocumentsOrElseTheHomeFolder) {
    for (bool withDocuments : {true, false}) {
        SCOPED_TRACE(withDocuments ? "with Documents" : "without Documents");
        test::TemporaryHome home(withDocuments);
        QtPrompts prompts;
        QStringList folders;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            folders << dialog->directory().absolutePath();
            dialog->reject();
        });
        poll.start(10);
        for (const FileDialogSpec* d : {&FileDialogs::loadConfig(), &FileDialogs::saveZplate()})
            EXPECT_EQ(prompts.fileDialog(*d), "");
        const QString expected = withDocuments ? home.documents() : home.path();
        EXPECT_EQ(folders, QStringList({expected, expected}));
    }
}
