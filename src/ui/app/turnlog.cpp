#include "app/turnlog.h"

#include <QtDebug>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "model/wholefile.h"

namespace qv {

namespace {

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value below which a share `q` of the sorted `values` lies (nearest rank).
qint64 quantile(const std::vector<qint64>& sorted, double q) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<size_t>(std::ceil(q * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

QString ms(qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 3); }

}  // namespace

TurnLog::TurnLog(const QString& path) : path_(path) {
    if (path_.isEmpty()) return;
    ends_.reserve(1 << 20);
    beat_.setTimerType(Qt::PreciseTimer);
    beat_.setInterval(1);
    QObject::connect(&beat_, &QTimer::timeout, [this] { ends_.push_back(steadyNs()); });
    ends_.push_back(steadyNs());
    beat_.start();
}

TurnLog::~TurnLog() {
    const QString why = write();
    if (!why.isEmpty()) qWarning("turn log not written: %s", qPrintable(why));
}

QString TurnLog::write() {
    if (path_.isEmpty() || written_) return {};
    written_ = true;
    beat_.stop();
    std::vector<qint64> turns;
    turns.reserve(ends_.size());
    for (size_t i = 1; i < ends_.size(); ++i) turns.push_back(ends_[i] - ends_[i - 1]);
    std::vector<qint64> sorted = turns;
    std::sort(sorted.begin(), sorted.end());
    constexpr qint64 kFrameNs = 1'000'000'000 / 60;
    const auto overFrame =
        std::count_if(turns.begin(), turns.end(), [](qint64 t) { return t > kFrameNs; });
    QByteArray text;
    text += "turns " + QByteArray::number(qsizetype(turns.size())) + '\n';
    text += "longest_ms " + ms(quantile(sorted, 1)).toLatin1() + '\n';
    text += "p99_ms " + ms(quantile(sorted, 0.99)).toLatin1() + '\n';
    text += "median_ms " + ms(quantile(sorted, 0.5)).toLatin1() + '\n';
    text += "over_frame " + QByteArray::number(qint64(overFrame)) + '\n';
    for (size_t i = 0; i < turns.size(); ++i)
        text +=
            "turn " + QByteArray::number(ends_[i + 1]) + ' ' + QByteArray::number(turns[i]) + '\n';
    return writeWholeFile(path_, text);
}

}  // namespace qv
