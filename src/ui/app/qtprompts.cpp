#include "app/qtprompts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <algorithm>

#include "model/clock.h"
#include "model/filetypes.h"
#include "model/main.h"
#include "model/wholefile.h"

namespace qv {

// A dialog runs its own event loop, in which the user can close other windows: it counts
// as a wait.

void QtPrompts::message(const QString& text) {
    const WaitScope wait;
    QMessageBox::information(parent_, QStringLiteral("Quorvane"), text);
}

void QtPrompts::questionMessage(const QString& text) {
    const WaitScope wait;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), text, QMessageBox::Ok,
                    parent_);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text) {
    const WaitScope wait;
    return QMessageBox::question(parent_, QStringLiteral("Quorvane"), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtPrompts::askYesNoLive(const std::function<QString()>& text) {
    const WaitScope wait;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), text(),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    // What it asks about moves on while the box is open (ticks and data go on): the text
    // follows it, a few times a second.
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, &box, [&] {
        Main::guarded("question text", [&] {
            if (const QString now = text(); now != box.text()) box.setText(now);
        });
    });
    follow.start(kFollowMs);
    return box.exec() == QMessageBox::Yes;
}

namespace {

// Qt's own dialog, which shows a prompt (as the label of the file name) and a suggested
// name on every platform; the chosen path, or empty when cancelled. A save dialog asks itself
// whether to replace a file of the name typed.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode accept, const QString& title,
                      const QString& filter, const QString& prompt, const QString& suggestedName) {
    const WaitScope wait;
    QFileDialog dialog(parent, title, dialogFolder(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(accept == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                         : QFileDialog::AnyFile);
    if (!prompt.isEmpty()) dialog.setLabelText(QFileDialog::FileName, prompt);
    if (!suggestedName.isEmpty()) dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString QtPrompts::openFile(const QString& title, const QString& filter, const QString& prompt,
                            const QString& suggestedName) {
    return runFileDialog(parent_, QFileDialog::AcceptOpen, title, filter, prompt, suggestedName);
}

QString QtPrompts::saveFile(const QString& title, const QString& suggestedName,
                            const QString& filter, const QString& prompt) {
    return runFileDialog(parent_, QFileDialog::AcceptSave, title, filter, prompt, suggestedName);
}

std::optional<Rgb> QtPrompts::pickColor(const QString& prompt, Rgb initial) {
    const WaitScope wait;
    QColor c = QColorDialog::getColor(QColor(initial.r, initial.g, initial.b), parent_, prompt);
    if (!c.isValid()) return std::nullopt;
    return Rgb{c.red(), c.green(), c.blue()};
}

PrintResult QtPrompts::print(const QString& html) {
    const WaitScope wait;
    QPrinter printer;
    printer.setDocName(QStringLiteral("quorvane"));
    QPrintDialog dialog(&printer, parent_);
    // Printed to a file, the text goes where every file dialog starts; Qt's own dialog would
    // offer the home folder. (A platform's native dialog has no such field and keeps its own
    // choice.)
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir(dialogFolder()).filePath(QStringLiteral("quorvane.pdf")));
    // The dialog asks whether to replace a file of the name typed; the file written carries
    // ".pdf" (savedFile, which asks about that file). Not replaced: the dialog again.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return {};
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            break;
        const QString saved = savedFile(printer.outputFileName(), QLatin1String(kPdfExtension));
        if (saved.isEmpty()) continue;
        printer.setOutputFileName(saved);
        break;
    }
    PrintResult result;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        result.file = printer.outputFileName();
        result.why = printToFile(printer, html);
        result.printed = result.why.isEmpty();
    } else {
        result.printed = printTo(printer, html);
    }
    return result;
}

namespace {

// Lays the report out for `device` at `resolution` and paints the pages `fromPage` to
// `toPage` (counted from 1; 0 for the first, or the last).
bool paintReport(QPagedPaintDevice& device, int resolution, int fromPage, int toPage,
                 const QString& html) {
    QTextDocument doc;
    // Laid out in the device's own units, so that what is measured is what is printed.
    doc.documentLayout()->setPaintDevice(&device);
    doc.setHtml(html);
    // A fixed-pitch font: the report's fields stand at character columns.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    QTextCharFormat pitch;
    pitch.setFont(font, QTextCharFormat::FontPropertiesAll);
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(pitch);
    doc.setDefaultFont(font);
    // Lines wider than the page wrap, and a line that would cross a page's end starts the
    // next page: nothing is drawn outside the printable area.
    QTextOption wrap = doc.defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
    // The text fills the printable area from its top left corner, page after page, and
    // nothing else is printed: no margin, page number, header or footer of our own.
    doc.setDocumentMargin(0);
    const QRectF area = device.pageLayout().paintRectPixels(resolution);
    const qreal pageHeight = area.height();
    doc.setPageSize(area.size());

    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setPen(Qt::black);
    const int pages = doc.pageCount();
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, pages) : pages;
    for (int p = first; p <= last; ++p) {
        if (p > first) device.newPage();
        // Each line is drawn on the page it was laid out on, and only there.
        const qreal top = (p - 1) * pageHeight;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextLayout* layout = b.layout();
            const QPointF at = doc.documentLayout()->blockBoundingRect(b).topLeft();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal y = at.y() + line.y();
                if (y >= top && y < top + pageHeight) line.draw(&painter, at - QPointF(0, top));
            }
        }
    }
    return painter.end();
}

}  // namespace

bool QtPrompts::printTo(QPrinter& printer, const QString& html) {
    return paintReport(printer, printer.resolution(), printer.fromPage(), printer.toPage(),
                       html) &&
           printer.printerState() != QPrinter::Error;
}

QString QtPrompts::printToFile(const QPrinter& printer, const QString& html) {
    // Made in memory as the printer would write it, then written as every file the program
    // keeps: Qt's own PDF output would write over the old file and drop a failed write.
    QBuffer pdfBytes;
    pdfBytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&pdfBytes);
        pdf.setPdfVersion(printer.pdfVersion());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        if (!paintReport(pdf, printer.resolution(), printer.fromPage(), printer.toPage(), html))
            return QStringLiteral("the report could not be laid out");
    }
    return writeWholeFile(printer.outputFileName(), pdfBytes.data());
}

}  // namespace qv
