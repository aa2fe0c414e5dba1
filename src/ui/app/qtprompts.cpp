#include "app/qtprompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextOption>

#include "model/clock.h"

namespace qv {

// A dialog runs its own event loop, in which the user can close other windows: it counts
// as a wait.

QString QtPrompts::documentsFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir.isEmpty() ? QDir::homePath() : dir;
}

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
    QFileDialog dialog(parent, title, QtPrompts::documentsFolder(), filter);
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
    QPrintDialog dialog(&printer, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    return printTo(printer, html);
}

bool QtPrompts::printTo(QPrinter& printer, const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    // Lines wider than the page wrap, and pages break where the page ends: nothing is drawn
    // outside the printable area.
    QTextOption wrap = doc.defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrap.setTabStopDistance(48);  // half-inch tab stops, as Tab-separated report fields expect
    doc.setDefaultTextOption(wrap);
    doc.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

}  // namespace qv
