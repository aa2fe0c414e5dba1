// Steps the engine refuses while a preset download runs or another step's linked send waits,
// made with the mouse and the keyboard: a set-up dialog stays open with what was typed and
// says why at its foot, and its "OK" works once the download or the send is over; the
// log-on, the copy, the device set-up and a device-list click each say why where the user
// looks, on the overview's status line or, with the overview closed, by the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/connectionsetupwindow.h"
#include "dialogs/devicelistwindow.h"
#include "dialogs/devicesetupwindow.h"
#include "dialogs/firtapswindow.h"
#include "dialogs/microphonewindow.h"
#include "faders/gainwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "presets/presettransfer.h"
#include "presets/saveprintwindow.h"
#include "presets/zdata.h"
#include "security/access.h"
#include "security/lockswindow.h"
#include "security/logonwindow.h"
#include "security/passwordwindow.h"
#include "setup/copywindow.h"
#include "twodevices_fixture.h"
#include "ui_input.h"
#include "wallpanel/wallpanelprogramwindow.h"
#include "wallpanel/wallpanelsetupwindow.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kDownloading = QStringLiteral("Downsync in progress: please wait");

QString nameOf(const device& d) {
    QString s;
    for (int i = 0; i < 16; ++i) s += Main::numtoasc(d.dname[i]);
    return Main::stripendspaces(s);
}

// The note by the pointer, while it shows.
QLabel* shownNote() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("RefusalNote") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// The two processors of TwoDevices, with the overview open. What runs while the user acts: a
// download of a preset file into device 1 (it changes none of its values), carried by the
// pump's ticks, or a gain step on input 1 whose send to the linked device 2 waits.
class Refusals : public TwoDevices {
  public:
    // The tables' steps reach the fixture through a reference.
    using TwoDevices::fakes;
    using TwoDevices::main;
    using TwoDevices::shell;

    OverviewWindow* overview() { return window<OverviewWindow>(Win::window1); }

    void startDownload() {
        const QString file = QDir(folder.path()).filePath("same.zdat");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zdata::singlePresetFile(fakes[0].record));
        f.close();
        QTest::mouseClick(overview()->BevelButton36, Qt::LeftButton);
        auto* presets = qobject_cast<PresetsWindow*>(shell->windows().existing(Win::Window5));
        ASSERT_NE(presets, nullptr);
        shell->prompts.files = {file};
        QTest::mouseClick(presets->PushButton4, Qt::LeftButton);
        ASSERT_TRUE(main().presets().running());
    }
    void finishDownload() {
        main().Timer1.setInterval(5);
        main().Timer1.start();
        EXPECT_TRUE(spinUntil([&] { return !main().presets().running(); }));
        main().Timer1.stop();
        settle();
        EXPECT_EQ(main().dev[0].connected, 1);
    }

    // "+" on input 1 in the gain window, linked to device 2, whose connection is made anew:
    // `inside` runs inside the wait for it.
    void linkedSend(const std::function<void()>& inside) {
        main().lnk[0] = lnkstrct{};
        link(0, {&lnkstrct::modgain});
        main().ioselect = 0;
        auto* g = window<GainWindow>(Win::Window3);
        ASSERT_NE(g, nullptr);
        main().TCPSocket2.close();
        main().curdev2 = -1;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ASSERT_GT(WaitScope::depth(), 0);
            inside();
            ran = true;
        });
        const int gain = main().dev[0].gain[0];
        QTest::mouseClick(g->add1[0], Qt::LeftButton);
        ASSERT_TRUE(ran) << "the linked send did not wait";
        tick();
        EXPECT_EQ(fakes[1].record.gain[0], gain + 1);
        EXPECT_EQ(fakes[0].record.gain[0], gain + 1);
    }

    QTemporaryDir folder;
};

}  // namespace

// Security > Password, Lock Controls, Microphone and Device Setup, each refused while a
// download runs and while a linked send waits: the dialog stays open with the user's entries
// and says why at its foot (no box, no field emptied), nothing is stored or sent; once that
// is over, the same "OK" stores and sends the entries and closes the dialog.
TEST_F(Refusals, ARefusedSetUpDialogStaysOpenWithWhatWasTypedAndSaysWhy) {
    struct Dialog {
        const char* name;
        Win win;
        std::function<void(Refusals&)> open;  // as a person opens it
        std::function<void(QWidget*)> type;   // the user's entries
        std::function<bool(QWidget*)> shows;  // the dialog still shows them
        std::function<QPushButton*(QWidget*)> ok;
        QByteArray code;                          // a frame its "OK" sends
        std::function<bool(const device&)> holds;  // a record holds the entries
    };
    // What the user enters differs each time.
    bool phantom = false;  // the microphone dialog's box for input 2
    bool muteLock = false;
    QString name, password;
    const Dialog dialogs[] = {
        {"lock controls", Win::locks,
         [](Refusals& t) { t.shell->program->menuBar().entry("SecurityLockcontrols")->trigger(); },
         [&](QWidget* w) {
             auto* l = static_cast<LocksWindow*>(w);
             qv::test::tick(l->Check[16]);  // "Mute", flag 17
             muteLock = l->Check[16]->isChecked();
         },
         [&](QWidget* w) { return static_cast<LocksWindow*>(w)->Check[16]->isChecked() == muteLock; },
         [](QWidget* w) { return static_cast<LocksWindow*>(w)->PushButton2; }, "%LK0",
         [&](const device& d) { return d.lock[17] == (muteLock ? 1 : 0); }},
        {"microphones", Win::mic,
         [](Refusals& t) { QTest::mouseClick(t.overview()->BevelButton40, Qt::LeftButton); },
         [&](QWidget* w) {
             auto* m = static_cast<MicrophoneWindow*>(w);
             qv::test::tick(m->Check[1]);
             phantom = m->Check[1]->isChecked();
         },
         [&](QWidget* w) { return static_cast<MicrophoneWindow*>(w)->Check[1]->isChecked() == phantom; },
         [](QWidget* w) { return static_cast<MicrophoneWindow*>(w)->PushButton2; }, "%PH0",
         [&](const device& d) { return d.phant[1] == (phantom ? 1 : 0); }},
        {"device setup", Win::devsetup,
         [](Refusals& t) { QTest::mouseClick(t.overview()->BevelButton37, Qt::LeftButton); },
         [&](QWidget* w) {
             name = name == "STAGE" ? "FOYER" : "STAGE";
             retype(static_cast<DeviceSetupWindow*>(w)->EditField1, name);
         },
         [&](QWidget* w) { return static_cast<DeviceSetupWindow*>(w)->EditField1->text() == name; },
         [](QWidget* w) { return static_cast<DeviceSetupWindow*>(w)->PushButton2; }, "%ND0",
         [&](const device& d) { return nameOf(d) == name; }},
        // last: the devices have a password from here on
        {"password", Win::pwdwin,
         [](Refusals& t) {
             t.shell->prompts.answers = {true};
             t.shell->program->menuBar().entry("SecurityPassword")->trigger();
         },
         [&](QWidget* w) {
             password = password == "ab12" ? "cd34" : "ab12";
             auto* p = static_cast<PasswordWindow*>(w);
             QTest::keyClicks(p->EditField1, password);
             QTest::keyClick(p->EditField1, Qt::Key_Tab);
             QTest::keyClicks(p->EditField2, password);
         },
         [&](QWidget* w) {
             auto* p = static_cast<PasswordWindow*>(w);
             return p->EditField1->text() == password && p->EditField2->text() == password;
         },
         [](QWidget* w) { return static_cast<PasswordWindow*>(w)->PushButton1; }, "%LP0",
         [&](const device& d) { return passwordMatches(d, password); }},
    };
    for (const Dialog& d : dialogs) {
        for (const bool download : {true, false}) {
            SCOPED_TRACE(std::string(d.name) + (download ? ", download" : ", linked send"));
            d.open(*this);
            QWidget* w = shell->windows().existing(d.win);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            const QSize design = w->size();
            d.type(w);
            const qsizetype sent = fakes[0].framesWith(d.code).size();
            shell->prompts.messages.clear();

            bool open = false, kept = false, stored = true;
            QString reason;
            const auto refusedOk = [&] {
                QTest::mouseClick(d.ok(w), Qt::LeftButton);
                open = w->isVisible();
                kept = d.shows(w);
                reason = shownReason(w);
                stored = d.holds(main().dev[0]) ||
                         fakes[0].framesWith(d.code).size() != sent;
                saveShot(w, QStringLiteral("refused_%1_%2.png")
                                .arg(QString::fromLatin1(d.name).replace(' ', '_'),
                                     download ? "download" : "linked_send"));
            };
            if (download) {
                ASSERT_NO_FATAL_FAILURE(startDownload());
                refusedOk();
            } else {
                ASSERT_NO_FATAL_FAILURE(linkedSend(refusedOk));
            }
            EXPECT_TRUE(open) << "the dialog closed as if its change were made";
            EXPECT_TRUE(kept) << "what the user typed is gone";
            EXPECT_EQ(reason, download ? kDownloading : Main::stepBusyText());
            EXPECT_FALSE(stored) << "stored or sent while refused";
            EXPECT_TRUE(shell->prompts.messages.isEmpty()) << "a box of its own";
            const QWidget* line = reasonOf(w);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(w->height(), design.height() + line->height()) << "the line covers a control";
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "the text is cut";

            // Over: the dialog still waits for the user, and its "OK" now goes ahead.
            if (download) finishDownload();
            settle();
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(d.shows(w));
            EXPECT_FALSE(d.holds(main().dev[0]));
            QTest::mouseClick(d.ok(w), Qt::LeftButton);
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(spinUntil([&] { return fakes[0].framesWith(d.code).size() > sent; }));
            settle();
            EXPECT_TRUE(d.holds(main().dev[0]));
            EXPECT_TRUE(d.holds(fakes[0].record));
            EXPECT_EQ(w->size(), design);
            EXPECT_TRUE(shell->prompts.messages.isEmpty());
            if (QWidget* presets = shell->windows().existing(Win::Window5)) presets->hide();
        }
    }
}

// The log-on, a copy, the device set-up and a click on another device's row, while a
// download runs and while a linked send waits, with the overview shown and closed: each is
// refused by the engine's one gate and says why. A dialog says it at its foot (and nowhere
// else as well); the device list's click says it on the overview's status line, or by the
// pointer when the overview is closed.
TEST_F(Refusals, TheLogOnACopyTheDeviceSetUpAndADeviceListClickSayWhyWhereTheUserLooks) {
    auto* list = qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
    ASSERT_NE(list, nullptr);
    shell->program->menuBar().entry("SetupCopy")->trigger();
    auto* copy = qobject_cast<CopyWindow*>(shell->windows().existing(Win::copywin));
    ASSERT_NE(copy, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        choose(copy->ComboBox3, 1));  // input 1 of device 1 to input 1 of device 2
    qv::test::tick(copy->CheckBox1[copyMute]);
    const int row = list->Listbox1->currentRow();

    // Each step is refused; `where` is what the user reads afterwards.
    struct Step {
        const char* name;
        std::function<void(Refusals&)> make;
        std::function<QString(Refusals&)> where;
    };
    const auto note = [](Refusals&) {
        const QLabel* n = shownNote();
        return n ? n->text() : QString();
    };
    const auto logon = [](Refusals& t) {
        return qobject_cast<LogOnWindow*>(t.shell->windows().existing(Win::logonwindow));
    };
    const auto setup = [](Refusals& t) {
        return qobject_cast<DeviceSetupWindow*>(t.shell->windows().existing(Win::devsetup));
    };
    const Step steps[] = {
        {"device list click",
         [list](Refusals&) {
             QListWidget* box = list->Listbox1;
             const QPoint row = box->visualItemRect(box->item(1)).center();
             QTest::mouseMove(box->viewport(), row);  // the pointer is on the row
             QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, row);
         },
         [note](Refusals& t) {
             return t.shell->windows().isVisible(Win::window1)
                        ? t.overview()->StaticText1->text()
                        : note(t);
         }},
        {"log-on",
         [logon](Refusals& t) { QTest::mouseClick(logon(t)->PushButton2, Qt::LeftButton); },
         [logon](Refusals& t) {
             return logon(t)->EditField1->text() == "ab" ? shownReason(logon(t)) : "field emptied";
         }},
        {"copy", [copy](Refusals&) { QTest::mouseClick(copy->PushButton1, Qt::LeftButton); },
         [copy](Refusals&) { return shownReason(copy); }},
        {"device setup",
         [setup](Refusals& t) { QTest::mouseClick(setup(t)->PushButton2, Qt::LeftButton); },
         [setup](Refusals& t) {
             return setup(t)->EditField1->text() == "LOBBY" ? shownReason(setup(t))
                                                             : "field changed";
         }},
    };

    for (const bool download : {true, false}) {
        for (const bool overviewShown : {true, false}) {
            SCOPED_TRACE(std::string(download ? "download" : "linked send") +
                         (overviewShown ? ", overview shown" : ", overview closed"));
            // The dialogs open with the user's entries, the overview as the case wants it.
            QTest::mouseClick(overview()->BevelButton37, Qt::LeftButton);
            ASSERT_NE(setup(*this), nullptr);
            retype(setup(*this)->EditField1, "LOBBY");
            shell->program->menuBar().entry("Startlogin")->trigger();
            ASSERT_NE(logon(*this), nullptr);
            QTest::keyClicks(logon(*this)->EditField1, "ab");
            if (download) {
                ASSERT_NO_FATAL_FAILURE(startDownload());
            }
            if (!overviewShown) overview()->close();
            const QString expected = download ? kDownloading : Main::stepBusyText();
            const qsizetype copied = fakes[1].framesWith("MUT0").size();
            shell->prompts.messages.clear();

            const auto refuseAll = [&] {
                for (const Step& s : steps) {
                    SCOPED_TRACE(s.name);
                    s.make(*this);
                    EXPECT_EQ(s.where(*this), expected);
                    if (!overviewShown && std::string(s.name) != "device list click") {
                        EXPECT_EQ(note(*this), QString()) << "said twice";
                    }
                }
                EXPECT_EQ(main().curdev, 0);
                EXPECT_EQ(list->Listbox1->currentRow(), row);
                EXPECT_EQ(fakes[1].framesWith("MUT0").size(), copied) << "the copy went out";
                EXPECT_NE(nameOf(main().dev[0]), "LOBBY");
                const QString suffix =
                    QStringLiteral("%1_%2.png")
                        .arg(download ? "download" : "linked_send",
                             overviewShown ? "overview" : "no_overview");
                saveShot(overviewShown ? static_cast<QWidget*>(overview())
                                       : static_cast<QWidget*>(copy),
                         "refused_steps_" + suffix);
                saveShot(logon(*this), "refused_logon_" + suffix);
                if (!overviewShown) {
                    // The note over the device list, where the pointer is
                    list->Listbox1->setFocus();
                    steps[0].make(*this);
                    QLabel* n = shownNote();
                    ASSERT_NE(n, nullptr);
                    EXPECT_LE((n->pos() - QCursor::pos()).manhattanLength(), 40);
                    saveShot(n, QStringLiteral("refused_note_%1.png")
                                    .arg(download ? "download" : "linked_send"));
                }
            };
            if (download) {
                ASSERT_NO_FATAL_FAILURE(refuseAll());
            } else {
                ASSERT_NO_FATAL_FAILURE(linkedSend(refuseAll));
            }
            EXPECT_TRUE(shell->prompts.messages.isEmpty()) << "a box";
            if (download) finishDownload();
            EXPECT_EQ(fakes[1].framesWith("MUT0").size(), copied) << "the copy went out";
            EXPECT_TRUE(fakes[0].framesWith("%ND0").isEmpty()) << "the device set-up went out";
            for (Win w : {Win::logonwindow, Win::devsetup, Win::Window3, Win::Window5})
                if (QWidget* x = shell->windows().existing(w)) x->hide();
            if (!overviewShown) overview();
            settle();
        }
    }
}

// Every window's step refused while a download runs and while a linked send waits, each
// clicked twice with a press that activates its window: each says the very text the gate
// gives, where the user looks (a dialog at its foot, the device list's click on the
// overview's status line), and no window shows a box or a text of its own.
TEST_F(Refusals, EveryWindowSaysTheGatesTextWhereTheUserLooks) {
    auto* list = qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
    ASSERT_NE(list, nullptr);
    const auto existing = [](Refusals& t, Win w) { return t.shell->windows().existing(w); };
    struct Row {
        const char* name;
        std::function<QWidget*(Refusals&)> open;    // as a person opens it
        std::function<QWidget*(QWidget*)> refused;  // the control whose step is refused
        std::function<QString(Refusals&, QWidget*)> says = [](Refusals&, QWidget* w) {
            return shownReason(w);
        };
    };
    const Row rows[] = {
        {"panel programming: Program Zplate",
         [existing](Refusals& t) {
             t.shell->program->menuBar().entry("ZplateHelp")->trigger();
             auto* setup = qobject_cast<WallPanelSetupWindow*>(existing(t, Win::Zplate));
             QTest::mouseClick(setup->PushButton3, Qt::LeftButton);
             return existing(t, Win::zpltprog);
         },
         [](QWidget* w) { return static_cast<WallPanelProgramWindow*>(w)->PushButton1; }},
        {"panel programming: Firmware upgrade",
         [existing](Refusals& t) { return existing(t, Win::zpltprog); },
         [](QWidget* w) { return static_cast<WallPanelProgramWindow*>(w)->PushButton2; }},
        {"connection set-up: OK",
         [existing](Refusals& t) {
             t.shell->program->menuBar().entry("SetupPortConnection")->trigger();
             return existing(t, Win::Window7);
         },
         [](QWidget* w) { return static_cast<ConnectionSetupWindow*>(w)->PushButton1; }},
        {"save current data: Ok",
         [existing](Refusals& t) {
             QTest::mouseClick(t.overview()->BevelButton36, Qt::LeftButton);
             auto* presets = qobject_cast<PresetsWindow*>(existing(t, Win::Window5));
             QTest::mouseClick(presets->PushButton3, Qt::LeftButton);
             return existing(t, Win::pstsave);
         },
         [](QWidget* w) { return static_cast<SavePrintWindow*>(w)->PushButton1; }},
        {"lock controls",
         [existing](Refusals& t) {
             t.shell->program->menuBar().entry("SecurityLockcontrols")->trigger();
             return existing(t, Win::locks);
         },
         [](QWidget* w) { return static_cast<LocksWindow*>(w)->PushButton2; }},
        {"microphones",
         [existing](Refusals& t) {
             QTest::mouseClick(t.overview()->BevelButton40, Qt::LeftButton);
             return existing(t, Win::mic);
         },
         [](QWidget* w) { return static_cast<MicrophoneWindow*>(w)->PushButton2; }},
        {"FIR taps",
         [existing](Refusals& t) {
             QTest::mouseClick(t.overview()->BevelButton39, Qt::LeftButton);
             return existing(t, Win::FIR);
         },
         [](QWidget* w) { return static_cast<FirTapsWindow*>(w)->PushButton2; }},
        {"device setup",
         [existing](Refusals& t) {
             QTest::mouseClick(t.overview()->BevelButton37, Qt::LeftButton);
             return existing(t, Win::devsetup);
         },
         [](QWidget* w) { return static_cast<DeviceSetupWindow*>(w)->PushButton2; }},
        {"password",
         [existing](Refusals& t) {
             t.shell->prompts.answers = {true};
             t.shell->program->menuBar().entry("SecurityPassword")->trigger();
             auto* p = qobject_cast<PasswordWindow*>(existing(t, Win::pwdwin));
             QTest::keyClicks(p->EditField1, "ab12");
             QTest::keyClicks(p->EditField2, "ab12");
             return p;
         },
         [](QWidget* w) { return static_cast<PasswordWindow*>(w)->PushButton1; }},
        {"log-on",
         [existing](Refusals& t) {
             t.shell->program->menuBar().entry("Startlogin")->trigger();
             auto* l = qobject_cast<LogOnWindow*>(existing(t, Win::logonwindow));
             QTest::keyClicks(l->EditField1, "ab");
             return l;
         },
         [](QWidget* w) { return static_cast<LogOnWindow*>(w)->PushButton2; }},
        {"copy",
         [existing](Refusals& t) -> QWidget* {
             t.shell->program->menuBar().entry("SetupCopy")->trigger();
             auto* c = qobject_cast<CopyWindow*>(existing(t, Win::copywin));
             choose(c->ComboBox3, 1);
             if (t.HasFatalFailure()) return nullptr;
             qv::test::tick(c->CheckBox1[copyMute]);
             return c;
         },
         [](QWidget* w) { return static_cast<CopyWindow*>(w)->PushButton1; }},
        {"device list click", [list](Refusals&) { return list; },
         [](QWidget* w) { return static_cast<DeviceListWindow*>(w)->Listbox1->viewport(); },
         [](Refusals& t, QWidget*) { return t.overview()->StaticText1->text(); }},
    };
    QList<QWidget*> windows;
    for (const Row& r : rows) {
        QWidget* w = r.open(*this);
        ASSERT_NE(w, nullptr) << r.name;
        ASSERT_TRUE(w->isVisible()) << r.name;
        windows << w;
    }
    const QPoint secondRow = list->Listbox1->visualItemRect(list->Listbox1->item(1)).center();

    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "linked send");
        const QString expected = download ? kDownloading : Main::stepBusyText();
        shell->prompts.messages.clear();
        shell->prompts.questions.clear();
        const qsizetype copied = fakes[1].framesWith("MUT0").size();
        const auto refuseEach = [&] {
            for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
                const Row& r = rows[i];
                SCOPED_TRACE(r.name);
                QWidget* w = windows[i];
                QWidget* control = r.refused(w);
                const QPoint at = std::string(r.name) == "device list click"
                                      ? secondRow
                                      : control->rect().center();
                for (int click = 0; click < 2; ++click) {
                    // The window is not the active one: the press activates it.
                    overview()->activateWindow();
                    w->activateWindow();
                    QTest::mousePress(control, Qt::LeftButton, {}, at);
                    QTest::mouseRelease(control, Qt::LeftButton, {}, at);
                    EXPECT_EQ(main().refusalText(), expected) << "click " << click + 1;
                    EXPECT_EQ(r.says(*this, w), expected) << "click " << click + 1;
                }
                EXPECT_TRUE(w->isVisible()) << "closed as if its step were made";
                // The device list's click is said on the overview's status line.
                const bool onOverview = std::string(r.name) == "device list click";
                QString file = QString::fromLatin1(r.name).toLower();
                file.replace(QRegularExpression("[^a-z]+"), "_");
                saveShot(onOverview ? static_cast<QWidget*>(overview()) : w->window(),
                         QStringLiteral("refused_window_%1_%2.png")
                             .arg(file, download ? "download" : "linked_send"));
            }
        };
        if (download) {
            ASSERT_NO_FATAL_FAILURE(startDownload());
            refuseEach();
        } else {
            ASSERT_NO_FATAL_FAILURE(linkedSend(refuseEach));
        }
        EXPECT_TRUE(shell->prompts.messages.isEmpty())
            << "a box: " << shell->prompts.messages.join('|').toStdString();
        EXPECT_TRUE(shell->prompts.questions.isEmpty())
            << "a question: " << shell->prompts.questions.join('|').toStdString();
        if (download) finishDownload();
        EXPECT_EQ(main().curdev, 0);
        EXPECT_EQ(list->Listbox1->currentRow(), 0);
        EXPECT_TRUE(fakes[0].framesWith("%ND0").isEmpty());
        EXPECT_EQ(fakes[1].framesWith("MUT0").size(), copied) << "the copy went out";
        if (QWidget* presets = shell->windows().existing(Win::Window5)) presets->hide();
        settle();
    }
}
