#pragma once
// Real dialogs for the core's questions. File dialogs start in the user's Documents folder.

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
    QString openFile(const QString& title, const QString& filter) override;
    QString saveFile(const QString& title, const QString& suggestedName,
                     const QString& filter) override;
    std::optional<Rgb> pickColor(const QString& prompt, Rgb initial) override;
    bool print(const QString& html) override;

    static QString documentsFolder();

private:
    QWidget* parent_;
};

}  // namespace qv
