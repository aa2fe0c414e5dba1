#include "security/passwordwindow.h"

#include <QShowEvent>

#include "app/namecodevalidator.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "security/passwordsetting.h"

namespace qv {

namespace {

QLineEdit* passwordField(QWidget* parent, const char* name, int top) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(136, top, 93, 22);
    e->setFont(standardFont());
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(4);
    e->setValidator(new NameCodeValidator(e));
    return e;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(13, top, 100, 20);
    fitCaption(l);
    return l;
}

}  // namespace

PasswordWindow::PasswordWindow(Main& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Security Setup"));
    setFixedSize(275, 159);
    setSizeGripEnabled(false);
    setWindowModality(Qt::ApplicationModal);

    // Controls sit in their group box: their positions are relative to it.
    GroupBox1 = new QGroupBox(QStringLiteral("Master Password"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(19, 14, 242, 102);
    GroupBox1->setFont(designFont(this));
    StaticText1 = caption(GroupBox1, "StaticText1", QStringLiteral("New Password:"), 28);
    EditField1 = passwordField(GroupBox1, "EditField1", 28);
    StaticText2 = caption(GroupBox1, "StaticText2", QStringLiteral("Confirm Password:"), 68);
    EditField2 = passwordField(GroupBox1, "EditField2", 68);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(181, 128, 80, 20);
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(89, 128, 80, 20);
    PushButton2->setAutoDefault(false);
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    reasonLine = new ReasonLine(this);

    connect(PushButton1, &QPushButton::clicked, this,
            [this] { main_.guarded("pwdwin OK", [this] { PushButton1_Action(); }); });
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { main_.guarded("pwdwin Cancel", [this] { PushButton2_Action(); }); });
}

void PasswordWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) main_.guarded("pwdwin activate", [this] { Event_Activate(); });
}

void PasswordWindow::Event_Activate() {
    reasonLine->say({});
    clearFields();
    EditField1->setFocus();
}

void PasswordWindow::clearFields() {
    EditField1->clear();
    EditField2->clear();
}

void PasswordWindow::PushButton1_Action() {
    const QString entry = EditField1->text();
    const QString confirmation = EditField2->text();
    const Applied applied = PasswordSetting(main_).apply(entry, confirmation);
    // Refused, nothing was stored: the entries stay for an "OK" once the engine is free.
    if (reasonLine->saysWhyRefused(applied)) return;
    clearFields();
    if (applied.result == Applied::Result::invalid) {
        EditField1->setFocus();
        main_.prompts().message(applied.why);  // last: the window may be gone when it returns
        return;
    }
    hide();
}

void PasswordWindow::PushButton2_Action() {
    clearFields();
    hide();
}

void PasswordWindow::reject() { PushButton2_Action(); }

}  // namespace qv
