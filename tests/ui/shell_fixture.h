#pragma once
// A started program for window tests: scripted prompts, a private settings folder,
// not full screen, and stand-in windows for the classes that other parts of the
// program provide.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <initializer_list>
#include <span>

#include "app/application.h"
#include "app/windowregistry.h"
#include "dialogs/devicelistwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "presets/zdata.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

namespace qv::test {

// A plain window that counts how often it was built and keeps the texts it is given.
class StandIn : public QWidget, public ModelView {
  public:
    explicit StandIn(int* built) {
        ++*built;
        resize(120, 60);
    }
    Content shows() const override { return Content::none; }
    void setStaticText(Text t, const QString& text) override { texts[int(t)] = text; }
    QHash<int, QString> texts;
};

// Scripted prompts that also keep the filter of every file dialog.
class FilterRecordingPrompts : public ScriptedPrompts {
  public:
    QStringList filters;
    QString openFile(const QString& title, const QString& filter, const QString& prompt = {},
                     const QString& name = {}) override {
        filters << filter;
        return ScriptedPrompts::openFile(title, filter, prompt, name);
    }
    QString saveFile(const QString& title, const QString& name, const QString& filter,
                     const QString& prompt = {}) override {
        filters << filter;
        return ScriptedPrompts::saveFile(title, name, filter, prompt);
    }
};

struct Shell {
    QTemporaryDir dir;
    FilterRecordingPrompts prompts;
    std::unique_ptr<Application> program;
    QHash<int, int> built;  // stand-ins built per window

    Shell() {
        StartOptions options;
        options.prompts = &prompts;
        options.settingsDir = dir.path();
        options.fullScreen = false;
        program = std::make_unique<Application>(options);
    }

    Main& main() { return program->main(); }
    WindowRegistry& windows() { return program->windows(); }

    // Gives a window that this build lacks a stand-in factory.
    void standIn(Win w) {
        int* counter = &built[static_cast<int>(w)];
        windows().registerWindow(w, [counter] { return new StandIn(counter); });
    }
};

// Device k on line, at the loopback address where `fake` listens.
inline void setTcpDevice(Main& m, int k, const FakeProcessor& fake) {
    m.online[k] = 1;
    m.ip1[k] = fake.octet(0);
    m.ip2[k] = fake.octet(1);
    m.ip3[k] = fake.octet(2);
    m.ip4[k] = fake.octet(3);
}

// Connection settings for fakes on loopback TCP: device k is fakes[k], every one online.
inline void configureOverTcp(Main& m, std::span<FakeProcessor> fakes) {
    m.numdevices = static_cast<Int32>(fakes.size());
    m.comtyp = 1;
    for (int k = 0; k < static_cast<int>(fakes.size()); ++k) setTcpDevice(m, k, fakes[k]);
}
inline void configureOverTcp(Main& m, FakeProcessor& fake) {
    configureOverTcp(m, std::span<FakeProcessor>(&fake, 1));
}

// Connection settings for one fake on a pseudo-terminal: device 1 on line at serial port 0,
// which `ports` offers.
inline void configureOverSerial(Main& m, FakeProcessor& fake, FixedSerialPorts& ports) {
    m.numdevices = 1;
    m.comtyp = 0;
    m.online[0] = 1;
    m.comprt[0] = 0;
    ports.setPorts({fake.openPty()});
}

// Link group 1 joins side `io` edits of device 1 to the same channel of device 2, for the
// link flags given (&lnkstrct::modgain ...).
inline void linkFirstTwoDevices(Main& m, Int32 io, std::initializer_list<Int32 lnkstrct::*> flags) {
    lnkstrct& g = m.lnk[0];
    g.enable = 1;
    g.devices = 1;
    g.io = io;
    for (Int32 lnkstrct::*f : flags) g.*f = 1;
    g.dev[0] = 1;
    g.dev[1] = 2;
}

// Starts the program, answers its opening question with Yes and waits until every
// configured device is read and the connecting window has gone. A failure when that takes
// longer than the usual five seconds, naming each device that did not connect and what it
// shows.
inline ::testing::AssertionResult startConnected(Shell& shell) {
    Main& m = shell.main();
    shell.prompts.answers = {true};
    shell.program->start();
    const bool connected = spinUntil([&] {
        for (int k = 0; k < m.numdevices; ++k)
            if (m.dev[k].connected != 1) return false;
        return m.mode == modeidle && !shell.windows().isVisible(Win::Window6);
    });
    if (connected) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failed = ::testing::AssertionFailure();
    for (int k = 0; k < m.numdevices; ++k)
        if (m.dev[k].connected != 1)
            failed << "device " << k + 1
                   << " did not connect: " << m.dev[k].msgbar.get().toStdString() << "; ";
    return failed << (m.mode == modeidle ? "the program is idle" : "the connect sequence runs");
}

// The user clicks row `row` of the device list.
inline void clickDeviceRow(Shell& shell, int row) {
    auto* list = qobject_cast<DeviceListWindow*>(shell.windows().existing(Win::devlist));
    if (!list) {
        ADD_FAILURE() << "the device list is not open";
        return;
    }
    QListWidget* box = list->Listbox1;
    // The user clicks a row that the list shows: the redraw owner draws the engine's rows.
    if (!spinUntil([&] { return box->count() > row; })) {
        ADD_FAILURE() << "the device list shows no row " << row;
        return;
    }
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualItemRect(box->item(row)).center());
}

// The user clicks the device list's "live" button, which opens the live mixer.
inline void clickLiveButton(Shell& shell) {
    auto* list = qobject_cast<DeviceListWindow*>(shell.windows().existing(Win::devlist));
    ASSERT_NE(list, nullptr) << "the device list is not open";
    QTest::mouseClick(list->BevelButton1, Qt::LeftButton);
}

// Picks the first device in the device list and returns the overview that it opens.
inline OverviewWindow* pickFirstDevice(Shell& shell) {
    clickDeviceRow(shell, 0);
    return qobject_cast<OverviewWindow*>(shell.windows().existing(Win::window1));
}

// The current device answers a meter poll: it is connected and its meters are live, so the
// meter displays show the readings its record holds (which a test may then set there). The
// reply carries input 1's reading as the record holds it.
// No link stands behind the device: the pump is stopped, or its next poll would find no
// link, mark the device not connected and so open the device list, which closes the windows
// under test (on a slow machine a test can outlast a tick).
inline void metersAnswer(Main& m) {
    m.Timer1.stop();
    m.cur().connected = 1;
    const QByteArray reply =
        ReplyWriter::block("MTR0", {valueRecord(0, 0, 0, m.cur().meter[0])}, m.curdev);
    m.evaluatestring(reply, 1);
}

// Writes a preset file of `preset` into `folder`; its path.
inline QString writePresetFile(const QString& folder, const device& preset) {
    const QString path = QDir(folder).filePath("preset.zdat");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(zdata::singlePresetFile(preset));
    return path;
}

// "send 1 preset" with the file at `path`, in the presets window that the overview's
// "Presets" opens: the download starts.
inline void sendPresetFile(Shell& shell, OverviewWindow* overview, const QString& path) {
    QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
    auto* presets = qobject_cast<PresetsWindow*>(shell.windows().existing(Win::Window5));
    ASSERT_NE(presets, nullptr);
    shell.prompts.files = {path};
    QTest::mouseClick(presets->PushButton4, Qt::LeftButton);
}

// Where screenshots for a reviewer go: the folder named by QUORVANE_TEST_ARTIFACTS, or
// "test-artifacts" in the build folder.
inline QString artifactsDir() {
    QString dir = qEnvironmentVariable("QUORVANE_TEST_ARTIFACTS");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + "/../test-artifacts";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// A screenshot for a reviewer, saved as `name` in artifactsDir(). It is looked at, never
// compared: a picture that cannot be saved is a failure, and the test goes on with its checks.
inline void saveShot(const QImage& picture, const QString& name) {
    const QString path = QDir(artifactsDir()).filePath(name);
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}
inline void saveShot(QWidget* w, const QString& name) { saveShot(w->grab().toImage(), name); }

// A picture the README shows, written from the current code: saved with the test pictures
// under `artifactName`, and as `docsName` into the folder QUORVANE_DOCS_DIR names when it is
// set (the README says how to write them all).
inline void saveDocsPicture(const QImage& picture, const QString& artifactName,
                            const QString& docsName) {
    saveShot(picture, artifactName);
    const QString docs = qEnvironmentVariable("QUORVANE_DOCS_DIR");
    if (docs.isEmpty()) return;
    QDir().mkpath(docs);
    EXPECT_TRUE(picture.save(QDir(docs).filePath(docsName))) << docsName.toStdString();
}

}  // namespace qv::test
