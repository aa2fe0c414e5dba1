#include "mixer/livemixerwindow.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "units/livemixertext.h"

using namespace qv;
using qv::test::artifactsDir;
using qv::test::Shell;

namespace {

// A window the live mixer refreshes, counting its refreshes.
class CountingView : public QWidget, public ModelView {
  public:
    explicit CountingView(int* refreshes) : refreshes_(refreshes) { resize(120, 60); }
    void refresh() override { ++*refreshes_; }

  private:
    int* refreshes_;
};

void setChannelName(device& d, int ch, const QString& text) {
    for (int k = 0; k <= 5; ++k)
        d.name[ch].name[k] = k < text.size() ? Main::asctonum(text.mid(k, 1)) : 0;
}

struct MixerShell : Shell {
    QHash<int, int> refreshes;

    MixerShell() {
        main().param_init();
        main().cur().loggedon = 0;
        for (Win w : {Win::window1, Win::Window2, Win::Window3}) {
            int* counter = &refreshes[static_cast<int>(w)];
            windows().registerWindow(w, [counter] { return new CountingView(counter); });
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
    void showStandIn(Win w) { windows().show(w); }
};

// The frame the window should have queued or sent for the current device.
QByteArray frameOf(Main& m, const char* code, int ch, int io, int idx, int value) {
    return m.fillvalue(m.curdev, QString::fromLatin1(code), ch, io, idx, 0, value);
}

QByteArray lastSent(Main& m) { return m.sendstr.chopped(2); }  // without checksum and end

void mouse(QWidget* w, QEvent::Type type, int y, Qt::MouseButtons buttons) {
    const QPoint p(w->width() / 2, y);
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void press(QWidget* w, int y) { mouse(w, QEvent::MouseButtonPress, y, Qt::LeftButton); }
void drag(QWidget* w, int y) { mouse(w, QEvent::MouseMove, y, Qt::LeftButton); }
void release(QWidget* w, int y) { mouse(w, QEvent::MouseButtonRelease, y, Qt::NoButton); }
void hover(QWidget* w, int y) { mouse(w, QEvent::MouseMove, y, Qt::NoButton); }

}  // namespace

TEST(LiveMixer, Screenshot) {
    MixerShell s;
    Main& m = s.main();
    device& d = m.cur();
    const char* names[] = {"VOX 1", "VOX 2", "GTR", "KEYS", "KICK", "SNARE", "OH L", "OH R",
                           "MAIN L", "MAIN R", "SUB", "FILL", "MON 1", "MON 2", "", ""};
    for (int ch = 0; ch < 16; ++ch) {
        setChannelName(d, ch, names[ch]);
        d.gain[ch] = 100 + ch * 7;
        d.meter[ch] = ch * 16;
    }
    d.numout = 6;
    d.mute[2] = true;
    for (int b = 0; b <= 30; ++b) d.geq[0].lvl[b] = 120 + (b % 7) * 4 - 12;
    d.peq[0].lvl[1] = 130;
    LiveMixerWindow* w = s.mixer();
    ASSERT_NE(w, nullptr);
    m.views().refreshMeters(Win::Livewin);
    hover(w->geq[5], 40);
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/livemixer.png"));
    const QPixmap g = w->grab();
    g.copy(0, 280, 480, 80).scaled(960, 160).save("/tmp/crop1.png");
    g.copy(819, 370, 130, 190).scaled(260, 380).save("/tmp/crop2.png");
}
