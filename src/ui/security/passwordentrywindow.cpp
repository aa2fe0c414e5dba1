/*
 * Base for the password dialogs: builds the group box, the first caption and the first masked
 * field from the Layout. Subclasses add fields through entryField, and each such field joins
 * fields_, so clearFields empties all of them. Every activation empties the fields and focuses the
 * first; cancel, Escape and the close box empty them and hide the dialog.
 */
#include "security/passwordentrywindow.h"

#include "app/namecodevalidator.h"
#include "app/windowkit.h"

namespace qv {

PasswordEntryWindow::PasswordEntryWindow(Main& main, const char* name, const QString& title,
                                         QSize size, const Layout& layout, QWidget* parent)
    : GatedDialog(main, name, Kind::blocking, title, size, parent) {
    // Controls sit in their group box: their positions are relative to it.
    GroupBox1 = new QGroupBox(layout.group, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(layout.groupGeometry);
    GroupBox1->setFont(designFont(this));
    StaticText1 = caption("StaticText1", layout.caption, layout.captionGeometry);
    EditField1 = entryField("EditField1", layout.fieldGeometry);
}

QLabel* PasswordEntryWindow::caption(const char* objectName, const QString& text,
                                     const QRect& geometry) {
    auto* l = new QLabel(text, GroupBox1);
    l->setObjectName(QLatin1String(objectName));
    l->setGeometry(geometry);
    fitCaption(l);
    return l;
}

QLineEdit* PasswordEntryWindow::entryField(const char* objectName, const QRect& geometry) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QLatin1String(objectName));
    e->setGeometry(geometry);
    e->setFont(standardFont());
    e->setEchoMode(QLineEdit::Password);
    // At most four characters, and the validator limits which characters may be typed.
    e->setMaxLength(4);
    e->setValidator(new NameCodeValidator(e));
    // Each field made here is listed, so clearFields reaches fields added by subclasses too.
    fields_ << e;
    return e;
}

void PasswordEntryWindow::Event_Activate() {
    clearFields();
    EditField1->setFocus();
}

void PasswordEntryWindow::clearFields() {
    for (QLineEdit* e : fields_) e->clear();
}

void PasswordEntryWindow::cancel() {
    clearFields();
    hide();
}

// Escape and the close box (QDialog's closeEvent calls reject) take the path of "Cancel".
void PasswordEntryWindow::reject() { cancel(); }

}  // namespace qv
