// Window refreshes that a flood of small reply blocks costs: 5,000 parameter blocks (about
// 90 KB) with the overview, the channel editor and the live mixer open, as one data event
// and as the 64-block pieces a busy link hands over.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>

#include "app/windowregistry.h"
#include "app/windows.h"
#include "model/main.h"
#include "support/fake_processor.h"

using namespace qv;

namespace {

// Counts the refreshes the windows are asked for, and passes them on.
class CountingRegistry : public WindowRegistry {
  public:
    void refresh(Win w) override {
        ++refreshes;
        WindowRegistry::refresh(w);
    }
    qint64 refreshes = 0;
};

struct Program {
    Main main;
    CountingRegistry windows;
    QWidget backdrop;

    Program() {
        main.Timer1.stop();
        main.setViews(&windows);
        main.numdevices = 1;
        main.param_init();
        main.cur().connected = 1;
        registerWindows(windows, main, &backdrop);
        for (Win w : {Win::window1, Win::Window2, Win::Livewin}) windows.show(w);
        QCoreApplication::processEvents();
    }
};

// `n` gain blocks of one record each, every one of a different value.
QByteArray smallBlocks(int n) {
    QByteArray out;
    for (int k = 0; k < n; ++k)
        out += test::ReplyWriter::block("LVL0", {test::valueRecord(k % 2, k % 8, 0, k % 200)}, 0);
    return out;
}

void feed(benchmark::State& state, int blocksPerEvent) {
    constexpr int kBlocks = 5000;
    Program p;
    const QByteArray bytes = smallBlocks(kBlocks);
    const qsizetype blockSize = bytes.size() / kBlocks;
    const qint64 before = p.windows.refreshes;
    for (auto _ : state) {
        for (qsizetype at = 0; at < bytes.size(); at += blockSize * blocksPerEvent)
            p.main.received(bytes.mid(at, blockSize * blocksPerEvent), false);
        QCoreApplication::processEvents();
    }
    const double blocks = double(state.iterations()) * kBlocks;
    state.counters["refreshes_per_block"] = double(p.windows.refreshes - before) / blocks;
    state.counters["bytes"] = double(bytes.size());
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

void BM_SmallBlocksOneEvent(benchmark::State& state) { feed(state, 5000); }
BENCHMARK(BM_SmallBlocksOneEvent)->Unit(benchmark::kMillisecond);

void BM_SmallBlocksInPieces(benchmark::State& state) { feed(state, 64); }
BENCHMARK(BM_SmallBlocksInPieces)->Unit(benchmark::kMillisecond);

}  // namespace
