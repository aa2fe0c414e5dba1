#include "mixer/livemixerwindow.h"

#include <gtest/gtest.h>

#include "model/clock.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMouseEvent>
#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "units/livemixertext.h"

using namespace qv;
using qv::test::artifactsDir;
using qv::test::setChannelName;
using qv::test::Shell;
using qv::test::spinUntil;

namespace {

// A window the live mixer refreshes, counting its refreshes.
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


struct MixerShell : Shell {
    QHash<int, int> refreshes;
    QList<QPair<Int32, QByteArray>> linked;  // frames passed on to linked devices

    MixerShell() {
        main().Timer1.stop();  // nothing leaves the pending request but the test
        main().param_init();
        main().cur().loggedon = 0;
        for (Win w : {Win::window1, Win::Window2, Win::Window3}) {
            int* counter = &refreshes[static_cast<int>(w)];
            windows().registerWindow(w, [counter, w] { return new CountingView(counter, qv::test::pretendShows(w)); });
        }
    }

    LiveMixerWindow* mixer() {
        windows().show(Win::Livewin);
        return qobject_cast<LiveMixerWindow*>(windows().existing(Win::Livewin));
    }
    // The mixer made afresh (its lock hiding starts again from the design).
    LiveMixerWindow* freshMixer() {
        windows().close(Win::Livewin);
        QCoreApplication::processEvents();
        return mixer();
    }
    int refreshed(Win w) { return refreshes.value(static_cast<int>(w)); }
    // The redraw owner has drawn what the steps marked.
    void drawn() { EXPECT_TRUE(qv::test::windowsUpToDate(main())); }

    // A second device whose channels are linked to the current device's: gains and mutes of
    // every input and output, the graphic equaliser of the inputs. What is passed on to it
    // is recorded instead of sent.
    void linkSecondDevice() {
        Main& m = main();
        m.numdevices = 2;
        m.dev[1] = m.dev[0];
        for (int io = 0; io <= 1; ++io) {
            lnkstrct& g = m.lnk[io];
            g.enable = 1;
            g.io = io;
            g.devices = 1;
            g.modgain = 1;
            g.modmute = 1;
            g.modgeq = io == 0 ? 1 : 0;
            g.dev[0] = 2;
        }
        m.copywin().setSink(
            [this](Int32 d, const QByteArray& frame) { linked << qMakePair(d, frame); });
    }
};

// The frame the window should have queued or sent for the current device.
QByteArray frameOf(Main& m, const char* code, int ch, int io, int idx, int value) {
    return m.fillvalue(m.curdev, QString::fromLatin1(code), ch, io, idx, 0, value);
}

QByteArray lastSent(Main& m) { return m.sendstr.chopped(2); }  // without checksum and end

void mouse(QWidget* w, QEvent::Type type, int y, Qt::MouseButtons buttons) {
    const QPoint p(w->width() / 2, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void press(QWidget* w, int y) { mouse(w, QEvent::MouseButtonPress, y, Qt::LeftButton); }
void drag(QWidget* w, int y) { mouse(w, QEvent::MouseMove, y, Qt::LeftButton); }
void release(QWidget* w, int y) { mouse(w, QEvent::MouseButtonRelease, y, Qt::NoButton); }
void hover(QWidget* w, int y) { mouse(w, QEvent::MouseMove, y, Qt::NoButton); }

// The strips' left edges: a pitch of 56, the outputs 18 pixels further right.
int stripLeft(int i) { return i < 8 ? 19 + 56 * i : 485 + 56 * (i - 8); }

QPoint inWindow(const QWidget* control) { return control->mapTo(control->window(), QPoint()); }

// What a window paints, in window coordinates, which of its widgets paint, and whether
// anything is laid out again, while it is installed on the application.
struct PaintRecorder : QObject {
    QWidget* window = nullptr;
    QRegion painted;
    QList<QWidget*> widgets;
    int layouts = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* x = qobject_cast<QWidget*>(o);
        if (!x || x->window() != window) return false;
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(e)->region().translated(x->mapTo(window, QPoint()));
            widgets << x;
        }
        if (e->type() == QEvent::LayoutRequest) ++layouts;
        return false;
    }
};

// How often each helper thread of the raster engine ("Thread (pooled)") has been switched
// off its processor, by thread id, once every one of them sleeps (a thread that has just
// handed back its piece of a drawing still counts up as it goes to sleep): a thread that takes
// on a piece of a drawing counts up, one made for it is new.
QMap<QString, qint64> helperThreadSwitches() {
    QMap<QString, qint64> switches;
    bool asleep = false;
    spinUntil([&] {
        switches.clear();
        asleep = true;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(tid + "/comm"));
            if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)"))
                continue;
            QFile status(tasks.filePath(tid + "/status"));
            if (!status.open(QIODevice::ReadOnly)) continue;
            qint64 n = 0;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("State:") && !line.contains("sleeping")) asleep = false;
                if (line.contains("ctxt_switches:")) n += line.split(':').last().trimmed().toLongLong();
            }
            switches.insert(tid, n);
        }
        return asleep;
    });
    EXPECT_TRUE(asleep) << "a helper thread stays awake";
    return switches;
}

}  // namespace

TEST(LiveMixer, TheDesignBeforeTheFirstShowing) {
    MixerShell s;
    auto* w = qobject_cast<LiveMixerWindow*>(s.windows().get(Win::Livewin));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Live Mixer window");
    EXPECT_EQ(w->size(), QSize(949, 570));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->windowType(), Qt::Tool);

    for (int i = 0; i < LiveMixerWindow::kStrips; ++i) {
        SCOPED_TRACE(i);
        const int left = stripLeft(i);
        EXPECT_EQ(w->Groupbox1[i]->geometry(), QRect(left, 15, 52, 335));
        EXPECT_EQ(inWindow(w->fader[i]), QPoint(left + 17, 57));
        EXPECT_EQ(w->fader[i]->size(), QSize(18, 220));
        EXPECT_EQ(w->fader[i]->value(), 60);
        EXPECT_EQ(inWindow(w->meterb[i]), QPoint(left + 4, 55));
        EXPECT_EQ(w->meterb[i]->height(), 220);
        // the marks stand beside the fader's top, its 0 dB position and its bottom
        EXPECT_EQ(inWindow(w->dbmax[i]), QPoint(left + 41, 57));
        EXPECT_EQ(inWindow(w->db0[i]).y(), 57 + 59);
        EXPECT_EQ(inWindow(w->dbmin[i]).y() + w->dbmin[i]->height(), 57 + 220);
        EXPECT_EQ(inWindow(w->add1[i]), QPoint(left + 15, 34));
        EXPECT_EQ(inWindow(w->sub1[i]), QPoint(left + 15, 287));
        EXPECT_EQ(inWindow(w->mute[i]), QPoint(left, 307));
        EXPECT_EQ(inWindow(w->chanlbl[i]), QPoint(left, 328));
        EXPECT_EQ(w->label[i]->text(), "0 dB");
        EXPECT_EQ(w->chanlbl[i]->text(), "in 1");
        EXPECT_TRUE(w->chanlbl[i]->isChecked());
        EXPECT_TRUE(w->rectin[i]->isHidden());
        EXPECT_LT(w->rectin[i]->x() + w->rectin[i]->width(), 0);  // out of sight
    }
    // the readout of strip 0 lies on the window, one pixel right of its strip
    EXPECT_EQ(w->label[0]->parentWidget(), w);
    EXPECT_EQ(w->label[0]->geometry(), QRect(20, 15, 52, 20));
    EXPECT_EQ(w->label[1]->parentWidget(), w->Groupbox1[1]);

    EXPECT_EQ(w->GroupBox9->geometry(), QRect(20, 366, 922, 194));
    for (int b = 0; b < LiveMixerWindow::kBands; ++b) {
        EXPECT_EQ(QRect(inWindow(w->geq[b]), w->geq[b]->size()), QRect(32 + 28 * b, 387, 11, 150))
            << b;
        EXPECT_EQ(w->geq[b]->value(), 50);
        EXPECT_TRUE(w->geq[b]->isEnabled());
    }
    EXPECT_TRUE(w->x12db->isChecked());
    EXPECT_FALSE(w->x6db->isChecked());
    EXPECT_FALSE(w->bypass->isChecked());
    EXPECT_EQ(w->StaticText1->text(), "");
    EXPECT_TRUE(w->valuedisp->isHidden());
    EXPECT_EQ(inWindow(w->x6db), QPoint(893, 387));
    EXPECT_EQ(inWindow(w->bypass), QPoint(893, 515));
}

TEST(LiveMixer, ShowsTheDevicesChannelsAndCoversTheAbsentOnes) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    d.numin = 6;
    const Int32 gains[][3] = {{0, 160, 60}, {1, 0, 220},  {2, 220, 0},   {3, 161, 59},
                              {8, 150, 70}, {9, 159, 61}, {15, 100, 120}};
    const char* readouts[] = {"0dB", "-40dB", "15dB", "0.25dB", "-2.5dB", "-0.25dB", "-15dB"};
    for (const auto& g : gains) d.gain[g[0]] = g[1];
    d.mute[1] = true;
    d.mute[9] = true;
    setChannelName(d, 2, "KICK");
    setChannelName(d, 8, "MAIN L");
    LiveMixerWindow* w = s.mixer();
    ASSERT_NE(w, nullptr);

    for (size_t k = 0; k < std::size(gains); ++k) {
        const int n = gains[k][0];
        EXPECT_EQ(w->fader[n]->value(), gains[k][2]) << n;
        EXPECT_EQ(w->label[n]->text(), readouts[k]) << n;
    }
    for (int n = 0; n < 16; ++n) EXPECT_EQ(w->mute[n]->icon().isNull(), n != 1 && n != 9) << n;
    EXPECT_EQ(w->chanlbl[2]->text(), "3: KICK  ");
    EXPECT_EQ(w->chanlbl[8]->text(), "1: MAIN L");  // outputs are numbered 1-8 as well
    EXPECT_EQ(w->chanlbl[15]->text(), "8:       ");

    // inputs 7 and 8 are missing: their frames go, a grey cover lies over each place
    for (int n = 0; n < 16; ++n) {
        const bool absent = n == 6 || n == 7;
        EXPECT_EQ(w->Groupbox1[n]->isHidden(), absent) << n;
        EXPECT_EQ(w->rectin[n]->isHidden(), !absent) << n;
        if (absent) {
            EXPECT_EQ(w->rectin[n]->geometry(), QRect(stripLeft(n), 14, 52, 353)) << n;
        }
    }
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/livemixer_6in.png"));

    // the device reports its channels anew: counts above 8 show 8 strips, 0 none
    d.numin = 8;
    d.numout = 0;
    d.gain[6] = 100;
    m.views().refresh(Win::Livewin);
    for (int n = 0; n < 16; ++n) EXPECT_EQ(w->Groupbox1[n]->isHidden(), n >= 8) << n;
    EXPECT_EQ(w->fader[6]->value(), 120);
    d.numin = 12;
    d.numout = 12;
    m.views().refresh(Win::Livewin);
    for (int n = 0; n < 16; ++n) EXPECT_TRUE(w->rectin[n]->isHidden()) << n;
}

TEST(LiveMixer, LocksHideWhatTheyGuardUntilTheWindowIsMadeAfresh) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    d.numin = 4;  // the lock steps run for absent strips too
    struct Case {
        int flag;
        std::vector<int> strips;  // whose level controls go
        bool mutes, panel;
    };
    const std::vector<int> inputs{0, 1, 2, 3, 4, 5, 6, 7}, outputs{8, 9, 10, 11, 12, 13, 14, 15};
    const Case cases[] = {{lockMute, {}, true, false},
                          {lockInSignal, inputs, false, false},
                          {lockOutSignal, outputs, false, false},
                          {lockInGeq, {}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        d.lock.fill(0);
        d.lock[c.flag] = 3;  // any non-zero flag locks
        LiveMixerWindow* w = s.freshMixer();
        for (int n = 0; n < 16; ++n) {
            const bool level = std::find(c.strips.begin(), c.strips.end(), n) != c.strips.end();
            for (QWidget* x : std::initializer_list<QWidget*>{w->fader[n], w->add1[n], w->sub1[n],
                                                              w->dbmin[n], w->db0[n], w->dbmax[n]})
                EXPECT_EQ(x->isHidden(), level) << n;
            EXPECT_EQ(w->mute[n]->isHidden(), c.mutes) << n;
            EXPECT_FALSE(w->chanlbl[n]->isHidden());
            EXPECT_FALSE(w->label[n]->isHidden());
        }
        EXPECT_EQ(w->GroupBox9->isHidden(), c.panel);
        EXPECT_EQ(w->height(), c.panel ? 355 : 570);
        if (c.panel) {
            EXPECT_TRUE(w->grab().save(artifactsDir() + "/livemixer_geq_locked.png"));
        }

        // the flag cleared (or the user logged on): this window keeps what it hid
        d.lock[c.flag] = 0;
        m.views().refresh(Win::Livewin);
        EXPECT_EQ(w->GroupBox9->isHidden(), c.panel);
        EXPECT_EQ(w->mute[0]->isHidden(), c.mutes);
    }
    // logged on: no lock hides anything
    d.lock.fill(1);
    d.loggedon = 1;
    LiveMixerWindow* w = s.freshMixer();
    EXPECT_FALSE(w->GroupBox9->isHidden());
    EXPECT_FALSE(w->mute[3]->isHidden());
    EXPECT_FALSE(w->fader[12]->isHidden());
}

TEST(LiveMixer, HandlersRefuseWhatALockHolds) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    LiveMixerWindow* w = s.mixer();
    // the locks arrive while the window is open, its controls still showing
    d.lock[lockInSignal] = 1;
    d.lock[lockMute] = 1;
    d.lock[lockInGeq] = 1;
    d.geq[0].lvl[3] = 130;
    const device before = d;
    s.prompts.answers = {true};

    w->add1[2]->click();
    w->dbmin[2]->click();
    press(w->fader[2], 10);
    drag(w->fader[2], 150);
    release(w->fader[2], 150);
    w->mute[3]->click();
    w->bypass->click();
    w->reset->click();
    press(w->geq[3], 10);
    drag(w->geq[3], 100);
    release(w->geq[3], 100);

    EXPECT_TRUE(d == before);
    EXPECT_TRUE(m.rqststr.isEmpty());
    EXPECT_TRUE(m.sendstr.isEmpty());
    EXPECT_EQ(m.fadermode, 0);
    s.drawn();
    EXPECT_FALSE(w->bypass->isChecked());  // the refused click leaves no pressed look
    EXPECT_TRUE(s.prompts.questions.isEmpty());
    EXPECT_EQ(w->fader[2]->value(), 60);

    // an output strip is not guarded by the input lock
    w->add1[10]->click();
    EXPECT_EQ(d.gain[10], 161);
}

TEST(LiveMixer, StepButtonsAndMarksQueueTheGainOfTheirStrip) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    LiveMixerWindow* w = s.mixer();
    using Buttons = std::array<QToolButton*, LiveMixerWindow::kStrips> LiveMixerWindow::*;
    struct Case {
        Buttons buttons;
        int strip;
        Int32 before, after;
        int ch, io;
        const char* readout;
    };
    const Case cases[] = {
        {&LiveMixerWindow::add1, 0, 159, 160, 0, 0, "0dB"},
        {&LiveMixerWindow::add1, 3, 220, 220, 3, 0, "15dB"},  // queued all the same
        {&LiveMixerWindow::add1, 3, 300, 220, 3, 0, "15dB"},  // never above the top
        {&LiveMixerWindow::sub1, 10, 161, 160, 2, 1, "0dB"},  // output 3
        {&LiveMixerWindow::sub1, 7, 0, 0, 7, 0, "-40dB"},
        {&LiveMixerWindow::sub1, 15, -5, 0, 7, 1, "-40dB"},  // never below the bottom
        {&LiveMixerWindow::dbmax, 8, 100, 220, 0, 1, "15dB"},
        {&LiveMixerWindow::db0, 9, 100, 160, 1, 1, "0dB"},
        {&LiveMixerWindow::db0, 9, 160, 160, 1, 1, "0dB"},
        {&LiveMixerWindow::dbmin, 1, 100, 0, 1, 0, "-40dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        d.gain[c.strip] = c.before;
        m.rqststr.clear();
        (w->*c.buttons)[c.strip]->click();
        EXPECT_EQ(d.gain[c.strip], c.after);
        EXPECT_EQ(m.rqststr.frame(), frameOf(m, "LVL0", c.ch, c.io, 0, c.after));
        EXPECT_EQ(m.ioselect, c.io);
        s.drawn();
        EXPECT_EQ(w->fader[c.strip]->value(), 220 - c.after);
        EXPECT_EQ(w->label[c.strip]->text(), c.readout);
    }
}

TEST(LiveMixer, AFaderDragQueuesEachStepAndPassesOnOnlyTheRelease) {
    MixerShell s;
    Main& m = s.main();
    s.linkSecondDevice();
    device& d = m.cur();
    LiveMixerWindow* w = s.mixer();
    m.chnlselect = 10;
    for (Win v : {Win::window1, Win::Window2, Win::Window3}) s.windows().show(v);
    const int shown[] = {s.refreshed(Win::window1), s.refreshed(Win::Window2),
                         s.refreshed(Win::Window3)};
    QSlider* f = w->fader[10];  // output 3

    press(f, 100);
    EXPECT_EQ(m.fadermode, 1);
    EXPECT_EQ(w->oldval, -1);
    EXPECT_TRUE(m.rqststr.isEmpty());  // nothing at the press
    EXPECT_EQ(f->value(), 60);         // the press does not move the fader

    struct Step {
        int y;
        Int32 gain;
        const char* readout;
    };
    const Step steps[] = {
        {50, 175, "3.75dB"}, {-30, 220, "15dB"}, {400, 0, "-40dB"}, {100, 120, "-10dB"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.y);
        drag(f, st.y);
        EXPECT_EQ(d.gain[10], st.gain);
        EXPECT_EQ(f->value(), 220 - st.gain);  // where the hand has it
        EXPECT_EQ(m.rqststr.frame(), frameOf(m, "LVL0", 2, 1, 0, st.gain));
    }
    EXPECT_EQ(m.ioselect, 1);
    EXPECT_TRUE(s.linked.isEmpty());  // nothing passed on during the drag
    // the same height again does nothing
    m.rqststr.clear();
    drag(f, 100);
    EXPECT_TRUE(m.rqststr.isEmpty());

    release(f, 100);
    EXPECT_EQ(m.fadermode, 0);
    EXPECT_EQ(m.rqststr.frame(), frameOf(m, "LVL0", 2, 1, 0, 120));
    s.drawn();  // the readout follows the record
    EXPECT_EQ(w->label[10]->text(), steps[3].readout);
    ASSERT_EQ(s.linked.size(), 1);
    EXPECT_EQ(s.linked[0].first, 1);
    EXPECT_EQ(m.dev[1].gain[10], 120);
    // The windows that show the gain follow within a frame.
    ASSERT_TRUE(test::windowsUpToDate(m));
    for (int k : {0, 1, 2})
        EXPECT_GT(s.refreshed(std::array{Win::window1, Win::Window2, Win::Window3}[k]), shown[k]);

    // a press and release without movement queues the present gain, passed on; an input
    // strip leaves an editor on output 3 alone
    d.gain[3] = 150;
    m.views().refresh(Win::Livewin);
    m.rqststr.clear();
    const int editor = s.refreshed(Win::Window2);
    press(w->fader[3], 80);
    release(w->fader[3], 80);
    EXPECT_EQ(m.rqststr.frame(), frameOf(m, "LVL0", 3, 0, 0, 150));
    EXPECT_EQ(s.linked.size(), 2);
    EXPECT_EQ(m.ioselect, 0);
    EXPECT_EQ(s.refreshed(Win::Window2), editor);
    // the mouse wheel moves no fader by itself
    QWheelEvent wheel(QPointF(5, 5), w->fader[3]->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w->fader[3], &wheel);
    EXPECT_EQ(w->fader[3]->value(), 70);
}

TEST(LiveMixer, ALostReleaseEndsTheDrag) {
    struct Way {
        const char* name;
        std::function<void(LiveMixerWindow*, MixerShell&)> lose;
        bool closes;
    };
    const Way ways[] = {
        {"the pointer comes back without its button",
         [](LiveMixerWindow* w, MixerShell&) { hover(w->fader[5], 90); }, false},
        {"the pointer moves on over the window",
         [](LiveMixerWindow* w, MixerShell&) { hover(w, 90); }, false},
        {"the window is hidden", [](LiveMixerWindow* w, MixerShell&) { w->hide(); }, false},
        {"the window is closed",
         [](LiveMixerWindow*, MixerShell& s) { s.windows().close(Win::Livewin); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        MixerShell s;
        Main& m = s.main();
        s.linkSecondDevice();
        LiveMixerWindow* w = s.mixer();
        QPointer<LiveMixerWindow> alive(w);
        press(w->fader[5], 20);
        drag(w->fader[5], 60);  // position 56: gain 164
        ASSERT_EQ(m.fadermode, 1);
        way.lose(w, s);
        QCoreApplication::processEvents();  // a hidden control's hold ends at the next turn
        EXPECT_EQ(m.fadermode, 0);
        // as the release would have: the last position once more, passed on
        EXPECT_EQ(m.rqststr.frame(), frameOf(m, "LVL0", 5, 0, 0, 164));
        EXPECT_EQ(s.linked.size(), 1);
        if (way.closes) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(alive.isNull());
            continue;
        }
        EXPECT_FALSE(w->dragging());
        // a later drag step of the lost press does nothing; a new press works as ever
        m.rqststr.clear();
        drag(w->fader[5], 100);
        EXPECT_TRUE(m.rqststr.isEmpty());
    }

    // a band slider held when the device's lock hides the panel
    MixerShell s;
    Main& m = s.main();
    LiveMixerWindow* w = s.mixer();
    press(w->geq[2], 20);
    drag(w->geq[2], 40);
    m.cur().lock[lockInGeq] = 1;
    m.views().refresh(Win::Livewin);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.fadermode, 0);
    EXPECT_FALSE(w->dragging());
    EXPECT_TRUE(w->valuedisp->isHidden());
}

TEST(LiveMixer, MuteButtonsSwitchAtOnceAndRefreshTheWindowsThatShowThem) {
    MixerShell s;
    Main& m = s.main();
    s.linkSecondDevice();
    device& d = m.cur();
    LiveMixerWindow* w = s.mixer();
    m.chnlselect = 8;
    m.ioselect = 0;
    for (Win v : {Win::window1, Win::Window2, Win::Window3}) s.windows().show(v);
    const int editor = s.refreshed(Win::Window2), overview = s.refreshed(Win::window1),
              gains = s.refreshed(Win::Window3);

    struct Case {
        int strip, ch, io;
        Int32 value;
    };
    const Case cases[] = {{11, 3, 1, 1}, {11, 3, 1, 0}, {7, 7, 0, 1}, {8, 0, 1, 1}, {15, 7, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        m.sendstr.clear();
        w->mute[c.strip]->click();
        EXPECT_EQ(lastSent(m), frameOf(m, "MUT0", c.ch, c.io, 0, c.value));
        EXPECT_EQ(d.mute[c.strip], c.value == 1);
        s.drawn();
        EXPECT_EQ(w->mute[c.strip]->icon().isNull(), c.value == 0);
        EXPECT_EQ(m.dev[1].mute[c.strip], c.value == 1);  // passed on at once
    }
    EXPECT_EQ(m.ioselect, 0);  // a mute does not turn the gain window
    // The windows that show mutes follow within a frame.
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_GT(s.refreshed(Win::Window2), editor);
    EXPECT_GT(s.refreshed(Win::window1), overview);
    EXPECT_GT(s.refreshed(Win::Window3), gains);

    // a second click while the first one's passing on waits is not taken; a window closed
    // meanwhile is left alone
    std::function<void()> duringSend;
    m.copywin().setSink([&](Int32, const QByteArray&) {
        const WaitScope wait;  // as the real send's wait does
        if (duringSend) std::exchange(duringSend, nullptr)();
    });
    const QByteArray before = m.sendstr;
    duringSend = [&] { w->mute[0]->click(); };
    w->mute[0]->click();
    EXPECT_TRUE(d.mute[0]);
    duringSend = [&] { s.windows().close(Win::Livewin); };
    w->mute[1]->click();
    EXPECT_TRUE(d.mute[1]);
    EXPECT_NE(m.sendstr, before);
}

TEST(LiveMixer, LabelsChooseTheEqualiserInputAndEachShowingStartsAtInputOne) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    d.geq[0].lvl[0] = 120;
    d.geq[3].lvl[0] = 132;
    d.peq[3].lvl[2] = 100;
    LiveMixerWindow* w = s.mixer();
    EXPECT_EQ(w->tabvalue, 0);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(w->highlighted(k), k == 0) << k;

    w->chanlbl[3]->click();  // input 4
    EXPECT_EQ(w->tabvalue, 3);
    EXPECT_EQ(w->geq[0]->value(), 38);
    EXPECT_EQ(w->StaticText1->text(), "1 peq active");
    for (int k = 0; k < 16; ++k) EXPECT_EQ(w->highlighted(k), k == 3) << k;
    EXPECT_TRUE(w->chanlbl[3]->isChecked());  // the labels keep their pressed look

    // an output label takes the highlight only
    w->chanlbl[9]->click();
    EXPECT_TRUE(w->highlighted(9));
    EXPECT_FALSE(w->highlighted(3));
    EXPECT_EQ(w->tabvalue, 3);
    EXPECT_EQ(w->geq[0]->value(), 38);
    m.views().refresh(Win::Livewin);
    EXPECT_EQ(w->geq[0]->value(), 38);
    EXPECT_TRUE(m.rqststr.isEmpty());
    EXPECT_TRUE(m.sendstr.isEmpty());

    w->hide();
    s.windows().show(Win::Livewin);
    EXPECT_EQ(w->tabvalue, 0);
    EXPECT_EQ(w->geq[0]->value(), 50);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(w->highlighted(k), k == 0) << k;
}

TEST(LiveMixer, RangeButtonsChangeOnlyHowTheSlidersShowTheLevels) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    d.geq[0].lvl[0] = 132;
    d.geq[0].lvl[1] = 96;
    d.geq[0].lvl[2] = 168;
    d.geq[0].lvl[3] = 180;  // beyond both ranges: the slider stands at its end
    LiveMixerWindow* w = s.mixer();
    const int twelve[] = {38, 74, 2, 0}, six[] = {26, 98, 0, 0};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(w->geq[b]->value(), twelve[b]) << b;

    w->x6db->click();
    EXPECT_TRUE(w->x6db->isChecked());
    EXPECT_FALSE(w->x12db->isChecked());
    for (int b = 0; b < 4; ++b) EXPECT_EQ(w->geq[b]->value(), six[b]) << b;
    w->x6db->click();  // already chosen: stays pressed
    EXPECT_TRUE(w->x6db->isChecked());

    w->x12db->click();
    EXPECT_TRUE(w->x12db->isChecked());
    EXPECT_FALSE(w->x6db->isChecked());
    EXPECT_EQ(w->geq[0]->value(), 38);
    EXPECT_EQ(d.geq[0].lvl[3], 180);
    EXPECT_TRUE(m.rqststr.isEmpty());
    EXPECT_TRUE(m.sendstr.isEmpty());
}

TEST(LiveMixer, EqualiserSlidersSetTheirBandWithAReadoutBesideThePointer) {
    MixerShell s;
    Main& m = s.main();
    s.linkSecondDevice();
    device& d = m.cur();
    d.geq[0].lvl[6] = 180;
    d.geq[2].lvl[4] = 110;
    LiveMixerWindow* w = s.mixer();
    w->chanlbl[2]->click();  // input 3
    m.chnlselect = 2;
    for (Win v : {Win::window1, Win::Window2}) s.windows().show(v);
    const int editor = s.refreshed(Win::Window2);
    QSlider* band = w->geq[4];

    press(band, 60);
    EXPECT_EQ(m.fadermode, 1);
    EXPECT_FALSE(w->valuedisp->isHidden());
    EXPECT_TRUE(m.rqststr.isEmpty());
    struct Step {
        int y, position;
        Int32 level;
        const char* readout;
    };
    const Step twelve[] = {
        {-10, 0, 170, "12.5dB"}, {200, 100, 70, "-12.5dB"}, {40, 25, 145, "6.25dB"}};
    for (const Step& st : twelve) {
        SCOPED_TRACE(st.y);
        drag(band, st.y);
        EXPECT_EQ(band->value(), st.position);
        EXPECT_EQ(d.geq[2].lvl[4], st.level);
        EXPECT_EQ(m.rqststr.frame(), frameOf(m, "EQL1", 2, 0, 4, st.level));
        EXPECT_EQ(w->valuedisp->text(), st.readout);
        // beside the pointer, held within the panel's height
        EXPECT_EQ(w->valuedisp->x(), band->x() + 15);
        if (st.y == 40) {
            EXPECT_EQ(w->valuedisp->y(), band->y() + st.y);
        }
        EXPECT_TRUE(w->GroupBox9->rect().contains(w->valuedisp->geometry()));
    }
    EXPECT_TRUE(s.linked.isEmpty());
    release(band, 40);
    EXPECT_EQ(m.fadermode, 0);
    EXPECT_TRUE(w->valuedisp->isHidden());
    EXPECT_EQ(m.rqststr.frame(), frameOf(m, "EQL1", 2, 0, 4, 145));
    ASSERT_EQ(s.linked.size(), 1);
    EXPECT_EQ(m.dev[1].geq[2].lvl[4], 145);

    // the +/-6 range: two positions a step; the readout shows the level the drag set
    w->x6db->click();
    press(band, 60);
    const Step six[] = {{8, 1, 144, "6dB"}, {7, 0, 145, "6.25dB"}, {139, 99, 95, "-6.25dB"}};
    for (const Step& st : six) {
        SCOPED_TRACE(st.y);
        drag(band, st.y);
        EXPECT_EQ(d.geq[2].lvl[4], st.level);
        EXPECT_EQ(w->valuedisp->text(), st.readout);
    }
    release(band, 139);

    // hovering shows a band's stored level, whatever the range; the panel's background
    // hides the readout
    w->chanlbl[0]->click();
    hover(w->geq[6], 30);
    EXPECT_FALSE(w->valuedisp->isHidden());
    EXPECT_EQ(w->valuedisp->text(), "15dB");
    hover(w->GroupBox9, 5);
    EXPECT_TRUE(w->valuedisp->isHidden());

    // a click on a band holding more than the range shows sets it to the range's end
    w->x12db->click();
    m.rqststr.clear();
    press(w->geq[6], 30);
    release(w->geq[6], 30);
    EXPECT_EQ(d.geq[0].lvl[6], 170);
    EXPECT_EQ(m.rqststr.frame(), frameOf(m, "EQL1", 0, 0, 6, 170));
    // The editor follows within a frame.
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_GT(s.refreshed(Win::Window2), editor);
}

TEST(LiveMixer, TheReadoutStaysInsideThePanelAndClearOfItsButtons) {
    MixerShell s;
    LiveMixerWindow* w = s.mixer();
    const QRect panel = w->GroupBox9->rect();
    // every band, from above its top to below its bottom
    for (int b = 0; b < LiveMixerWindow::kBands; ++b) {
        for (int y : {-40, 0, 75, 140, 150, 190}) {
            SCOPED_TRACE(testing::Message() << "band " << b << " y " << y);
            press(w->geq[b], 75);
            drag(w->geq[b], y);
            const QRect readout = w->valuedisp->geometry();
            EXPECT_TRUE(panel.contains(readout));
            for (QWidget* button : {static_cast<QWidget*>(w->x6db), static_cast<QWidget*>(w->x12db),
                                    static_cast<QWidget*>(w->reset),
                                    static_cast<QWidget*>(w->bypass)})
                EXPECT_FALSE(readout.intersects(button->geometry()))
                    << button->objectName().toStdString();
            if (b == 30 && y == 140) {
                EXPECT_TRUE(w->grab().save(artifactsDir() + "/livemixer_readout_last_band.png"));
            }
            release(w->geq[b], y);
        }
    }
    // the bands whose readout fits on the right keep it there
    press(w->geq[20], 75);
    drag(w->geq[20], 75);
    EXPECT_EQ(w->valuedisp->x(), w->geq[20]->x() + 15);
    release(w->geq[20], 75);
}

TEST(LiveMixer, ThePressedRangeButtonStandsOutFromTheOther) {
    MixerShell s;
    LiveMixerWindow* w = s.mixer();
    // the mean lightness of a button as drawn
    auto lightness = [](QWidget* b) {
        const QImage img = b->grab().toImage();
        qint64 sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) sum += QColor(img.pixel(x, y)).lightness();
        return sum / (img.width() * img.height());
    };
    EXPECT_TRUE(w->x12db->isChecked());
    EXPECT_GT(lightness(w->x6db) - lightness(w->x12db), 100);
    QTest::mouseClick(w->x6db, Qt::LeftButton);
    EXPECT_TRUE(w->x6db->isChecked());
    EXPECT_FALSE(w->x12db->isChecked());
    EXPECT_GT(lightness(w->x12db) - lightness(w->x6db), 100);
    // both captions whole
    for (QToolButton* b : {w->x6db, w->x12db}) EXPECT_TRUE(b->toolTip().isEmpty());
    EXPECT_TRUE(w->grab(w->GroupBox9->geometry()).save(artifactsDir() + "/livemixer_range.png"));
}

TEST(LiveMixer, BypassSendsAtOnceAndFollowsItsButton) {
    MixerShell s;
    Main& m = s.main();
    s.linkSecondDevice();
    device& d = m.cur();
    d.geq[0].lvl[5] = 100;
    LiveMixerWindow* w = s.mixer();
    m.chnlselect = 0;
    for (Win v : {Win::window1, Win::Window2}) s.windows().show(v);
    const int editor = s.refreshed(Win::Window2), overview = s.refreshed(Win::window1);
    w->bypass->click();
    EXPECT_TRUE(w->bypass->isChecked());
    EXPECT_EQ(d.geqbp[0], 1);
    EXPECT_EQ(lastSent(m), frameOf(m, "EQb1", 0, 0, 0, 1));
    EXPECT_EQ(m.dev[1].geqbp[0], 1);
    s.drawn();
    for (QSlider* b : w->geq) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w->geq[5]->value(), 70);  // still showing its level
    // a disabled slider takes no press
    press(w->geq[5], 10);
    drag(w->geq[5], 40);
    release(w->geq[5], 40);
    EXPECT_EQ(d.geq[0].lvl[5], 100);
    EXPECT_EQ(m.fadermode, 0);

    w->bypass->click();
    EXPECT_FALSE(w->bypass->isChecked());
    EXPECT_EQ(d.geqbp[0], 0);
    EXPECT_EQ(lastSent(m), frameOf(m, "EQb1", 0, 0, 0, 0));
    // The editor, the overview and this window follow within a frame.
    ASSERT_TRUE(test::windowsUpToDate(m));
    for (QSlider* b : w->geq) EXPECT_TRUE(b->isEnabled());
    EXPECT_GT(s.refreshed(Win::Window2), editor);
    EXPECT_GT(s.refreshed(Win::window1), overview);

    // a reload shows the record's bypass: 1 pressed, anything else released
    d.geqbp[0] = 1;
    m.views().refresh(Win::Livewin);
    EXPECT_TRUE(w->bypass->isChecked());
    d.geqbp[0] = 2;
    m.views().refresh(Win::Livewin);
    EXPECT_FALSE(w->bypass->isChecked());
    EXPECT_TRUE(w->geq[0]->isEnabled());
}

TEST(LiveMixer, ResetAsksThenSendsOneFrameAndLeavesThePanelConsistent) {
    MixerShell s;
    Main& m = s.main();
    s.linkSecondDevice();
    device& d = m.cur();
    for (int b = 0; b <= 30; ++b) d.geq[1].lvl[b] = 100 + b;
    d.geqbp[1] = 1;
    LiveMixerWindow* w = s.mixer();
    w->chanlbl[1]->click();
    m.chnlselect = 1;
    for (Win v : {Win::window1, Win::Window2}) s.windows().show(v);
    const int editor = s.refreshed(Win::Window2), overview = s.refreshed(Win::window1);
    ASSERT_TRUE(w->bypass->isChecked());

    s.prompts.answers = {false};
    const device before = d;
    w->reset->click();
    EXPECT_EQ(s.prompts.questions, QStringList{"Are you sure to reset the GEQ?"});
    EXPECT_TRUE(d == before);
    EXPECT_TRUE(m.sendstr.isEmpty());
    EXPECT_EQ(w->geq[0]->value(), 70);

    s.prompts.answers = {true};
    w->reset->click();
    s.drawn();
    for (int b = 0; b <= 30; ++b) {
        EXPECT_EQ(d.geq[1].lvl[b], 120) << b;
        EXPECT_EQ(w->geq[b]->value(), 50) << b;
        EXPECT_TRUE(w->geq[b]->isEnabled()) << b;
    }
    EXPECT_EQ(d.geqbp[1], 0);
    EXPECT_FALSE(w->bypass->isChecked());  // no "Bypass" left pressed on an active equaliser
    EXPECT_TRUE(s.linked.isEmpty());  // a reset is not passed on

    // one frame: 31 band levels of 0 dB, then the bypass off
    EXPECT_EQ(m.sendstr.size() - 2, 216);
    QByteArray stream = m.sendstr;
    const QList<test::Frame> frames = test::parseFrames(stream);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(frames[0].checksumOk);
    ASSERT_EQ(frames[0].records.size(), 32);
    for (int b = 0; b <= 30; ++b) {
        const test::Record& r = frames[0].records[b];
        EXPECT_EQ(r.code, "EQL1");
        EXPECT_EQ(r.ch, 1);
        EXPECT_EQ(r.idx, b);
        EXPECT_EQ(r.value, 120);
    }
    EXPECT_EQ(frames[0].records[31].code, "EQb1");
    EXPECT_EQ(frames[0].records[31].value, 0);
    // The editor and the overview follow within a frame.
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_GT(s.refreshed(Win::Window2), editor);
    EXPECT_GT(s.refreshed(Win::window1), overview);
}

TEST(LiveMixer, AMeterRefreshSetsTheCoversAndRepaintsOnlyTheMeterColumns) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    LiveMixerWindow* w = s.mixer();
    QCoreApplication::processEvents();

    PaintRecorder recorder;
    recorder.window = w;
    qApp->installEventFilter(&recorder);

    const Int32 readings[] = {0, 51, 102, 153, 204, 255, 128, 300};
    for (int n = 0; n < 16; ++n) d.meter[n] = readings[n % 8];
    test::metersAnswer(m);
    spinUntil([&] { return !recorder.painted.isEmpty(); }, 1000);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&recorder);

    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(w->meterb[n]->height(), units::liveMeterCover(d.meter[n])) << n;
        EXPECT_EQ(inWindow(w->meterb[n]), QPoint(stripLeft(n) + 4, 55)) << n;
    }
    QRegion columns;
    for (int n = 0; n < 16; ++n) columns += QRect(stripLeft(n) + 4, 55, 10, 220);
    EXPECT_FALSE(recorder.painted.isEmpty());
    EXPECT_TRUE((recorder.painted - columns).isEmpty()) << "painted outside the meters";
    for (QWidget* x : recorder.widgets) {
        // the covers and the lit columns beneath them; nothing behind them
        const bool meter = x->objectName() == "meterb" || x->objectName() == "meterColumn";
        EXPECT_TRUE(meter) << x->objectName().toStdString();
    }
    EXPECT_EQ(recorder.layouts, 0);

    // the same readings again change nothing and paint nothing
    recorder.painted = QRegion();
    qApp->installEventFilter(&recorder);
    m.views().refreshMeters(Win::Livewin);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&recorder);
    EXPECT_TRUE(recorder.painted.isEmpty());
}

// A refresh that changes one strip repaints that strip alone, and the repaint is drawn on the
// window's own thread: a drawing handed to helper threads waits for them, and on a busy machine
// that wait is longer than a frame.
TEST(LiveMixer, ARefreshRepaintsOnlyTheStripThatChangedWithoutHelperThreads) {
    if (!QDir(QStringLiteral("/proc/self/task")).exists()) GTEST_SKIP() << "no /proc";
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    d.numin = 8;
    d.numout = 8;
    d.mute[7] = true;  // the mute lamp drawn once
    LiveMixerWindow* w = s.mixer();
    spinUntil([] { return false; }, 100);  // shown and painted once

    struct Change {
        int strip;
        const char* what;
        std::function<void(device&)> apply;
        QList<QWidget*> repainted;  // besides the window's backdrop beneath them
    };
    const QList<Change> changes = {
        {2, "gain", [](device& x) { x.gain[2] = 100; }, {w->fader[2], w->label[2]}},
        {0, "gain", [](device& x) { x.gain[0] = 60; }, {w->fader[0], w->label[0]}},
        {12, "gain", [](device& x) { x.gain[12] = 175; }, {w->fader[12], w->label[12]}},
        {12, "mute", [](device& x) { x.mute[12] = !x.mute[12]; }, {w->mute[12]}},
        {5, "mute", [](device& x) { x.mute[5] = !x.mute[5]; }, {w->mute[5]}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(std::string(c.what) + " of strip " + std::to_string(c.strip));
        c.apply(d);
        const QMap<QString, qint64> helpers = helperThreadSwitches();
        PaintRecorder recorder;
        recorder.window = w;
        qApp->installEventFilter(&recorder);
        m.views().refresh(Win::Livewin);
        spinUntil([&] { return !recorder.painted.isEmpty(); }, 1000);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&recorder);

        // the strip with its readout (strip 0's lies one pixel further right)
        const QRegion strip =
            QRegion(stripLeft(c.strip), 15, 52, 335) +
            QRect(inWindow(w->label[c.strip]), w->label[c.strip]->size());
        EXPECT_FALSE(recorder.painted.isEmpty());
        EXPECT_TRUE((recorder.painted - strip).isEmpty()) << "painted outside the strip";
        for (QWidget* x : c.repainted) EXPECT_TRUE(recorder.widgets.contains(x));
        for (QWidget* x : recorder.widgets) {
            // Besides the changed controls: the window's backdrop and the strip's frame, which
            // paints nothing, beneath them; a neighbour that a changed control overlaps by a
            // pixel (the readout the "+" step, the mute button the channel label) where they
            // overlap.
            bool expected = x == w || x == w->Groupbox1[c.strip] || c.repainted.contains(x);
            const QRect place(inWindow(x), x->size());
            for (QWidget* changed : c.repainted)
                expected = expected || place.intersects(QRect(inWindow(changed), changed->size()));
            EXPECT_TRUE(expected) << x->objectName().toStdString();
        }
        EXPECT_EQ(helperThreadSwitches(), helpers) << "helper threads drew part of the repaint";
    }
    EXPECT_EQ(w->label[12]->text(), units::gainText(175));
    w->grab().save(artifactsDir() + "/livemixer_one_strip_repainted.png");
}
