#include "support/floods.h"

#include <utility>

#include "support/fake_processor.h"

namespace qv::test {

QByteArray changingBlocks(int count, qint64& step) {
    QByteArray out;
    for (int n = 0; n < count; ++n, ++step) {
        // Blocks alternate between the two codes: the k-th block of each code.
        const qint64 k = step / 2;
        const bool gains = step % 2 == 0;
        QList<Record> records;
        for (int ch = 0; ch < 16; ++ch) {
            const int value = gains ? int((k * 7 + ch * 3) % 221) : int((k + ch) % 2);
            records << valueRecord(ch / 8, ch % 8, 0, value);
        }
        out += ReplyWriter::block(gains ? "LVL0" : "MUT0", records, 0);
    }
    return out;
}

QList<QByteArray> changingWrites(qint64 total, qsizetype perWrite) {
    // A cycle of blocks, written again and again: long enough that the values a read ends on
    // differ from read to read. Consecutive blocks of a code differ across the cycle's end
    // too (its length in blocks of one code is no multiple of the gains' period).
    qint64 step = 0;
    QList<QByteArray> cycle;
    QByteArray write;
    for (int k = 0; k < 4096; ++k) {
        write += changingBlocks(1, step);
        if (write.size() >= perWrite) cycle << std::exchange(write, {});
    }
    if (!write.isEmpty()) cycle << write;
    QList<QByteArray> writes;
    qint64 bytes = 0;
    for (qsizetype k = 0; bytes < total; k = (k + 1) % cycle.size()) {
        writes << cycle[k];
        bytes += cycle[k].size();
    }
    return writes;
}

QList<QByteArray> smallBlockWrites(int count, int perWrite) {
    QList<QByteArray> writes;
    QByteArray write;
    for (int k = 0; k < count; ++k) {
        write += ReplyWriter::block("LVL0", {valueRecord(k % 2, k % 8, 0, k % 200)}, 0);
        if ((k + 1) % perWrite == 0 || k + 1 == count) writes << std::exchange(write, {});
    }
    return writes;
}

QByteArray echoBlock(int value) {
    return ReplyWriter::block("LVL0", {valueRecord(0, 0, 0, value)}, 0);
}

}  // namespace qv::test
