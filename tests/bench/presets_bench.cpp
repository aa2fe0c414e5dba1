// Preset files: writing them, and reading one into the device record as the off-line download
// does in a single timer tick (the program does nothing else meanwhile).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "model/main.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "support/fake_processor.h"

using namespace qv;

namespace {

device benchRecord() {
    device d = test::distinctRecord(2, "BENCH");
    d.numout = 8;
    return d;
}

void BM_WriteSinglePresetFile(benchmark::State& state) {
    const device d = benchRecord();
    for (auto _ : state) benchmark::DoNotOptimize(zdata::singlePresetFile(d));
}
BENCHMARK(BM_WriteSinglePresetFile);

void BM_WriteAllPresetsFile(benchmark::State& state) {
    std::array<QList<QByteArray>, 30> groups;
    for (auto& g : groups) g = zdata::channelGroups(benchRecord());
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray f = zdata::allPresetsFile(groups);
        bytes = f.size();
        benchmark::DoNotOptimize(f);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WriteAllPresetsFile);

// A whole 375-line file read into the record of a device that is off line.
void BM_OffLineDownloadStep(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.zdat");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(zdata::singlePresetFile(benchRecord()));
    f.close();
    Main m;
    m.Timer1.stop();
    m.param_init();
    for (auto _ : state) {
        m.presets().startSingleDownload(path);
        m.presets().continuesend();
        benchmark::DoNotOptimize(m.dev[0].gain[15]);
    }
    state.counters["lines"] = 375;
}
BENCHMARK(BM_OffLineDownloadStep);

}  // namespace
