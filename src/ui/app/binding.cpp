/*
 * Builds the bindings declared in binding.h, one function for each kind of control. editTarget and
 * choiceTarget find the value a control edits through the editor's routes. Each bind function
 * creates a ValueBinding that is a child of the control and gives it four lambdas: read the
 * record, read the control, show a value, name the target. Every show lambda blocks the control's
 * signals first. Only the combo box, button and text field connect a user-only signal to
 * markEdited, so programmatic changes never count as edits.
 */
#include "app/binding.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace qv {

Target editTarget(int device, int type, Int32 ch, const editor::Selection& sel) {
    // With no route for this type and channel, the default Param leaves the target naming the
    // device alone.
    const auto route = editor::editRoute(type, ch, sel);
    return {device, route ? route->param : editor::Param{}};
}

Target choiceTarget(int device, editor::ChoiceList kind, Int32 ch, const editor::Selection& sel) {
    const auto route = editor::listRoute(kind, ch, sel);
    return {device, route ? route->param : editor::Param{}};
}

// The code is taken as Latin-1 text; io and idx default to 0 in the header.
Target valueTarget(int device, const char* code, Int32 ch, Int32 io, Int32 idx) {
    return {device, {QString::fromLatin1(code), ch, io, idx}};
}

ValueBinding<int>* bindRow(QComboBox* box, std::function<int()> row, TargetFn target) {
    auto* b = new ValueBinding<int>(
        box, {std::move(row),
              [box] {
                  // An open list shows the row it highlights: the next arrow key steps from it.
                  const QAbstractItemView* view = box->view();
                  return view->isVisible() ? view->currentIndex().row() : box->currentIndex();
              },
              [box](const int& r) {
                  // The blocker keeps setCurrentIndex from emitting currentIndexChanged.
                  const QSignalBlocker blocked(box);
                  box->setCurrentIndex(r);
                  QAbstractItemView* view = box->view();
                  // While the popup is open, shown() reads the view's highlight. Moving only the
                  // box would leave the highlight on the old row, so every follow would find a
                  // mismatch and show the value again.
                  if (view->isVisible()) {
                      // The highlight moves without the view's selection signals reaching
                      // anything.
                      const QSignalBlocker quiet(view->selectionModel());
                      view->setCurrentIndex(box->model()->index(r, box->modelColumn()));
                  }
              },
              std::move(target)});
    // activated fires only on a user's choice, not on setCurrentIndex, so shown values never mark
    // the box edited.
    QObject::connect(box, &QComboBox::activated, b, [b] { b->markEdited(); });
    return b;
}

namespace {

// bindCheck and bindSwitch share this. With editable false, markEdited does nothing, so a switch
// always follows the record.
ValueBinding<bool>* bindButton(QAbstractButton* box, std::function<bool()> on, TargetFn target,
                               bool editable) {
    auto* b = new ValueBinding<bool>(box, {std::move(on), [box] { return box->isChecked(); },
                                           [box](const bool& down) {
                                               const QSignalBlocker blocked(box);
                                               box->setChecked(down);
                                           },
                                           std::move(target), {}, editable});
    // clicked comes from the user's click, not from setChecked.
    QObject::connect(box, &QAbstractButton::clicked, b, [b] { b->markEdited(); });
    return b;
}

}  // namespace

ValueBinding<bool>* bindCheck(QAbstractButton* box, std::function<bool()> ticked,
                              TargetFn target) {
    return bindButton(box, std::move(ticked), std::move(target), true);
}

ValueBinding<bool>* bindSwitch(QAbstractButton* button, std::function<bool()> down,
                               TargetFn target) {
    return bindButton(button, std::move(down), std::move(target), false);
}

ValueBinding<QString>* bindText(QLineEdit* field, std::function<QString()> text,
                                TargetFn target) {
    auto* b = new ValueBinding<QString>(field,
                                        {std::move(text), [field] { return field->text(); },
                                         [field](const QString& t) {
                                             const QSignalBlocker blocked(field);
                                             field->setText(t);
                                         },
                                         std::move(target)});
    // textEdited, unlike textChanged, is not emitted by setText.
    QObject::connect(field, &QLineEdit::textEdited, b, [b] { b->markEdited(); });
    return b;
}

ValueBinding<int>* bindOpenList(QListWidget* list, std::function<int()> row, TargetFn target) {
    return new ValueBinding<int>(
        list, {[list, row = std::move(row)] {
                   const int r = row();
                   // A row outside the list becomes -1. For example, a row of 5 in a list of 3
                   // items is shown as no row.
                   return r >= 0 && r < list->count() ? r : -1;
               },
               [list] { return list->currentRow(); },
               [list](const int& r) {
                   const QSignalBlocker blocked(list);
                   list->setCurrentRow(r);
                   // setCurrentRow(-1) alone can leave a row selected, so the selection is cleared
                   // as well.
                   if (r < 0) list->clearSelection();
               },
               std::move(target), [list] { return list->isVisible(); }, false});
}

ValueBinding<int>* bindPosition(QAbstractSlider* slider, std::function<int()> position,
                                TargetFn target) {
    // No user signal is connected, so the binding is never marked edited. The window holds it
    // while the hand has the slider.
    return new ValueBinding<int>(slider, {std::move(position),
                                          [slider] { return slider->value(); },
                                          [slider](const int& p) {
                                              const QSignalBlocker blocked(slider);
                                              slider->setValue(p);
                                          },
                                          std::move(target)});
}

}  // namespace qv
