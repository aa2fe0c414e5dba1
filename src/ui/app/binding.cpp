#include "app/binding.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace qv {

ValueBinding<int>* bindRow(QComboBox* box, std::function<int()> row) {
    auto* b = new ValueBinding<int>(
        box, {std::move(row),
              [box] {
                  // An open list shows the row it highlights: the next arrow key steps from it.
                  const QAbstractItemView* view = box->view();
                  return view->isVisible() ? view->currentIndex().row() : box->currentIndex();
              },
              [box](const int& r) {
                  const QSignalBlocker blocked(box);
                  box->setCurrentIndex(r);
                  QAbstractItemView* view = box->view();
                  if (view->isVisible()) {
                      const QSignalBlocker quiet(view->selectionModel());
                      view->setCurrentIndex(box->model()->index(r, box->modelColumn()));
                  }
              }});
    QObject::connect(box, &QComboBox::activated, b, [b] { b->markEdited(); });
    return b;
}

ValueBinding<bool>* bindCheck(QAbstractButton* box, std::function<bool()> ticked) {
    auto* b = new ValueBinding<bool>(box, {std::move(ticked), [box] { return box->isChecked(); },
                                           [box](const bool& on) {
                                               const QSignalBlocker blocked(box);
                                               box->setChecked(on);
                                           }});
    QObject::connect(box, &QAbstractButton::clicked, b, [b] { b->markEdited(); });
    return b;
}

ValueBinding<QString>* bindText(QLineEdit* field, std::function<QString()> text) {
    auto* b = new ValueBinding<QString>(field,
                                        {std::move(text), [field] { return field->text(); },
                                         [field](const QString& t) {
                                             const QSignalBlocker blocked(field);
                                             field->setText(t);
                                         }});
    QObject::connect(field, &QLineEdit::textEdited, b, [b] { b->markEdited(); });
    return b;
}

ValueBinding<int>* bindOpenList(QListWidget* list, std::function<int()> row) {
    return new ValueBinding<int>(
        list, {[list, row = std::move(row)] {
                   const int r = row();
                   return r >= 0 && r < list->count() ? r : -1;
               },
               [list] { return list->currentRow(); },
               [list](const int& r) {
                   const QSignalBlocker blocked(list);
                   list->setCurrentRow(r);
                   if (r < 0) list->clearSelection();
               },
               [list] { return list->isVisible(); }});
}

ValueBinding<int>* bindPosition(QAbstractSlider* slider, std::function<int()> position) {
    return new ValueBinding<int>(slider, {std::move(position), [slider] { return slider->value(); },
                                          [slider](const int& p) {
                                              const QSignalBlocker blocked(slider);
                                              slider->setValue(p);
                                          }});
}

}  // namespace qv
