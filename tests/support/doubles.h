#pragma once
// Test doubles of the core's services: scripted prompts, recording views, a stepped clock.

#include <QHash>
#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

#include "model/clock.h"
#include "model/prompts.h"
#include "model/views.h"

namespace qv::test {

// Answers from a script, records every question. An unscripted Yes/No answers No;
// an unscripted file dialog is cancelled.
class ScriptedPrompts : public Prompts {
  public:
    std::deque<bool> answers;
    std::deque<QString> files;
    std::deque<std::optional<Rgb>> colors;
    PrintResult printResult{true, {}, {}};

    // One file dialog as it was asked for.
    struct Dialog {
        QString title, prompt, suggestedName, filter;
    };

    QStringList messages;
    QStringList questions;
    QStringList dialogs;  // titles of open and save dialogs
    QList<Dialog> dialogCalls;
    QStringList printed;
    QList<Rgb> initialColors;  // the colour each colour picker opened with

    // Runs while a message box is open, as a person takes time to read it.
    std::function<void(const QString&)> onMessage;

    // Runs while a Yes/No question is open, before it is answered.
    std::function<void(const QString&)> onQuestion;

    // Prints in place of the scripted result when set: a test that drives the real print
    // dialog hands the report on to it.
    std::function<PrintResult(const QString&)> onPrint;

    void message(const QString& text) override {
        messages << text;
        if (onMessage) onMessage(text);
    }
    bool askYesNo(const QString& text) override;
    // Asked as askYesNo asks, with the text as it stands when the question opens; while it
    // is open (in onQuestion), questionNow() gives the text it shows now.
    bool askYesNoLive(const std::function<QString()>& text) override;
    QString questionNow() const { return live_ ? live_() : QString(); }
    QString openFile(const QString& title, const QString& filter, const QString& prompt = {},
                     const QString& suggestedName = {}) override;
    QString saveFile(const QString& title, const QString& suggestedName, const QString& filter,
                     const QString& prompt = {}) override;
    std::optional<Rgb> pickColor(const QString& prompt, Rgb initial) override;
    PrintResult print(const QString& html) override;

  private:
    std::function<QString()> live_;  // the open question's text
};

// Records every call as a line of text ("refresh window1", "text window1Status Off Line").
// `visible` says which windows pretend to be shown; each shows what the program's window of
// its name declares (see pretendShows), or what `shows` gives it.
class RecordingViews : public Views {
  public:
    QStringList calls;
    QList<Win> visible;
    QHash<int, Content> shows;
    QHash<int, QString> texts;
    QHash<QString, bool> menu;

    bool isVisible(Win w) const override { return visible.contains(w); }
    // The visible windows that show device values, each showing the current device.
    QList<OpenWindow> openWindows() const override;
    void show(Win w) override;
    void showAt(Win w, int left, int top) override;
    void hide(Win w) override;
    void close(Win w) override;
    void refresh(Win w) override { calls << "refresh " + winName(w); }
    void refreshMeters(Win w) override { calls << "meters " + winName(w); }
    void redrawGraph() override { calls << "graph"; }
    void setText(Text t, const QString& text) override;
    void setMenuItemVisible(const QString& name, bool v) override;
    // The note by the pointer as it stands (kept apart from the calls).
    void setRefusalNote(const QString& text) override { note = text; }
    QString note;

    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }
};

// What the program's window `w` declares it shows, for the windows that RecordingViews
// pretends to show.
Content pretendShows(Win w);

// A clock that only moves when told; each yield runs pending events and moves it by
// `stepPerYield` ticks so that time limits run out without sleeping. `onYield`, when set,
// runs at the start of every yield: what a user does while the program waits.
class ManualClock : public Clock {
  public:
    qint64 now = 0;
    qint64 stepPerYield = 1;
    bool processEvents = true;
    std::function<void()> onYield;

    qint64 ticks() const override { return now; }
    void yield() override;
    void advance(qint64 t) { now += t; }
};

}  // namespace qv::test
