// The overview, the channel editor (In 1) and the live mixer while device 1 sends faster than
// anyone reads: a refresh that finds nothing changed touches no control, and the last value
// of a flood is the one the windows show once a frame has passed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QTest>

#include "editor/channeleditorwindow.h"
#include "mixer/livemixerwindow.h"
#include "overview/overviewwindow.h"
#include "support/floods.h"
#include "threedevices_fixture.h"
#include "units/display.h"

using namespace qv;
using namespace qv::test;

namespace {

// Counts the paint events that reach the widgets of the windows it watches.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(const QList<QWidget*>& windows) : windows_(windows) {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int total() const { return total_; }
    // The widgets painted, by name, for a failure's message.
    QString painted() const {
        QStringList names;
        for (auto it = byName_.cbegin(); it != byName_.cend(); ++it)
            names << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return names.join(QStringLiteral(", "));
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        QWidget* w = static_cast<QWidget*>(o);
        if (!windows_.contains(w->window())) return false;
        ++total_;
        ++byName_[QStringLiteral("%1(%2)").arg(w->objectName(), w->metaObject()->className())];
        return false;
    }

  private:
    QList<QWidget*> windows_;
    int total_ = 0;
    QHash<QString, int> byName_;
};

class FloodRefresh : public ThreeDevices {
  protected:
    void SetUp() override {
        ThreeDevices::SetUp();
        if (HasFatalFailure()) return;
        // The user opens device 1's overview, In 1's editor from it, and the live mixer.
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        QTest::mouseClick(overview->Inchan[0], Qt::LeftButton);
        editor = qobject_cast<ChannelEditorWindow*>(shell->windows().existing(Win::Window2));
        ASSERT_NE(editor, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickLiveButton(*shell));
        mixer = qobject_cast<LiveMixerWindow*>(shell->windows().existing(Win::Livewin));
        ASSERT_NE(mixer, nullptr);
        settle();
    }
    QList<QWidget*> windows() const { return {overview, editor, mixer}; }
    // A picture of the three windows side by side, for a reviewer.
    void saveWindows(const QString& name) const {
        QList<QImage> shots;
        int width = 0, height = 0;
        for (QWidget* w : windows()) {
            shots << w->grab().toImage();
            width += shots.back().width() + 8;
            height = std::max(height, shots.back().height());
        }
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(QColor(0x80, 0x80, 0x88));
        QPainter p(&picture);
        int at = 0;
        for (const QImage& shot : shots) {
            p.drawImage(at, 0, shot);
            at += shot.width() + 8;
        }
        p.end();
        EXPECT_TRUE(picture.save(QDir(artifactsDir()).filePath(name)));
    }

    OverviewWindow* overview = nullptr;
    ChannelEditorWindow* editor = nullptr;
    LiveMixerWindow* mixer = nullptr;
};

// A refresh whose record has not changed since the last one sets no control: nothing is
// repainted in any of the three windows.
TEST_F(FloodRefresh, ARefreshWithNothingChangedPaintsNothing) {
    for (Win w : {Win::window1, Win::Window2, Win::Livewin}) shell->windows().refresh(w);
    settle();
    const PaintCounter paints(windows());
    for (int k = 0; k < 3; ++k)
        for (Win w : {Win::window1, Win::Window2, Win::Livewin}) shell->windows().refresh(w);
    settle();
    EXPECT_EQ(paints.total(), 0) << paints.painted().toStdString();
    saveWindows("refresh_unchanged_three_windows.png");
}

// Device 1 floods the program with blocks whose gains and mutes change from block to block,
// then ends on values of its own. The windows are refreshed at most once a frame: once the
// flood is taken in, its last values are what every window shows when a frame has passed.
// The picture of the three windows is for a reviewer.
TEST_F(FloodRefresh, TheLastValuesOfAFloodShowWithinAFrame) {
    QList<QByteArray> writes = changingWrites(2 * 1024 * 1024, 64 * 1024);
    QList<Record> gains, mutes;
    for (int ch = 0; ch < 16; ++ch) {
        gains << valueRecord(ch / 8, ch % 8, 0, 40 + ch * 9);
        mutes << valueRecord(ch / 8, ch % 8, 0, ch % 3 == 0 ? 1 : 0);
    }
    writes << ReplyWriter::block("LVL0", gains, 0) + ReplyWriter::block("MUT0", mutes, 0);
    const Int32 lastGain = 40 + 15 * 9;
    for (const QByteArray& w : writes) fakes[0].sendRaw(w);
    ASSERT_TRUE(spinUntil([&] { return main().cur().gain[15] == lastGain; }, 30000));
    ASSERT_TRUE(takeIn(main()));

    // A frame later, with nothing more arriving.
    clock.advance(1);
    ASSERT_TRUE(takeIn(main()));
    EXPECT_FALSE(main().drawsPending());
    settle();
    const device& d = main().cur();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(overview->gainin[i]->text(), units::gainText(d.gain[i]));
        EXPECT_EQ(overview->mutin[i]->icon().isNull(), !d.mute[i]);
        EXPECT_EQ(overview->gainout[i]->text(), units::gainText(d.gain[i + 8]));
    }
    for (int n = 0; n < LiveMixerWindow::kStrips; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(mixer->label[n]->text(), units::gainText(d.gain[n]));
        EXPECT_EQ(mixer->fader[n]->value(), units::gainFaderPosition(d.gain[n]));
        EXPECT_EQ(mixer->mute[n]->icon().isNull(), !d.mute[n]);
    }
    EXPECT_EQ(editor->gain->text(), units::gainText(d.gain[0]));
    EXPECT_EQ(editor->mute->icon().isNull(), !d.mute[0]);

    saveWindows("flood_three_windows.png");
}

}  // namespace
