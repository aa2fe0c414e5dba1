#include "dialogs/devicelistwindow.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "app/windows.h"
#include "model/main.h"
#include "units/overviewtext.h"

namespace qv {

namespace {

// The list box of the window: hands each mouse press to the window first.
class DeviceListBox : public QListWidget {
  public:
    DeviceListBox(DeviceListWindow* owner, QWidget* parent) : QListWidget(parent), owner_(owner) {}

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        if (owner_->Listbox1_MouseDown(at.x(), at.y())) {
            e->accept();
            return;
        }
        QListWidget::mousePressEvent(e);
    }

  private:
    DeviceListWindow* owner_;
};

}  // namespace

const QString& DeviceListWindow::designTitle() {
    static const QString t = QStringLiteral("Device List {User}");
    return t;
}

DeviceListWindow::DeviceListWindow(Main& main, WindowRegistry& registry, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      registry_(registry) {
    setWindowTitle(designTitle());
    setFixedSize(224, 271);

    auto* list = new DeviceListBox(this, this);
    Listbox1 = list;
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setGeometry(12, 6, 200, 224);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setUniformItemSizes(true);
    QFont f = Listbox1->font();
    f.setPixelSize(11);
    Listbox1->setFont(f);

    BevelButton1 = new QPushButton(QStringLiteral("live"), this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(82, 242, 60, 22);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    connect(BevelButton1, &QPushButton::clicked, this,
            [this] { main_.guarded("devlist live", [this] { BevelButton1_Action(); }); });

    mirrorRows();
    Event_Open();
}

void DeviceListWindow::mirrorRows() {
    for (const QString& row : registry_.devlistRows()) Listbox1->addItem(row);
    connect(&registry_, &WindowRegistry::devlistCleared, this, [this] { Listbox1->clear(); });
    connect(&registry_, &WindowRegistry::devlistAppended, this,
            [this](const QString& row) { Listbox1->addItem(row); });
    connect(&registry_, &WindowRegistry::devlistRemoved, this,
            [this](int row) { delete Listbox1->takeItem(row); });
    connect(&registry_, &WindowRegistry::devlistInserted, this,
            [this](int row, const QString& text) { Listbox1->insertItem(row, text); });
}

void DeviceListWindow::Event_Open() {
    // The overview and the channel editor are built for a device; a fresh device list
    // starts with neither open.
    Views& views = main_.views();
    if (views.isVisible(Win::window1)) views.close(Win::window1);
    if (views.isVisible(Win::Window2)) views.close(Win::Window2);
    move(0, 38);
}

void DeviceListWindow::closeEvent(QCloseEvent* event) {
    // The list has no close box and stays for the whole run; only the program closes it.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

QString DeviceListWindow::rowText(const Main& main, int i) {
    const QString n = QString::number(i + 1);
    const bool online = main.online.at(i) == 1;
    // A device counted but without a record yet (the count was raised and the records
    // are made at the next connect) is shown by its settings and never read.
    const bool hasRecord = main.dev.inBounds(i);
    if (online && hasRecord && main.dev[i].connected != 0) {
        return QStringLiteral("Device ") + n + QStringLiteral(": ") +
               units::deviceName(main.dev[i]) + QStringLiteral(" - [Connected]");
    }
    if (online)
        return QStringLiteral("Device ") + n + QStringLiteral(": ") +
               QStringLiteral(" - [Not Connected]");
    return QStringLiteral("Device ") + n + QStringLiteral(": ") + QStringLiteral(" - [Off Line]");
}

void DeviceListWindow::screenupdate() {
    Views& views = main_.views();
    views.devlistClear();
    const int count = qBound(0, main_.numdevices, Main::kMaxDevices);
    for (int i = 0; i < count; ++i) views.devlistAppend(rowText(main_, i));
}

bool DeviceListWindow::Listbox1_MouseDown(int x, int y) {
    QListWidgetItem* item = Listbox1->itemAt(x, y);
    const int row = item ? Listbox1->row(item) : -1;
    if (row < 0) return true;
    // A click while an earlier click is still switching (the switch waits for the link
    // and lets events run) is dropped.
    if (switching_) return true;
    // Rows past the devices (the "ready" row, or a device counted but without a record)
    // stand for no device: the click changes nothing.
    if (row >= main_.numdevices || !main_.dev.inBounds(row)) return true;

    bool consumed = false;
    switching_ = true;
    const bool ok = main_.guarded("devlist click", [this, row] {
        if (main_.online.at(row) == 0) main_.prompts().message(QStringLiteral("Device is offline"));
        if (row != main_.curdev) {
            main_.closewindows();
            main_.switchdevice(row);
        }
        Views& views = main_.views();
        views.close(Win::window1);
        views.showAt(Win::window1, 230, 38);
    });
    switching_ = false;
    if (!ok) consumed = true;
    return consumed;
}

void DeviceListWindow::BevelButton1_Action() { showWindow(registry_, Win::Livewin); }

void DeviceListWindow::setStaticText(Text t, const QString& text) {
    if (t == Text::devlistTitle) setWindowTitle(text);
}

}  // namespace qv
