#include "support/doubles.h"

#include <QCoreApplication>
#include <utility>

namespace qv::test {

bool ScriptedPrompts::askYesNo(const QString& text) {
    questions << text;
    if (onQuestion) onQuestion(text);
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedPrompts::askYesNoLive(const std::function<QString()>& text) {
    const std::function<QString()> outer = std::exchange(live_, text);
    const bool a = askYesNo(text());
    live_ = outer;
    return a;
}

QString ScriptedPrompts::openFile(const QString& title, const QString& filter,
                                  const QString& prompt, const QString& suggestedName) {
    dialogs << title;
    dialogCalls << Dialog{title, prompt, suggestedName, filter};
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompts::saveFile(const QString& title, const QString& suggestedName,
                                  const QString& filter, const QString& prompt) {
    dialogs << title;
    dialogCalls << Dialog{title, prompt, suggestedName, filter};
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

std::optional<Rgb> ScriptedPrompts::pickColor(const QString& prompt, Rgb initial) {
    dialogs << prompt;
    initialColors << initial;
    if (colors.empty()) return std::nullopt;
    auto c = colors.front();
    colors.pop_front();
    return c;
}

PrintResult ScriptedPrompts::print(const QString& html) {
    printed << html;
    if (onPrint) return onPrint(html);
    return printResult;
}

QList<OpenWindow> RecordingViews::openWindows() const {
    QList<OpenWindow> open;
    for (int k = 0; k < kWindowCount; ++k)
        if (visible.contains(Win(k)) && any(contentOf(Win(k)))) open.append({Win(k)});
    return open;
}

void RecordingViews::show(Win w) {
    calls << "show " + winName(w);
    if (!visible.contains(w)) visible << w;
}

void RecordingViews::showAt(Win w, int left, int top) {
    calls << QString("show %1 at %2,%3").arg(winName(w)).arg(left).arg(top);
    if (!visible.contains(w)) visible << w;
}

void RecordingViews::hide(Win w) {
    calls << "hide " + winName(w);
    visible.removeAll(w);
}

void RecordingViews::close(Win w) {
    calls << "close " + winName(w);
    visible.removeAll(w);
}

void RecordingViews::setText(Text t, const QString& text) {
    static const char* const names[] = {"window1Status", "window6Text", "devlistTitle"};
    texts[static_cast<int>(t)] = text;
    calls << QString("text %1 %2").arg(names[static_cast<int>(t)], text);
}

void RecordingViews::setMenuItemVisible(const QString& name, bool v) {
    menu[name] = v;
    calls << QString("menu %1 %2").arg(name, v ? "show" : "hide");
}

void RecordingViews::devlistClear() { rows.clear(); }
void RecordingViews::devlistAppend(const QString& row) { rows << row; }
void RecordingViews::devlistRemove(int row) {
    if (row >= 0 && row < rows.size()) rows.removeAt(row);
}
void RecordingViews::devlistInsert(int row, const QString& text) {
    rows.insert(qBound(0, row, static_cast<int>(rows.size())), text);
}

void ManualClock::yield() {
    if (onYield) onYield();
    if (processEvents) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    now += stepPerYield;
}

}  // namespace qv::test
