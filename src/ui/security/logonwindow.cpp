#include "security/logonwindow.h"

#include <QPointer>
#include <QShowEvent>

#include "app/namecodevalidator.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "security/logon.h"

namespace qv {

LogOnWindow::LogOnWindow(Main& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Log On"));
    setFixedSize(274, 132);
    setSizeGripEnabled(false);
    setWindowModality(Qt::ApplicationModal);

    // Controls sit in their group box: their positions are relative to it.
    GroupBox1 = new QGroupBox(QStringLiteral("Password"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(21, 17, 233, 61);
    GroupBox1->setFont(designFont(this));
    StaticText1 = new QLabel(QStringLiteral("Password Entry"), GroupBox1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(27, 31, 97, 20);
    fitCaption(StaticText1);
    EditField1 = new QLineEdit(GroupBox1);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(127, 29, 99, 24);
    EditField1->setFont(standardFont());
    EditField1->setEchoMode(QLineEdit::Password);
    EditField1->setMaxLength(4);
    EditField1->setValidator(new NameCodeValidator(EditField1));

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(122, 90, 60, 20);
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("Ok"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(194, 90, 60, 20);
    PushButton2->setDefault(true);
    reasonLine = new ReasonLine(this);

    connect(PushButton1, &QPushButton::clicked, this,
            [this] { main_.guarded("logonwindow Cancel", [this] { PushButton1_Action(); }); });
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { main_.guarded("logonwindow Ok", [this] { PushButton2_Action(); }); });
}

void LogOnWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) main_.guarded("logonwindow activate", [this] { Event_Activate(); });
}

void LogOnWindow::Event_Activate() {
    reasonLine->say({});
    EditField1->clear();
    EditField1->setFocus();
}

void LogOnWindow::PushButton1_Action() {
    EditField1->clear();
    hide();
}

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

void LogOnWindow::reject() { PushButton1_Action(); }

}  // namespace qv
