// Closing the main window while a transfer runs (a preset file sent, all presets sent or saved,
// a firmware upgrade, the wall panel programmed or upgraded) asks first, naming what runs and
// what stopping it leaves behind. No: the transfer goes on to its end, byte for byte. Yes: it
// stops as a lost link stops it, and the program quits, writing its settings once, after
// showing what was told before. With nothing running the program quits without a question.
// Each of those transfers that stops on its own before its end says what was sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <optional>
#include <tuple>

#include "app/backdrop.h"
#include "app/menubar.h"
#include "app/qtprompts.h"
#include "app/quitsignals.h"
#include "comm/firmware.h"
#include "model/clock.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "support/fake_wallpanel.h"
#include "ui_input.h"
#include "wallpanel/panelfirmware.h"
#include "wallpanel/panelimage.h"
#include "wallpanel/wallpanelprogramwindow.h"
#include "wallpanel/wallpanelsetupwindow.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

enum class Kind { onePreset, allPresets, savePresets, firmware, panel, panelFirmware };

const char* kindName(Kind k) {
    switch (k) {
        case Kind::onePreset:
            return "OnePresetSent";
        case Kind::allPresets:
            return "AllPresetsSent";
        case Kind::savePresets:
            return "AllPresetsSaved";
        case Kind::firmware:
            return "FirmwareUpgrade";
        case Kind::panel:
            return "WallPanelProgramming";
        case Kind::panelFirmware:
            return "WallPanelFirmware";
    }
    return "";
}

void PrintTo(Kind k, std::ostream* os) { *os << kindName(k); }

// What a preset file carries of a record, over all eight inputs and outputs.
QByteArray presetText(const device& d) {
    device out;
    copyPresetData(d, out);
    out.numin = out.numout = 8;
    return zdata::singlePresetFile(out);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program with one fake processor (over a pseudo-terminal for the firmware upgrade, else
// on loopback TCP), read and idle, the overview open; a fake wall panel and a fake boot loader
// beside it. The pump and the programmer tick quicker than in use.
class QuitDuringTransfer : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.record = distinctRecord(5, "HALL");
        fake.record.numin = 8;
        fake.record.numout = 8;
        fake.record.lock.fill(0);
        for (int p = 0; p < 30; ++p)
            fake.stored[static_cast<size_t>(p)] = distinctRecord(100 + p, QString());
        qApp->setQuitOnLastWindowClosed(false);  // as in the program: only Main ends the loop
    }
    void TearDown() override {
        if (shell && boxes) main().setPrompts(&shell->prompts);
        boxes.reset();
        shell.reset();
        qApp->setQuitOnLastWindowClosed(true);
    }

    void start(bool serial) {
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        m.setSerialPorts(&ports);
        if (serial) {
            configureOverSerial(m, fake, ports);
        } else {
            ASSERT_TRUE(fake.listenTcp());
            configureOverTcp(m, fake);
        }
        m.Timer1.setInterval(5);
        ASSERT_TRUE(startConnected(*shell));
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        shell->prompts.messages.clear();  // no settings file in the test folder
        shell->prompts.questions.clear();
        m.configFiles().setWritableCheck([this](const QString&) {
            ++settingsWrites;
            return true;
        });
    }

    Main& main() { return shell->main(); }
    ScriptedPrompts& prompts() { return shell->prompts; }
    QString folderFile(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(folderFile(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return f.fileName();
    }

    PresetsWindow* presetsWindow() {
        QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
        return qobject_cast<PresetsWindow*>(shell->windows().existing(Win::Window5));
    }
    WallPanelProgramWindow* programWindow() {
        shell->program->menuBar().entry("ZplateHelp")->trigger();
        auto* setup = qobject_cast<WallPanelSetupWindow*>(shell->windows().existing(Win::Zplate));
        if (!setup) return nullptr;
        panelImage = PanelImage::image(setup->panelSource());
        QTest::mouseClick(setup->PushButton3, Qt::LeftButton);
        auto* w = qobject_cast<WallPanelProgramWindow*>(shell->windows().existing(Win::zpltprog));
        if (w) w->programmer().Timer1.setInterval(5);
        return w;
    }

    // Starts a transfer of `kind` with the user's clicks, and lets it get well under way.
    void begin(Kind kind) {
        start(kind == Kind::firmware);
        if (HasFatalFailure()) return;
        Main& m = main();
        switch (kind) {
            case Kind::onePreset: {
                other = fake.record;
                copyPresetData(distinctRecord(91, QString()), other);
                prompts().files = {write("other.zdat", zdata::singlePresetFile(other))};
                PresetsWindow* w = presetsWindow();
                ASSERT_NE(w, nullptr);
                const qsizetype before = fake.frames.size();
                QTest::mouseClick(w->PushButton4, Qt::LeftButton);
                ASSERT_TRUE(m.presets().running());
                ASSERT_TRUE(spinUntil([&] { return fake.frames.size() >= before + 8; }));
                break;
            }
            case Kind::allPresets: {
                // The file holds presets 1 to 10: 1 to 5 carry data, the others (empty) store
                // what stands.
                std::array<QList<QByteArray>, 30> groups;
                for (int p = 0; p < kFilledPresets; ++p) {
                    device d = fake.record;
                    copyPresetData(distinctRecord(200 + p, QString()), d);
                    sent[static_cast<size_t>(p)] = presetText(d);
                    groups[static_cast<size_t>(p)] = zdata::channelGroups(d);
                }
                QByteArray file = zdata::allPresetsFile(groups);
                const QByteArray last = "  </" + zdata::presetTag(kFilePresets) + ">\r\n";
                file = file.left(file.indexOf(last) + last.size()) + "</Root>\r\n";
                prompts().files = {write("show.zpdt", file)};
                PresetsWindow* w = presetsWindow();
                ASSERT_NE(w, nullptr);
                QTest::mouseClick(w->PushButton9, Qt::LeftButton);
                ASSERT_TRUE(m.presets().running());
                ASSERT_TRUE(spinUntil([&] { return fake.stores.size() >= 2; }, 10000));
                break;
            }
            case Kind::savePresets: {
                // The files carry the meter readings the processor last sent, which each meter
                // poll changes: they stand still from the upload's opening command on (no
                // polls meanwhile), so the presets read are taken as they are then.
                QObject::connect(
                    &fake, &FakeProcessor::frameReceived, &fake, [this](const Frame& f) {
                        if (!saved.isEmpty() || f.records.isEmpty() ||
                            f.records.first().code != "%PU0")
                            return;
                        std::array<QList<QByteArray>, 30> groups;
                        for (int p = 0; p < 30; ++p) {
                            device held = fake.record;
                            copyPresetData(*fake.stored[static_cast<size_t>(p)], held);
                            groups[static_cast<size_t>(p)] = zdata::channelGroups(held);
                        }
                        saved = zdata::allPresetsFile(groups);
                    });
                prompts().answers = {true};  // "Preset 1 will be recalled after the action."
                prompts().files = {folderFile("backup.zpdt")};
                PresetsWindow* w = presetsWindow();
                ASSERT_NE(w, nullptr);
                QTest::mouseClick(w->PushButton10, Qt::LeftButton);
                ASSERT_TRUE(m.presets().running());
                ASSERT_TRUE(spinUntil([&] { return fake.recalls.size() >= 5; }, 10000));
                break;
            }
            case Kind::firmware: {
                image = QByteArray(FirmwareUpload::kImageSize, '\0');
                for (qsizetype i = 0; i < image.size(); ++i)
                    image[i] = char((i * 7 + i / 997) & 0xFF);
                image.replace(image.size() - 2, 2, "1F");
                prompts().answers = {true, true};
                prompts().files = {write("proc.img", image)};
                shell->program->menuBar().entry("UpgradeFirmware")->trigger();
                ASSERT_EQ(m.mode, modefirmware);
                ASSERT_TRUE(spinUntil([&] { return fake.bootBlocks() >= 10; }, 10000));
                break;
            }
            case Kind::panel: {
                ASSERT_TRUE(panel.listen());
                program = programWindow();
                ASSERT_NE(program, nullptr);
                QLineEdit* fields[4] = {program->EditField1, program->EditField2,
                                        program->EditField3, program->EditField4};
                for (int k = 0; k < 4; ++k) retype(fields[k], QString::number(panel.octet(k)));
                QTest::mouseClick(program->PushButton1, Qt::LeftButton);
                ASSERT_TRUE(program->programmer().programming());
                ASSERT_TRUE(spinUntil([&] { return panel.blocks().size() >= 5; }));
                break;
            }
            case Kind::panelFirmware: {
                panelFirmware = QByteArray(PanelFirmware::kImageSize, char(0xFF));
                for (int a = 0; a < 70000; ++a) panelFirmware[a] = static_cast<char>(a % 241);
                write(PanelFirmware::kFileName, intelHex(panelFirmware));
                panelFirmware[0] = char(0x12);
                panelFirmware[1] = char(0x7C);
                panelFirmware[2] = char(0x00);
                ports.setPorts({loader.open()});
                program = programWindow();
                ASSERT_NE(program, nullptr);
                program->programmer().firmwareDir = folder.path();
                ASSERT_NO_FATAL_FAILURE(choose(program->PopupMenu1, 0));
                prompts().answers = {true};
                QTest::mouseClick(program->PushButton2, Qt::LeftButton);
                ASSERT_TRUE(program->programmer().upgrading());
                loader.powerOn();
                ASSERT_TRUE(spinUntil([&] { return loader.blockCount() >= 10; }, 10000));
                break;
            }
        }
        prompts().messages.clear();
        prompts().questions.clear();
    }

    bool running(Kind kind) {
        Main& m = main();
        switch (kind) {
            case Kind::onePreset:
            case Kind::allPresets:
            case Kind::savePresets:
                return m.presets().running();
            case Kind::firmware:
                return m.mode == modefirmware;
            case Kind::panel:
                return program && program->programmer().programming();
            case Kind::panelFirmware:
                return program && program->programmer().upgrading();
        }
        return false;
    }

    // The question, with the numbers that stand when it is asked.
    QString expectedQuestion(Kind kind) {
        Main& m = main();
        switch (kind) {
            case Kind::onePreset:
                return QStringLiteral(
                    "The preset file other.zdat is being sent to the device \\(\\d+% sent\\)\\. "
                    "Quitting now leaves the device with only part of the preset\\. "
                    "Quit anyway\\?");
            case Kind::allPresets:
                return QStringLiteral(
                           "The presets file show.zpdt, which holds %1 presets, is being sent to "
                           "the device \\(at preset %2\\)\\. Quitting now leaves the presets of "
                           "the device partly replaced\\. Quit anyway\\?")
                    .arg(kFilePresets)
                    .arg(m.curpst + 1);
            case Kind::savePresets:
                return QStringLiteral(
                           "The presets are being read from the device into backup.zpdt \\(preset "
                           "%1 of 30\\)\\. Quitting now writes no all-presets file and leaves the "
                           "device on preset %1 instead of preset 1\\. Quit anyway\\?")
                    .arg(m.curpst + 1);
            case Kind::firmware:
                return QStringLiteral(
                           "A firmware upgrade is running \\(%1 of 128 blocks\\)\\. Quitting now "
                           "leaves the processor without working firmware\\. Quit anyway\\?")
                    .arg(m.firmware().blocks().confirmed);
            case Kind::panel:
                return QStringLiteral(
                           "The Zplate is being programmed \\(%1 of 32 blocks sent\\)\\. Quitting "
                           "now leaves the Zplate with an incomplete menu set\\. Quit anyway\\?")
                    .arg(program->programmer().programmedBlocks().confirmed);
            case Kind::panelFirmware:
                return QStringLiteral(
                           "A Zplate firmware upgrade is running \\(%1 of 128 blocks\\)\\. "
                           "Quitting now leaves the Zplate without working firmware\\. Quit "
                           "anyway\\?")
                    .arg(program->programmer().firmwareBlocks().confirmed);
        }
        return {};
    }

    // What a preset transfer stopped part way leaves on the device, as the fake received it:
    // the texts the program may tell (the last frame's answer may or may not have come when it
    // stopped); empty for the other transfers.
    QStringList heldTexts(Kind kind) {
        switch (kind) {
            case Kind::onePreset: {
                // The channels of the element frames, in the file's order.
                QList<int> channels;
                for (const Frame& f : fake.frames) {
                    if (f.records.isEmpty()) continue;
                    const Record& r = f.records.first();
                    if (r.code.startsWith('%') || (r.code == "MTR0" && !r.hasValue)) continue;
                    if (channels.isEmpty() || channels.last() != r.io * 8 + r.ch)
                        channels << r.io * 8 + r.ch;
                }
                const int n = static_cast<int>(channels.size());
                if (n < 2) return {"(too few channels sent)"};
                auto name = [](int c) {
                    return QString(c < 8 ? "In %1" : "Out %1").arg(c % 8 + 1);
                };
                auto sentWhole = [&](int k) {  // channels 1 to k, k >= 1
                    QStringList runs{k == 1 ? name(0) : name(0) + " to " + name(qMin(k, 8) - 1)};
                    if (k > 8) runs << (k == 9 ? name(8) : name(8) + " to " + name(k - 1));
                    return runs.join(", ") + " of the preset file other.zdat " +
                           (k == 1 ? "was" : "were") + " sent";
                };
                const QString rest = ". The device keeps its own values for the rest.";
                return {sentWhole(n - 1) + "; " + name(n - 1) + " may have been sent only in part" +
                            rest,
                        sentWhole(n) + rest};
            }
            case Kind::allPresets: {
                const int s = static_cast<int>(fake.stores.size());
                for (int p = 0; p < s; ++p) EXPECT_EQ(fake.stores[p], p);
                if (s < 2) return {"(too few presets stored)"};
                auto stored = [](int k) {  // presets 1 to k, k >= 1
                    return (k == 1 ? QString("Preset 1") : QString("Presets 1 to %1").arg(k)) +
                           " of the presets file show.zpdt " + (k == 1 ? "was" : "were") +
                           " stored on the device";
                };
                const QString rest = ". The device keeps its other presets as they were.";
                return {stored(s) +
                            QString("; preset %1 was sent only in part and not stored").arg(s + 1) +
                            rest,
                        stored(s - 1) +
                            QString("; preset %1 was sent, but whether the device stored it is "
                                    "not known")
                                .arg(s) +
                            rest,
                        stored(s) + rest};
            }
            case Kind::savePresets: {
                // The last recall was not followed by its preset's file.
                const int on = fake.recalls.isEmpty() ? -1 : fake.recalls.last();
                return {QString("Presets 1 to %1 were read; backup.zpdt was not written. The "
                                "device's presets are unchanged; it may be left on preset %2 "
                                "instead of preset 1.")
                            .arg(on)
                            .arg(on + 1)};
            }
            default:
                return {};
        }
    }

    // The transfer reached its end: the device or the panel has all of it, byte for byte.
    void expectComplete(Kind kind) {
        switch (kind) {
            case Kind::onePreset:
                EXPECT_EQ(presetText(fake.record), presetText(other));
                EXPECT_EQ(overview->StaticText1->text(), "Downsync OK");
                break;
            case Kind::allPresets: {
                QList<int> all;
                for (int p = 0; p < kFilePresets; ++p) all << p;
                EXPECT_EQ(fake.stores, all);
                for (int p = 0; p < kFilledPresets; ++p)
                    EXPECT_EQ(presetText(*fake.stored[static_cast<size_t>(p)]),
                              sent[static_cast<size_t>(p)])
                        << p;
                break;
            }
            case Kind::savePresets:
                EXPECT_EQ(readFile(folderFile("backup.zpdt")), saved);
                EXPECT_EQ(fake.recalls.size(), 31);
                break;
            case Kind::firmware:
                EXPECT_EQ(fake.bootBlocks(), 128);
                // (what follows the last block is the program's polls, once the upgrade is over)
                EXPECT_TRUE(fake.bootImage.left(128 * 2050) == image.left(128 * 2050));
                break;
            case Kind::panel:
                EXPECT_EQ(panel.received.size(), 32813);
                EXPECT_TRUE(panel.received.mid(13) == panelImage);
                break;
            case Kind::panelFirmware: {
                bool sumsOk = false;
                EXPECT_TRUE(loader.image(&sumsOk) == panelFirmware);
                EXPECT_TRUE(sumsOk);
                break;
            }
        }
    }

    // The transfer was stopped part way, as a lost link stops it, and nothing more followed.
    void expectStopped(Kind kind) {
        Main& m = main();
        spinUntil([] { return false; }, 100);  // what was on its way has arrived
        switch (kind) {
            case Kind::onePreset:
                EXPECT_TRUE(fake.framesWith("%SD0").size() == 1) << "the closing %SD0 went out";
                EXPECT_NE(presetText(fake.record), presetText(other));
                break;
            case Kind::allPresets:
                EXPECT_LT(fake.stores.size(), 30);
                EXPECT_EQ(fake.framesWith("%PD0").size(), 1) << "the closing %PD0 went out";
                break;
            case Kind::savePresets:
                EXPECT_FALSE(QFile::exists(folderFile("backup.zpdt")));
                EXPECT_LT(fake.recalls.size(), 30);
                break;
            case Kind::firmware:
                EXPECT_LT(fake.bootBlocks(), 128);
                EXPECT_EQ(overview->StaticText1->text(),
                          "Firmware upgrade stopped: the connection to the device was lost");
                break;
            case Kind::panel:
                EXPECT_LT(panel.received.size(), 32813);
                ASSERT_FALSE(program.isNull());
                EXPECT_EQ(program->StaticText7->text(), "Connection lost");
                break;
            case Kind::panelFirmware:
                EXPECT_LT(loader.blockCount(), 128);
                ASSERT_FALSE(program.isNull());
                EXPECT_FALSE(program->programmer().Serial1.isOpen());
                EXPECT_EQ(program->StaticText7->text(), "Firmware upgrade stopped");
                break;
        }
        if (kind == Kind::onePreset || kind == Kind::allPresets || kind == Kind::savePresets) {
            EXPECT_EQ(overview->StaticText1->text(),
                      "Preset transfer stopped: the connection to the device was lost");
        }
        EXPECT_FALSE(running(kind));
        EXPECT_FALSE(m.sequenceRunning());
    }

    // Closes the main window inside the event loop, as a user does; the loop's result, or -1
    // when the program did not quit.
    int closeAndRun() {
        QTimer::singleShot(0, [this] { shell->program->backdrop().close(); });
        return run();
    }

    // Sends this process `signal` inside the event loop, as a log-out or `kill` does; see
    // runTakingSignals.
    int signalAndRun(int signal, QString* said) {
        QTimer::singleShot(0, [signal] { sendSignal(signal); });
        return runTakingSignals(said);
    }
    static void sendSignal(int signal) { ASSERT_EQ(::kill(::getpid(), signal), 0); }

    // Runs the event loop with the program's signal handling in place (as runQuorvane sets it
    // up); the loop's result, or -1 when the program did not quit. What the program said on
    // the error output meanwhile goes to `said`.
    int runTakingSignals(QString* said) {
        const QuitSignals quitSignals;
        QObject::connect(&quitSignals, &QuitSignals::received, &shell->program->backdrop(),
                         [this](int s) { shell->program->terminate(s); });
        ::testing::internal::CaptureStderr();
        const int status = run();
        *said = QString::fromStdString(::testing::internal::GetCapturedStderr());
        return status;
    }

    // The questions and messages from here on as the program shows them: boxes over its main
    // window, which is returned.
    MainBackdrop& showBoxes() {
        MainBackdrop& backdrop = shell->program->backdrop();
        boxes = std::make_unique<QtPrompts>(&backdrop);
        main().setPrompts(boxes.get());
        return backdrop;
    }

    // A Zplate programming that stays under way: the panel falls silent after 8 blocks.
    void beginStalledPanel() {
        panel.ackLimit = 8;
        begin(Kind::panel);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(spinUntil([&] { return program->programmer().counter == 8; }));
    }

    // Runs the event loop until the program quits; its result, or -1 when it did not quit.
    int run() {
        // A limit that goes with this call: a timer left behind would end a later test's loop.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { qApp->exit(-1); });
        limit.start(20000);
        return qApp->exec();
    }

    FakeProcessor fake;
    FakeWallPanel panel;
    FakeBootLoader loader;
    FixedSerialPorts ports{{}};
    QTemporaryDir folder;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<QtPrompts> boxes;  // showBoxes()
    OverviewWindow* overview = nullptr;
    QPointer<WallPanelProgramWindow> program;
    int settingsWrites = 0;

    device other;  // the preset file sent
    static constexpr int kFilledPresets = 5;
    static constexpr int kFilePresets = 10;  // the presets the presets file holds
    std::array<QByteArray, 30> sent;  // the presets sent, as preset texts
    QByteArray saved;                 // the all-presets file an upload writes
    QByteArray image;                 // the processor's firmware
    QByteArray panelImage;            // the menu set's image for the panel
    QByteArray panelFirmware;         // the panel's firmware as the loader gets it
};

class QuitQuestion : public QuitDuringTransfer,
                     public ::testing::WithParamInterface<std::tuple<Kind, bool>> {};

}  // namespace

// Quitting during each kind of transfer asks first. The question is a wait: ticks and data go
// on while it is open.
TEST_P(QuitQuestion, NamesWhatRunsAndWhatStoppingLeaves) {
    const auto kind = std::get<0>(GetParam());
    const auto yes = std::get<1>(GetParam());
    begin(kind);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(running(kind));
    Main& m = main();
    QString expected;
    prompts().onQuestion = [&](const QString&) {
        expected = expectedQuestion(kind);
        const WaitScope dialog;
        QCoreApplication::processEvents();
    };
    prompts().answers = {yes};

    if (!yes) {
        shell->program->backdrop().close();
        ASSERT_EQ(prompts().questions.size(), 1);
        EXPECT_TRUE(
            QRegularExpression("^" + expected + "$").match(prompts().questions[0]).hasMatch())
            << prompts().questions[0].toStdString() << "\n"
            << expected.toStdString();
        EXPECT_TRUE(shell->program->backdrop().isVisible());
        EXPECT_TRUE(m.Timer1.isActive());
        ASSERT_TRUE(spinUntil([&] { return !running(kind); }, 30000));
        spinUntil([] { return false; }, 50);
        expectComplete(kind);
        EXPECT_EQ(settingsWrites, 0);
        EXPECT_TRUE(prompts().messages.filter("stopped").isEmpty())
            << prompts().messages.join('|').toStdString();
        return;
    }
    EXPECT_EQ(closeAndRun(), 0);
    ASSERT_EQ(prompts().questions.size(), 1);
    EXPECT_TRUE(QRegularExpression("^" + expected + "$").match(prompts().questions[0]).hasMatch())
        << prompts().questions[0].toStdString() << "\n"
        << expected.toStdString();
    EXPECT_FALSE(shell->program->backdrop().isVisible());
    EXPECT_FALSE(m.Timer1.isActive());
    ASSERT_NO_FATAL_FAILURE(expectStopped(kind));
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_TRUE(QFile::exists(QDir(shell->dir.path()).filePath("quorvane.ini")));
    // The program has quit: what the stop had to tell opens no box after it.
    spinUntil([] { return false; }, 50);
    EXPECT_TRUE(prompts().messages.isEmpty()) << prompts().messages.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachTransfer, QuitQuestion,
                         ::testing::Combine(::testing::Values(Kind::onePreset, Kind::allPresets,
                                                              Kind::savePresets, Kind::firmware,
                                                              Kind::panel, Kind::panelFirmware),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, bool>>& info) {
                             return std::string(kindName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_Yes" : "_No");
                         });

// The open question follows the transfer that runs under it: once the transfer has moved on,
// the question names where it is now, not where it was when the question opened.
namespace {
class FollowingQuestion : public QuitDuringTransfer, public ::testing::WithParamInterface<Kind> {};
}  // namespace

TEST_P(FollowingQuestion, NamesWhereTheTransferIsNow) {
    const Kind kind = GetParam();
    begin(kind);
    if (HasFatalFailure()) return;
    QString opened, now, expected;
    prompts().onQuestion = [&](const QString& text) {
        opened = text;
        const WaitScope dialog;
        spinUntil([&] { return prompts().questionNow() != opened; }, 20000);
        // (read together, with no event between them)
        now = prompts().questionNow();
        expected = expectedQuestion(kind);
    };
    prompts().answers = {false};
    shell->program->backdrop().close();
    ASSERT_EQ(prompts().questions.size(), 1);
    EXPECT_EQ(prompts().questions[0], opened);
    EXPECT_NE(now, opened);
    EXPECT_TRUE(QRegularExpression("^" + expected + "$").match(now).hasMatch())
        << now.toStdString() << "\n"
        << expected.toStdString();
    ASSERT_TRUE(spinUntil([&] { return !running(kind); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(EachTransfer, FollowingQuestion,
                         ::testing::Values(Kind::onePreset, Kind::allPresets, Kind::savePresets,
                                           Kind::firmware, Kind::panel, Kind::panelFirmware),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kindName(info.param));
                         });

// SIGTERM during each kind of transfer (a log-out, a service manager, `kill`): no one is there
// to answer the quit's question, so none is asked; the transfer stops as the question's Yes
// stops it, the error output says what was stopped and what that leaves behind, and the
// program quits as a close does: the settings written once, status 0, no box left to open.
// A Ctrl+C that follows at once, while the program ends, changes nothing of that.
class SignalDuringTransfer : public QuitDuringTransfer,
                             public ::testing::WithParamInterface<Kind> {};

TEST_P(SignalDuringTransfer, StopsItSaysSoOnTheErrorOutputAndQuits) {
    const Kind kind = GetParam();
    begin(kind);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(running(kind));
    // What the question would say, its figures as they stand when the signal comes (the
    // presets a presets file holds stand still), then what the device holds of a preset
    // transfer.
    QString stopped = expectedQuestion(kind);
    stopped.replace(QRegularExpression("\\d+"), "\\d+");
    stopped.replace("which holds \\d+ presets",
                    QString("which holds %1 presets").arg(kFilePresets));
    stopped.replace("Quit anyway\\?", "It was stopped\\.");
    QString said;
    QTimer::singleShot(0, [] {
        sendSignal(SIGTERM);
        sendSignal(SIGINT);
    });
    EXPECT_EQ(runTakingSignals(&said), 0);
    EXPECT_TRUE(prompts().questions.isEmpty()) << prompts().questions.join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(expectStopped(kind));
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_EQ(said.count("Quorvane was told to end"), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("Quorvane: SIGTERM received, quitting.\n")) << said.toStdString();
    const QRegularExpressionMatch told =
        QRegularExpression("^Quorvane was told to end: " + stopped + "(?: (.*))?$",
                           QRegularExpression::MultilineOption)
            .match(said);
    ASSERT_TRUE(told.hasMatch()) << said.toStdString() << "\n" << stopped.toStdString();
    const QStringList held = heldTexts(kind);
    if (held.isEmpty())
        EXPECT_EQ(told.captured(1), QString());
    else
        EXPECT_TRUE(held.contains(told.captured(1))) << told.captured(1).toStdString() << "\n"
                                                     << held.join('\n').toStdString();
    spinUntil([] { return false; }, 50);
    EXPECT_TRUE(prompts().messages.isEmpty()) << prompts().messages.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachTransfer, SignalDuringTransfer,
                         ::testing::Values(Kind::onePreset, Kind::allPresets, Kind::savePresets,
                                           Kind::firmware, Kind::panel, Kind::panelFirmware),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kindName(info.param));
                         });

// SIGHUP with nothing running: the program quits as a close does, asking nothing and saying
// nothing more than that it quits.
TEST_F(QuitDuringTransfer, ASignalWhileIdleQuitsAsACloseDoes) {
    start(false);
    if (HasFatalFailure()) return;
    QString said;
    EXPECT_EQ(signalAndRun(SIGHUP, &said), 0);
    EXPECT_TRUE(prompts().questions.isEmpty());
    EXPECT_TRUE(prompts().messages.isEmpty());
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_FALSE(said.contains("Quorvane was told to end")) << said.toStdString();
    EXPECT_TRUE(said.contains("Quorvane: SIGHUP received, quitting.\n")) << said.toStdString();
}

// A signal while the quit's question is open on the screen: the box goes, and its answer no
// longer matters: the transfer is stopped and the program quits.
TEST_F(QuitDuringTransfer, ASignalWhileTheQuestionIsOpenQuitsWithoutItsAnswer) {
    beginStalledPanel();
    if (HasFatalFailure()) return;
    MainBackdrop& backdrop = showBoxes();
    QStringList asked;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !asked.isEmpty()) return;
        asked << box->text();
        sendSignal(SIGTERM);
    });
    poll.start(10);
    QTimer::singleShot(0, [&] { backdrop.close(); });
    QString said;
    EXPECT_EQ(runTakingSignals(&said), 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("The Zplate is being programmed")) << asked[0].toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectStopped(Kind::panel));
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_TRUE(said.contains("Quorvane was told to end: The Zplate is being programmed"))
        << said.toStdString();
}

// Each kind of transfer that stops before its end, because its link is lost, the other end
// falls silent, or the processor ends it, says so in exactly one message after the step,
// naming what was sent (what the processor or panel now holds).
namespace {

enum class Cause { lost, silent, byDevice };

const char* causeName(Cause c) {
    switch (c) {
        case Cause::lost:
            return "LinkLost";
        case Cause::silent:
            return "Silent";
        case Cause::byDevice:
            return "EndedByTheDevice";
    }
    return "";
}

class TransferEnd : public QuitDuringTransfer,
                    public ::testing::WithParamInterface<std::tuple<Kind, Cause>> {};

}  // namespace

TEST_P(TransferEnd, SaysWhatWasSentInOneMessage) {
    const auto kind = std::get<0>(GetParam());
    const auto cause = std::get<1>(GetParam());
    begin(kind);
    if (HasFatalFailure()) return;
    Main& m = main();
    int acknowledged = -1;  // blocks the panel acknowledged
    int held = -1;          // blocks the firmware loader holds
    int requests = -1;      // blocks it asked for
    // A preset transfer stops at a frame of its own: the next element frame of a download, the
    // next recall of an upload. That frame goes unanswered (or is answered with the end), so
    // what the fake received says what the processor holds.
    const bool presetTransfer =
        kind == Kind::onePreset || kind == Kind::allPresets || kind == Kind::savePresets;
    std::optional<Frame> stoppedAt;
    bool endSent = false;
    QObject hook;
    if (presetTransfer) {
        m.presets().answerLimit = 30;
        QObject::connect(&fake, &FakeProcessor::frameReceived, &hook, [&](const Frame& f) {
            if (stoppedAt || f.records.isEmpty()) return;
            const Record& r = f.records.first();
            const bool element = !r.code.startsWith('%') && !(r.code == "MTR0" && !r.hasValue);
            if (kind == Kind::savePresets ? r.code != "%PR0" : !element) return;
            stoppedAt = f;
            switch (cause) {
                case Cause::lost:
                    fake.behaviour = FakeProcessor::Behaviour::Silent;
                    QTimer::singleShot(0, &fake, [&] { fake.dropConnections(); });
                    break;
                case Cause::silent:
                    fake.behaviour = FakeProcessor::Behaviour::Silent;
                    break;
                case Cause::byDevice:
                    fake.answerWith = [&](const Frame&, int dev) -> QByteArray {
                        if (std::exchange(endSent, true)) return {};
                        const char* end = kind == Kind::onePreset    ? "%SD0"
                                          : kind == Kind::allPresets ? "%PD0"
                                                                     : "%PU0";
                        return ReplyWriter::block(end, {valueRecord(0, 0, 0, 0)}, dev, true);
                    };
                    break;
            }
        });
    }
    if (!presetTransfer) {
        switch (cause) {
            case Cause::lost:
                switch (kind) {
                    case Kind::firmware:
                        // The line goes part-way through the block after next: that block is on
                        // its way, and the device holds the blocks before it.
                        fake.bootHangUpAt = qsizetype(fake.bootBlocks() + 2) * 2050 + 1000;
                        break;
                    case Kind::panel:
                        panel.dropAfterBlocks = static_cast<int>(panel.blocks().size()) + 1;
                        break;
                    case Kind::panelFirmware:
                        // As with the device: the port goes while a block is on its way.
                        loader.hangUpAt =
                            qsizetype(loader.blockCount() + 2) * FakeBootLoader::kBlockBytes + 500;
                        break;
                    default:
                        break;
                }
                break;
            case Cause::silent:
                m.firmware().requestLimitTicks = 30;
                if (program) {
                    program->programmer().ackLimitTicks = 30;
                    program->programmer().loaderLimitTicks = 30;
                }
                fake.behaviour = FakeProcessor::Behaviour::Silent;
                fake.bootAckLimit = fake.bootBlocks();
                panel.ackLimit = panel.acks;
                loader.requestLimit = loader.blockCount();
                break;
            case Cause::byDevice:
                break;
        }
    }
    ASSERT_TRUE(spinUntil([&] { return !running(kind); }, 20000));
    ASSERT_TRUE(spinUntil([&] { return !prompts().messages.isEmpty(); }));
    spinUntil([] { return false; }, 200);
    ASSERT_EQ(prompts().messages.size(), 1) << prompts().messages.join('|').toStdString();
    const QString told = prompts().messages[0];
    const QString how =
        cause == Cause::lost     ? "The connection to the device was lost. The preset transfer was "
                                   "stopped. "
        : cause == Cause::silent ? "The device does not answer. The preset transfer was stopped. "
                                 : "The device ended the preset transfer. ";
    QString expected;  // a pattern, for the firmware and the panel
    QString whole;     // the whole text, for the preset transfers
    if (presetTransfer) {
        ASSERT_TRUE(stoppedAt.has_value());
    }
    switch (kind) {
        case Kind::onePreset: {
            // The channels of the element frames the fake received, in the file's order: the
            // last one's frame went unanswered.
            QList<int> channels;
            for (const Frame& f : fake.frames) {
                if (f.records.isEmpty()) continue;
                const Record& r = f.records.first();
                if (r.code.startsWith('%') || (r.code == "MTR0" && !r.hasValue)) continue;
                if (channels.isEmpty() || channels.last() != r.io * 8 + r.ch)
                    channels << r.io * 8 + r.ch;
            }
            for (int c = 0; c < channels.size(); ++c) ASSERT_EQ(channels[c], c);
            const int n = static_cast<int>(channels.size()) - 1;  // sent whole
            ASSERT_GE(n, 1);
            auto name = [](int c) { return QString(c < 8 ? "In %1" : "Out %1").arg(c % 8 + 1); };
            QStringList runs{n == 1 ? name(0) : name(0) + " to " + name(qMin(n, 8) - 1)};
            if (n > 8) runs << (n == 9 ? name(8) : name(8) + " to " + name(n - 1));
            whole = how + runs.join(", ") + " of the preset file other.zdat " +
                    (n == 1 ? "was" : "were") + " sent; " + name(n) +
                    " may have been sent only in part. The device keeps its own values for "
                    "the rest.";
            break;
        }
        case Kind::allPresets: {
            // The presets the fake stored, in the file's order; the next one's frame went
            // unanswered.
            const int stored = static_cast<int>(fake.stores.size());
            ASSERT_GE(stored, 2);
            for (int p = 0; p < stored; ++p) ASSERT_EQ(fake.stores[p], p);
            whole = how + QStringLiteral(
                              "Presets 1 to %1 of the presets file show.zpdt were stored on "
                              "the device; preset %2 was sent only in part and not stored. "
                              "The device keeps its other presets as they were.")
                              .arg(stored)
                              .arg(stored + 1);
            break;
        }
        case Kind::savePresets: {
            // The recall the fake received last went unanswered: the presets before it were
            // read.
            const int recalled = stoppedAt->records.first().value;
            ASSERT_GE(recalled, 2);
            whole = how + QStringLiteral(
                              "Presets 1 to %1 were read; backup.zpdt was not written. "
                              "The device's presets are unchanged; it may be left on "
                              "preset %2 instead of preset 1.")
                              .arg(recalled)
                              .arg(recalled + 1);
            break;
        }
        case Kind::firmware:
            expected = QStringLiteral("WARNING\n") +
                       (cause == Cause::lost ? "The connection to the device was lost"
                                             : "The device stopped answering") +
                       " during the firmware upgrade \\((\\d+) of 128 blocks sent; block (\\d+) "
                       "may have been sent only in part\\)\\. The upgrade was stopped\\.";
            held = fake.bootBlocks();  // (after a silent end, the polls are counted too)
            requests = fake.bootRequests;
            break;
        case Kind::panel:
            expected = QStringLiteral(
                           "%1 \\((\\d+) of 32 blocks sent; block (\\d+) may have been sent "
                           "only in part\\)\\..*")
                           .arg(cause == Cause::lost
                                    ? "The connection to the Zplate was lost: programming stopped"
                                    : "The Zplate did not answer: programming stopped");
            // The blocks told are those the panel acknowledged (its first acknowledgement is
            // the start command's); the next is named as maybe sent in part.
            acknowledged = panel.acks - 1;
            break;
        case Kind::panelFirmware:
            expected =
                QStringLiteral(
                    "%1 \\((\\d+) of 128 blocks sent; block (\\d+) may have been sent "
                    "only in part\\)\\. The upgrade was stopped.*")
                    .arg(cause == Cause::lost
                             ? "The connection to the Zplate was lost during the firmware upgrade"
                             : "The Zplate boot loader stopped asking for blocks");
            held = loader.blockCount();
            requests = loader.requests;
            break;
    }
    if (presetTransfer) {
        EXPECT_EQ(told, whole);
        EXPECT_FALSE(m.sequenceRunning());
        return;
    }
    const QRegularExpressionMatch match =
        QRegularExpression("^" + expected + "$", QRegularExpression::DotMatchesEverythingOption)
            .match(told);
    ASSERT_TRUE(match.hasMatch()) << told.toStdString() << "\n" << expected.toStdString();
    if (acknowledged >= 0) {
        EXPECT_EQ(match.captured(1).toInt(), acknowledged);
        EXPECT_EQ(match.captured(2).toInt(), acknowledged + 1);
    }
    if (held >= 0) {
        // A firmware loader: the blocks told as sent are those it asked for another after,
        // and the next is named as maybe sent in part. A lost line cut that block short, so
        // the loader holds the blocks told.
        const int confirmed = match.captured(1).toInt();
        EXPECT_EQ(confirmed, requests - 1);  // (its first request asks for the first block)
        EXPECT_EQ(match.captured(2).toInt(), confirmed + 1);
        if (cause == Cause::lost) {
            EXPECT_EQ(confirmed, held);
        }
    }
    EXPECT_FALSE(m.sequenceRunning());
}

INSTANTIATE_TEST_SUITE_P(EachTransfer, TransferEnd,
                         ::testing::Values(std::make_tuple(Kind::onePreset, Cause::lost),
                                           std::make_tuple(Kind::onePreset, Cause::silent),
                                           std::make_tuple(Kind::onePreset, Cause::byDevice),
                                           std::make_tuple(Kind::allPresets, Cause::lost),
                                           std::make_tuple(Kind::allPresets, Cause::silent),
                                           std::make_tuple(Kind::allPresets, Cause::byDevice),
                                           std::make_tuple(Kind::savePresets, Cause::lost),
                                           std::make_tuple(Kind::savePresets, Cause::silent),
                                           std::make_tuple(Kind::savePresets, Cause::byDevice),
                                           std::make_tuple(Kind::firmware, Cause::lost),
                                           std::make_tuple(Kind::firmware, Cause::silent),
                                           std::make_tuple(Kind::panel, Cause::lost),
                                           std::make_tuple(Kind::panel, Cause::silent),
                                           std::make_tuple(Kind::panelFirmware, Cause::lost),
                                           std::make_tuple(Kind::panelFirmware, Cause::silent)),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, Cause>>& info) {
                             return std::string(kindName(std::get<0>(info.param))) + "_" +
                                    causeName(std::get<1>(info.param));
                         });

// With nothing running the program quits at once, asking nothing.
TEST_F(QuitDuringTransfer, NothingRunningQuitsWithoutAQuestion) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    EXPECT_EQ(closeAndRun(), 0);
    EXPECT_TRUE(prompts().questions.isEmpty());
    EXPECT_FALSE(shell->program->backdrop().isVisible());
    EXPECT_EQ(settingsWrites, 1);
}

// The transfer ends while the question is open (its ticks and data go on): Yes then quits
// plainly, the transfer complete and nothing stopped.
TEST_F(QuitDuringTransfer, ATransferThatEndsWhileTheQuestionIsOpenIsNotStopped) {
    begin(Kind::panel);
    if (HasFatalFailure()) return;
    prompts().onQuestion = [&](const QString&) {
        const WaitScope dialog;
        spinUntil([&] { return !running(Kind::panel); });
    };
    prompts().answers = {true};
    EXPECT_EQ(closeAndRun(), 0);
    ASSERT_EQ(prompts().questions.size(), 1);
    expectComplete(Kind::panel);
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_TRUE(prompts().messages.isEmpty());
}

// A transfer that ends while the question is open tells its end; Yes shows that message
// before the program ends, and tells nothing of its own.
TEST_F(QuitDuringTransfer, AMessageDueWhileTheQuestionIsOpenIsShownBeforeTheEnd) {
    begin(Kind::firmware);
    if (HasFatalFailure()) return;
    prompts().onQuestion = [&](const QString&) {
        const WaitScope dialog;
        spinUntil([&] { return !running(Kind::firmware); }, 30000);
        spinUntil([] { return false; }, 20);  // what the end told is held by the question
    };
    prompts().answers = {true};
    EXPECT_EQ(closeAndRun(), 0);
    ASSERT_EQ(prompts().questions.size(), 1);
    expectComplete(Kind::firmware);
    EXPECT_EQ(prompts().messages,
              QStringList{"Upgrading finished\nPlease turn device off then on for normal "
                          "operation"});
    EXPECT_EQ(settingsWrites, 1);
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(prompts().messages.size(), 1);
}

// The main window closed inside a wait (here the firmware upgrade's own first question): the
// quit waits for the handler, then asks, since the upgrade now runs. No brings the main
// window back, and the upgrade ends normally; a second close later asks again.
TEST_F(QuitDuringTransfer, ACloseInsideAWaitAsksOnceTheWaitIsOverAndNoBringsTheWindowBack) {
    start(true);
    if (HasFatalFailure()) return;
    Main& m = main();
    image = QByteArray(FirmwareUpload::kImageSize, '\x3C');
    image.replace(image.size() - 2, 2, "1F");
    bool closed = false;
    prompts().onQuestion = [&](const QString&) {
        if (std::exchange(closed, true)) return;
        const WaitScope dialog;
        shell->program->backdrop().close();
        shell->program->backdrop().close();  // a second close changes nothing
    };
    prompts().answers = {true, true, false};
    prompts().files = {write("proc.img", image)};
    shell->program->menuBar().entry("UpgradeFirmware")->trigger();
    ASSERT_TRUE(closed);
    ASSERT_EQ(m.mode, modefirmware);
    ASSERT_TRUE(spinUntil([&] { return prompts().questions.size() == 3; }));
    EXPECT_TRUE(prompts().questions[2].startsWith("A firmware upgrade is running"))
        << prompts().questions[2].toStdString();
    EXPECT_TRUE(shell->program->backdrop().isVisible());
    saveShot(&shell->program->backdrop(), "quit_declined_backdrop.png");
    ASSERT_TRUE(spinUntil([&] { return m.mode != modefirmware; }, 30000));
    EXPECT_EQ(fake.bootBlocks(), 128);
    EXPECT_EQ(settingsWrites, 0);
    EXPECT_EQ(closeAndRun(), 0);
    EXPECT_EQ(prompts().questions.size(), 3);
    EXPECT_EQ(settingsWrites, 1);
}

// The box as a person sees it while the transfer goes on: its figure moves with the transfer.
TEST_F(QuitDuringTransfer, TheOpenBoxFollowsTheTransfer) {
    begin(Kind::allPresets);
    if (HasFatalFailure()) return;
    MainBackdrop& backdrop = showBoxes();

    const QRegularExpression asked(
        "^The presets file show\\.zpdt, which holds 10 presets, is being sent to the device \\(at "
        "preset (\\d+)\\)\\. Quitting now leaves the presets of the device partly replaced\\. "
        "Quit anyway\\?$");
    QStringList shown;
    int polls = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (shown.isEmpty() || box->text() != shown.last()) shown << box->text();
        if (shown.size() < 2 && ++polls < 2000) return;  // (a box that never moves: answered)
        poll.stop();
        saveShot(box, "quit_question_followed.png");
        QAbstractButton* no = box->button(QMessageBox::No);
        ASSERT_NE(no, nullptr);
        QTest::mouseClick(no, Qt::LeftButton);
    });
    poll.start(10);
    backdrop.close();
    ASSERT_EQ(shown.size(), 2);
    const QRegularExpressionMatch first = asked.match(shown[0]);
    const QRegularExpressionMatch later = asked.match(shown[1]);
    ASSERT_TRUE(first.hasMatch()) << shown[0].toStdString();
    ASSERT_TRUE(later.hasMatch()) << shown[1].toStdString();
    EXPECT_GT(later.captured(1).toInt(), first.captured(1).toInt());
    EXPECT_TRUE(backdrop.isVisible());
    ASSERT_TRUE(spinUntil([&] { return !running(Kind::allPresets); }, 30000));
    expectComplete(Kind::allPresets);
}

// The question as a person meets it: a box over the main window, readable, with Yes and No.
// No (clicked) keeps the window and the transfer; a second close and Yes quit.
TEST_F(QuitDuringTransfer, TheQuestionIsABoxWithYesAndNo) {
    beginStalledPanel();
    if (HasFatalFailure()) return;
    MainBackdrop& backdrop = showBoxes();

    QStringList asked;
    bool yes = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        asked << box->text();
        if (!yes) saveShot(box, "quit_question.png");
        QAbstractButton* button = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    poll.start(10);
    backdrop.close();
    ASSERT_EQ(asked.size(), 1);
    // 8 blocks went out; the panel acknowledged 7 of them.
    EXPECT_EQ(asked[0], QStringLiteral("The Zplate is being programmed (%1 of 32 blocks sent). "
                                       "Quitting now leaves the Zplate with an incomplete menu "
                                       "set. Quit anyway?")
                            .arg(7));
    EXPECT_TRUE(backdrop.isVisible());
    EXPECT_TRUE(running(Kind::panel));

    yes = true;
    poll.start(10);
    EXPECT_EQ(closeAndRun(), 0);
    EXPECT_EQ(asked.size(), 2);
    ASSERT_NO_FATAL_FAILURE(expectStopped(Kind::panel));
    EXPECT_EQ(settingsWrites, 1);
}
