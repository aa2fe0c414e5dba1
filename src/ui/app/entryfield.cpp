#include "app/entryfield.h"

#include <QEvent>
#include <QKeyEvent>

namespace qv {

namespace {

// Selects the field's whole text just before a typed character reaches it, while the text
// is the default; the field's own key handling then replaces the selection.
class DefaultReplacer : public QObject {
  public:
    DefaultReplacer(QLineEdit* field, const QString& defaultText)
        : QObject(field), field_(field), default_(defaultText) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != field_ || e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(e);
        constexpr Qt::KeyboardModifiers shortcut =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (key->modifiers() & shortcut) return false;
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.front().isPrint()) return false;
        if (field_->isReadOnly() || field_->hasSelectedText() || field_->text() != default_)
            return false;
        field_->selectAll();
        return false;
    }

  private:
    QLineEdit* field_;
    QString default_;
};

}  // namespace

void replaceDefaultWhenTyped(QLineEdit* field, const QString& defaultText) {
    field->installEventFilter(new DefaultReplacer(field, defaultText));
}

}  // namespace qv
