/*
 * Tests the splash window Win::Window6 through a test shell. Showing it, or setting its text,
 * creates it when none exists. The first test pins its fixed size, modality and bold waiting line.
 * The second test shows that a click only hides it, and that closewindows destroys it only while
 * it is visible.
 */
#include "dialogs/splashwindow.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "shell_fixture.h"

using namespace qv;
using qv::test::Shell;

TEST(Splash, ShowsTheLogoAndTheWaitingLineWhenFirstReferenced) {
    Shell s;
    s.main().views().show(Win::Window6);
    auto* w = qobject_cast<SplashWindow*>(s.windows().existing(Win::Window6));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Untitled");
    EXPECT_EQ(w->size(), QSize(410, 279));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    // The canvas is one pixel wider and taller than the window (411x280 against 410x279).
    EXPECT_EQ(w->Canvas1->geometry(), QRect(0, 0, 411, 280));
    EXPECT_EQ(w->StaticText1->parentWidget(), w->Canvas1);
    EXPECT_EQ(w->StaticText1->geometry(), QRect(20, 257, 370, 16));
    EXPECT_EQ(w->StaticText1->text(),
              "Please wait while Quorvane is synchronizing with devices...");
    EXPECT_TRUE(w->StaticText1->font().bold());
    // The bold line must fit within the label's 370-pixel width.
    EXPECT_LE(QFontMetrics(w->StaticText1->font()).horizontalAdvance(w->StaticText1->text()), 370);
    s.main().views().hide(Win::Window6);

    // the core writing the line also creates the window, shown
    s.windows().close(Win::Window6);
    // Runs any pending deferred deletions, so the setText below finds no window left from the
    // close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.main().views().setText(Text::window6Text, "x");
    ASSERT_NE(s.windows().existing(Win::Window6), nullptr);
    EXPECT_TRUE(s.windows().existing(Win::Window6)->isVisible());
    s.main().views().hide(Win::Window6);
}

TEST(Splash, AClickHidesItAndOnlyClosingWindowsDestroysIt) {
    Shell s;
    Views& v = s.main().views();
    v.show(Win::Window6);
    auto* w = qobject_cast<SplashWindow*>(s.windows().existing(Win::Window6));
    ASSERT_NE(w, nullptr);
    v.setText(Text::window6Text, "Version 9.9.9");

    QTest::mouseClick(w->Canvas1, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(s.windows().existing(Win::Window6), w);
    // Hiding keeps the text set before the click.
    EXPECT_EQ(w->StaticText1->text(), "Version 9.9.9");

    // closing the editor windows leaves a hidden splash alone
    s.main().closewindows();
    EXPECT_EQ(s.windows().existing(Win::Window6), w);

    // a visible one is destroyed; the next reference brings a fresh one with its line
    v.show(Win::Window6);
    s.main().closewindows();
    EXPECT_EQ(s.windows().existing(Win::Window6), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    v.show(Win::Window6);
    auto* fresh = qobject_cast<SplashWindow*>(s.windows().existing(Win::Window6));
    ASSERT_NE(fresh, nullptr);
    // The fresh window starts with the waiting line, not the "Version 9.9.9" set on the destroyed
    // one.
    EXPECT_EQ(fresh->StaticText1->text(), SplashWindow::waitingText());
    v.hide(Win::Window6);
}
