#pragma once
// What the core asks of the windows: refresh what shows a value, set a status text,
// show, hide or close a window, maintain the device list rows and menu entries.
// The windows layer implements it; core tests record the calls.

#include <QString>
#include <functional>

namespace qv {

// Every window of the program, by its design name.
enum class Win {
    window1, Window2, Window3, Window4, Window5, Window6, Window7, meters, Livewin, mic, FIR,
    Delay, limiter, compressor, devlist, logonwindow, pstsave, Zplate, zpltprog, tempwin,
    linkwin, copywin, devsetup, locks, plotwin, pwdwin
};

QString winName(Win w);

// Static texts of windows that the core writes directly.
enum class Text {
    window1Status,   // window1.StaticText1, the overview's status line
    window6Text,     // Window6.StaticText1, the splash line
    devlistTitle,    // the device list window's title
};

class Views {
public:
    virtual ~Views() = default;
    virtual bool isVisible(Win w) const = 0;
    // Shows the window, creating it first when it does not exist.
    virtual void show(Win w) = 0;
    // Shows the window at a position (left, top), creating it first.
    virtual void showAt(Win w, int left, int top) = 0;
    virtual void hide(Win w) = 0;
    // Destroys the window; its next use creates it afresh.
    virtual void close(Win w) = 0;
    // Rewrites the window from the model (screenupdate / update_screen / updatescreen).
    virtual void refresh(Win w) = 0;
    // Updates the window's level meters (update_meters).
    virtual void refreshMeters(Win w) = 0;
    // Repaints the channel editor's response graph.
    virtual void redrawGraph() = 0;
    virtual void setText(Text t, const QString& text) = 0;
    virtual void setMenuItemVisible(const QString& name, bool visible) = 0;
    // Device list rows; row k is device k + 1.
    virtual void devlistClear() = 0;
    virtual void devlistAppend(const QString& row) = 0;
    virtual void devlistRemove(int row) = 0;
    virtual void devlistInsert(int row, const QString& text) = 0;
    // Why a step of the user's was refused, said by the pointer (over the control that was
    // refused) for when the overview's status line is not shown: a note like a tool tip.
    // An empty text takes it away. Windows that have no such note leave it out.
    virtual void setRefusalNote(const QString& text) { (void)text; }
};

// No windows at all: everything is hidden and every call does nothing.
class NullViews : public Views {
public:
    bool isVisible(Win) const override { return false; }
    void show(Win) override {}
    void showAt(Win, int, int) override {}
    void hide(Win) override {}
    void close(Win) override {}
    void refresh(Win) override {}
    void refreshMeters(Win) override {}
    void redrawGraph() override {}
    void setText(Text, const QString&) override {}
    void setMenuItemVisible(const QString&, bool) override {}
    void devlistClear() override {}
    void devlistAppend(const QString&) override {}
    void devlistRemove(int) override {}
    void devlistInsert(int, const QString&) override {}
};

// Passes every call on to `to`, the overview's status line through `statusLine` first,
// which says what the line shows.
class StatusLineViews final : public Views {
public:
    Views* to = nullptr;
    std::function<QString(const QString&)> statusLine;

    bool isVisible(Win w) const override { return to->isVisible(w); }
    void show(Win w) override { to->show(w); }
    void showAt(Win w, int left, int top) override { to->showAt(w, left, top); }
    void hide(Win w) override { to->hide(w); }
    void close(Win w) override { to->close(w); }
    void refresh(Win w) override { to->refresh(w); }
    void refreshMeters(Win w) override { to->refreshMeters(w); }
    void redrawGraph() override { to->redrawGraph(); }
    void setText(Text t, const QString& text) override {
        to->setText(t, t == Text::window1Status && statusLine ? statusLine(text) : text);
    }
    void setMenuItemVisible(const QString& name, bool visible) override {
        to->setMenuItemVisible(name, visible);
    }
    void devlistClear() override { to->devlistClear(); }
    void devlistAppend(const QString& row) override { to->devlistAppend(row); }
    void devlistRemove(int row) override { to->devlistRemove(row); }
    void devlistInsert(int row, const QString& text) override { to->devlistInsert(row, text); }
    void setRefusalNote(const QString& text) override { to->setRefusalNote(text); }
};

}  // namespace qv
