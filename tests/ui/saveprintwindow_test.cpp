// The save and print dialog against a fake processor: its boxes, the selective preset file
// byte for byte, the report handed to the print dialog, and the report printed to a PDF file
// (turned into PNG pages for review when pdftoppm is at hand).
#include "presets/saveprintwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/qtprompts.h"
#include "dialogs/devicelistwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "presets/zdata.h"
#include "report/settingsreport.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "support/fulldisk.h"
#include "support/temporaryhome.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class SavePrint : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.record = distinctRecord(6, "FOH");
        fake.record.numout = 8;
        fake.record.lock.fill(0);
        ASSERT_TRUE(fake.listenTcp());
        shell = std::make_unique<Shell>();
        configureOverTcp(shell->main(), fake);
        ASSERT_TRUE(startConnected(*shell));
        shell->main().Timer1.stop();  // no meter polls: the record holds still
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        shell->prompts.messages.clear();
    }

    void TearDown() override { shell.reset(); }

    // The presets window's button for the job: "print current settings" or "save current
    // preset (.zdat)".
    SavePrintWindow* open(bool print) {
        QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
        auto* presets = qobject_cast<PresetsWindow*>(shell->windows().existing(Win::Window5));
        EXPECT_NE(presets, nullptr);
        if (!presets) return nullptr;
        QTest::mouseClick(print ? presets->PushButton8 : presets->PushButton3, Qt::LeftButton);
        auto* d = qobject_cast<SavePrintWindow*>(shell->windows().existing(Win::pstsave));
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d && d->isVisible());
        EXPECT_FALSE(presets->isVisible());
        return d;
    }

    FakeProcessor fake;
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
};

// A person at the real print dialog: notes the file it offers and how it looks, clicks Print,
// and answers every message box that comes up (noting its text) with Yes, or OK. When the
// print dialog comes back after a box (it refused the file), the person gives up with Escape.
class PrintDialogPerson {
  public:
    PrintDialogPerson() {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
    }

    QString type;        // typed over the offered file when given
    QString offered;     // the file the print dialog offered
    QStringList boxes;   // the texts of the message boxes it showed
    QImage picture;      // the print dialog as it was shown

  private:
    void look() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == busy_) return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* b = yes ? yes : box->button(QMessageBox::Ok);
            act(w, [b] { QTest::mouseClick(b, Qt::LeftButton); });
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(w)) {
            if (dialog == printDialog_) {
                act(w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
                return;
            }
            printDialog_ = dialog;
            auto* file = dialog->findChild<QLineEdit*>("filename");
            if (file) offered = file->text();
            QAbstractButton* print = nullptr;
            for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* b = buttons->button(QDialogButtonBox::Ok); b && b->isVisible())
                    print = b;
            if (!type.isEmpty() && file) {
                QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(file, type);
            }
            picture = dialog->grab().toImage();
            if (print) act(w, [print] { QTest::mouseClick(print, Qt::LeftButton); });
        }
    }

    // From a timer of its own: a box that the click opens runs its own event loop, in which
    // this poll goes on looking (a timer is not run again while its own handler runs).
    void act(QWidget* on, std::function<void()> input) {
        busy_ = on;
        QTimer::singleShot(0, on, [this, input = std::move(input)] {
            input();
            busy_ = nullptr;
        });
    }

    QTimer poll_;
    QPointer<QWidget> busy_;
    QPointer<QPrintDialog> printDialog_;
};

bool isWholePdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool allEnabled(const QList<QCheckBox*>& boxes, bool enabled) {
    for (QCheckBox* b : boxes)
        if (b->isEnabled() != enabled) return false;
    return true;
}

}  // namespace

TEST_F(SavePrint, BoxesKeepTheirTicksUntilTheCloseBox) {
    SavePrintWindow* d = open(true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Print current data");
    EXPECT_EQ(d->size(), QSize(327, 341));
    expectCheckBoxCaptionsWhole(d, 11);
    EXPECT_TRUE(d->CheckBox1->isChecked());
    EXPECT_TRUE(allEnabled(d->CheckBox2 + d->CheckBox3, false));

    tick(d->CheckBox1);  // unticked: the 26 boxes open, all unticked
    EXPECT_TRUE(allEnabled(d->CheckBox2 + d->CheckBox3, true));
    tick(d->CheckBox2[8]);
    tick(d->CheckBox3[1]);
    EXPECT_EQ(d->selection().channel(8), true);
    EXPECT_EQ(d->selection().module(8, zdata::modGain), true);
    EXPECT_EQ(d->selection().module(8, zdata::modMute), false);
    EXPECT_EQ(d->selection().channel(0), false);
    EXPECT_TRUE(d->grab().save(artifactsDir() + "/saveprint_dialog.png"));
    tick(d->CheckBox1);  // ticked again: closed, ticks kept
    EXPECT_TRUE(allEnabled(d->CheckBox2 + d->CheckBox3, false));
    EXPECT_TRUE(d->CheckBox2[8]->isChecked());

    // Ok prints and hides; the next showing keeps the boxes and takes the new title.
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(shell->prompts.printed.size(), 1);
    // The report of everything ("Select all" is ticked again), kept in the hidden field.
    EXPECT_EQ(d->EditField1->toPlainText(),
              report::settingsReport(shell->main().cur(), zdata::Selection::everything())
                  .replace('\r', '\n'));
    d = open(false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Save current data to file");
    EXPECT_TRUE(d->CheckBox2[8]->isChecked());

    // Cancelled save: nothing written, the dialog hides all the same.
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    EXPECT_EQ(shell->prompts.dialogs.last(), "Save preset file");
    EXPECT_FALSE(d->isVisible());

    // The close box ends it: the next one starts from the design.
    d = open(true);
    ASSERT_NE(d, nullptr);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = open(true);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->CheckBox1->isChecked());
    EXPECT_FALSE(d->CheckBox2[8]->isChecked());
}

TEST_F(SavePrint, SavesTheChosenChannelsAndModulesByteForByte) {
    device& r = shell->main().cur();
    for (int k = 0; k < 6; ++k) r.name[9].name[k] = k + 1;
    r.meter[9] = 200;
    r.metercomp[9] = 3;
    r.fir[1].typ[0] = 1;
    r.fir[1].typ[1] = 0;
    r.fir[1].freq[0] = 1980;
    r.fir[1].freq[1] = 29980;
    r.tap[0] = 11;
    r.gain[9] = 151;
    SavePrintWindow* d = open(false);
    ASSERT_NE(d, nullptr);
    tick(d->CheckBox1);
    tick(d->CheckBox2[9]);  // output 2
    tick(d->CheckBox3[1]);  // gain
    tick(d->CheckBox3[5]);  // GEQ: no output has one
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("out2.zdat");
    shell->prompts.files = {path};
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version='1.0'?>\r\n"
                                      "<Root xmlns:id='ZData_v1.00'>\r\n"
                                      "  <Format>ZData</Format>\r\n"
                                      "  <Version>9.02</Version>\r\n"
                                      "  <Audio>\r\n"
                                      "    <Out2>\r\n"
                                      "      <Int_NCH0>1,2,3,4,5,6</Int_NCH0>\r\n"
                                      "      <Int_MTR0>200,3</Int_MTR0>\r\n"
                                      "      <Int_LVL0>151</Int_LVL0>\r\n"
                                      "      <Int_XFE0>1,0</Int_XFE0>\r\n"
                                      "      <Int_XFF0>1980,29980</Int_XFF0>\r\n"
                                      "      <Int_XTP0>11,0</Int_XTP0>\r\n"
                                      "    </Out2>\r\n"
                                      "  </Audio>\r\n"
                                      "</Root>\r\n"));
    EXPECT_TRUE(shell->prompts.messages.isEmpty());
}

// While a sequence changes the record (a preset transfer runs), neither job runs: OK is
// refused with the text, no file or print dialog opens, nothing is written, and the dialog
// stays open with its ticks; once the sequence has ended, OK saves.
TEST_F(SavePrint, OkWaitsUntilTheRecordIsWhole) {
    Main& m = shell->main();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("current.zdat");
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print ? "print" : "save");
        SavePrintWindow* d = open(print);
        ASSERT_NE(d, nullptr);
        tick(d->CheckBox1);
        const bool all = d->CheckBox1->isChecked();
        ASSERT_TRUE(m.beginSequence(Sequence::presetTransfer));
        shell->prompts.files = {path};
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        EXPECT_EQ(overview->StaticText1->text(),
                  Main::sequenceBusyText(Sequence::presetTransfer));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->CheckBox1->isChecked(), all);
        EXPECT_TRUE(shell->prompts.dialogs.isEmpty());
        EXPECT_TRUE(shell->prompts.printed.isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        if (!print) d->grab().save(artifactsDir() + "/saveprint_refused_during_transfer.png");
        m.endSequence(Sequence::presetTransfer);
        if (print) {
            d->close();
            continue;
        }
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), zdata::singlePresetFile(m.cur(), d->selection()));
    }
}

// "save current preset" on a full disk keeps the file that was there byte for byte and
// names it.
TEST_F(SavePrint, ASaveOnAFullDiskKeepsTheOldFileAndSaysWhich) {
    SavePrintWindow* d = open(false);
    ASSERT_NE(d, nullptr);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("show.zdat");
    const QByteArray old = zdata::singlePresetFile(fake.record);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    EXPECT_TRUE(d->grab().save(artifactsDir() + "/saveprint_full_disk.png"));
    shell->prompts.files = {path};
    {
        FullDisk full;
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    ASSERT_EQ(shell->prompts.messages.size(), 1);
    EXPECT_TRUE(shell->prompts.messages[0].startsWith("show.zdat could not be written: "))
        << shell->prompts.messages[0].toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"show.zdat"});
}

// A fresh account has no Documents folder: the print dialog offers the report in the home
// folder, and Print writes it there without a question.
TEST_F(SavePrint, AnAccountWithoutDocumentsPrintsToPdfWithoutAQuestion) {
    TemporaryHome home(false);
    QtPrompts real;
    shell->prompts.onPrint = [&real](const QString& html) { return real.print(html); };
    SavePrintWindow* d = open(true);
    ASSERT_NE(d, nullptr);
    PrintDialogPerson person;
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    EXPECT_TRUE(person.picture.save(artifactsDir() + "/print_dialog_no_documents.png"));

    const QString pdf = QDir(home.path()).filePath("quorvane.pdf");
    EXPECT_EQ(person.offered.toStdString(), pdf.toStdString());
    EXPECT_EQ(person.boxes, QStringList{});
    EXPECT_EQ(shell->prompts.messages, QStringList{});
    EXPECT_TRUE(isWholePdf(contents(pdf)));
    EXPECT_FALSE(QFileInfo::exists(home.documents()));
}

// The report printed to a PDF file on a full disk: where there was no file none is left, an
// old file stays byte for byte, and the message names the file and why, as every save does.
TEST_F(SavePrint, APdfOnAFullDiskKeepsTheOldFileAndSaysWhich) {
    TemporaryHome home(true);
    QtPrompts real;
    shell->prompts.onPrint = [&real](const QString& html) { return real.print(html); };
    const QString pdf = QDir(home.documents()).filePath("quorvane.pdf");
    auto printOnce = [&](bool full) {
        SavePrintWindow* d = open(true);
        if (!d) return QStringList{"no dialog"};
        shell->prompts.messages.clear();
        PrintDialogPerson person;
        if (full) {
            FullDisk disk;
            QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        } else {
            QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        }
        EXPECT_EQ(person.offered.toStdString(), pdf.toStdString());
        return person.boxes;
    };
    auto files = [&] { return QDir(home.documents()).entryList(QDir::Files | QDir::Hidden); };
    auto saysWhich = [&] {
        return shell->prompts.messages.size() == 1 &&
               shell->prompts.messages[0].startsWith("quorvane.pdf could not be written: ");
    };

    // No file yet: none is left behind.
    EXPECT_EQ(printOnce(true), QStringList{});
    EXPECT_TRUE(saysWhich()) << shell->prompts.messages.join(" | ").toStdString();
    EXPECT_EQ(files(), QStringList{});

    // Room on the disk: the whole report, nothing said.
    EXPECT_EQ(printOnce(false), QStringList{});
    EXPECT_EQ(shell->prompts.messages, QStringList{});
    const QByteArray old = contents(pdf);
    EXPECT_TRUE(isWholePdf(old));

    // Printed over it on a full disk (the dialog asks first): the old file stays whole.
    EXPECT_EQ(printOnce(true).size(), 1);  // "... already exists. Do you want to overwrite it?"
    EXPECT_TRUE(saysWhich()) << shell->prompts.messages.join(" | ").toStdString();
    EXPECT_EQ(contents(pdf), old);
    EXPECT_EQ(files(), QStringList{"quorvane.pdf"});
}

// The report printed to a PDF file as the print dialog's "print to file" does: every page,
// or the pages of a range.
TEST_F(SavePrint, ReportPrintsToPdfPageByPage) {
    SavePrintWindow* d = open(true);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->PushButton1, Qt::LeftButton);
    ASSERT_EQ(shell->prompts.printed.size(), 1);
    const QString html = shell->prompts.printed.first();

    auto printPdf = [&](const QString& name, int from, int to) {
        const QString path = artifactsDir() + "/" + name;
        QFile::remove(path);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (from > 0) printer.setFromTo(from, to);
        EXPECT_EQ(QtPrompts::printToFile(printer, html), "");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                                pdf.count("/Type /Page/") + pdf.count("/Type /Page>"));
    };
    const int pages = printPdf("settings_report.pdf", 0, 0);
    EXPECT_GE(pages, 3);  // 8 inputs and 8 outputs with every line
    EXPECT_EQ(printPdf("settings_report_pages_2_3.pdf", 2, 3), 2);

    // Read back with poppler's tools (poppler-utils, which `scripts/setup.sh test` installs):
    // the pages as pictures to look at, and their text, which is the report's and nothing
    // else (no page number), whatever blanks, Tabs and line ends lay it out.
    const QString pdf = artifactsDir() + "/settings_report.pdf";
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftoppm.isEmpty() || pdftotext.isEmpty())
        << "pdftoppm and pdftotext (package poppler-utils) are needed to check the printed "
           "report; scripts/setup.sh test installs them";
    EXPECT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", "100", pdf,
                                           artifactsDir() + "/settings_report"}),
              0);
    EXPECT_TRUE(QFile::exists(artifactsDir() + "/settings_report-1.png"));
    QProcess totext;
    totext.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(totext.waitForFinished(30000));
    ASSERT_EQ(totext.exitCode(), 0) << totext.readAllStandardError().toStdString();
    const QString printed = QString::fromUtf8(totext.readAllStandardOutput());
    const QString report = d->EditField1->toPlainText();
    EXPECT_TRUE(report.contains("Delay: ") && report.contains("release: "));
    EXPECT_EQ(printed.simplified().toStdString(), report.simplified().toStdString());
}

// The print dialog offers the report's PDF file in the folder every file dialog starts in:
// Documents when the account has one, else the home folder. Escape cancels it and nothing
// is printed.
TEST(ReportPrintDialog, OffersThePdfFileInTheDialogFolder) {
    for (bool withDocuments : {true, false}) {
        SCOPED_TRACE(withDocuments ? "with Documents" : "without Documents");
        TemporaryHome home(withDocuments);
        QtPrompts prompts;
        QString offered;
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            shown = true;
            if (auto* file = dialog->findChild<QLineEdit*>("filename")) offered = file->text();
            if (withDocuments) dialog->grab().save(artifactsDir() + "/print_dialog.png");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        poll.start(10);
        EXPECT_FALSE(prompts.print(report::printHtml("\rTolvar preset")).printed);
        EXPECT_TRUE(shown);
        const QString folder = withDocuments ? home.documents() : home.path();
        EXPECT_EQ(offered.toStdString(), QDir(folder).filePath("quorvane.pdf").toStdString());
    }
}

// A PDF file named without ".pdf" is written with it, and the print dialog's question whether
// to replace a file is asked of that file.
TEST_F(SavePrint, APdfNamedWithoutItsExtensionIsWrittenWithIt) {
    TemporaryHome home(true);
    QtPrompts real;
    shell->prompts.onPrint = [&real](const QString& html) { return real.print(html); };
    const QDir docs(home.documents());
    const struct {
        const char *typed, *written;
    } names[] = {{"report", "report.pdf"},
                 {"report.PDF", "report.PDF"},
                 {"report.txt", "report.txt.pdf"},
                 {"report", "report.pdf"}};  // again: the dialog asks first
    QStringList shown;
    for (const auto& n : names) {
        SCOPED_TRACE(n.typed);
        SavePrintWindow* d = open(true);
        ASSERT_NE(d, nullptr);
        shell->prompts.messages.clear();
        const bool there = QFile::exists(docs.filePath(n.written));
        PrintDialogPerson person;
        person.type = docs.filePath(n.typed);
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        if (n.typed == QString("report.txt")) {
            EXPECT_TRUE(person.picture.save(artifactsDir() + "/print_dialog_typed_name.png"));
        }
        EXPECT_EQ(shell->prompts.messages, QStringList{});
        EXPECT_TRUE(isWholePdf(contents(docs.filePath(n.written))));
        if (there) {
            ASSERT_EQ(person.boxes.size(), 1);
            EXPECT_TRUE(person.boxes[0].startsWith(QString(n.written) + " already exists"))
                << person.boxes[0].toStdString();
        } else {
            EXPECT_EQ(person.boxes, QStringList{});
        }
    }
    EXPECT_EQ(docs.entryList(QDir::Files),
              QStringList({"report.PDF", "report.pdf", "report.txt.pdf"}));
}
