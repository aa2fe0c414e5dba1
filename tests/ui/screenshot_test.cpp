// Pictures of the menu bar, its menus, the device list and the splash for a reviewer to
// look at. They are saved into the build's "test-artifacts" folder (or the folder named
// by QUORVANE_TEST_ARTIFACTS) and not compared with anything.
#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>
#include <QPainter>

#include "app/pictures.h"
#include "dialogs/devicelistwindow.h"
#include "dialogs/splashwindow.h"
#include "shell_fixture.h"

using namespace qv;
using qv::test::artifactsDir;
using qv::test::Shell;

namespace {

void save(const QImage& img, const QString& name) {
    qv::test::saveShot(img, name);
    EXPECT_EQ(QImage(QDir(artifactsDir()).filePath(name)).size(), img.size());
}

void setName(device& d, const QString& text) {
    for (int k = 0; k <= 15; ++k) d.dname[k] = k < text.size() ? Main::asctonum(text.mid(k, 1)) : 0;
}

// Pictures placed side by side (or one under the other), with a margin.
QImage compose(const QList<QImage>& parts, bool across, int gap = 12) {
    int w = 0, h = 0;
    for (const QImage& p : parts) {
        if (across) {
            w += p.width() + gap;
            h = qMax(h, p.height());
        } else {
            h += p.height() + gap;
            w = qMax(w, p.width());
        }
    }
    QImage out(w + gap, h + 2 * gap - (across ? 0 : gap), QImage::Format_ARGB32);
    out.fill(QColor(0x80, 0x80, 0x88));
    QPainter p(&out);
    int at = gap;
    for (const QImage& part : parts) {
        if (across) {
            p.drawImage(at, gap, part);
            at += part.width() + gap;
        } else {
            p.drawImage(gap, at, part);
            at += part.height() + gap;
        }
    }
    return out;
}

}  // namespace

TEST(Screenshots, MenuBarMenusDeviceListAndSplash) {
    Shell s;
    s.program->start();  // the question is answered No
    Main& m = s.main();

    // sixteen devices as after a connect: some read, some off line, some not reached
    m.numdevices = 16;
    const QStringList names = {"MAIN HALL", "", "STAGE L", "",        "STAGE R", "FOYER",
                               "",          "", "",        "BAR",     "",        "",
                               "DELAY 1",   "", "",        "MONITORS"};
    for (int i = 0; i < 16; ++i) {
        m.online[i] = (i % 4 == 1) ? 0 : 1;
        m.dev[i].connected = names[i].isEmpty() ? 0 : 1;
        setName(m.dev[i], names[i]);
        m.setDeviceRow(i, m.online[i] != 1          ? Main::DeviceRow::offLine
                          : m.dev[i].connected == 1 ? Main::DeviceRow::connected
                                                    : Main::DeviceRow::notConnected);
    }
    auto* list = qobject_cast<DeviceListWindow*>(s.windows().get(Win::devlist));
    ASSERT_NE(list, nullptr);
    list->Listbox1->setCurrentRow(0);

    // every row fits the list: it has no scroll bar
    const QRect last = list->Listbox1->visualItemRect(list->Listbox1->item(15));
    EXPECT_LE(last.bottom(), list->Listbox1->viewport()->height());

    MainBackdrop& backdrop = s.program->backdrop();
    backdrop.resize(700, 140);
    const QImage bar = backdrop.grab().toImage();

    QList<QImage> menus;
    for (QAction* top : s.program->menuBar().actions()) {
        QMenu* menu = top->menu();
        menu->ensurePolished();
        menu->adjustSize();
        menus << menu->grab().toImage();
    }
    const QImage menuRow = compose(menus, true);
    const QImage devlistShot = list->grab().toImage();

    s.main().views().show(Win::Window6);
    auto* splash = qobject_cast<SplashWindow*>(s.windows().existing(Win::Window6));
    ASSERT_NE(splash, nullptr);
    const QImage splashShot = splash->grab().toImage();
    s.main().views().hide(Win::Window6);

    EXPECT_EQ(devlistShot.size(), QSize(224, 271));
    EXPECT_EQ(splashShot.size(), QSize(410, 279));
    save(bar, "menubar.png");
    save(menuRow, "menus.png");
    save(devlistShot, "devlist.png");
    save(splashShot, "splash.png");
    save(compose({compose({bar, menuRow}, false, 0), compose({devlistShot, splashShot}, true, 12)},
                 false),
         "shell.png");

    QList<QImage> sheet;
    for (PictureId id : pictures::all()) {
        QImage img = pictures::get(id).toImage();
        if (img.width() > 500) img = img.scaledToWidth(500, Qt::SmoothTransformation);
        sheet << img;
    }
    save(compose({compose(sheet.mid(0, 5), false), compose(sheet.mid(5), false)}, true),
         "pictures.png");
}
