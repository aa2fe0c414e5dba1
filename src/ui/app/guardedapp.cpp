/*
 * Wraps every event delivery in a try block. An exception escaping a handler is counted and logged
 * with the event type, and the event is reported as unhandled (false) instead of propagating
 * further.
 */
#include "app/guardedapp.h"

#include <QtDebug>
#include <exception>

namespace qv {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ++dropped_;
        qWarning("event %d to %s dropped: %s", static_cast<int>(event->type()),
                 receiver ? receiver->metaObject()->className() : "?", e.what());
    } catch (...) {
        ++dropped_;
        qWarning("event %d dropped: unknown error", static_cast<int>(event->type()));
    }
    return false;
}

}  // namespace qv
