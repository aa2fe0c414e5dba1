#include <cstdio>

#include "app/application.h"
#include "app/guardedapp.h"
#include "app/quitsignals.h"

int main(int argc, char** argv) {
    // Ctrl+C, SIGTERM and SIGHUP wait until the program listens for them: one that comes while
    // it starts ends it once it can end as a close does, and one that comes after it has quit
    // (Ctrl+C pressed twice) changes nothing.
    qv::QuitSignals::holdUntilListening();
    // Without a display the application object would abort the process with Qt's message
    // about platform plug-ins; say instead how to start the program, and stop.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const QString note = qv::missingDisplayNote(args, qEnvironmentVariable("QT_QPA_PLATFORM"),
                                                qEnvironmentVariable("DISPLAY"),
                                                qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (!note.isEmpty()) {
        std::fprintf(stderr, "%s\n", note.toLocal8Bit().constData());
        return 1;
    }
    qv::GuardedApplication app(argc, argv);
    return qv::runQuorvane(app);
}
