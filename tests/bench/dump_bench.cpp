// Parsing and storing one processor's whole state, as it arrives after the read request.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "model/main.h"
#include "support/fake_processor.h"

using namespace qv;

namespace {

QByteArray fullDump() {
    test::PresetNames presets;
    for (int p = 0; p < 30; ++p)
        for (int c = 0; c < 13; ++c) presets.set(p, c, (p + c) % 63);
    return test::ReplyWriter::stateDump(test::distinctRecord(1, "BENCH 1"), presets, 0, 0);
}

// The state in one data event (TCP delivers it in a few large reads).
void BM_StateDumpWhole(benchmark::State& state) {
    const QByteArray dump = fullDump();
    Main m;
    m.Timer1.stop();
    m.numdevices = 1;
    for (auto _ : state) {
        m.received(dump, false);
        benchmark::DoNotOptimize(m.dev[0].gain[15]);
    }
    state.SetBytesProcessed(state.iterations() * dump.size());
    state.counters["dump_bytes"] = static_cast<double>(dump.size());
    state.counters["records"] = static_cast<double>(dump.count(char(31)));  // one recend each
}
BENCHMARK(BM_StateDumpWhole);

// The same state in 64-byte pieces, as a serial line hands it over.
void BM_StateDumpInPieces(benchmark::State& state) {
    const QByteArray dump = fullDump();
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < dump.size(); i += 64) pieces << dump.mid(i, 64);
    Main m;
    m.Timer1.stop();
    m.numdevices = 1;
    for (auto _ : state) {
        for (const QByteArray& p : pieces) m.received(p, true);
        benchmark::DoNotOptimize(m.dev[0].gain[15]);
    }
    state.SetBytesProcessed(state.iterations() * dump.size());
}
BENCHMARK(BM_StateDumpInPieces);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
