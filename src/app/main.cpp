#include <cstdio>

#include "app/application.h"
#include "app/guardedapp.h"

int main(int argc, char** argv) {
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
