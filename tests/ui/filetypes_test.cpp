#include "model/filetypes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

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
    test::TemporaryHome home(true);  // where Qt's dialog keeps its state (.config/QtProject.conf)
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

TEST(FileTypes, ASavedNameEndsInItsKindsExtension) {
    const struct {
        const char *typed, *saved;
    } cases[] = {
        {"/x/hall", "/x/hall.zcfg"},
        {"/x/hall.zcfg", "/x/hall.zcfg"},
        {"/x/hall.ZCFG", "/x/hall.ZCFG"},
        {"/x/hall.txt", "/x/hall.txt.zcfg"},
        {"/x/hall.zcfg.txt", "/x/hall.zcfg.txt.zcfg"},
        {"/x/hall.", "/x/hall.zcfg"},
        {"/x.zcfg/hall", "/x.zcfg/hall.zcfg"},  // a folder's name is no extension
        {"", ""},                               // cancelled
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withExtension(c.typed, ".zcfg"), c.saved) << c.typed;
    }
    EXPECT_EQ(withExtension("/x/report", kPdfExtension), "/x/report.pdf");
}

namespace {

// A person at a real save dialog: types a name over the one offered and presses Return, and
// answers the question whether to replace a file (noting its text) from a script. When a save
// dialog is still open, or open again, after a question, the person gives up with Escape.
// The dialog's parts go by no name the program could know (as under another Qt version, which
// may name them otherwise): the person clears every object name in it before typing.
class SaveDialogPerson {
  public:
    explicit SaveDialogPerson(QString typed, std::deque<bool> replies = {})
        : typed_(std::move(typed)), replies_(std::move(replies)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
    }

    QStringList questions;
    QImage picture;  // the first question as it was shown
    bool typed = false;  // a name was typed into a save dialog

  private:
    void look() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == busy_) return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            questions << box->text();
            if (picture.isNull()) picture = box->grab().toImage();
            const bool yes = !replies_.empty() && replies_.front();
            if (!replies_.empty()) replies_.pop_front();
            QAbstractButton* b = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
            act(w, [b] { QTest::mouseClick(b, Qt::LeftButton); });
        } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            if (typed) {
                act(w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
                return;
            }
            typed = true;
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            for (QObject* part : dialog->findChildren<QObject*>()) part->setObjectName(QString());
            act(w, [edit, this] {
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, typed_);
                QTest::keyClick(edit, Qt::Key_Return);
            });
        }
    }

    // From a timer of its own: a question that the input opens runs its own event loop, in
    // which this poll goes on looking.
    void act(QWidget* on, std::function<void()> input) {
        busy_ = on;
        QTimer::singleShot(0, on, [this, input = std::move(input)] {
            input();
            busy_ = nullptr;
        });
    }

    QString typed_;
    std::deque<bool> replies_;
    QTimer poll_;
    QPointer<QWidget> busy_;
};

}  // namespace

// The real save dialogs: a name typed without the kind's extension, with it or with another
// one comes back with it; and the question whether to replace a file is asked of the file
// that will be written, not of the name as typed.
TEST(FileDialogsOnScreen, ASaveDialogAddsTheExtensionBeforeAskingToReplace) {
    test::TemporaryHome home(true);
    const QDir folder(home.documents());
    QtPrompts prompts;
    for (const FileDialogSpec* d : {&FileDialogs::savePresetFile(), &FileDialogs::saveAllPresets(),
                                    &FileDialogs::saveConfig(), &FileDialogs::saveZplate()}) {
        const QString ext = d->type.extension;
        for (const QString& typed : {QString("hall"), "hall" + ext, QString("hall.txt")}) {
            SCOPED_TRACE((d->title + ", typed " + typed).toStdString());
            SaveDialogPerson person(typed);
            const QString expected = typed == "hall.txt" ? "hall.txt" + ext : "hall" + ext;
            EXPECT_EQ(prompts.fileDialog(*d), folder.filePath(expected));
            EXPECT_EQ(person.questions, QStringList{});
        }
    }

    // "show" where "show.zcfg" is: the question names show.zcfg. No shows the dialog again
    // (and keeps the file as it was); Yes takes it. "show.zcfg" typed as it is: the dialog
    // itself asks, once.
    const QString show = folder.filePath("show.zcfg");
    {
        QFile f(show);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    for (const QString typed : {"show", "show.zcfg"}) {
        for (bool replace : {false, true}) {
            SCOPED_TRACE((typed + (replace ? ", replaced" : ", kept")).toStdString());
            SaveDialogPerson person(typed, {replace});
            EXPECT_EQ(prompts.fileDialog(FileDialogs::saveConfig()), replace ? show : QString());
            ASSERT_EQ(person.questions.size(), 1);
            EXPECT_TRUE(person.questions[0].startsWith("show.zcfg already exists"))
                << person.questions[0].toStdString();
            if (replace && typed == "show") {
                EXPECT_TRUE(person.picture.save(test::artifactsDir() + "/save_dialog_replace.png"));
            }
        }
    }
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{"show.zcfg"});
}
