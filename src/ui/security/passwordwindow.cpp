/*
 * The window's first entry field, its caption and the group box come from PasswordEntryWindow,
 * which builds them from the geometry given here. This file adds the confirmation field and the
 * two buttons. PasswordSetting decides on "OK", and the window only acts on the Applied it
 * returns: a refusal keeps everything, "invalid" empties the fields, refocuses and shows the
 * reason, and any other result empties the fields and hides the window.
 */
#include "security/passwordwindow.h"

#include "app/windowkit.h"
#include "model/main.h"
#include "security/passwordsetting.h"

namespace qv {

PasswordWindow::PasswordWindow(Main& main, QWidget* parent)
    : PasswordEntryWindow(main, "pwdwin", QStringLiteral("Security Setup"), {275, 159},
                          {QStringLiteral("Master Password"),
                           {19, 14, 242, 102},
                           QStringLiteral("New Password:"),
                           {13, 28, 100, 20},
                           {136, 28, 93, 22}},
                          parent) {
    StaticText2 = caption("StaticText2", QStringLiteral("Confirm Password:"), {13, 68, 100, 20});
    EditField2 = entryField("EditField2", {136, 68, 93, 22});

    PushButton1 = button("PushButton1", QStringLiteral("OK"), {181, 128, 80, 20}, true,
                         [this] { PushButton1_Action(); });
    PushButton2 = button("PushButton2", QStringLiteral("Cancel"), {89, 128, 80, 20}, false,
                         [this] { PushButton2_Action(); });
    // The tab chain runs new password, confirmation, OK, Cancel.
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
}

void PasswordWindow::PushButton1_Action() {
    const QString entry = EditField1->text();
    const QString confirmation = EditField2->text();
    // PasswordSetting judges both texts and stores or rejects them.
    const Applied applied = PasswordSetting(main_).apply(entry, confirmation);
    // Refused, nothing was stored: the entries stay for an "OK" once the engine is free.
    if (reasonLine->saysWhyRefused(applied)) return;
    // Both the invalid and the accepted case empty the fields, so no entry outlives a decision.
    clearFields();
    // Focus goes back to the first field so both entries are typed again.
    if (applied.result == Applied::Result::invalid) {
        EditField1->setFocus();
        main_.prompts().message(applied.why);  // last: the window may be gone when it returns
        return;
    }
    hide();
}

void PasswordWindow::PushButton2_Action() { cancel(); }

}  // namespace qv
