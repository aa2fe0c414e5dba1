// The Escape key, pressed where the keyboard is (the focus of the active window), as a
// user presses it: the device list stays, the set-up dialogs close as their close box
// does, and an editor window closes once its lists and value panels have closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <optional>

#include "dialogs/devicelistwindow.h"
#include "dialogs/devicesetupwindow.h"
#include "dialogs/firtapswindow.h"
#include "dialogs/microphonewindow.h"
#include "dynamics/compressorwindow.h"
#include "dynamics/limiterwindow.h"
#include "editor/channeleditorwindow.h"
#include "model/clock.h"
#include "security/lockswindow.h"
#include "twodevices_fixture.h"
#include "ui_input.h"

using namespace qv;
using namespace qv::test;

namespace {

class EscapeKey : public TwoDevices {
  public:
    // The table's steps reach the fixture through a reference.
    using TwoDevices::main;

  protected:
    // Shows window `w` and makes it the active window, as a click on its title would.
    template <class W>
    W* activeWindow(Win w) {
        W* x = window<W>(w);
        if (!x) return nullptr;
        x->activateWindow();
        // (the window's own isActive() may answer for its parent window)
        EXPECT_TRUE(QTest::qWaitFor([x] { return QApplication::activeWindow() == x; }));
        return x;
    }

    // Escape where the keyboard is: the focus widget, else the active window.
    static void pressEscape() {
        QWidget* at = QApplication::focusWidget();
        if (!at) at = QApplication::activeWindow();
        ASSERT_NE(at, nullptr) << "no window has the keyboard";
        QTest::keyClick(at, Qt::Key_Escape);
    }

    // Presses Escape until `window` has closed, at most `most` times; how many it took (0
    // where no window has the keyboard, a fatal failure).
    int escapesToClose(const QPointer<QWidget>& window, int most = 2) {
        for (int n = 1; n <= most; ++n) {
            pressEscape();
            if (HasFatalFailure()) return 0;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (window.isNull()) return n;
        }
        return most + 1;
    }

    static void shoot(QWidget* w, const QString& name) {
        EXPECT_TRUE(w->grab().save(artifactsDir() + "/" + name)) << name.toStdString();
    }

    static void chooseRow(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // The frames fake k has received so far, meter polls aside; a request that is
    // queued goes out first.
    qsizetype received(int k) {
        tick();
        qsizetype n = 0;
        for (const Frame& f : fakes[k].frames)
            if (f.records.isEmpty() || f.records[0].code != "MTR0") ++n;
        return n;
    }
};

}  // namespace

// The device list has no close box: Escape leaves it shown with its rows.
TEST_F(EscapeKey, LeavesTheDeviceListShownWithItsRows) {
    auto* d = activeWindow<DeviceListWindow>(Win::devlist);
    ASSERT_NE(d, nullptr);
    const QPointer<QWidget> list(d);
    const int rows = d->Listbox1->count();
    ASSERT_EQ(rows, 2);
    for (int n = 0; n < 2; ++n) {
        ASSERT_NO_FATAL_FAILURE(pressEscape());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(list.isNull()) << "Escape destroyed the device list";
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Listbox1->count(), rows);
    EXPECT_EQ(shell->windows().existing(Win::devlist), d);
    shoot(d, "escape_device_list.png");
}

// Escape in each set-up dialog does what its close box does: the window goes, nothing is
// stored, and the next use builds a fresh one. Inside a wait it hides at once and goes
// when the wait is over.
TEST_F(EscapeKey, ClosesTheSetUpDialogsAsTheirCloseBox) {
    struct Case {
        const char* name;
        Win win;
    };
    const Case cases[] = {{"Device Setup", Win::devsetup},
                          {"Microphone Setup", Win::mic},
                          {"FIR Taps Setup", Win::FIR},
                          {"Device Lock", Win::locks}};
    const device before = main().dev[0];
    for (const bool inWait : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inWait ? ", inside a wait" : ""));
            QWidget* w = activeWindow<QWidget>(c.win);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->windowTitle(), c.name);
            const QPointer<QWidget> watched(w);
            if (auto* s = qobject_cast<DeviceSetupWindow*>(w)) retype(s->EditField1, "GONE");
            if (auto* m = qobject_cast<MicrophoneWindow*>(w)) {
                ASSERT_NO_FATAL_FAILURE(choose(m->Gain[0], 9));
            }
            if (auto* f = qobject_cast<FirTapsWindow*>(w)) {
                ASSERT_NO_FATAL_FAILURE(choose(f->Taps[1], 20));
            }
            if (auto* l = qobject_cast<LocksWindow*>(w)) qv::test::tick(l->Check[3]);
            if (!inWait) shoot(w, QStringLiteral("escape_%1.png").arg(winName(c.win)));
            {
                std::optional<WaitScope> wait;
                if (inWait) wait.emplace();
                ASSERT_NO_FATAL_FAILURE(pressEscape());
                EXPECT_FALSE(w->isVisible()) << "Escape did not close it";
                QCoreApplication::processEvents();  // as a wait lets events run
                if (inWait) {
                    EXPECT_FALSE(watched.isNull()) << "destroyed inside the wait";
                }
            }
            settle();
            EXPECT_TRUE(watched.isNull()) << "the window stayed";
            EXPECT_EQ(shell->windows().existing(c.win), nullptr);
        }
    }
    const device& now = main().dev[0];
    EXPECT_EQ(now.dname, before.dname);
    EXPECT_EQ(now.mic, before.mic);
    EXPECT_EQ(now.tap, before.tap);
    EXPECT_EQ(now.lock, before.lock);
}

// A list choice or a value entry that closes its list or panel gives the keyboard back to
// the window: the next Escape closes the window (one more may close what is still open),
// and no Escape enters the closed panel's value again.
TEST_F(EscapeKey, ClosesAnEditorWindowOnceItsListOrPanelHasClosed) {
    struct Case {
        const char* name;
        Win win;
        // Opens a list or panel, chooses or enters by mouse and keys; it has closed after.
        std::function<void(EscapeKey&, QWidget*)> edit;
    };
    const Case cases[] = {
        {"channel editor, crossover type", Win::Window2,
         [](EscapeKey& t, QWidget* w) {
             auto* e = qobject_cast<ChannelEditorWindow*>(w);
             QTest::mouseClick(e->xlo[0], Qt::LeftButton);
             ASSERT_TRUE(e->Listbox3->isVisible());
             chooseRow(e->Listbox3, 2);
             EXPECT_FALSE(e->Listbox3->isVisible());
             EXPECT_EQ(t.main().dev[0].xover[8].typ[0], 2);
         }},
        {"channel editor, level by Ok", Win::Window2,
         [](EscapeKey& t, QWidget* w) {
             auto* e = qobject_cast<ChannelEditorWindow*>(w);
             QTest::mouseClick(e->gain, Qt::LeftButton);
             ASSERT_TRUE(e->Rectangle1->isVisible());
             retype(e->EditField1, "-6");
             QTest::mouseClick(e->PushButton5, Qt::LeftButton);
             EXPECT_FALSE(e->Rectangle1->isVisible());
             EXPECT_EQ(t.main().dev[0].gain[8], 136);
         }},
        {"compressor, release list", Win::compressor,
         [](EscapeKey& t, QWidget* w) {
             auto* c = qobject_cast<CompressorWindow*>(w);
             QTest::mouseClick(c->compmult[2], Qt::LeftButton);
             ASSERT_TRUE(c->Listbox4->isVisible());
             chooseRow(c->Listbox4, 3);
             EXPECT_FALSE(c->Listbox4->isVisible());
             EXPECT_EQ(t.main().dev[0].cmr[2], 3);
         }},
        {"compressor, threshold by Return", Win::compressor,
         [](EscapeKey& t, QWidget* w) {
             auto* c = qobject_cast<CompressorWindow*>(w);
             QTest::mouseClick(c->compdb[2], Qt::LeftButton);
             ASSERT_TRUE(c->Rectangle1->isVisible());
             retype(c->Rectangle1->EditField1, "10");
             QTest::keyClick(c->Rectangle1->EditField1, Qt::Key_Return);
             EXPECT_FALSE(c->Rectangle1->isVisible());
             EXPECT_EQ(t.main().dev[0].cmt[2], 60);
         }},
        {"limiter, release list", Win::limiter,
         [](EscapeKey& t, QWidget* w) {
             auto* l = qobject_cast<LimiterWindow*>(w);
             QTest::mouseClick(l->limitratio[1], Qt::LeftButton);
             ASSERT_TRUE(l->Listbox4->isVisible());
             chooseRow(l->Listbox4, 4);
             EXPECT_FALSE(l->Listbox4->isVisible());
             EXPECT_EQ(t.main().dev[0].lmr[1], 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main().chnlselect = 8;
        QWidget* w = activeWindow<QWidget>(c.win);
        ASSERT_NE(w, nullptr);
        const QPointer<QWidget> watched(w);
        c.edit(*this, w);
        if (testing::Test::HasFatalFailure()) return;
        const QString file = QString(c.name).replace(QRegularExpression("\\W+"), "_");
        shoot(w, QStringLiteral("escape_after_%1.png").arg(file));
        const qsizetype frames = received(0);
        int escapes = 0;
        ASSERT_NO_FATAL_FAILURE(escapes = escapesToClose(watched));
        EXPECT_LE(escapes, 2) << "Escape does not close the window";
        EXPECT_EQ(received(0), frames) << "an Escape sent a value";
        if (watched) watched->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
