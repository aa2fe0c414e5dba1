// The settings in memory are the working copy: what the user set since the start (a link
// group, the delay unit, the graph's range and colours, a configuration opened from a file)
// is still in force after Synchronize, and the settings file written at quit carries it into
// the next start.
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "engine_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

class WorkingSettings : public EngineTest {
  protected:
    // One TCP device read, with a settings file as the program would find it.
    void SetUp() override {
        EngineTest::SetUp();
        addFake(false);
        ASSERT_NO_FATAL_FAILURE(configure(false));
        m->dlyunit = "ms";
        m->configFiles().writeconfig();
        openAnswering(true);
        ASSERT_TRUE(sequenceDone());
    }

    // Links the gain of inputs 1 and 2 of device 1.
    static void linkInputs12(Main& main) {
        lnkstrct& g = main.lnk[0];
        g.name.set("In 1-2");
        g.enable = 1;
        g.io = 0;
        g.modgain = 1;
        g.dev[0] = 1;
        g.chan[0] = 1;
        g.dev[1] = 1;
        g.chan[1] = 2;
    }
};

TEST_F(WorkingSettings, SurviveSynchronizeAndARestart) {
    const QByteArray fileBefore = [&] {
        QFile f(m->configFiles().settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    linkInputs12(*m);
    m->dlyunit = "ft";
    m->plotmin = -30;
    m->plotmax = 15;
    m->col.set(2, 1, 0x56);
    const lnkstrct group = m->lnk[0];

    m->_ToolsSYNCHRONIZE_Action();
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(m->deviceListRows(), QStringList{"Device 1: DEV1 - [Connected]"});
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(m->lnk[0], group);
    EXPECT_EQ(m->dlyunit, "ft");
    EXPECT_EQ(m->plotmin, -30);
    EXPECT_EQ(m->plotmax, 15);
    EXPECT_EQ(m->col.get(2, 1), 0x56);
    // Synchronize left the settings file as it was.
    QFile ini(m->configFiles().settingsPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), fileBefore);
    ini.close();

    // The link still works: a gain change of input 1 reaches input 2.
    m->writerqst("LVL0", 0, 0, 0, 0, 150);
    tick();
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->record.gain[1] == 150; }));

    // Quit writes them; the next start reads them back. The quit that the close asks for
    // is taken by an event loop of the test's own.
    m->Event_Close();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    m.reset();
    Main next;
    next.Timer1.stop();
    next.setPrompts(&prompts);
    next.setViews(&views);
    next.setClock(&clock);
    next.setSerialPorts(&ports);
    next.configFiles().setSettingsDir(dir.path());
    prompts.answers.push_back(false);
    next.Event_Open();
    EXPECT_EQ(next.lnk[0], group);
    EXPECT_EQ(next.dlyunit, "ft");
    EXPECT_EQ(next.plotmin, -30);
}

TEST_F(WorkingSettings, AConfigurationOpenedFromAFileSurvivesSynchronize) {
    // A configuration file with the link group and another delay unit.
    Main other;
    other.Timer1.stop();
    other.numdevices = m->numdevices;
    other.comtyp = m->comtyp;
    other.online[0] = 1;
    other.ip1[0] = m->ip1[0];
    other.ip2[0] = m->ip2[0];
    other.ip3[0] = m->ip3[0];
    other.ip4[0] = m->ip4[0];
    other.dlyunit = "ft";
    linkInputs12(other);
    const QString path = dir.filePath("site.zcfg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(other.configFiles().savefile(f));
    }
    prompts.files = {path};
    m->configFiles()._ConfigureOpen_Action();
    ASSERT_EQ(m->lnk[0], other.lnk[0]);

    m->_ToolsSYNCHRONIZE_Action();
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(m->lnk[0], other.lnk[0]);
    EXPECT_EQ(m->dlyunit, "ft");
    EXPECT_EQ(m->deviceListRows(), QStringList{"Device 1: DEV1 - [Connected]"});
    m->writerqst("LVL0", 0, 0, 0, 0, 140);
    tick();
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->record.gain[1] == 140; }));
}

}  // namespace
