#include "dialogs/devicelistwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/windows.h"
#include "model/main.h"

namespace qv {

namespace {

// The list box of the window: hands each mouse press to the window first.
class DeviceListBox : public QListWidget {
  public:
    DeviceListBox(DeviceListWindow* owner, QWidget* parent) : QListWidget(parent), owner_(owner) {}

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        Main::guarded("devlist click", [this, e] {
            const QPoint at = e->position().toPoint();
            // The click's handler waits (a message, the link of the new device) and lets
            // other events run; the list may be gone when it returns.
            QPointer<DeviceListBox> self(this);
            const bool consumed = owner_->Listbox1_MouseDown(at.x(), at.y());
            if (!self) return;
            if (consumed) {
                e->accept();
                return;
            }
            QListWidget::mousePressEvent(e);
        });
    }

  private:
    DeviceListWindow* owner_;
};

// Draws each row so that its connection state shows whole: a row wider than the list gives
// way in the device's name (see DeviceListWindow::fittedRow).
class DeviceRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The style draws the text this far inside the row on either side.
        const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
        option->text = DeviceListWindow::fittedRow(option->text, option->fontMetrics,
                                                   option->rect.width() - 2 * margin);
    }
};

}  // namespace

QString DeviceListWindow::fittedRow(const QString& row, const QFontMetrics& fm, int width) {
    if (width <= 0 || fm.horizontalAdvance(row) <= width) return row;
    // "Device n: " + name + " - [state]": the name is what gives way.
    const qsizetype stateAt =
        row.endsWith(QLatin1Char(']')) ? row.lastIndexOf(QStringLiteral(" - [")) : -1;
    if (stateAt < 0) return fm.elidedText(row, Qt::ElideRight, width);
    const QString state = row.mid(stateAt);
    const qsizetype colon = row.indexOf(QStringLiteral(": "));
    const QString number = colon >= 0 && colon < stateAt ? row.left(colon + 2) : QString();
    const QString name = row.mid(number.size(), stateAt - number.size());
    const int room = width - fm.horizontalAdvance(state) - fm.horizontalAdvance(number);
    if (room > 0) return number + fm.elidedText(name, Qt::ElideRight, room) + state;
    // Too narrow even for the number: the state still shows whole.
    return fm.elidedText(number + name, Qt::ElideRight,
                         std::max(0, width - fm.horizontalAdvance(state))) +
           state;
}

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
    Listbox1->setItemDelegate(new DeviceRowDelegate(Listbox1));
    QFont f = Listbox1->font();
    f.setPixelSize(11);
    Listbox1->setFont(f);

    BevelButton1 = new QPushButton(QStringLiteral("live"), this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(82, 242, 60, 22);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    connect(BevelButton1, &QPushButton::clicked, this,
            [this] { main_.guarded("devlist live", [this] { BevelButton1_Action(); }); });

    refresh();
    Event_Open();
}

void DeviceListWindow::refresh() {
    // Each row in place: a row whose device changed state keeps its selection, and the rest
    // are not touched.
    const QStringList rows = main_.deviceListRows();
    while (Listbox1->count() > rows.size()) delete Listbox1->takeItem(Listbox1->count() - 1);
    for (int k = 0; k < rows.size(); ++k) {
        QListWidgetItem* item = Listbox1->item(k);
        if (!item) {
            item = new QListWidgetItem;
            Listbox1->addItem(item);
        } else if (item->text() == rows[k]) {
            continue;
        }
        item->setText(rows[k]);
        // The whole text is its tool tip: a long one shows its name elided.
        item->setToolTip(rows[k]);
    }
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
    Main::guarded("devlist close", [this, event] {
        if (event->spontaneous())
            event->ignore();
        else
            QWidget::closeEvent(event);
    });
}

bool DeviceListWindow::Listbox1_MouseDown(int x, int y) {
    QListWidgetItem* item = Listbox1->itemAt(x, y);
    const int row = item ? Listbox1->row(item) : -1;
    if (row < 0) return true;
    // Rows past the devices (such as a status row) stand for no device: nothing changes.
    if (row >= main_.deviceCount()) return true;
    // Switching waits for the new device's link and lets other events run. A click while
    // any of the engine's sequences runs (a connect, an earlier click still switching, a
    // transfer) or another step's sends wait is refused: the row stays as it was, and the
    // engine says why.
    Main::SequenceScope scope(main_, Sequence::switchDevice);
    if (!scope) return true;

    if (!main_.isOnline(row)) main_.prompts().message(QStringLiteral("Device is offline"));
    if (row != main_.curdev) {
        main_.closewindows();
        main_.switchdevice(row);
        main_.showDeviceStatus();
    }
    Views& views = main_.views();
    views.close(Win::window1);
    views.showAt(Win::window1, 230, 38);
    return false;
}

void DeviceListWindow::BevelButton1_Action() { showWindow(registry_, Win::Livewin); }

void DeviceListWindow::setStaticText(Text t, const QString& text) {
    if (t == Text::devlistTitle) setWindowTitle(text);
}

}  // namespace qv
