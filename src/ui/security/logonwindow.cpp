#include "security/logonwindow.h"

#include <QPointer>

#include "app/windowkit.h"
#include "model/main.h"
#include "security/logon.h"

namespace qv {

LogOnWindow::LogOnWindow(Main& main, QWidget* parent)
    : PasswordEntryWindow(main, "logonwindow", QStringLiteral("Log On"), {274, 132},
                          {QStringLiteral("Password"),
                           {21, 17, 233, 61},
                           QStringLiteral("Password Entry"),
                           {27, 31, 97, 20},
                           {127, 29, 99, 24}},
                          parent) {
    PushButton1 = button("PushButton1", QStringLiteral("Cancel"), {122, 90, 60, 20}, false,
                         [this] { PushButton1_Action(); });
    PushButton2 = button("PushButton2", QStringLiteral("Ok"), {194, 90, 60, 20}, true,
                         [this] { PushButton2_Action(); });
}

void LogOnWindow::PushButton1_Action() { cancel(); }

void LogOnWindow::PushButton2_Action() {
    // Taken out of the field first: the decision shows messages and waits for the
    // devices, and the window may be gone by then; afterwards it is touched only when it
    // is still there.
    const QString typed = EditField1->text();
    EditField1->clear();
    const QPointer<LogOnWindow> self(this);
    const Applied applied = LogOn(main_).evaluate_enter(typed);
    if (!self) return;
    // Refused, nothing was sent: what was typed is back for an "Ok" once the engine is free.
    if (reasonLine->saysWhyRefused(applied)) EditField1->setText(typed);
}

}  // namespace qv
