#pragma once
// The device list: one row per configured processor with its connection state. A click
// on a device's row makes it the current device and shows its overview; "live" opens
// the live mixer. The rows are the registry's: the engine writes them while it
// connects, screenupdate() rebuilds them from the device records.

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "app/windowregistry.h"

namespace qv {

class Main;

class DeviceListWindow : public QWidget, public ModelView {
    Q_OBJECT
  public:
    static const QString& designTitle();

    DeviceListWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);

    QListWidget* Listbox1 = nullptr;
    QPushButton* BevelButton1 = nullptr;

    // Rebuilds every row from the device records.
    void screenupdate();
    // The click in the list at (x, y) of its viewport; true: the click is consumed and
    // the list does not select the row.
    bool Listbox1_MouseDown(int x, int y);
    void BevelButton1_Action();

    // ModelView
    void refresh() override { screenupdate(); }
    void setStaticText(Text t, const QString& text) override;

    // The text of one row as screenupdate() builds it.
    static QString rowText(const Main& main, int device);
    // A row as drawn in `width` pixels: the whole row where it fits, else with the device's
    // name elided so that the connection state at its end ("[Connected]") shows whole.
    static QString fittedRow(const QString& row, const QFontMetrics& fm, int width);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Event_Open();
    void mirrorRows();

    Main& main_;
    WindowRegistry& registry_;
    int reselect_ = -1;  // the selected row, taken out until its new text is put in
};

}  // namespace qv
