#pragma once
// A window where the user types a password (the log-on, the password set-up): masked fields of
// up to 4 of the characters a password can hold, in the design's group box. Every showing
// empties them and gives the first the keyboard focus; "Cancel", Escape and the close box
// empty them and hide the window. It blocks the program while open.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>

#include "app/gateddialog.h"

namespace qv {

class PasswordEntryWindow : public GatedDialog {
    Q_OBJECT
  public:
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText1 = nullptr;    // the first field's caption
    QLineEdit* EditField1 = nullptr;  // the first field

    void Event_Activate() override;

  protected:
    // Where the design places the group box, and the first field and its caption in it.
    struct Layout {
        QString group;
        QRect groupGeometry;
        QString caption;
        QRect captionGeometry, fieldGeometry;
    };
    PasswordEntryWindow(Main& main, const char* name, const QString& title, QSize size,
                        const Layout& layout, QWidget* parent);

    // A caption and a field in the group box, at their places there.
    QLabel* caption(const char* objectName, const QString& text, const QRect& geometry);
    QLineEdit* entryField(const char* objectName, const QRect& geometry);

    void clearFields();
    // "Cancel": the fields are emptied and the window hides.
    void cancel();
    void reject() override;

  private:
    QList<QLineEdit*> fields_;
};

}  // namespace qv
