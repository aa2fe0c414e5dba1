#pragma once
// What the core asks of a person: messages, questions, file dialogs, colours, printing.
// The windows layer shows real dialogs; tests use a scripted double.

#include <QString>
#include <functional>
#include <optional>

namespace qv {

struct FileDialogSpec;

// What became of a report sent to print.
struct PrintResult {
    bool printed = false;  // printed, or written whole to its file
    QString file;          // printed to a file: that file's path
    QString why;           // the file could not be written: the reason; it was kept as it was
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

class Prompts {
  public:
    virtual ~Prompts() = default;
    // A modal message box with one OK button.
    virtual void message(const QString& text) = 0;
    // The same with a question-mark icon (a rule the user's choice broke).
    virtual void questionMessage(const QString& text) { message(text); }
    // A modal Yes/No question; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // The same about something that moves on while the question is open (a transfer that
    // runs under it): `text` is asked again meanwhile, and the question shows what it gives
    // now, never a figure that has gone stale.
    virtual bool askYesNoLive(const std::function<QString()>& text) { return askYesNo(text()); }
    // Open dialog; the chosen path, or empty when cancelled. `filter` is a Qt name filter;
    // the dialog shows `prompt` and offers `suggestedName` when they are given.
    virtual QString openFile(const QString& title, const QString& filter,
                             const QString& prompt = {}, const QString& suggestedName = {}) = 0;
    // Save dialog; the path as the person typed it, or empty when cancelled. The dialog asks
    // whether to replace a file of exactly that name; the name the file is saved under is
    // decided by fileDialog (savedFile).
    virtual QString saveFile(const QString& title, const QString& suggestedName,
                             const QString& filter, const QString& prompt = {}) = 0;
    // The program's dialog `d`, open or save, with its title, prompt, suggested name and
    // filter. A save returns the file to write (savedFile): a declined replace question shows
    // the dialog again, offering the name that was typed.
    QString fileDialog(const FileDialogSpec& d);
    // The file a save writes for the name `typed`: the name with `extension` (withExtension),
    // so that the Open of its kind lists it. Where that adds the extension and a file of the
    // final name exists, the person is asked whether to replace that file: empty when they
    // answer No (and when `typed` is empty, a cancelled dialog).
    QString savedFile(const QString& typed, const QString& extension);
    // Colour picker; nothing when cancelled.
    virtual std::optional<Rgb> pickColor(const QString& prompt, Rgb initial) = 0;
    // Print dialog and printing of styled (HTML) text. Printed to a file, the file is
    // replaced whole or not at all.
    virtual PrintResult print(const QString& html) = 0;
};

// Answers every question with No and every dialog with Cancel. Used until the windows
// layer hands the core its real prompts.
class NullPrompts : public Prompts {
  public:
    void message(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString& = {},
                     const QString& = {}) override {
        return {};
    }
    QString saveFile(const QString&, const QString&, const QString&, const QString& = {}) override {
        return {};
    }
    std::optional<Rgb> pickColor(const QString&, Rgb) override { return std::nullopt; }
    PrintResult print(const QString&) override { return {}; }
};

// With no one to ask (the program was told to end from outside): every message goes to the
// error output, one line each; every question is answered No and every dialog cancelled.
class ErrorOutputPrompts : public NullPrompts {
  public:
    void message(const QString& text) override;
};

}  // namespace qv
