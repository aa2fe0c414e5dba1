// One meter refresh of the live mixer, as the reply parser runs it after every meter reply
// (16 channels each tick): the 16 meter covers set, and then the repaint that follows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/windowregistry.h"
#include "mixer/livemixerwindow.h"
#include "model/main.h"
#include "timed_application.h"

using namespace qv;

namespace {

struct Mixer {
    Main main;
    WindowRegistry windows;
    LiveMixerWindow* window = nullptr;

    Mixer() {
        main.Timer1.stop();
        main.setViews(&windows);
        main.param_init();
        windows.registerWindow(Win::Livewin,
                               [this] { return new LiveMixerWindow(main, windows, nullptr); });
        windows.show(Win::Livewin);
        window = qobject_cast<LiveMixerWindow*>(windows.existing(Win::Livewin));
        QCoreApplication::processEvents();
    }
    // Readings that move every meter, as live levels do.
    void nextReadings(int k) {
        for (int n = 0; n < 16; ++n) main.cur().meter[n] = (k * 37 + n * 11) % 256;
    }
};

void BM_LiveMixerMeterRefresh(benchmark::State& state) {
    Mixer mixer;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mixer.nextReadings(++k);
        state.ResumeTiming();
        mixer.main.views().refreshMeters(Win::Livewin);
        benchmark::DoNotOptimize(mixer.window->meterb[15]->height());
        state.PauseTiming();
        QCoreApplication::processEvents();  // the repaint, outside this measure
        state.ResumeTiming();
    }
    bench::labelPlatform(state);
}
BENCHMARK(BM_LiveMixerMeterRefresh);

// The same refresh with the repaint it causes (the meter columns only).
void BM_LiveMixerMeterRefreshAndRepaint(benchmark::State& state) {
    Mixer mixer;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mixer.nextReadings(++k);
        state.ResumeTiming();
        mixer.main.views().refreshMeters(Win::Livewin);
        QCoreApplication::processEvents();
    }
    bench::labelPlatform(state);
}
BENCHMARK(BM_LiveMixerMeterRefreshAndRepaint);

// A flood that changes every strip: all 16 gains and mutes new, the window refreshed, and the repaint
// that follows.
void BM_LiveMixerAllStripsChange(benchmark::State& state) {
    Mixer mixer;
    mixer.main.cur().numin = 8;
    mixer.main.cur().numout = 8;
    mixer.main.views().refresh(Win::Livewin);
    QCoreApplication::processEvents();
    int k = 0;
    for (auto _ : state) {
        ++k;
        for (int n = 0; n < 16; ++n) {
            mixer.main.cur().gain[n] = 100 + (k * 7 + n) % 60;
            mixer.main.cur().mute[n] = (k + n) % 2;
        }
        mixer.main.views().refresh(Win::Livewin);
        QCoreApplication::processEvents();
    }
    bench::labelPlatform(state);
}
BENCHMARK(BM_LiveMixerAllStripsChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless a platform is named: QT_QPA_PLATFORM=xcb (with DISPLAY) measures what
    // putting the pixels on an X display costs as well.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
