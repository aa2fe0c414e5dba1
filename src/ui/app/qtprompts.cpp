#include "app/qtprompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

#include "model/clock.h"
#include "model/filetypes.h"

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

namespace {

// Qt's own dialog, which shows a prompt (as the label of the file name) and a suggested
// name on every platform; the chosen path, or empty when cancelled.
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

bool QtPrompts::print(const QString& html) {
    const WaitScope wait;
    QPrinter printer;
    printer.setDocName(QStringLiteral("quorvane"));
    QPrintDialog dialog(&printer, parent_);
    // Printed to a file, the text goes where every file dialog starts; Qt's own dialog would
    // offer the home folder. (A platform's native dialog has no such field and keeps its own
    // choice.)
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir(dialogFolder()).filePath(QStringLiteral("quorvane.pdf")));
    if (dialog.exec() != QDialog::Accepted) return false;
    return printTo(printer, html);
}

bool QtPrompts::printTo(QPrinter& printer, const QString& html) {
    QTextDocument doc;
    // Laid out in the printer's own units, so that what is measured is what is printed.
    doc.documentLayout()->setPaintDevice(&printer);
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
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal pageHeight = area.height();
    doc.setPageSize(area.size());

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setPen(Qt::black);
    const int pages = doc.pageCount();
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
    for (int p = first; p <= last; ++p) {
        if (p > first) printer.newPage();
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
    painter.end();
    return printer.printerState() != QPrinter::Error;
}

}  // namespace qv
