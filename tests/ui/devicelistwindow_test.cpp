#include "dialogs/devicelistwindow.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "mixer/livemixerwindow.h"
#include "shell_fixture.h"

using namespace qv;
using qv::test::Shell;

namespace {

DeviceListWindow* theList(Shell& s) {
    return qobject_cast<DeviceListWindow*>(s.windows().get(Win::devlist));
}

QStringList rowsOf(const DeviceListWindow* d) {
    QStringList out;
    for (int i = 0; i < d->Listbox1->count(); ++i) out << d->Listbox1->item(i)->text();
    return out;
}

void setName(device& d, const QString& text) {
    for (int k = 0; k <= 15; ++k) d.dname[k] = k < text.size() ? Main::asctonum(text.mid(k, 1)) : 0;
}

// Clicks the middle of a row, or a point below the last row for row -1.
void clickRow(DeviceListWindow* d, int row) {
    QPoint at;
    if (row < 0) {
        at = QPoint(20, d->Listbox1->viewport()->height() - 3);
    } else {
        at = d->Listbox1->visualItemRect(d->Listbox1->item(row)).center();
    }
    QTest::mouseClick(d->Listbox1->viewport(), Qt::LeftButton, {}, at);
}

// The device list shows what the engine set, once the redraw owner has drawn it.
void drawn(Main& m) {
    EXPECT_TRUE(qv::test::spinUntil([&] { return !m.drawsPending(); }));
}

// Three devices as a connect leaves them: 1 on line and connected ("MAIN HALL"), 2 off line,
// 3 on line but not connected.
void threeDevices(Main& m) {
    m.numdevices = 3;
    m.online[0] = 1;
    m.online[1] = 0;
    m.online[2] = 1;
    m.dev[0].connected = 1;
    m.dev[1].connected = 0;
    m.dev[2].connected = 0;
    setName(m.dev[0], "MAIN HALL");
    m.setDeviceRow(0, Main::DeviceRow::connected);
    m.setDeviceRow(1, Main::DeviceRow::offLine);
    m.setDeviceRow(2, Main::DeviceRow::notConnected);
}

}  // namespace

TEST(DeviceList, IsASmallFloatingWindowShownWhenFirstReferenced) {
    Shell s;
    EXPECT_EQ(s.windows().existing(Win::devlist), nullptr);
    DeviceListWindow* d = theList(s);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Device List {User}");
    EXPECT_EQ(d->size(), QSize(224, 271));
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_EQ(d->pos(), QPoint(0, 38));
    EXPECT_EQ(d->windowType(), Qt::Tool);
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(d->Listbox1->geometry(), QRect(12, 6, 200, 224));
    EXPECT_EQ(d->Listbox1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(d->Listbox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(d->Listbox1->count(), 0);
    EXPECT_EQ(d->BevelButton1->text(), "live");
    EXPECT_EQ(d->BevelButton1->geometry(), QRect(82, 242, 60, 22));
    EXPECT_EQ(d->BevelButton1->focusPolicy(), Qt::NoFocus);
}

TEST(DeviceList, OpeningClosesAVisibleOverviewAndChannelEditor) {
    Shell s;
    s.standIn(Win::window1);
    s.standIn(Win::Window2);
    s.windows().show(Win::window1);
    s.windows().show(Win::Window2);
    theList(s);
    EXPECT_EQ(s.windows().existing(Win::window1), nullptr);
    EXPECT_EQ(s.windows().existing(Win::Window2), nullptr);
}

// The rows are the engine's: each device's row as the engine last set it, drawn by the redraw
// owner in place (the selected row keeps its selection), and a fresh window starts from them.
TEST(DeviceList, ShowsTheRowsTheEngineSets) {
    Shell s;
    Main& m = s.main();
    m.numdevices = 3;
    m.setDeviceRow(0, Main::DeviceRow::offLine);  // before the window exists
    DeviceListWindow* d = theList(s);
    EXPECT_EQ(rowsOf(d), QStringList{"Device 1: - [Off Line]"});

    m.setDeviceRow(1, Main::DeviceRow::connecting);
    drawn(m);
    EXPECT_EQ(rowsOf(d), (QStringList{"Device 1: - [Off Line]", "Device 2:  - [Connecting]"}));
    d->Listbox1->setCurrentRow(1);
    // A connected row names the device as its record holds it: spaces, and codes with no
    // character, are left out; the fifteenth and sixteenth characters never show.
    setName(m.dev[1], "HA LLABCDEFGHIJKLMNOP");
    m.dev[1].dname[5] = 99;
    m.setDeviceRow(1, Main::DeviceRow::connected);
    m.setDeviceRow(2, Main::DeviceRow::notConnected);
    s.main().views().setText(Text::devlistTitle, "Device List {Master}");
    drawn(m);
    const QStringList expected = {"Device 1: - [Off Line]", "Device 2: HALLBCDEFGHI - [Connected]",
                                  "Device 3:  - [Not Connected]"};
    EXPECT_EQ(rowsOf(d), expected);
    EXPECT_EQ(d->Listbox1->currentRow(), 1);
    EXPECT_EQ(d->windowTitle(), "Device List {Master}");
    // A renamed device's row follows its record.
    setName(m.dev[1], "ZALLA");
    m.markOutOfDate(1, Content::device);
    drawn(m);
    EXPECT_EQ(rowsOf(d).value(1), "Device 2: ZALLA - [Connected]");

    // a fresh window starts from the rows as they are
    s.windows().close(Win::devlist);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rowsOf(theList(s)), m.deviceListRows());
    m.clearDeviceRows();
    drawn(m);
    EXPECT_EQ(theList(s)->Listbox1->count(), 0);
}

TEST(DeviceList, SixteenLongRowsShowTheirStateWholeAndTheWholeRowAsTip) {
    Shell s;
    Main& m = s.main();
    m.numdevices = 16;
    for (int i = 0; i < 16; ++i) {
        setName(m.dev[i], QStringLiteral("STAGELEFTMON%1XY").arg(i + 1, 2, 10, QLatin1Char('0')));
        m.setDeviceRow(i, i == 9   ? Main::DeviceRow::offLine
                          : i == 5 ? Main::DeviceRow::notConnected
                                   : Main::DeviceRow::connected);
    }
    DeviceListWindow* d = theList(s);
    d->show();
    QListWidget* list = d->Listbox1;
    ASSERT_EQ(list->count(), 16);
    EXPECT_EQ(list->item(15)->text(), "Device 16: STAGELEFTMON16 - [Connected]");
    const QStyle* style = list->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetrics fm(list->font());
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const QListWidgetItem* item = list->item(i);
        const QRect r = list->visualItemRect(item);
        EXPECT_TRUE(list->viewport()->rect().contains(r));  // every row in sight
        const QString shown = DeviceListWindow::fittedRow(item->text(), fm, r.width() - 2 * margin);
        EXPECT_LE(fm.horizontalAdvance(shown), r.width() - 2 * margin);
        const QString state = item->text().mid(item->text().lastIndexOf(" - ["));
        EXPECT_TRUE(shown.endsWith(state)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Device %1: ").arg(i + 1)));
        // the pointer resting on the row shows it whole
        QHelpEvent tip(QEvent::ToolTip, r.center(), list->viewport()->mapToGlobal(r.center()));
        QCoreApplication::sendEvent(list->viewport(), &tip);
        EXPECT_EQ(QToolTip::text(), item->text());
    }
    EXPECT_NE(DeviceListWindow::fittedRow(list->item(0)->text(), fm, 150).indexOf(QChar(0x2026)),
              -1);  // the name elided
    EXPECT_TRUE(d->grab().save(qv::test::artifactsDir() + "/devlist_sixteen_long.png"));
    QToolTip::hideText();
}

TEST(DeviceList, AClickOnADeviceShowsItsOverview) {
    Shell s;
    s.standIn(Win::window1);
    s.standIn(Win::Window2);
    Main& m = s.main();
    threeDevices(m);
    DeviceListWindow* d = theList(s);
    const int built0 = s.built[static_cast<int>(Win::window1)];

    // the current device: no window closed, no switch, the overview built afresh
    s.windows().show(Win::Window2);
    QWidget* editor = s.windows().existing(Win::Window2);
    clickRow(d, 0);
    EXPECT_EQ(s.windows().existing(Win::Window2), editor);
    QWidget* overview = s.windows().existing(Win::window1);
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->isVisible());
    EXPECT_EQ(overview->pos(), QPoint(230, 38));
    EXPECT_EQ(s.built[static_cast<int>(Win::window1)], built0 + 1);
    EXPECT_EQ(d->Listbox1->currentRow(), 0);
    EXPECT_TRUE(s.prompts.messages.isEmpty());

    clickRow(d, 0);
    EXPECT_EQ(s.built[static_cast<int>(Win::window1)], built0 + 2);

    // another device that is off line: told, then the editors close all the same
    clickRow(d, 1);
    EXPECT_EQ(s.prompts.messages, QStringList{"Device is offline"});
    EXPECT_EQ(s.windows().existing(Win::Window2), nullptr);
    ASSERT_NE(s.windows().existing(Win::window1), nullptr);
    EXPECT_TRUE(s.windows().existing(Win::window1)->isVisible());
    EXPECT_EQ(d->Listbox1->currentRow(), 1);

    // the one test of the flag: anything but 1 is off line
    m.online[1] = 2;
    clickRow(d, 1);
    EXPECT_EQ(s.prompts.messages.size(), 2);
}

TEST(DeviceList, AClickOnNoDeviceChangesNothing) {
    Shell s;
    s.standIn(Win::window1);
    Main& m = s.main();
    threeDevices(m);
    m.setDeviceRow(3, Main::DeviceRow::offLine);  // a device past the count keeps its row
    DeviceListWindow* d = theList(s);
    const device before = m.dev[0];

    for (int row : {-1, 3}) {
        SCOPED_TRACE(row);
        clickRow(d, row);
        EXPECT_EQ(m.curdev, 0);
        EXPECT_EQ(s.windows().existing(Win::window1), nullptr);
        EXPECT_EQ(d->Listbox1->currentRow(), -1);
    }
    EXPECT_TRUE(s.prompts.messages.isEmpty());
    EXPECT_EQ(m.dev[0], before);
}

TEST(DeviceList, LiveOpensTheLiveMixer) {
    Shell s;
    DeviceListWindow* d = theList(s);
    QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
    auto* live = qobject_cast<LiveMixerWindow*>(s.windows().existing(Win::Livewin));
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isVisible());
}
