#include "fuzz_common.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

namespace {
void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(msg));
        std::abort();
    }
}
}  // namespace

void init(int* argc, char*** argv) {
    static QCoreApplication* app = nullptr;
    if (!app) app = new QCoreApplication(*argc, *argv);
    qInstallMessageHandler(quiet);
}

void fail(const char* cond, const char* what, const char* file, int line) {
    std::fprintf(stderr, "\n==== property failed: %s\n     %s\n     at %s:%d\n", what, cond, file,
                 line);
    std::abort();
}

}  // namespace qv::fuzz

// A target makes and drops engines of some 100 kB for every input: with AddressSanitizer's
// default quarantine of 256 MB each would land on fresh pages. A smaller quarantine still
// catches a use after free within the same input. ASAN_OPTIONS overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
