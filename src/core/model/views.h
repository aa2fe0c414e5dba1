#pragma once
// What the core asks of the windows: refresh what shows a value, set a status text,
// show, hide or close a window, and the menu entries.
// The windows layer implements it; core tests record the calls.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

namespace qv {

// Every window of the program, by its design name.
enum class Win {
    window1, Window2, Window3, Window4, Window5, Window6, Window7, meters, Livewin, mic, FIR,
    Delay, limiter, compressor, devlist, logonwindow, pstsave, Zplate, zpltprog, tempwin,
    linkwin, copywin, devsetup, locks, plotwin, pwdwin
};
constexpr int kWindowCount = static_cast<int>(Win::pwdwin) + 1;

QString winName(Win w);

// What a window shows of a device, so that a change draws again only the windows that show
// it. A change is marked out of date by the device it is for and what it changes (see
// Main::markOutOfDate); the windows are drawn by the one redraw owner (RedrawOwner), each as
// it declares itself what it shows (ModelView::shows).
enum class Content : unsigned {
    none = 0,
    meters = 1u << 0,      // the level meters (MTR0)
    gains = 1u << 1,       // channel gains, mutes and polarities (LVL0, MUT0, POL0)
    mix = 1u << 2,         // the output mixers (MIX0)
    delay = 1u << 3,       // channel delays (DLY3)
    limiter = 1u << 4,     // the output limiters (LMT0, LMA0, LMR0)
    compressor = 1u << 5,  // the input compressors (CMT0, CMA0, CMR0, CMX0)
    names = 1u << 6,       // channel names (NCH0)
    channel = 1u << 7,     // every other value of a channel (equalisers, crossovers, FIR, ...)
    device = 1u << 8,      // the device's own settings: its name and network settings, channel
                           // counts, locks, log-on (%ND0, %EN0, %nI0, %LK0)
    display = 1u << 9,     // how values are shown: the delay unit, the graph's settings (the
                           // program's, marked for every device: Main::markDisplayOutOfDate)
    selection = 1u << 10,  // what the editors edit (chnlselect, ioselect, mixselect)
    mic = 1u << 11,        // the inputs' type, microphone gain and phantom power (%MP0, MIC0, %PH0)
    taps = 1u << 12,       // the FIR taps of the output pairs (%TP0)
    link = 1u << 13,       // the device's connection state, as the device list shows it
    presets = 1u << 14,    // the current preset and the preset names (%PN0)
    all = (1u << 15) - 1,
};
constexpr Content operator|(Content a, Content b) { return Content(unsigned(a) | unsigned(b)); }
constexpr Content operator&(Content a, Content b) { return Content(unsigned(a) & unsigned(b)); }
constexpr Content operator~(Content a) { return Content(~unsigned(a) & unsigned(Content::all)); }
constexpr bool any(Content a) { return a != Content::none; }

// What a record or a command of `code` changes (its letters in either case).
Content contentOfCode(QByteArrayView code);

// A window that is shown and shows device values: the device whose values it shows (a
// device's number, the current device, or every device) and what it shows of it, as the
// window declares them itself.
struct OpenWindow {
    static constexpr int kCurrentDevice = -1;
    static constexpr int kAllDevices = -2;
    Win win;
    int device = kCurrentDevice;
    Content shows = Content::none;
};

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
    // The windows shown now that show device values, in the order of Win, each with what it
    // declares it shows.
    virtual QList<OpenWindow> openWindows() const = 0;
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
    // Why a step of the user's was refused, said by the pointer (over the control that was
    // refused) for when the overview's status line is not shown: a note like a tool tip.
    // An empty text takes it away. Windows that have no such note leave it out.
    virtual void setRefusalNote(const QString& text) { (void)text; }
};

// No windows at all: everything is hidden and every call does nothing.
class NullViews : public Views {
public:
    bool isVisible(Win) const override { return false; }
    QList<OpenWindow> openWindows() const override { return {}; }
    void show(Win) override {}
    void showAt(Win, int, int) override {}
    void hide(Win) override {}
    void close(Win) override {}
    void refresh(Win) override {}
    void refreshMeters(Win) override {}
    void redrawGraph() override {}
    void setText(Text, const QString&) override {}
    void setMenuItemVisible(const QString&, bool) override {}
};

// Passes every call on to `to`.
class ForwardingViews : public Views {
  public:
    Views* to = nullptr;

    bool isVisible(Win w) const override { return to->isVisible(w); }
    QList<OpenWindow> openWindows() const override { return to->openWindows(); }
    void show(Win w) override { to->show(w); }
    void showAt(Win w, int left, int top) override { to->showAt(w, left, top); }
    void hide(Win w) override { to->hide(w); }
    void close(Win w) override { to->close(w); }
    void refresh(Win w) override { to->refresh(w); }
    void refreshMeters(Win w) override { to->refreshMeters(w); }
    void redrawGraph() override { to->redrawGraph(); }
    void setText(Text t, const QString& text) override { to->setText(t, text); }
    void setMenuItemVisible(const QString& name, bool visible) override {
        to->setMenuItemVisible(name, visible);
    }
    void setRefusalNote(const QString& text) override { to->setRefusalNote(text); }
};

// Passes every call on to `to`, the overview's status line through `statusLine` first,
// which says what the line shows.
class StatusLineViews final : public ForwardingViews {
  public:
    std::function<QString(const QString&)> statusLine;

    void setText(Text t, const QString& text) override {
        to->setText(t, t == Text::window1Status && statusLine ? statusLine(text) : text);
    }
};

}  // namespace qv
