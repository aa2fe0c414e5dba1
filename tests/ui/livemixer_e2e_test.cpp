// The live mixer against a fake processor on loopback TCP: opened from the device list, its
// faders and equaliser sliders reach the processor, its meters follow the processor's levels
// and its reset sends the equaliser reset frame.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "dialogs/devicelistwindow.h"
#include "faders/gainwindow.h"
#include "mixer/livemixerwindow.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "units/livemixertext.h"

using namespace qv;
using namespace qv::test;

namespace {

class LiveMixerWithDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        device& d = fake.record;
        d = distinctRecord(5, "STAGE");
        d.numin = 8;
        d.numout = 8;
        d.lock.fill(0);
        d.geqbp[0] = 1;
        for (int b = 0; b <= 30; ++b) d.geq[0].lvl[b] = 100 + b;
        ASSERT_TRUE(fake.listenTcp());

        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        configureOverTcp(m, std::span<FakeProcessor>(&fake, 1));
        shell->prompts.answers = {true};
        shell->program->start();
        ASSERT_TRUE(spinUntil([&] {
            return m.mode == modeidle && m.dev[0].connected == 1 &&
                   !shell->windows().isVisible(Win::Window6);
        }));

        // the user clicks "live" in the device list
        auto* list = qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->BevelButton1, Qt::LeftButton);
        mixer = qobject_cast<LiveMixerWindow*>(shell->windows().existing(Win::Livewin));
        ASSERT_NE(mixer, nullptr);
        ASSERT_TRUE(mixer->isVisible());
    }

    void TearDown() override { shell.reset(); }

    FakeProcessor fake;
    std::unique_ptr<Shell> shell;
    LiveMixerWindow* mixer = nullptr;
};

}  // namespace

TEST_F(LiveMixerWithDevice, FadersAndEqualiserSlidersReachTheProcessor) {
    Main& m = shell->main();
    LiveMixerWindow* w = mixer;
    EXPECT_EQ(w->fader[10]->value(), 220 - fake.record.gain[10]);
    EXPECT_TRUE(w->bypass->isChecked());  // input 1's equaliser as the processor holds it

    // the gain window open on the inputs: the drag of an output turns it to the outputs
    m.ioselect = 0;
    shell->windows().show(Win::Window3);
    auto* gains = qobject_cast<GainWindow*>(shell->windows().existing(Win::Window3));
    ASSERT_NE(gains, nullptr);
    w->activateWindow();

    // output 3: pressed, dragged down, released
    QSlider* f = w->fader[10];
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(9, 30));
    for (int y = 40; y <= 150; y += 22) QTest::mouseMove(f, QPoint(9, y));
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(9, 150));
    ASSERT_TRUE(spinUntil([&] { return fake.record.gain[10] == 65; }));
    EXPECT_EQ(m.fadermode, 0);
    EXPECT_EQ(m.ioselect, 1);
    ASSERT_TRUE(windowsUpToDate(m));  // the windows follow within a frame
    EXPECT_EQ(w->label[10]->text(), "-23.75dB");
    EXPECT_EQ(gains->windowTitle(), "Gain Dev1 Out");
    EXPECT_EQ(gains->fadin[2]->value(), 155);
    EXPECT_EQ(gains->valgain[2]->text(), "-23.75dB");

    // input 1's equaliser back in use, band 12 dragged to the top of the +/-12 range
    QTest::mouseClick(w->bypass, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return fake.record.geqbp[0] == 0; }));
    ASSERT_TRUE(windowsUpToDate(m));  // its sliders are in use again once it is drawn
    QSlider* band = w->geq[12];
    QTest::mousePress(band, Qt::LeftButton, {}, QPoint(5, 75));
    QTest::mouseMove(band, QPoint(5, 40));
    QTest::mouseMove(band, QPoint(5, 2));
    QTest::mouseRelease(band, Qt::LeftButton, {}, QPoint(5, 2));
    ASSERT_TRUE(spinUntil([&] { return fake.record.geq[0].lvl[12] == 170; }));
    EXPECT_EQ(m.dev[0].geq[0].lvl[12], 170);
    EXPECT_TRUE(w->valuedisp->isHidden());

    // the processor's own answers refresh the strips without sending anything back
    const int frames = static_cast<int>(fake.frames.size());
    spinUntil([] { return false; }, 800);
    EXPECT_EQ(w->fader[10]->value(), 155);
    for (const Frame& fr : fake.frames.mid(frames))
        EXPECT_TRUE(fr.records.isEmpty() || fr.records[0].code == "MTR0")
            << fr.records[0].code.constData();
}

TEST_F(LiveMixerWithDevice, MetersFollowTheProcessorsLevels) {
    Main& m = shell->main();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int polls = fake.meterPolls() + 1;
        ASSERT_TRUE(spinUntil([&] {
            // the record holds the poll's levels, and the windows have been drawn from it
            if (fake.meterPolls() < polls || m.receivePending() || m.drawsPending()) return false;
            for (int k = 0; k < 16; ++k)
                if (m.dev[0].meter[k] != fake.record.meter[k]) return false;
            return true;
        }));
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(mixer->meterb[k]->height(), units::liveMeterCover(fake.record.meter[k])) << k;
    }
}

TEST_F(LiveMixerWithDevice, ResetSendsTheEqualiserResetFrameAndLeavesThePanelConsistent) {
    Main& m = shell->main();
    LiveMixerWindow* w = mixer;
    QTest::mouseClick(w->chanlbl[0], Qt::LeftButton);
    ASSERT_TRUE(w->bypass->isChecked());
    shell->prompts.answers = {true};
    QTest::mouseClick(w->reset, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return fake.framesWith("EQL1").size() == 1; }));
    const Frame f = fake.framesWith("EQL1").first();
    EXPECT_TRUE(f.checksumOk);
    EXPECT_EQ(f.bytes.size() - 2, 216);  // before the checksum and the end character
    ASSERT_EQ(f.records.size(), 32);
    for (int b = 0; b <= 30; ++b) {
        EXPECT_EQ(f.records[b].ch, 0);
        EXPECT_EQ(f.records[b].idx, b);
        EXPECT_EQ(f.records[b].value, 120);
    }
    EXPECT_EQ(f.records[31].code, "EQb1");
    ASSERT_TRUE(spinUntil([&] { return fake.record.geqbp[0] == 0; }));
    for (int b = 0; b <= 30; ++b) EXPECT_EQ(fake.record.geq[0].lvl[b], 120) << b;

    // the panel shows the equaliser in use at 0 dB, before and after the processor's echo
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(w->bypass->isChecked());
        for (int b = 0; b <= 30; ++b) {
            EXPECT_EQ(w->geq[b]->value(), 50) << b;
            EXPECT_TRUE(w->geq[b]->isEnabled()) << b;
        }
        EXPECT_EQ(m.dev[0].geqbp[0], 0);
        spinUntil([] { return false; }, 400);
    }

    // for a reviewer and the README: the mixer with a busy device, meters running, a readout
    // showing
    m.dev[0].mute[4] = true;
    m.views().refresh(Win::Livewin);
    QTest::mouseClick(w->chanlbl[2], Qt::LeftButton);
    spinUntil([&] { return fake.meterPolls() >= 2; });
    spinUntil([] { return false; }, 400);
    saveDocsPicture(w->grab().toImage(), "livemixer.png", "live-mixer.png");
}

namespace {

// The mean lightness (0-255) of a picture's pixels.
double lightness(const QImage& picture) {
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) sum += picture.pixelColor(x, y).lightness();
    return sum / std::max(1, picture.width() * picture.height());
}

// How many pixels of two pictures of one size differ.
int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

}  // namespace

// The equaliser's bypass reads at a glance: the button pressed dark like the range in use,
// the sliders of a bypassed equaliser greyed out. The two screenshots are compared.
TEST_F(LiveMixerWithDevice, ABypassedEqualiserLooksBypassed) {
    LiveMixerWindow* w = mixer;
    QTest::mouseClick(w->chanlbl[0], Qt::LeftButton);
    ASSERT_TRUE(w->bypass->isChecked());  // input 1 comes bypassed
    // A click, then the processor's echo of it has come back.
    auto clickBypass = [&](Int32 now) {
        QTest::mouseClick(w->bypass, Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return fake.record.geqbp[0] == now; }));
        spinUntil([] { return false; }, 400);
        ASSERT_EQ(shell->main().dev[0].geqbp[0], now);
        ASSERT_EQ(w->bypass->isChecked(), now == 1);
    };
    ASSERT_NO_FATAL_FAILURE(clickBypass(0));
    const QImage inUse = w->grab().toImage();
    ASSERT_NO_FATAL_FAILURE(clickBypass(1));
    const QImage bypassed = w->grab().toImage();
    ASSERT_EQ(inUse.size(), bypassed.size());
    const qreal scale = inUse.width() / qreal(w->width());
    auto area = [&](const QImage& shot, QWidget* control) {
        const QRect r(control->mapTo(w, QPoint()), control->size());
        return shot.copy(QRect(r.topLeft() * scale, r.size() * scale));
    };
    // For a reviewer: the equaliser panel in use above the same panel bypassed, twice the size.
    const QImage panelInUse = area(inUse, w->GroupBox9);
    QImage both(panelInUse.width(), 2 * panelInUse.height(), QImage::Format_RGB32);
    QPainter paint(&both);
    paint.drawImage(0, 0, panelInUse);
    paint.drawImage(0, panelInUse.height(), area(bypassed, w->GroupBox9));
    paint.end();
    both.scaled(both.size() * 2).save(artifactsDir() + "/livemixer_eq_in_use_and_bypassed.png");

    // the pressed button is much darker than the released one, as "+/-12" beside it
    const double released = lightness(area(inUse, w->bypass));
    const double pressed = lightness(area(bypassed, w->bypass));
    EXPECT_GT(released - pressed, 60) << released << " " << pressed;
    EXPECT_NEAR(pressed, lightness(area(bypassed, w->x12db)), 20);
    // every slider looks otherwise when it is off, at the same level
    for (int b = 0; b < LiveMixerWindow::kBands; ++b) {
        const QImage on = area(inUse, w->geq[b]);
        const QImage off = area(bypassed, w->geq[b]);
        EXPECT_GT(differing(on, off), on.width() * on.height() / 10) << "band " << b;
    }
}
