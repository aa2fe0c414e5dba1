#pragma once
// The controls of the channel editor that report more than Qt's own signals: lists that
// report a press, a key and the loss of the focus; entry fields whose every key goes to
// the window's handler.

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QWidget>

namespace qv {

// A choice list. A press first selects the row under the pointer (its change reported as
// usual), then reports the press; a key is reported before the list's own handling; a focus
// lost inside the window is reported (onFocusLostInWindow).
class EditorList : public QListWidget {
    Q_OBJECT
  public:
    EditorList(QWidget* parent, const QString& name, const QRect& geometry,
               const QStringList& rows);
    // Replaces the rows (no row selected afterwards), 16 pixels a row.
    void setRows(const QStringList& rows);

  signals:
    void mouseDown();
    void keyDown(int key);
    void lostFocus();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Taking the focus leaves the list without a row when it had none (Qt would make the
    // first row current, which would look like the user's choice).
    void focusInEvent(QFocusEvent* e) override;
};

// A one-line field that leaves every key to the window (keyDown), Tab among them, and reports
// a focus lost inside the window (onFocusLostInWindow).
class EntryField : public QLineEdit {
    Q_OBJECT
  public:
    EntryField(QWidget* parent, const QString& name, const QRect& geometry, Qt::Alignment align);

  signals:
    void keyDown(QKeyEvent* e);
    void lostFocus();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
};

// A panel of the editor: a light grey rectangle with a black border.
QFrame* editorPanel(QWidget* parent, const QString& name, const QRect& geometry);

}  // namespace qv
