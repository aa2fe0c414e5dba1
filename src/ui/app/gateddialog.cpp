/*
 * Builds the framed, fixed-size dialog and makes its buttons run their actions inside
 * Main::guarded, logged under the window name and caption. Event_Activate runs on each
 * non-spontaneous show. Where activation on every window activation is asked for, showActivation_
 * skips the first WindowActivate after a show, so one showing does not run Event_Activate twice.
 */
#include "app/gateddialog.h"

#include <QShowEvent>
#include <utility>

#include "app/windowkit.h"
#include "model/main.h"

namespace qv {

namespace {

Qt::WindowFlags framed(GatedDialog::Kind kind) {
    const Qt::WindowFlags frame =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    switch (kind) {
        case GatedDialog::Kind::floating:
            return Qt::Tool | frame | Qt::WindowMinimizeButtonHint;
        case GatedDialog::Kind::blocking:
            return Qt::Dialog | frame;
        case GatedDialog::Kind::blockingMinimisable:
            // blockingMinimisable leaves the switch and takes the return below.
            break;
    }
    return Qt::Dialog | frame | Qt::WindowMinimizeButtonHint;
}

}  // namespace

GatedDialog::GatedDialog(Main& main, const char* name, Kind kind, const QString& title, QSize size,
                         QWidget* parent)
    : QDialog(parent, framed(kind)), main_(main), name_(name) {
    setWindowTitle(title);
    setFixedSize(size);
    setSizeGripEnabled(false);
    // Only the floating kind leaves the rest of the program usable while it is open.
    if (kind != Kind::floating) setWindowModality(Qt::ApplicationModal);
    reasonLine = new ReasonLine(this);  // made at the design size: it grows the window from it
}

QPushButton* GatedDialog::button(const char* objectName, const QString& caption,
                                 const QRect& geometry, bool isDefault,
                                 std::function<void()> action) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(objectName));
    b->setGeometry(geometry);
    if (isDefault)
        b->setDefault(true);
    else
        b->setAutoDefault(false);
    // A window named "locks" with a button captioned "OK" logs its clicks as "locks OK".
    const QByteArray where = name_ + ' ' + caption.toLatin1();
    connect(b, &QPushButton::clicked, this,
            [where, action = std::move(action)] { Main::guarded(where.constData(), action); });
    return b;
}

void GatedDialog::activate() {
    const QByteArray where = name_ + " activate";
    Main::guarded(where.constData(), [this] { Event_Activate(); });
}

bool GatedDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && onEachActivation_ &&
        !std::exchange(showActivation_, false))
        activate();
    return QDialog::event(e);
}

void GatedDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show, such as a restore from minimised, is not a showing: the reason line and
    // the values stay.
    if (e->spontaneous()) return;
    showActivation_ = onEachActivation_;
    reasonLine->say({});
    activate();
}

}  // namespace qv
