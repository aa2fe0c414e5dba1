/*
 * Writes each message to the error output as one line, newlines turned into spaces, and flushes it
 * at once.
 */
#include "model/prompts.h"

#include <cstdio>

namespace qv {

void ErrorOutputPrompts::message(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace qv
