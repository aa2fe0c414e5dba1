#pragma once
// Real dialogs for the core's questions. File and print dialogs start in the folder that
// dialogFolder() names.

#include <QPrinter>
#include <QWidget>

#include "model/prompts.h"

namespace qv {

class QtPrompts : public Prompts {
  public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const QString& text) override;
    void questionMessage(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askYesNoLive(const std::function<QString()>& text) override;
    QString openFile(const QString& title, const QString& filter, const QString& prompt = {},
                     const QString& suggestedName = {}) override;
    QString saveFile(const QString& title, const QString& suggestedName, const QString& filter,
                     const QString& prompt = {}) override;
    std::optional<Rgb> pickColor(const QString& prompt, Rgb initial) override;
    PrintResult print(const QString& html) override;

    // Prints styled (HTML) text on a printer that is set up already (a print dialog's
    // choice), page after page within its page range; false on a failure.
    static bool printTo(QPrinter& printer, const QString& html);
    // The same as a PDF file, laid out as `printer` is set up (page, margins, resolution,
    // page range) and written whole to its output file: through a new file beside it that
    // replaces the old one only once all of it is down. Empty on success, else the reason
    // (the old file, or none, is then left as it was).
    [[nodiscard]] static QString printToFile(const QPrinter& printer, const QString& html);

  private:
    // How often an open question's text is asked again.
    static constexpr int kFollowMs = 100;
    QWidget* parent_;
};

}  // namespace qv
