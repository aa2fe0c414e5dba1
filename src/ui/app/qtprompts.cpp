#include "app/qtprompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>

namespace qv {

QString QtPrompts::documentsFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir.isEmpty() ? QDir::homePath() : dir;
}

void QtPrompts::message(const QString& text) {
    QMessageBox::information(parent_, QStringLiteral("Quorvane"), text);
}

void QtPrompts::questionMessage(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), text, QMessageBox::Ok,
                    parent_);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text) {
    return QMessageBox::question(parent_, QStringLiteral("Quorvane"), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtPrompts::openFile(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, title, documentsFolder(), filter);
}

QString QtPrompts::saveFile(const QString& title, const QString& suggestedName,
                            const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, title,
                                        QDir(documentsFolder()).filePath(suggestedName), filter);
}

std::optional<Rgb> QtPrompts::pickColor(const QString& prompt, Rgb initial) {
    QColor c = QColorDialog::getColor(QColor(initial.r, initial.g, initial.b), parent_, prompt);
    if (!c.isValid()) return std::nullopt;
    return Rgb{c.red(), c.green(), c.blue()};
}

bool QtPrompts::print(const QString& html) {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

}  // namespace qv
