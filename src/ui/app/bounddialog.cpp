#include "app/bounddialog.h"

#include <QCloseEvent>

#include "app/windowkit.h"
#include "model/main.h"

namespace qv {

void BoundDialog::placeOk(const QRect& geometry) {
    PushButton2 = button("PushButton2", QStringLiteral("OK"), geometry, true,
                         [this] { PushButton2_Action(); });
}

void BoundDialog::Event_Activate() { bindings_.reset(); }

void BoundDialog::refresh() { bindings_.follow(); }

void BoundDialog::PushButton2_Action() {
    // Values shown for another device than the current one are not sent: the window opens
    // afresh on the current one.
    if (bindings_.reopenIfRetargeted()) return;
    const Applied applied = apply();
    if (reasonLine->saysWhyRefused(applied)) return;  // nothing stored: what was set stays
    if (applied.result == Applied::Result::invalid) {
        sayInvalid(applied.why);
        return;
    }
    hide();
}

void BoundDialog::sayInvalid(const QString& why) { main_.prompts().message(why); }

void BoundDialog::closeEvent(QCloseEvent* e) { e->accept(); }

void BoundDialog::reject() { close(); }

}  // namespace qv
