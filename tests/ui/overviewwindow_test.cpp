#include "overview/overviewwindow.h"

#include <gtest/gtest.h>

#include "model/clock.h"

#include <QPaintEvent>
#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "units/overviewtext.h"

using namespace qv;
using qv::test::setChannelName;
using qv::test::Shell;

namespace {

// An editor stand-in that counts its refreshes.
class CountingView : public QWidget, public ModelView {
  public:
    // It stands in for a window that shows `shows`.
    CountingView(int* refreshes, Content shows) : refreshes_(refreshes), shows_(shows) {
        resize(120, 60);
    }
    void refresh() override { ++*refreshes_; }
    Content shows() const override { return shows_; }

  private:
    int* refreshes_;
    Content shows_;
};

void setCodes(Checked<Int32, 15>& codes, const QString& text) {
    for (int k = 0; k <= 15; ++k) codes[k] = k < text.size() ? Main::asctonum(text.mid(k, 1)) : 0;
}


struct OverviewShell : Shell {
    QHash<int, int> refreshes;

    OverviewShell() {
        main().param_init();
        main().cur().loggedon = 0;
        for (Win w :
             {Win::Window2, Win::Window3, Win::Window4, Win::Window5, Win::Livewin, Win::Delay,
              Win::compressor, Win::limiter, Win::devsetup, Win::FIR, Win::mic, Win::meters}) {
            int* counter = &refreshes[static_cast<int>(w)];
            windows().registerWindow(w, [counter, w] { return new CountingView(counter, qv::test::pretendShows(w)); });
        }
    }

    // The overview as the device list shows it: made afresh, then shown.
    OverviewWindow* overview() {
        windows().close(Win::window1);
        windows().showAt(Win::window1, 230, 38);
        return qobject_cast<OverviewWindow*>(windows().existing(Win::window1));
    }
    bool shown(Win w) { return windows().isVisible(w); }
    int refreshed(Win w) { return refreshes.value(static_cast<int>(w)); }
};

}  // namespace

TEST(Overview, RowsFollowTheDeviceAndItsLocks) {
    OverviewShell s;
    Main& m = s.main();
    m.cur().numin = 4;
    m.cur().numout = 8;
    m.winstarted = 0;
    OverviewWindow* w = s.overview();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(m.winstarted, 1);
    EXPECT_EQ(w->size(), QSize(841, 360));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->pos(), QPoint(230, 38));
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(214, 214, 214));

    ASSERT_EQ(w->Inchan.size(), 4);
    ASSERT_EQ(w->Outchan.size(), 8);
    EXPECT_EQ(w->filterin.size(), 4);
    EXPECT_EQ(w->ProgressBarOut.size(), 8);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(w->Inchan[r]->geometry(), QRect(6, 35 * r + 35, 75, 18));
        EXPECT_EQ(w->ProgressBarIn[r]->geometry(), QRect(6, 35 * r + 53, 75, 13));
        EXPECT_EQ(w->filterin[r]->geometry(), QRect(255, 35 * r + 35, 55, 30));
        EXPECT_EQ(w->compressin[r]->geometry(), QRect(315, 35 * r + 35, 60, 30));
    }
    EXPECT_EQ(w->mixstat[7]->geometry(), QRect(400, 280, 60, 30));
    EXPECT_EQ(w->Outchan[7]->geometry(), QRect(759, 280, 75, 18));
    EXPECT_EQ(w->ProgressBarOut[7]->geometry(), QRect(759, 298, 75, 15));
    EXPECT_EQ(w->BevelButton16->text(), "Mixer");
    EXPECT_EQ(w->BevelButton16->geometry(), QRect(400, 10, 60, 20));
    EXPECT_TRUE(w->BevelButton16->isChecked());
    EXPECT_EQ(w->BevelButton38->geometry(), QRect(165, 330, 75, 22));
    EXPECT_EQ(w->Rectangle1->geometry(), QRect(408, 330, 425, 22));

    // A lock hides its blocks (any non-zero flag counts) and leaves the others in place;
    // after a log-on a new window shows everything.
    struct Case {
        int flag;
        QList<QToolButton*> OverviewWindow::*hidden[2];
    };
    const Case cases[] = {
        {lockMute, {&OverviewWindow::mutin, &OverviewWindow::mutout}},
        {lockInSignal, {&OverviewWindow::gainin, &OverviewWindow::delayin}},
        {lockOutSignal, {&OverviewWindow::gainout, &OverviewWindow::delayout}},
        {lockInComp, {&OverviewWindow::compressin, nullptr}},
        {lockOutLimit, {&OverviewWindow::limitout, nullptr}},
        {lockOutMix, {&OverviewWindow::mixstat, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        m.cur().lock.fill(0);
        m.cur().lock[c.flag] = 2;
        m.cur().loggedon = 0;
        w = s.overview();
        int hiddenBlocks = 0;
        for (auto list :
             {&OverviewWindow::mutin, &OverviewWindow::gainin, &OverviewWindow::delayin,
              &OverviewWindow::compressin, &OverviewWindow::mixstat, &OverviewWindow::gainout,
              &OverviewWindow::delayout, &OverviewWindow::limitout, &OverviewWindow::mutout,
              &OverviewWindow::Inchan, &OverviewWindow::Outchan, &OverviewWindow::filterout}) {
            const bool expectHidden = list == c.hidden[0] || list == c.hidden[1];
            for (QToolButton* b : w->*list) {
                EXPECT_EQ(b->isVisible(), !expectHidden) << b->objectName().toStdString();
                hiddenBlocks += b->isVisible() ? 0 : 1;
            }
        }
        EXPECT_GT(hiddenBlocks, 0);
        if (c.flag == lockMute) {
            EXPECT_TRUE(w->grab().save(qv::test::artifactsDir() + "/overview_mute_locked.png"));
        }
        m.cur().loggedon = 1;
        w = s.overview();
        for (QToolButton* b : w->*c.hidden[0]) EXPECT_TRUE(b->isVisible());
    }

    // counts from the processor beyond the tables give 8 rows; none gives no row
    m.cur().numin = 0;
    m.cur().numout = 99;
    w = s.overview();
    EXPECT_TRUE(w->Inchan.isEmpty());
    EXPECT_EQ(w->Outchan.size(), 8);
    EXPECT_TRUE(w->BevelButton36->isVisible());
    for (QToolButton* b : w->mixstat) EXPECT_EQ(b->text(), "");
}

TEST(Overview, CaptionsTitleAndStatusFromTheDevice) {
    OverviewShell s;
    Main& m = s.main();
    device& d = m.cur();
    setCodes(d.dname, "MAIN HALL");
    for (int k = 0; k <= 13; ++k)
        m.pname.set(0, k, k < 6 ? Main::asctonum(QString("Show A").mid(k, 1)) : 0);
    d.pstnum = 0;
    d.prodname[0] = 'T';
    d.prodname[1] = 'V';
    d.numin = 4;
    d.numout = 2;
    setChannelName(d, 0, "VOX");
    setChannelName(d, 9, "SUB L");
    d.gain[0] = 161;
    d.gain[9] = 0;
    d.delay[0] = 9600;
    d.delay[8] = 9600;
    d.cmt[1] = 41;
    d.lmt[1] = 80;
    d.mute[2] = true;
    d.geq[0].lvl[3] = 130;
    d.peq[0].lvl[1] = 100;
    d.xover[0].typ[0] = 1;
    d.xover[9].typ[0] = 1;
    d.xover[9].typ[1] = 3;
    d.mix[1].lvl.fill(0);
    d.mix[1].lvl[0] = 161;
    d.mix[1].lvl[2] = 10;
    d.hasmic = 1;
    d.connected = 1;
    d.msgbar.set("Connection OK");
    m.dlyunit = "ft";

    OverviewWindow* w = s.overview();
    EXPECT_EQ(w->windowTitle(), "Device MAINHALL Preset 1* Show A [TV]");
    EXPECT_EQ(w->Inchan[0]->text(), " In1: VOX   ");
    EXPECT_EQ(w->Outchan[1]->text(), " Out2: SUB L ");
    EXPECT_EQ(w->gainin[0]->text(), "0.25dB");
    EXPECT_EQ(w->gainout[1]->text(), "-40dB");
    EXPECT_EQ(w->gainin[1]->text(), "0dB");
    EXPECT_EQ(w->delayin[0]->text(), "112.49ft");
    EXPECT_EQ(w->delayout[0]->text(), "100.000ms");  // outputs always in milliseconds
    EXPECT_EQ(w->compressin[1]->text(), "0.5dBu");
    EXPECT_EQ(w->limitout[1]->text(), "20dBu");
    EXPECT_EQ(w->filterin[0]->text(), "1 GEQ\n1 PEQ HP");
    EXPECT_EQ(w->filterin[1]->text(), "Bypass");
    EXPECT_EQ(w->filterout[1]->text(), " BP");
    EXPECT_EQ(w->mixstat[1]->text(), "1 3 ");
    EXPECT_TRUE(w->mutin[1]->icon().isNull());
    EXPECT_FALSE(w->mutin[2]->icon().isNull());
    EXPECT_EQ(w->mutin[2]->text(), "Mute");
    EXPECT_EQ(w->StaticText1->text(), "Connection OK");
    EXPECT_FALSE(w->BevelButton40->isHidden());
    EXPECT_FALSE(w->BevelButton39->isHidden());

    // a refresh follows the record: the delay unit, the mute, the locks of the summaries,
    // the optional buttons; the engine writes the status line directly, and a refresh leaves
    // it as the engine wrote it last
    m.dlyunit = "M ";
    d.mute[2] = false;
    d.lock[lockInGeq] = 1;
    d.hasmic = 2;
    d.prodname[0] = 'X';
    m.views().setText(Text::window1Status, "Recall Preset 3");
    EXPECT_EQ(w->StaticText1->text(), "Recall Preset 3");
    m.views().refresh(Win::window1);
    EXPECT_EQ(w->delayin[0]->text(), "34.26m");
    EXPECT_TRUE(w->mutin[2]->icon().isNull());
    EXPECT_EQ(w->filterin[0]->text(), "1 PEQ HP");
    EXPECT_TRUE(w->BevelButton40->isHidden());
    EXPECT_TRUE(w->BevelButton39->isHidden());  // not a FIR product while connected
    d.connected = 0;
    m.views().refresh(Win::window1);
    EXPECT_FALSE(w->BevelButton39->isHidden());
    EXPECT_EQ(w->StaticText1->text(), "Recall Preset 3");

    // a device that now reports more channels than were built: the rows built are written
    d.numin = 8;
    m.views().refresh(Win::window1);
    EXPECT_EQ(w->Inchan.size(), 4);

    // level bars of a device that answers its meters: reading / 2.5 of 100, and nothing
    // while the rows are being read again
    test::metersAnswer(m);
    d.meter[0] = 125;
    d.meter[9] = 255;
    m.winstarted = 0;
    m.views().refreshMeters(Win::window1);
    EXPECT_EQ(w->ProgressBarIn[0]->value(), 0);
    m.winstarted = 1;
    m.views().refreshMeters(Win::window1);
    EXPECT_EQ(w->ProgressBarIn[0]->value(), 50);
    EXPECT_EQ(w->ProgressBarOut[1]->value(), 100);
}

TEST(Overview, BlocksSelectAndOpenTheirEditors) {
    OverviewShell s;
    Main& m = s.main();
    OverviewWindow* w = s.overview();

    w->Inchan[2]->click();
    EXPECT_EQ(m.chnlselect, 2);
    EXPECT_TRUE(s.shown(Win::Window2));
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_EQ(s.refreshed(Win::Window2), 0);  // shown: it refreshes itself
    w->Outchan[0]->click();
    EXPECT_EQ(m.chnlselect, 8);
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_EQ(s.refreshed(Win::Window2), 1);  // already showing: drawn again within a frame
    w->filterin[1]->click();
    EXPECT_EQ(m.chnlselect, 1);
    ASSERT_TRUE(test::windowsUpToDate(m));
    w->filterout[3]->click();
    EXPECT_EQ(m.chnlselect, 11);
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_EQ(s.refreshed(Win::Window2), 3);

    struct Case {
        QList<QToolButton*> OverviewWindow::*list;
        int row;
        Win opens;
        Int32 (*selection)(const Main&);
        Int32 selected;
    };
    const auto side = [](const Main& x) -> Int32 { return x.ioselect; };
    const auto output = [](const Main& x) -> Int32 { return x.mixselect; };
    const Case cases[] = {
        {&OverviewWindow::gainin, 5, Win::Window3, +side, 0},
        {&OverviewWindow::gainout, 2, Win::Window3, +side, 1},
        {&OverviewWindow::delayout, 0, Win::Delay, +side, 1},
        {&OverviewWindow::delayin, 7, Win::Delay, +side, 0},
        {&OverviewWindow::mixstat, 3, Win::Window4, +output, 3},
        {&OverviewWindow::compressin, 4, Win::compressor, nullptr, 0},
        {&OverviewWindow::limitout, 6, Win::limiter, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(winName(c.opens).toStdString());
        m.ioselect = -1;
        m.mixselect = -1;
        s.windows().hide(c.opens);
        (w->*c.list)[c.row]->click();
        EXPECT_TRUE(s.shown(c.opens));
        if (c.selection) {
            EXPECT_EQ(c.selection(m), c.selected);
        }
    }

    // bottom buttons; three of them only for a device whose System lock lets the user in
    m.cur().lock[lockSystem] = 1;
    for (QToolButton* b : {w->BevelButton37, w->BevelButton39, w->BevelButton40}) b->click();
    EXPECT_FALSE(s.shown(Win::devsetup));
    EXPECT_FALSE(s.shown(Win::FIR));
    EXPECT_FALSE(s.shown(Win::mic));
    w->BevelButton36->click();
    w->BevelButton38->click();
    EXPECT_TRUE(s.shown(Win::Window5));
    EXPECT_TRUE(s.shown(Win::meters));
    m.cur().loggedon = 1;
    for (QToolButton* b : {w->BevelButton37, w->BevelButton39, w->BevelButton40}) b->click();
    EXPECT_TRUE(s.shown(Win::devsetup));
    EXPECT_TRUE(s.shown(Win::FIR));
    EXPECT_TRUE(s.shown(Win::mic));

    // a lock set after the rows were built holds the visible block back all the same
    for (Win x : {Win::Window3, Win::Delay, Win::compressor, Win::limiter, Win::Window4})
        s.windows().hide(x);
    m.cur().loggedon = 0;
    for (int f : {lockInSignal, lockOutSignal, lockInComp, lockOutLimit, lockOutMix})
        m.cur().lock[f] = 1;
    m.ioselect = 5;
    m.mixselect = 5;
    for (auto list : {&OverviewWindow::gainin, &OverviewWindow::gainout, &OverviewWindow::delayin,
                      &OverviewWindow::delayout, &OverviewWindow::compressin,
                      &OverviewWindow::limitout, &OverviewWindow::mixstat})
        (w->*list)[0]->click();
    for (Win x : {Win::Window3, Win::Delay, Win::compressor, Win::limiter, Win::Window4})
        EXPECT_FALSE(s.shown(x)) << winName(x).toStdString();
    EXPECT_EQ(m.ioselect, 5);
    EXPECT_EQ(m.mixselect, 5);
}

TEST(Overview, MuteClicksToggleStoreAndRefreshTheWindowsThatShowThem) {
    OverviewShell s;
    Main& m = s.main();
    OverviewWindow* w = s.overview();
    for (Win x : {Win::Window2, Win::Livewin, Win::Window3}) s.windows().show(x);
    m.chnlselect = 1;
    m.cur().mute[1] = true;

    w->mutin[1]->click();  // input 2, muted: unmuted
    EXPECT_FALSE(m.cur().mute[1]);
    // The windows that show mutes, this one too, within a frame.
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_TRUE(w->mutin[1]->icon().isNull());
    EXPECT_EQ(s.refreshed(Win::Window2), 1);
    EXPECT_EQ(s.refreshed(Win::Livewin), 1);
    EXPECT_EQ(s.refreshed(Win::Window3), 1);

    m.chnlselect = 8;
    w->mutout[0]->click();  // output 1
    EXPECT_TRUE(m.cur().mute[8]);
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_FALSE(w->mutout[0]->icon().isNull());
    EXPECT_EQ(s.refreshed(Win::Window2), 2);
    EXPECT_EQ(s.refreshed(Win::Livewin), 2);
    EXPECT_EQ(s.refreshed(Win::Window3), 2);

    // the mute lock, set after the rows were built: nothing changes
    m.cur().lock[lockMute] = 1;
    w->mutout[0]->click();
    w->mutin[2]->click();
    EXPECT_TRUE(m.cur().mute[8]);
    EXPECT_FALSE(m.cur().mute[2]);
}

TEST(Overview, AMuteWhoseSendWaitsTakesNoSecondClickAndLeavesAClosedWindowAlone) {
    OverviewShell s;
    Main& m = s.main();
    // Input 1 is linked to input 1 of a second device: its mute goes on through the copy
    // sender, whose send waits and lets the user's clicks run.
    m.numdevices = 2;
    m.dev[1] = m.dev[0];
    lnkstrct& g = m.lnk[0];
    g.enable = 1;
    g.io = 0;
    g.devices = 1;
    g.modmute = 1;
    g.dev[0] = 2;
    OverviewWindow* w = s.overview();
    QPointer<OverviewWindow> alive(w);

    int sends = 0;
    std::function<void()> duringSend;
    m.copywin().setSink([&](Int32, const QByteArray&) {
        ++sends;
        const WaitScope wait;  // as the real send's wait does
        if (duringSend) std::exchange(duringSend, nullptr)();
    });

    duringSend = [&] { w->mutin[0]->click(); };  // a second click while the first waits
    w->mutin[0]->click();
    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(m.cur().mute[0]);
    EXPECT_TRUE(m.dev[1].mute[0]);
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_FALSE(w->mutin[0]->icon().isNull());

    w->mutin[0]->click();  // the first one is over: the next click is taken
    EXPECT_EQ(sends, 2);
    EXPECT_FALSE(m.cur().mute[0]);

    // the window is closed and destroyed while the send waits
    duringSend = [&] {
        s.windows().close(Win::window1);
        delete alive.data();
    };
    w->mutin[0]->click();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(m.cur().mute[0]);
    EXPECT_EQ(sends, 3);
}

// A meter refresh sets the level bars whose level changed and leaves their drawing to the
// window's next repaint, with whatever else changed: no bar is drawn (and put on the display)
// on its own while the refresh runs, and what is drawn is those bars alone.
TEST(Overview, AMeterRefreshRepaintsTheChangedBarsWithTheWindow) {
    OverviewShell s;
    Main& m = s.main();
    device& d = m.cur();
    d.numin = 8;
    d.numout = 8;
    OverviewWindow* w = s.overview();
    ASSERT_EQ(w->ProgressBarIn.size(), 8);
    test::metersAnswer(m);  // the device's meters answer: their levels are shown
    // Shown, painted, and a frame's time since.
    qv::test::spinUntil([] { return false; }, 100);

    struct Recorder : QObject {
        QWidget* window = nullptr;
        QRegion painted;
        QList<QWidget*> widgets;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* x = qobject_cast<QWidget*>(o);
            if (x && x->window() == window && e->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent*>(e)->region().translated(
                    x->mapTo(window, QPoint()));
                widgets << x;
            }
            return false;
        }
    } recorder;
    recorder.window = w;

    for (int n = 0; n < 16; ++n) d.meter[n] = 0;
    for (int n : {1, 4, 9, 15}) d.meter[n] = 200;
    qApp->installEventFilter(&recorder);
    m.views().refreshMeters(Win::window1);
    EXPECT_TRUE(recorder.widgets.isEmpty()) << "a bar drew itself during the refresh";
    qv::test::spinUntil([&] { return !recorder.painted.isEmpty(); }, 1000);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&recorder);

    QRegion bars;
    for (QProgressBar* b : {w->ProgressBarIn[1], w->ProgressBarIn[4], w->ProgressBarOut[1],
                            w->ProgressBarOut[7]}) {
        EXPECT_EQ(b->value(), units::overviewBarValue(200));
        EXPECT_TRUE(recorder.widgets.contains(b));
        bars += QRect(b->mapTo(w, QPoint()), b->size());
    }
    EXPECT_FALSE(recorder.painted.isEmpty());
    EXPECT_TRUE((recorder.painted - bars).isEmpty()) << "painted beside the changed bars";
    w->grab().save(qv::test::artifactsDir() + "/overview_meters_repainted.png");
}
