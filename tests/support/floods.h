#pragma once
// What a processor sends while its settings change faster than anyone reads them: reply
// blocks whose values differ from block to block, for the benchmarks that flood the program.

#include <QByteArray>
#include <QList>

namespace qv::test {

// `count` reply blocks of 16 records each, gains ("LVL0") and mutes ("MUT0") in turn. Every
// block's values differ from those of the block of its code before it. `step` counts the
// blocks made so far and goes on from call to call.
QByteArray changingBlocks(int count, qint64& step);

// About `total` bytes of such blocks, cut into writes of whole blocks of about `perWrite`
// bytes each (a write never ends inside a block, so whatever else goes out on the link
// between two writes stands between whole blocks).
QList<QByteArray> changingWrites(qint64 total, qsizetype perWrite);

// `count` gain blocks of one record each, every one of a different value (channel k % 8 of
// side k % 2), in writes of `perWrite` blocks: what a processor sends while a fader moves.
QList<QByteArray> smallBlockWrites(int count, int perWrite);

// One gain block for In 1: the answer to one edit.
QByteArray echoBlock(int value);

}  // namespace qv::test
