#pragma once
// A started program for window tests: scripted prompts, a private settings folder,
// not full screen, and stand-in windows for the classes that other parts of the
// program provide.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <span>

#include "app/application.h"
#include "app/windowregistry.h"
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

// Connection settings for fakes on loopback TCP: device k is fakes[k], every one online.
inline void configureOverTcp(Main& m, std::span<FakeProcessor> fakes) {
    m.numdevices = static_cast<Int32>(fakes.size());
    m.comtyp = 1;
    for (int k = 0; k < static_cast<int>(fakes.size()); ++k) {
        m.online[k] = 1;
        m.ip1[k] = fakes[k].octet(0);
        m.ip2[k] = fakes[k].octet(1);
        m.ip3[k] = fakes[k].octet(2);
        m.ip4[k] = fakes[k].octet(3);
    }
}

// Where screenshots for a reviewer go: the folder named by QUORVANE_TEST_ARTIFACTS, or
// "test-artifacts" in the build folder.
inline QString artifactsDir() {
    QString dir = qEnvironmentVariable("QUORVANE_TEST_ARTIFACTS");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + "/../test-artifacts";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

}  // namespace qv::test
