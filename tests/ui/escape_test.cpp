// The Escape key, pressed where the keyboard is (the focus of the active window), as a
// user presses it: the device list stays, the set-up dialogs close as their close box
// does, and an editor window closes once its lists and value panels have closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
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

    // Presses Escape until `window` has closed, at most `most` times; how many it took.
    int escapesToClose(const QPointer<QWidget>& window, int most = 2) {
        for (int n = 1; n <= most; ++n) {
            pressEscape();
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

    // Everything fake k has received so far.
    qsizetype received(int k) {
        tick();
        return fakes[k].frames.size();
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
        pressEscape();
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
            if (auto* m = qobject_cast<MicrophoneWindow*>(w)) choose(m->Gain[0], 9);
            if (auto* f = qobject_cast<FirTapsWindow*>(w)) choose(f->Taps[1], 20);
            if (auto* l = qobject_cast<LocksWindow*>(w)) qv::test::tick(l->Check[3]);
            if (!inWait) shoot(w, QStringLiteral("escape_%1.png").arg(winName(c.win)));
            {
                std::optional<WaitScope> wait;
                if (inWait) wait.emplace();
                pressEscape();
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
