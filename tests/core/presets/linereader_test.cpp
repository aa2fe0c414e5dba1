// Reading preset files line by line: line ends of every kind, lines past the limit, and line
// ends that fall on the reader's chunk boundary.
#include "presets/linereader.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace qv;

namespace {
QList<QByteArray> readAll(const QByteArray& text, qsizetype limit, QList<bool>* tooLong = nullptr) {
    QBuffer buf;
    buf.setData(text);
    buf.open(QIODevice::ReadOnly);
    LineReader r(&buf, limit);
    QList<QByteArray> out;
    while (auto line = r.next()) {
        out << line->text;
        if (tooLong) *tooLong << line->tooLong;
    }
    EXPECT_TRUE(r.atEnd());
    return out;
}
}  // namespace

TEST(LineReader, LineEnds) {
    using L = QList<QByteArray>;
    const std::pair<QByteArray, L> cases[] = {
        {"a\r\nb\nc\rd", L{"a", "b", "c", "d"}},
        {"\r\n\r\nx\r\n", L{"", "", "x"}},
        {"\n\r", L{"", ""}},
        {"", L{}},
        {"one", L{"one"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(readAll(text, 100), lines) << text.toStdString();
}

TEST(LineReader, LongLinesAndChunkBoundaries) {
    // A line of 65535 bytes whose CR is the chunk's last byte and whose LF starts the next.
    const QByteArray big(65535, 'x');
    QList<bool> tooLong;
    EXPECT_EQ(readAll(big + "\r\nnext\r\n" + QByteArray(200000, 'y') + "\nend", 4096, &tooLong),
              (QList<QByteArray>{big.left(4096), "next", QByteArray(4096, 'y'), "end"}));
    EXPECT_EQ(tooLong, (QList<bool>{true, false, true, false}));
    // Under the limit, a line split by the chunk boundary comes back whole.
    EXPECT_EQ(readAll(QByteArray(65530, 'z') + "abcdefghij\n", 100000),
              QList<QByteArray>{QByteArray(65530, 'z') + "abcdefghij"});
}
