#pragma once
// The device list: one row per configured processor with its connection state. A click
// on a device's row makes it the current device and shows its overview; "live" opens
// the live mixer. The rows are the engine's (Main::deviceListRows): the engine sets each
// device's row as it connects it, and the redraw owner draws the list, as any other window.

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

    // The click in the list at (x, y) of its viewport; true: the click is consumed and
    // the list does not select the row.
    bool Listbox1_MouseDown(int x, int y);
    void BevelButton1_Action();

    // ModelView: every device's row.
    Content shows() const override { return Content::device | Content::link; }
    int shownDevice() const override { return OpenWindow::kAllDevices; }
    void refresh() override;
    void setStaticText(Text t, const QString& text) override;

    // A row as drawn in `width` pixels: the whole row where it fits, else with the device's
    // name elided so that the connection state at its end ("[Connected]") shows whole.
    static QString fittedRow(const QString& row, const QFontMetrics& fm, int width);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Event_Open();

    Main& main_;
    WindowRegistry& registry_;
};

}  // namespace qv
