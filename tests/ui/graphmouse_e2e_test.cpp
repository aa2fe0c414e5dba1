// Editing on the channel editor's response graph with the mouse, against fake processors:
// each target pressed, dragged and released at its pixels, with the readout, the cursor,
// the frames each processor receives and the records on both sides.
#include <QDialog>
#include <QDir>
#include <QMouseEvent>

#include "editor_fixture.h"
#include "graph/graphmouse.h"
#include "graph_fixture.h"
#include "units/display.h"

using namespace qv;
using namespace qv::test;
using graph::GraphMouse;

namespace {

// Input 3 (channel 2) and output 5 (channel 12): PEQ band b at 100 Hz * 2^b, 0 dB, 1.02
// octave; the GEQ bands at -15 dB; the crossover sides at 100 Hz and 10 kHz, slope index 2.
void spreadOut(device& d) {
    for (int ch : {0, 2, 12}) {
        spreadPeq(d, ch);
        d.xover[ch].freq[0] = 80;
        d.xover[ch].freq[1] = 9980;
        d.xover[ch].slope[0] = d.xover[ch].slope[1] = 2;
    }
    for (int j = 0; j <= 30; ++j) d.geq[2].lvl[j] = 60;
}

class GraphEdits : public EditorWithDevice {
  protected:
    void SetUp() override {
        spreadOut(addFake().record);
        ASSERT_NO_FATAL_FAILURE(start());
    }

    // Opens the editor on channel ch with its graph drawn.
    ChannelEditorWindow* openGraph(Int32 ch) {
        ChannelEditorWindow* w = open(ch);
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        w->Canvas1->repaint();
        EXPECT_GT(w->Canvas1->graph().rh, 0);
        return w;
    }

    int frames(const QByteArray& code, int k = 0) {
        return static_cast<int>(fake(k).framesWith(code).size());
    }
    // The frames with `code` that fake k received after the first `after`, once `count`
    // of them have come.
    QList<Frame> newFrames(const QByteArray& code, int after, int count = 1, int k = 0) {
        spinUntil([&] {
            flush();
            return frames(code, k) >= after + count;
        });
        const QList<Frame> all = fake(k).framesWith(code);
        QList<Frame> out;
        for (qsizetype i = after; i < all.size(); ++i) {
            EXPECT_TRUE(all[i].checksumOk);
            out << all[i];
        }
        return out;
    }
    // Gives the processor time to get anything else that was sent, and checks nothing came.
    // Once the processor has everything that was sent, checks that nothing more came.
    void expectNothingMore(const QByteArray& code, int before, int k = 0) {
        flush();
        receivedEverything(k);
        EXPECT_EQ(frames(code, k), before) << code.constData();
    }

    // The mouse on the canvas: moved without a button, pressed, dragged, released.
    static void move(GraphCanvas* c, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), c->mapToGlobal(QPointF(p)), Qt::NoButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(c, &e);
    }
    static void hover(GraphCanvas* c, QPoint p) { move(c, p, Qt::NoButton); }
    static void press(GraphCanvas* c, QPoint p) { QTest::mousePress(c, Qt::LeftButton, {}, p); }
    static void dragTo(GraphCanvas* c, QPoint p) { move(c, p, Qt::LeftButton); }
    static void release(GraphCanvas* c, QPoint p) { QTest::mouseRelease(c, Qt::LeftButton, {}, p); }

    static void expectRecord(const Record& r, const char* code, int ch, int io, int idx,
                             int value) {
        EXPECT_EQ(r.code, QByteArray(code));
        EXPECT_EQ(r.ch, ch) << code;
        EXPECT_EQ(r.io, io) << code;
        EXPECT_EQ(r.idx, idx) << code;
        EXPECT_EQ(r.value, value) << code;
    }
    // One frame holding the band's level, then its frequency.
    static void expectBandFrame(const Frame& f, int ch, int io, int band, int lvl, int frq) {
        ASSERT_EQ(f.records.size(), 2);
        expectRecord(f.records[0], "EQL0", ch, io, band, lvl);
        expectRecord(f.records[1], "EQF0", ch, io, band, frq);
    }
};

}  // namespace

TEST_F(GraphEdits, BandCentreSendsLevelAndFrequencyInOneFrameAndTheFinalValueOnRelease) {
    ChannelEditorWindow* w = openGraph(12);  // output 5
    ASSERT_NE(w, nullptr);
    GraphCanvas* c = w->Canvas1;
    const GraphMouse& gm = c->mouse();
    const QPoint band(514, gm.levelRow(120));  // band 4 at 800 Hz, 0 dB

    hover(c, band);
    EXPECT_EQ(c->cursor().shape(), Qt::SizeAllCursor);
    hover(c, QPoint(40, 180));
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);

    press(c, band);
    EXPECT_EQ(main().fadermode, 1);
    EXPECT_EQ(c->graph().nEQCtlNum, 3);
    EXPECT_EQ(c->cursor().shape(), Qt::SizeAllCursor);
    ASSERT_TRUE(w->BevelButton1->isVisible());
    EXPECT_EQ(w->BevelButton1->geometry(), QRect(524, band.y() - 15, 57, 28));
    EXPECT_EQ(w->Text2->text(), "0dB");

    const int before = frames("EQL0");
    const QPoint to(543, gm.levelRow(107));
    dragTo(c, to);
    EXPECT_EQ(w->Text2->text(), "-3.25dB\n1000Hz");
    EXPECT_EQ(w->BevelButton1->pos(), QPoint(553, to.y()));
    QList<Frame> got = newFrames("EQL0", before);
    ASSERT_EQ(got.size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectBandFrame(got[0], 4, 1, 3, 107, 980));
    EXPECT_EQ(record().peq[12].lvl[3], 107);
    // The same place again sends nothing; the next place does.
    dragTo(c, to);
    flush();
    EXPECT_EQ(frames("EQL0"), before + 1);
    dragTo(c, QPoint(600, gm.levelRow(140)));
    got = newFrames("EQL0", before + 1);
    ASSERT_EQ(got.size(), 1);
    const Int32 frq = record().peq[12].frq[3];
    ASSERT_NO_FATAL_FAILURE(expectBandFrame(got[0], 4, 1, 3, 140, frq));

    release(c, QPoint(600, gm.levelRow(140)));
    EXPECT_EQ(main().fadermode, 0);
    EXPECT_FALSE(w->BevelButton1->isVisible());
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(c->graph().nEQCtlNum, 3);  // still selected: its width handles stay
    got = newFrames("EQL0", before + 2);
    ASSERT_EQ(got.size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectBandFrame(got[0], 4, 1, 3, 140, frq));
    EXPECT_TRUE(spinUntil([&] {
        return fake().record.peq[12].lvl[3] == 140 && fake().record.peq[12].frq[3] == frq;
    }));
    EXPECT_EQ(record().peq[12].lvl[3], 140);
    EXPECT_EQ(record().peq[12].frq[3], frq);
    // The editor shows the band's new values once it is drawn.
    ASSERT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(w->eqlvl[3]->text(), units::eqLevelText(140));
    EXPECT_EQ(w->eqfreq[3]->text(), units::frequencyText(frq));
    expectNothingMore("EQL0", before + 3);
}

TEST_F(GraphEdits, GeqBandCrossoverPointAndBothHandles) {
    ChannelEditorWindow* w = openGraph(2);  // input 3
    ASSERT_NE(w, nullptr);
    GraphCanvas* c = w->Canvas1;
    const GraphMouse& gm = c->mouse();
    const int xrow = c->graph().crossoverRow();
    ASSERT_EQ(xrow, 224);

    struct Case {
        const char* what;
        QPoint select;  // a click that selects the band or side first, or none
        QPoint at, to;
        Qt::CursorShape cursor;
        const char* pressText;
        const char* dragText;
        QByteArray code;
        int io, idx, value;
        std::function<Int32(const device&)> stored;
        std::function<QAbstractButton*()> button;
        QString caption;
    };
    const Case cases[] = {
        {"GEQ band 11",
         {},
         {330, gm.levelRow(60)},
         {332, gm.levelRow(100)},
         Qt::SizeVerCursor,
         "-15dB",
         "-5dB",
         "EQL1",
         0,
         10,
         100,
         [](const device& d) { return d.geq[2].lvl[10]; },
         [&] { return w->geq[10]; },
         units::geqLevelText(100)},
        {"low crossover point",
         {},
         {247, xrow},
         {543, xrow + 5},
         Qt::SizeHorCursor,
         "100Hz",
         "1000Hz",
         "XRF0",
         0,
         0,
         980,
         [](const device& d) { return d.xover[2].freq[0]; },
         [&] { return w->xlo[1]; },
         "1000Hz"},
        {"band 4's width handle",
         {514, gm.levelRow(120)},
         {589, gm.levelRow(120)},
         {664, gm.levelRow(120)},
         Qt::SizeHorCursor,
         "1.01Oct",
         "2.03Oct",
         "EQB0",
         0,
         3,
         201,
         [](const device& d) { return d.peq[2].bw[3]; },
         [&] { return w->eqbw[3]; },
         units::bandwidthText(201)},
        {"high side's slope handle",
         {839, xrow},
         {759, xrow},
         {794, xrow},
         Qt::SizeHorCursor,
         "18dB/Oct",
         "36dB/Oct",
         "XRS0",
         0,
         1,
         5,
         [](const device& d) { return d.xover[2].slope[1]; },
         [&] { return w->xhi[2]; },
         "36dB/Oct"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (!k.select.isNull()) {
            press(c, k.select);
            release(c, k.select);
            c->repaint();  // the handles of the new selection
        }
        hover(c, k.at);
        EXPECT_EQ(c->cursor().shape(), k.cursor);
        const int before = frames(k.code);
        press(c, k.at);
        EXPECT_EQ(c->cursor().shape(), k.cursor);
        ASSERT_TRUE(w->BevelButton1->isVisible());
        EXPECT_EQ(w->BevelButton1->height(), 14);
        EXPECT_EQ(w->Text2->text(), k.pressText);
        EXPECT_EQ(main().fadermode, k.code == "EQB0" || k.code == "XRS0" ? 2 : 1);

        dragTo(c, k.to);
        EXPECT_EQ(w->Text2->text(), k.dragText);
        EXPECT_EQ(k.stored(record()), k.value);
        QList<Frame> got = newFrames(k.code, before);
        ASSERT_EQ(got.size(), 1);
        // (A click that selected the band before the tick goes out in the same frame.)
        QList<Record> own;
        for (const Record& r : got[0].records)
            if (r.code == k.code) own << r;
        ASSERT_EQ(own.size(), 1);
        expectRecord(own[0], k.code, 2, k.io, k.idx, k.value);

        release(c, k.to);
        EXPECT_EQ(main().fadermode, 0);
        EXPECT_FALSE(w->BevelButton1->isVisible());
        got = newFrames(k.code, before + 1);
        ASSERT_EQ(got.size(), 1);
        expectRecord(got[0].records[0], k.code, 2, k.io, k.idx, k.value);
        EXPECT_TRUE(spinUntil([&] { return k.stored(fake().record) == k.value; }));
        EXPECT_EQ(k.stored(record()), k.value);
        ASSERT_TRUE(windowsUpToDate(main()));
        EXPECT_EQ(k.button()->text(), k.caption);
        expectNothingMore(k.code, before + 2);
    }
}

// While the user holds band 4's width handle on input 3, the processor reports that band
// bypassed (its front panel) and an old echo of the width: the width handle leaves out only
// its own echo ("EQB0" exactly), the bypass ("EQb0", the same address) lands and shows, and
// after the release the record and the processor agree on both.
TEST_F(GraphEdits, AHeldWidthLeavesOutOnlyItsOwnEchoes) {
    ChannelEditorWindow* w = openGraph(2);  // input 3
    ASSERT_NE(w, nullptr);
    GraphCanvas* c = w->Canvas1;
    const GraphMouse& gm = c->mouse();
    const QPoint band4(514, gm.levelRow(120)), handle(589, gm.levelRow(120)),
        wider(664, gm.levelRow(120));
    press(c, band4);
    release(c, band4);
    c->repaint();  // the handles of the new selection
    const int before = frames("EQB0");
    press(c, handle);
    ASSERT_EQ(main().fadermode, 2);
    dragTo(c, wider);
    ASSERT_EQ(newFrames("EQB0", before).size(), 1);
    ASSERT_EQ(record().peq[2].bw[3], 201);
    ASSERT_EQ(record().peq[2].bp[3], 0);

    fake().record.peq[2].bp[3] = 1;
    const quint64 blocks = main().replyBlocks;
    fake().sendRaw(ReplyWriter::block("EQB0", {valueRecord(0, 2, 3, 100)}, 0) +
                   ReplyWriter::block("EQb0", {valueRecord(0, 2, 3, 1)}, 0));
    ASSERT_TRUE(spinUntil([&] { return main().replyBlocks >= blocks + 2; }));
    EXPECT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(record().peq[2].bw[3], 201) << "the width's old echo is left out";
    EXPECT_EQ(record().peq[2].bp[3], 1) << "the bypass report lands";
    EXPECT_FALSE(w->eqbp[3]->icon().isNull());

    release(c, wider);
    EXPECT_EQ(main().fadermode, 0);
    ASSERT_EQ(newFrames("EQB0", before + 1).size(), 1);
    EXPECT_TRUE(spinUntil([&] { return fake().record.peq[2].bw[3] == 201; }));
    EXPECT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(record().peq[2], fake().record.peq[2]);
    EXPECT_FALSE(w->eqbp[3]->icon().isNull());
    w->grab().save(artifactsDir() + "/graph_held_width_bypass_reported.png");
}

TEST_F(GraphEdits, ALockedSectionCannotBeDraggedAndALockEndsADrag) {
    ChannelEditorWindow* w = openGraph(2);
    ASSERT_NE(w, nullptr);
    GraphCanvas* c = w->Canvas1;
    const QPoint band(514, c->mouse().levelRow(120));
    const int before = frames("EQL0");
    record().lock[lockInEq] = 1;
    record().loggedon = 0;
    w->screenupdate();
    EXPECT_FALSE(w->GroupBox2->isVisible());

    hover(c, band);
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);
    press(c, band);
    EXPECT_FALSE(w->BevelButton1->isVisible());
    EXPECT_EQ(main().fadermode, 0);
    dragTo(c, QPoint(600, 40));
    release(c, QPoint(600, 40));
    expectNothingMore("EQL0", before);
    EXPECT_EQ(record().peq[2].lvl[3], 120);

    // Unlocked, a drag starts; the lock coming back ends it where it is.
    record().lock[lockInEq] = 0;
    press(c, band);
    ASSERT_TRUE(w->BevelButton1->isVisible());
    dragTo(c, QPoint(514, 60));
    ASSERT_EQ(newFrames("EQL0", before).size(), 1);
    const Int32 lvl = record().peq[2].lvl[3];
    record().lock[lockInEq] = 1;
    dragTo(c, QPoint(514, 40));
    EXPECT_FALSE(w->BevelButton1->isVisible());
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(main().fadermode, 0);
    release(c, QPoint(514, 40));
    expectNothingMore("EQL0", before + 1);
    EXPECT_EQ(record().peq[2].lvl[3], lvl);
}

// A release that never comes ends the drag as the release would: a modal dialog opening
// over the editor, or the next pointer movement arriving with the button already up. The
// last values go out once more, and nothing after them.
TEST_F(GraphEdits, ALostReleaseEndsTheDrag) {
    ChannelEditorWindow* w = openGraph(2);
    ASSERT_NE(w, nullptr);
    GraphCanvas* c = w->Canvas1;
    const QPoint band(514, c->mouse().levelRow(120));
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"modal dialog",
         [&] {
             auto* d = new QDialog(w);
             d->setWindowModality(Qt::ApplicationModal);
             d->show();
             QCoreApplication::processEvents();
             EXPECT_EQ(main().fadermode, 0);
             d->close();
             delete d;
         }},
        {"button up without its release", [&] { hover(c, QPoint(700, 150)); }},
    };
    for (const auto& [what, lose] : losses) {
        SCOPED_TRACE(what);
        press(c, band);
        ASSERT_EQ(main().fadermode, 1);
        // The drag step reaches the processor before the drag is lost.
        const int stepped = frames("EQL0");
        dragTo(c, QPoint(530, 60));
        ASSERT_EQ(newFrames("EQL0", stepped).size(), 1);
        const int before = frames("EQL0");
        lose();
        QCoreApplication::processEvents();
        EXPECT_EQ(main().fadermode, 0);
        EXPECT_FALSE(w->BevelButton1->isVisible());
        const Int32 lvl = record().peq[2].lvl[3];
        EXPECT_NE(lvl, 120);  // the last step's value stays
        const QList<Frame> last = newFrames("EQL0", before);
        ASSERT_EQ(last.size(), 1);
        ASSERT_NO_FATAL_FAILURE(expectBandFrame(last[0], 2, 0, 3, lvl, record().peq[2].frq[3]));
        release(c, QPoint(530, 60));
        dragTo(c, QPoint(560, 40));
        expectNothingMore("EQL0", before + 1);
        record().peq[2].lvl[3] = 120;
        record().peq[2].frq[3] = 780;
    }
}

// The editor is not the active window (the overview is), and the press on band 1's centre
// reaches it first; the window system then activates the editor, as it does for a press on an
// inactive window. The drag that press starts takes like any other.
TEST_F(GraphEdits, ThePressThatActivatesTheEditorTakesItsDrag) {
    ChannelEditorWindow* w = openGraph(12);  // output 5
    ASSERT_NE(w, nullptr);
    GraphCanvas* c = w->Canvas1;
    const GraphMouse& gm = c->mouse();
    overview->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->isActiveWindow());
    struct Activations : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ActivationChange) ++count;
            return false;
        }
    } activations;
    w->installEventFilter(&activations);

    const QPoint band(GraphMouse::frequencyColumn(80), gm.levelRow(120));  // 100 Hz, 0 dB
    const int before = frames("EQL0");
    press(c, band);
    ASSERT_EQ(c->graph().nEQCtlNum, 0);
    w->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isActiveWindow());
    ASSERT_GE(activations.count, 1) << "the activation came within the press";
    EXPECT_EQ(c->graph().nEQCtlNum, 0) << "the band the press took stays taken";
    EXPECT_EQ(main().fadermode, 1);

    const QPoint to(band.x() + 60, gm.levelRow(140));
    dragTo(c, to);
    EXPECT_EQ(record().peq[12].lvl[0], 140);
    EXPECT_NE(record().peq[12].frq[0], 80);
    const Int32 frq = record().peq[12].frq[0];
    QList<Frame> got = newFrames("EQL0", before);
    ASSERT_EQ(got.size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectBandFrame(got[0], 4, 1, 0, 140, frq));
    release(c, to);
    EXPECT_EQ(main().fadermode, 0);
    got = newFrames("EQL0", before + 1);
    ASSERT_EQ(got.size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectBandFrame(got[0], 4, 1, 0, 140, frq));
    EXPECT_TRUE(spinUntil([&] {
        return fake().record.peq[12].lvl[0] == 140 && fake().record.peq[12].frq[0] == frq;
    }));
    ASSERT_TRUE(windowsUpToDate(main()));  // the release is drawn within a frame
    EXPECT_EQ(w->eqlvl[0]->text(), units::eqLevelText(140));
    EXPECT_TRUE(w->grab().save(QDir(artifactsDir()).filePath("editor_drag_after_activation.png")));
    w->removeEventFilter(&activations);
}

namespace {

// Two processors; input 1 of both devices share a link group that carries the equaliser.
class LinkedGraphs : public GraphEdits {
  protected:
    void SetUp() override {
        spreadOut(addFake().record);
        spreadOut(addFake().record);
        ASSERT_NO_FATAL_FAILURE(start());
        linkFirstTwoDevices(main(), 0, {&lnkstrct::modeq});
    }
};

}  // namespace

TEST_F(LinkedGraphs, TheLinkedChannelGetsOnlyTheFinalValueOnce) {
    ChannelEditorWindow* w = openGraph(0);  // input 1
    ASSERT_NE(w, nullptr);
    GraphCanvas* c = w->Canvas1;
    const GraphMouse& gm = c->mouse();
    const int here = frames("EQL0", 0), there = frames("EQL0", 1), thereF = frames("EQF0", 1);
    press(c, QPoint(514, gm.levelRow(120)));
    for (int x : {530, 560, 560, 590}) {
        dragTo(c, QPoint(x, gm.levelRow(x / 5)));
        flush();  // each step goes out on a tick of its own
    }
    EXPECT_EQ(newFrames("EQL0", here, 3, 0).size(), 3);
    EXPECT_EQ(frames("EQL0", 1), there);
    const Int32 lvl = record().peq[0].lvl[3], frq = record().peq[0].frq[3];

    release(c, QPoint(590, gm.levelRow(118)));
    // The copies go out during the release, each in a frame of its own.
    const QList<Frame> level = newFrames("EQL0", there, 1, 1);
    const QList<Frame> freq = newFrames("EQF0", thereF, 1, 1);
    ASSERT_EQ(level.size(), 1);
    ASSERT_EQ(freq.size(), 1);
    expectRecord(level[0].records[0], "EQL0", 0, 0, 3, lvl);
    expectRecord(freq[0].records[0], "EQF0", 0, 0, 3, frq);
    EXPECT_EQ(main().dev[1].peq[0].lvl[3], lvl);
    EXPECT_EQ(main().dev[1].peq[0].frq[3], frq);
    EXPECT_TRUE(spinUntil([&] {
        return fake(1).record.peq[0].lvl[3] == lvl && fake(1).record.peq[0].frq[3] == frq;
    }));
    const QList<Frame> last = newFrames("EQL0", here + 3, 1, 0);
    ASSERT_EQ(last.size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectBandFrame(last[0], 0, 0, 3, lvl, frq));
    expectNothingMore("EQL0", there + 1, 1);
    expectNothingMore("EQF0", thereF + 1, 1);

    // A drag whose release never comes (the editor closes) ends as its release: the linked
    // channel gets the last value once, and links work again.
    press(c, QPoint(590, gm.levelRow(lvl)));
    ASSERT_EQ(main().fadermode, 1);
    dragTo(c, QPoint(560, 50));
    EXPECT_EQ(main().fadermode, 1);
    const Int32 dragged = record().peq[0].lvl[3];
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(main().fadermode, 0);
    const QList<Frame> closing = newFrames("EQL0", there + 1, 1, 1);
    ASSERT_EQ(closing.size(), 1);
    expectRecord(closing[0].records[0], "EQL0", 0, 0, 3, dragged);
    expectNothingMore("EQL0", there + 2, 1);
}

// The README's picture: the channel editor with a busy graph while a band is dragged.
TEST_F(GraphEdits, EditorWithABusyGraphScreenshot) {
    ChannelEditorWindow* w = openGraph(2);
    ASSERT_NE(w, nullptr);
    busyDevice(main());
    setChannelName(record(), 2, "Vox L");
    w->screenupdate();
    GraphCanvas* c = w->Canvas1;
    c->repaint();
    const GraphMouse& gm = c->mouse();
    // band 2 (-6 dB at 400 Hz) taken and dragged up and to the right
    const QPoint band(GraphMouse::frequencyColumn(380), gm.levelRow(96));
    press(c, band);
    ASSERT_EQ(c->graph().nEQCtlNum, 1);
    dragTo(c, band + QPoint(40, -30));
    dragTo(c, band + QPoint(60, -45));
    EXPECT_TRUE(w->BevelButton1->isVisible());
    saveDocsPicture(w->grab().toImage(), "editor_graph_drag.png", "channel-editor.png");
    release(c, band + QPoint(60, -45));
}
