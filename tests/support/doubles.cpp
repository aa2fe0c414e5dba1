/*
 * Implements the test doubles declared alongside it. ScriptedPrompts takes each answer from the
 * front of its queue and logs every question and dialog before answering. RecordingViews keeps a
 * list of the windows it treats as shown and logs each call as a line of text. ManualClock moves
 * its time only when yield or advance is called.
 */
#include "support/doubles.h"

#include <QCoreApplication>
#include <utility>

namespace qv::test {

// The question is logged before onQuestion runs, so the hook already sees it in `questions`; once
// the queue is empty every answer is No.
bool ScriptedPrompts::askYesNo(const QString& text) {
    questions << text;
    if (onQuestion) onQuestion(text);
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedPrompts::askYesNoLive(const std::function<QString()>& text) {
    // std::exchange keeps the outer question's live text, so a live question opened from inside
    // onQuestion puts the outer text back when it is answered; text() is called once, for the
    // logged wording.
    const std::function<QString()> outer = std::exchange(live_, text);
    const bool a = askYesNo(text());
    live_ = outer;
    return a;
}

// Open and save dialogs both log to `dialogs` and `dialogCalls` and take from the one `files`
// queue, so scripted paths are used in the order the dialogs open, whatever their kind; an empty
// queue returns an empty string, which means cancelled.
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

// The prompt goes into `dialogs` like a file dialog's title. A scripted nullopt cancels, just as
// an empty queue does.
std::optional<Rgb> ScriptedPrompts::pickColor(const QString& prompt, Rgb initial) {
    dialogs << prompt;
    initialColors << initial;
    if (colors.empty()) return std::nullopt;
    auto c = colors.front();
    colors.pop_front();
    return c;
}

// When onPrint is set, its result replaces printResult, though the HTML is still logged first.
PrintResult ScriptedPrompts::print(const QString& html) {
    printed << html;
    if (onPrint) return onPrint(html);
    return printResult;
}

Content pretendShows(Win w) {
    // A channel's own window names it and greys what the device's locks hold.
    constexpr Content strip = Content::names | Content::device;
    // The first three windows are described by what they leave out: each shows every kind of
    // content except the ones named. A window not listed here shows nothing, so openWindows never
    // reports it.
    switch (w) {
        case Win::window1:
            return ~(Content::selection | Content::mic | Content::taps);
        case Win::Window2:
            return ~(Content::meters | Content::mic | Content::taps | Content::link |
                     Content::presets);
        case Win::Livewin:
            return ~(Content::display | Content::selection | Content::mic | Content::taps |
                     Content::link | Content::presets);
        case Win::Window3:
            return Content::gains | Content::selection | strip;
        case Win::Window4:
            return Content::mix | Content::selection | strip;
        case Win::Delay:
            return Content::delay | Content::display | strip;
        case Win::limiter:
            return Content::limiter | strip;
        case Win::compressor:
            return Content::compressor | strip;
        case Win::meters:
            return Content::meters | strip;
        case Win::mic:
            return Content::mic;
        case Win::FIR:
            return Content::taps;
        case Win::Window5:
            return Content::presets | Content::device;
        case Win::devsetup:
        case Win::locks:
            return Content::device;
        case Win::devlist:
            return Content::device | Content::link;
        default:
            return Content::none;
    }
}

QList<OpenWindow> RecordingViews::openWindows() const {
    QList<OpenWindow> open;
    for (int k = 0; k < kWindowCount; ++k) {
        const Win w = Win(k);
        // An entry in `shows` overrides the declared content for that window index. A visible
        // window whose content is empty is left out.
        const Content c = shows.value(k, pretendShows(w));
        if (visible.contains(w) && any(c))
            open.append({w, w == Win::devlist ? OpenWindow::kAllDevices : OpenWindow::kCurrentDevice,
                         c});
    }
    return open;
}

// Showing a window again adds another log line but never a second entry in `visible`.
void RecordingViews::show(Win w) {
    calls << "show " + winName(w);
    if (!visible.contains(w)) visible << w;
}

void RecordingViews::showAt(Win w, int left, int top) {
    calls << QString("show %1 at %2,%3").arg(winName(w)).arg(left).arg(top);
    if (!visible.contains(w)) visible << w;
}

// hide and close change `visible` in the same way; only the logged word differs.
void RecordingViews::hide(Win w) {
    calls << "hide " + winName(w);
    visible.removeAll(w);
}

void RecordingViews::close(Win w) {
    calls << "close " + winName(w);
    visible.removeAll(w);
}

void RecordingViews::setText(Text t, const QString& text) {
    // Indexed by the Text value, so this table has to follow the order of Text's enumerators.
    static const char* const names[] = {"window1Status", "window6Text", "devlistTitle"};
    texts[static_cast<int>(t)] = text;
    calls << QString("text %1 %2").arg(names[static_cast<int>(t)], text);
}

void RecordingViews::setMenuItemVisible(const QString& name, bool v) {
    menu[name] = v;
    calls << QString("menu %1 %2").arg(name, v ? "show" : "hide");
}

// The hook runs first, then pending events get up to 5 ms, then time moves on. The hook therefore
// sees the time from before this step.
void ManualClock::yield() {
    if (onYield) onYield();
    if (processEvents) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    now += stepPerYield;
}

}  // namespace qv::test
