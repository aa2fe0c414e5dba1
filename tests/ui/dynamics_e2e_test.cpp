// The delay, limiter and compressor windows against two fake processors: typed values,
// slider drags and release lists that reach the current device byte for byte and the
// linked device once, texts that are not numbers, and locks that hold a section back.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "dynamics/compressorwindow.h"
#include "dynamics/delaywindow.h"
#include "dynamics/limiterwindow.h"
#include "editor/editorcontrols.h"
#include "overview/overviewwindow.h"
#include "protocol/frame.h"
#include "twodevices_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// A written command frame as it crosses the link: device, side, channel, index 0, then the
// value's tag and base-96 digits, the checksum character and the end byte.
QByteArray commandFrame(const char* code, int dev, int io, int ch,
                        std::initializer_list<int> value) {
    QByteArray f;
    for (int b : {int(proto::frmstart), int('W'), int(proto::frmmark), int(proto::cmdmark)})
        f += char(b);
    f += code;
    for (int b : {int(proto::devtag), dev + 32, int(proto::iotag), io + 32, int(proto::chtag),
                  ch + 32, 11, 32})
        f += char(b);
    for (int b : value) f += char(b);
    f += char(proto::recend);
    return proto::withTrailer(f);
}

class DynamicsWindows : public TwoDevices {
  protected:
    DelayWindow* delayWindow(Int32 side) {
        main().ioselect = side;
        return window<DelayWindow>(Win::Delay);
    }
    // Clears the panel's field with the keyboard and types `text`.
    static void typeInto(ValuePanel* panel, const QString& text) {
        QLineEdit* field = panel->EditField1;
        for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Left);
        for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    static void enter(ValuePanel* panel, const QString& text) {
        typeInto(panel, text);
        QTest::keyClick(panel->EditField1, Qt::Key_Return);
    }
    static void chooseRow(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Waits until both devices' records agree with `check`.
    template <class F>
    void expectOnBoth(F check) {
        EXPECT_TRUE(spinUntil([&] { return check(fakes[0].record) && check(fakes[1].record); }));
    }
};

}  // namespace

TEST_F(DynamicsWindows, ATypedDelayReachesTheDeviceByteForByteAndTheLinkedChannel) {
    link(0, {&lnkstrct::moddelay});
    Main& m = main();
    m.dev[0].delay[2] = 960;
    DelayWindow* w = delayWindow(0);
    ASSERT_NE(w, nullptr);
    ValuePanel* panel = w->Rectangle1;

    QTest::mouseClick(w->delayms[2], Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(w->delayms[2]->isChecked());
    EXPECT_EQ(panel->EditField1->text(), "10.000");
    EXPECT_EQ(panel->StaticText1->text(), "ms");
    EXPECT_EQ(panel->scrollbar1->maximum(), 62400);
    EXPECT_EQ(panel->scrollbar1->pageStep(), 96);
    EXPECT_EQ(panel->scrollbar1->value(), 960);

    typeInto(panel, "12,5x");  // the comma is a point, the letter is ignored
    EXPECT_EQ(panel->EditField1->text(), "12.5");
    QTest::keyClick(panel->EditField1, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(w->delayms[2]->isChecked());
    EXPECT_EQ(m.dev[0].delay[2], 1200);
    EXPECT_EQ(w->delayms[2]->text(), "12.500ms");
    EXPECT_EQ(w->delaym[2]->text(), "4.28m");
    tick();
    const QList<Frame> frames = fakes[0].framesWith("DLY3");
    ASSERT_EQ(frames.size(), 1);
    // 1200 = 0 * 9216 + 12 * 96 + 48
    EXPECT_EQ(frames[0].bytes, commandFrame("DLY3", 0, 0, 2, {proto::val3tag, 32, 44, 80}));
    expectOnBoth([](const device& d) { return d.delay[2] == 1200; });
    const QList<Record> linked = sent(1, "DLY3");
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0].dev, 1);
    EXPECT_EQ(linked[0].ch, 2);
    EXPECT_EQ(m.dev[1].delay[2], 1200);

    // beyond either end: limited; the steps that a typed text is nearest to
    struct Case {
        const char* typed;
        const char* shown;
        Int32 step;
    };
    const Case cases[] = {{"700", "650.000", 62400}, {"-5", ".000", 0}, {"10.417", "10.417", 1000}};
    for (const Case& c : cases) {
        QTest::mouseClick(w->delayms[2], Qt::LeftButton);
        typeInto(panel, c.typed);
        QTest::keyClick(panel->EditField1, Qt::Key_Return);
        EXPECT_EQ(panel->EditField1->text(), c.shown) << c.typed;
        EXPECT_EQ(m.dev[0].delay[2], c.step) << c.typed;
        tick();
        EXPECT_EQ(fakes[0].record.delay[2], c.step) << c.typed;
    }
    expectOnBoth([](const device& d) { return d.delay[2] == 1000; });
}

TEST_F(DynamicsWindows, TheDelayPanelKeepsUnsentTextToItselfAndEscapeSendsWithoutRefresh) {
    Main& m = main();
    m.dev[0].delay[8] = 0;
    m.dev[0].delay[10] = 4800;
    // the overview's output delay block shows the window with the outputs
    auto* overview = window<OverviewWindow>(Win::window1);
    ASSERT_NE(overview, nullptr);
    overview->delayout_Action(5);
    auto* w = qobject_cast<DelayWindow*>(shell->windows().existing(Win::Delay));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    ValuePanel* panel = w->Rectangle1;
    EXPECT_EQ(w->windowTitle(), "Delay Dev1 Out");
    EXPECT_EQ(w->delayms[2]->text(), "50.000ms");

    // text that is not a number is not applied: the panel stays open on the stored value
    QTest::mouseClick(w->delayms[0], Qt::LeftButton);
    for (const char* text : {"", "-", "1.2.3"}) {
        enter(panel, text);
        EXPECT_TRUE(panel->isVisible()) << text;
        EXPECT_EQ(panel->EditField1->text(), ".000") << text;
    }

    // another channel's button moves the panel there; the typed text is dropped
    typeInto(panel, "99");
    QTest::mouseClick(w->delayms[2], Qt::LeftButton);
    EXPECT_FALSE(w->delayms[0]->isChecked());
    EXPECT_TRUE(w->delayms[2]->isChecked());
    EXPECT_EQ(panel->EditField1->text(), "50.000");
    // a second press closes it, nothing sent
    QTest::mouseClick(w->delayms[2], Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(w->delayms[2]->isChecked());
    tick();
    EXPECT_TRUE(fakes[0].framesWith("DLY3").isEmpty());
    EXPECT_EQ(m.dev[0].delay[8], 0);

    // Escape stores and sends but refreshes nothing; the processor's echo refreshes the window
    QTest::mouseClick(w->delayms[2], Qt::LeftButton);
    typeInto(panel, "100");
    QTest::keyClick(panel->EditField1, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(m.dev[0].delay[10], 9600);
    EXPECT_EQ(w->delayms[2]->text(), "50.000ms");
    tick();
    EXPECT_EQ(fakes[0].record.delay[10], 9600);
    EXPECT_TRUE(spinUntil([&] { return w->delayms[2]->text() == "100.000ms"; }));
    EXPECT_EQ(w->delaym[2]->text(), "34.26m");
    EXPECT_EQ(w->delayft[2]->text(), "112.49ft");
}

TEST_F(DynamicsWindows, ADelayDragSendsOnTheTicksAndPassesTheReleaseOnOnce) {
    link(1, {&lnkstrct::moddelay});
    Main& m = main();
    DelayWindow* w = delayWindow(1);
    QTest::mouseClick(w->delayms[1], Qt::LeftButton);
    QSlider* slider = w->Rectangle1->scrollbar1;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(0, 8));
    EXPECT_EQ(m.fadermode, 1);
    QTest::mouseMove(slider, QPoint(128, 8));  // the middle: 31200 steps, 325 ms
    EXPECT_EQ(w->Rectangle1->EditField1->text(), "325.000");
    EXPECT_EQ(m.dev[0].delay[9], 31200);
    tick();
    QTest::mouseMove(slider, QPoint(400, 8));  // past the right end
    EXPECT_EQ(w->Rectangle1->EditField1->text(), "650.000");
    tick();
    EXPECT_TRUE(sent(1, "DLY3").isEmpty()) << "nothing is linked during the drag";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(400, 8));
    EXPECT_EQ(m.fadermode, 0);
    EXPECT_TRUE(w->Rectangle1->isVisible());
    EXPECT_TRUE(w->delayms[1]->isChecked());
    EXPECT_EQ(w->delayms[1]->text(), "650.000ms");
    tick();
    EXPECT_EQ(values(0, "DLY3"), (QList<int>{31200, 62400, 62400}));
    EXPECT_EQ(values(1, "DLY3"), QList<int>{62400});
    EXPECT_EQ(fakes[1].record.delay[9], 62400);
}

TEST_F(DynamicsWindows, TheSignalLockHoldsTheDelaysOfItsSideBack) {
    Main& m = main();
    m.dev[0].delay[3] = 96;
    DelayWindow* w = delayWindow(0);
    QTest::mouseClick(w->delayms[3], Qt::LeftButton);
    ASSERT_TRUE(w->Rectangle1->isVisible());
    // set while the panel is open: the entry is refused
    m.dev[0].loggedon = 0;
    m.dev[0].lock[lockInSignal] = 1;
    enter(w->Rectangle1, "20");
    EXPECT_EQ(m.dev[0].delay[3], 96);
    EXPECT_EQ(w->Rectangle1->EditField1->text(), "1.000");
    QTest::mouseClick(w->delayms[3], Qt::LeftButton);  // closes
    QTest::mouseClick(w->delayms[3], Qt::LeftButton);  // and opens nothing now
    EXPECT_FALSE(w->Rectangle1->isVisible());
    tick();
    EXPECT_TRUE(fakes[0].framesWith("DLY3").isEmpty());
    // the outputs' lock is another
    m.ioselect = 1;
    w->Event_Activate();
    QTest::mouseClick(w->delayms[3], Qt::LeftButton);
    EXPECT_TRUE(w->Rectangle1->isVisible());
}

TEST_F(DynamicsWindows, LimiterValuesAndReleasesReachBothDevices) {
    link(1, {&lnkstrct::modlimit});
    Main& m = main();
    m.dev[0].lmt[3] = 40;
    m.dev[0].lma[3] = 10;
    m.dev[0].lmr[3] = 1;
    auto* w = window<LimiterWindow>(Win::limiter);
    ASSERT_NE(w, nullptr);
    ValuePanel* panel = w->Rectangle1;

    QTest::mouseClick(w->limitdb[3], Qt::LeftButton);
    EXPECT_EQ(w->oldbtn, 4);
    EXPECT_EQ(panel->EditField1->text(), ".0");
    EXPECT_EQ(panel->StaticText1->text(), "dBu");
    enter(panel, "-25");
    EXPECT_EQ(panel->EditField1->text(), "-20.0");
    EXPECT_EQ(m.dev[0].lmt[3], 0);
    EXPECT_EQ(w->limitdb[3]->text(), "-20dBu");
    EXPECT_FALSE(w->limitdb[3]->isChecked());
    EXPECT_FALSE(panel->isVisible());
    tick();
    const QList<Frame> frames = fakes[0].framesWith("LMT0");
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].bytes, commandFrame("LMT0", 0, 1, 3, {proto::val2tag, 32, 32}));

    // an attack typed between steps goes to the nearest: 0.97 ms shows 1.0 and is 1 ms
    QTest::mouseClick(w->limitms[3], Qt::LeftButton);
    EXPECT_EQ(w->oldbtn, 14);
    EXPECT_EQ(panel->EditField1->text(), "4.0");
    EXPECT_EQ(panel->StaticText1->text(), "ms");
    enter(panel, "0.97");
    EXPECT_EQ(panel->EditField1->text(), "1.0");
    EXPECT_EQ(m.dev[0].lma[3], 7);
    tick();
    expectOnBoth([](const device& d) { return d.lmt[3] == 0 && d.lma[3] == 7; });

    // a release chosen in the list goes out at once, to the linked output too
    m.ioselect = 0;
    QTest::mouseClick(w->limitratio[3], Qt::LeftButton);
    QListWidget* list = w->Listbox4;
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->pos(), QPoint(w->limitratio[3]->x(), 87));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(w->oldbtn, 24);
    w->grab().save(artifactsDir() + "/limiterwindow_releases.png");
    chooseRow(list, 3);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(m.ioselect, 1);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(w->limitratio[3]->text(), "16x");
    expectOnBoth([](const device& d) { return d.lmr[3] == 3; });
    EXPECT_TRUE(m.rqststr.isEmpty()) << "sent at once, not queued";
    // each arrow step sends; Return closes the list
    QTest::mouseClick(w->limitratio[3], Qt::LeftButton);
    QTest::keyClick(list, Qt::Key_Down);
    expectOnBoth([](const device& d) { return d.lmr[3] == 4; });
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(values(0, "LMR0"), (QList<int>{3, 4}));
}

TEST_F(DynamicsWindows, TheCompressorsOkEntersTheValueAsReturnDoes) {
    link(0, {&lnkstrct::modcomp});
    Main& m = main();
    m.dev[0].cmt[2] = 40;
    m.dev[0].cmx[2] = 4;
    m.dev[0].cmr[3] = 0;
    window<OverviewWindow>(Win::window1)->compressin_Action(3);
    auto* w = qobject_cast<CompressorWindow*>(shell->windows().existing(Win::compressor));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    ValuePanel* panel = w->Rectangle1;

    QTest::mouseClick(w->compdb[2], Qt::LeftButton);
    typeInto(panel, "25");
    QTest::mouseClick(panel->PushButton2, Qt::LeftButton);  // "Ok"
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(w->compdb[2]->isChecked());
    EXPECT_EQ(m.dev[0].cmt[2], 80);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(w->compdb[2]->text(), "20dBu");
    tick();
    EXPECT_EQ(fakes[0].framesWith("CMT0").value(0).bytes,
              commandFrame("CMT0", 0, 0, 2, {proto::val2tag, 32, 112}));

    // the ratio: "1:" and its number, limited to 1:40
    QTest::mouseClick(w->compratio[2], Qt::LeftButton);
    EXPECT_EQ(w->oldbtn, 33);
    EXPECT_EQ(panel->EditField1->text(), "1:5");
    EXPECT_EQ(panel->StaticText1->text(), "");
    EXPECT_EQ(panel->scrollbar1->minimum(), 1);
    w->grab().save(artifactsDir() + "/compressorwindow_panel.png");
    enter(panel, "1:50");
    EXPECT_EQ(panel->EditField1->text(), "1:40");
    EXPECT_EQ(m.dev[0].cmx[2], 39);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(w->compratio[2]->text(), "1:40");
    tick();
    // an attack dragged to the slider's left end is 0.3 ms
    QTest::mouseClick(w->compms[2], Qt::LeftButton);
    QSlider* slider = panel->scrollbar1;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(100, 8));
    QTest::mouseMove(slider, QPoint(-20, 8));
    EXPECT_FALSE(w->compms[2]->isChecked()) << "the first step lets the button up";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-20, 8));
    EXPECT_EQ(m.dev[0].cma[2], 0);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(w->compms[2]->text(), "0.3ms");
    tick();
    expectOnBoth([](const device& d) { return d.cmt[2] == 80 && d.cmx[2] == 39 && d.cma[2] == 0; });

    // the release list of input 3: "16x" sends at once
    m.ioselect = 1;
    QTest::mouseClick(w->compmult[3], Qt::LeftButton);
    EXPECT_EQ(w->Listbox4->pos(), QPoint(w->compmult[3]->x(), 87));
    chooseRow(w->Listbox4, 3);
    EXPECT_EQ(m.ioselect, 0);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(w->compmult[3]->text(), "16x");
    expectOnBoth([](const device& d) { return d.cmr[3] == 3; });
    const QList<Record> release = sent(0, "CMR0");
    ASSERT_EQ(release.size(), 1);
    EXPECT_EQ(release[0].ch, 3);
    EXPECT_EQ(release[0].io, 0);
}

TEST_F(DynamicsWindows, CompressorAndLimiterLocksHoldEveryChangeBack) {
    Main& m = main();
    m.dev[0].loggedon = 0;
    m.dev[0].lock[lockInComp] = 1;
    m.dev[0].lock[lockOutLimit] = 1;
    auto* c = window<CompressorWindow>(Win::compressor);
    auto* l = window<LimiterWindow>(Win::limiter);
    for (ValueButton* b : {c->compdb[0], c->compms[0], c->compratio[0], c->compmult[0],
                           l->limitdb[0], l->limitms[0], l->limitratio[0]})
        EXPECT_FALSE(b->isEnabled());
    // a press that reaches a handler all the same opens nothing
    c->compdb_Action(0);
    c->compms_Action(0);
    c->compratio_Action(0);
    c->compmult_Action(0);
    l->limitdb_Action(0);
    l->limitms_Action(0);
    l->limitratio_Action(0);
    EXPECT_FALSE(c->Rectangle1->isVisible());
    EXPECT_FALSE(l->Rectangle1->isVisible());
    EXPECT_FALSE(c->Listbox4->isVisible());
    EXPECT_FALSE(l->Listbox4->isVisible());
    c->Listbox4_Change(2);
    l->Listbox4_Change(2);
    settle();
    EXPECT_TRUE(fakes[0].framesWith("CMR0").isEmpty());
    EXPECT_TRUE(fakes[0].framesWith("LMR0").isEmpty());

    // logged on, the flags no longer apply
    m.dev[0].loggedon = 1;
    c->Event_Activate();
    QTest::mouseClick(c->compdb[0], Qt::LeftButton);
    EXPECT_TRUE(c->Rectangle1->isVisible());
}

TEST_F(DynamicsWindows, AWindowClosedDuringALinkedSendIsLeftAlone) {
    link(1, {&lnkstrct::modlimit});
    main().dev[0].lmr[1] = 0;
    auto* first = window<LimiterWindow>(Win::limiter);
    QPointer<LimiterWindow> w = first;
    first->limitratio_Action(1);
    // While the release's linked send waits for device 2, the user closes the window.
    bool closed = false;
    QTimer::singleShot(0, [&] {
        shell->windows().close(Win::limiter);
        closed = true;
        // what the window shows now; nothing may write over it after the send
        if (w) w->limitratio[1]->setText("closed");
    });
    first->Listbox4_Change(2);
    ASSERT_TRUE(closed) << "the linked send did not wait";
    if (w) {
        EXPECT_EQ(w->limitratio[1]->text(), "closed");
    }
    expectOnBoth([](const device& d) { return d.lmr[1] == 2; });
}
