#include "overview/overviewwindow.h"

#include <QPalette>

#include "app/pictures.h"
#include "app/windowkit.h"
#include "app/windows.h"
#include "model/main.h"
#include "units/display.h"
#include "units/overviewtext.h"

namespace qv {

namespace {

constexpr int kRowPitch = 35;  // a row's blocks stand 35 below the row above
constexpr int kRowTop = 35;
constexpr int kBarBelow = 18;  // the level bar under the channel button
constexpr int kAlways = -1;    // a block that no lock hides

int rowTop(int r) { return kRowPitch * r + kRowTop; }

// One block of a row: its array, design name, column, size, the lock that hides it, its
// handler and the caption it shows until update_screen() writes its own.
struct Block {
    QList<QToolButton*> OverviewWindow::*list;
    const char* name;
    int left, width, height;
    int lock;
    void (OverviewWindow::*handler)(int);
    const char* caption;
    bool bold;
};

const Block kInputBlocks[] = {
    {&OverviewWindow::Inchan, "Inchan", 6, 75, 18, kAlways, &OverviewWindow::Inchan_Action, "In 1",
     true},
    {&OverviewWindow::mutin, "mutin", 85, 35, 30, lockMute, &OverviewWindow::mutin_Action, "Mute",
     false},
    {&OverviewWindow::gainin, "gainin", 125, 55, 30, lockInSignal, &OverviewWindow::gainin_Action,
     "0.00dB", false},
    {&OverviewWindow::delayin, "delayin", 185, 65, 30, lockInSignal,
     &OverviewWindow::delayin_Action, "0.000ms", false},
    {&OverviewWindow::compressin, "compressin", 315, 60, 30, lockInComp,
     &OverviewWindow::compressin_Action, "-20.0dBu", false},
};

const Block kOutputBlocks[] = {
    {&OverviewWindow::mixstat, "mixstat", 400, 60, 30, lockOutMix, &OverviewWindow::mixstat_Action,
     "12345678", false},
    {&OverviewWindow::gainout, "gainout", 465, 55, 30, lockOutSignal,
     &OverviewWindow::gainout_Action, "0.00dB", false},
    {&OverviewWindow::delayout, "delayout", 525, 65, 30, lockOutSignal,
     &OverviewWindow::delayout_Action, "650.000ms", false},
    {&OverviewWindow::filterout, "filterout", 595, 58, 30, kAlways,
     &OverviewWindow::filterout_Action, "", false},
    {&OverviewWindow::limitout, "limitout", 658, 55, 30, lockOutLimit,
     &OverviewWindow::limitout_Action, "-20.0dBu", false},
    {&OverviewWindow::mutout, "mutout", 718, 35, 30, lockMute, &OverviewWindow::mutout_Action,
     "Mute", false},
    {&OverviewWindow::Outchan, "Outchan", 759, 75, 18, kAlways, &OverviewWindow::Outchan_Action,
     "Out 1", true},
};

// Sets a level bar's value. A progress bar whose value changes draws itself and puts itself on
// the display at once, apart from the window's repaint, once a frame, of whatever else changed:
// with its updates held while the value is set, it is marked for that repaint instead (the
// same pixels).
void showLevel(QProgressBar* bar, int value) {
    if (bar->value() == value) return;
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);  // marks the bar for the next repaint
}

QProgressBar* levelBar(QWidget* parent, const char* name, const QRect& geometry) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setGeometry(geometry);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

}  // namespace

OverviewWindow::OverviewWindow(Main& main, WindowRegistry& registry, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main),
      registry_(registry) {
    // The design: a grey floating window of fixed size. Its design title is replaced by
    // update_screen() before anyone sees it.
    setWindowTitle(QStringLiteral("Device 1 - Preset 1*  [TV firmware]"));
    setFixedSize(841, 360);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(214, 214, 214));
    setPalette(pal);
    setAutoFillBackground(true);

    struct Heading {
        QToolButton* OverviewWindow::*button;
        const char* name;
        int left, width;
        const char* caption;
    };
    const Heading headings[] = {
        {&OverviewWindow::BevelButton5, "BevelButton5", 85, 35, "Mute"},
        {&OverviewWindow::BevelButton7, "BevelButton7", 125, 55, "Gain"},
        {&OverviewWindow::BevelButton8, "BevelButton8", 185, 65, "Delay"},
        {&OverviewWindow::BevelButton9, "BevelButton9", 255, 55, "Filter"},
        {&OverviewWindow::BevelButton10, "BevelButton10", 315, 60, "Compress"},
        {&OverviewWindow::BevelButton16, "BevelButton16", 400, 60, "Mixer"},
        {&OverviewWindow::BevelButton17, "BevelButton17", 465, 55, "Gain"},
        {&OverviewWindow::BevelButton18, "BevelButton18", 525, 65, "Delay"},
        {&OverviewWindow::BevelButton19, "BevelButton19", 595, 58, "Filter"},
        {&OverviewWindow::BevelButton20, "BevelButton20", 658, 55, "Limit"},
        {&OverviewWindow::BevelButton21, "BevelButton21", 718, 35, "Mute"},
    };
    for (const Heading& h : headings)
        this->*h.button = headingButton(this, QLatin1String(h.name), QLatin1String(h.caption),
                                        QRect(h.left, 10, h.width, 20));

    struct Bottom {
        QToolButton* OverviewWindow::*button;
        const char* name;
        int left;
        const char* caption;
        void (OverviewWindow::*handler)();
    };
    const Bottom bottoms[] = {
        {&OverviewWindow::BevelButton36, "BevelButton36", 6, "Presets",
         &OverviewWindow::BevelButton36_Action},
        {&OverviewWindow::BevelButton37, "BevelButton37", 85, "Device",
         &OverviewWindow::BevelButton37_Action},
        {&OverviewWindow::BevelButton38, "BevelButton38", 165, "Meters",
         &OverviewWindow::BevelButton38_Action},
        {&OverviewWindow::BevelButton39, "BevelButton39", 245, "FIR filters",
         &OverviewWindow::BevelButton39_Action},
        {&OverviewWindow::BevelButton40, "BevelButton40", 325, "Microphone",
         &OverviewWindow::BevelButton40_Action},
    };
    for (const Bottom& b : bottoms) {
        QToolButton* button = bevelButton(this, QLatin1String(b.name), QLatin1String(b.caption),
                                          QRect(b.left, 330, 75, 22), true);
        this->*b.button = button;
        connectButton(button, b.name, b.handler);
        controls_ << button;
    }

    // The status line: black text on a green strip.
    Rectangle1 = new QFrame(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setGeometry(408, 330, 425, 22);
    Rectangle1->setFrameShape(QFrame::NoFrame);
    QPalette green = Rectangle1->palette();
    green.setColor(QPalette::Window, QColor(86, 243, 84));
    Rectangle1->setPalette(green);
    Rectangle1->setAutoFillBackground(true);
    StaticText1 = new QLabel(QStringLiteral("connection OK"), Rectangle1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(0, 0, 425, 20);
    StaticText1->setFont(designFont(this));
    QPalette black = StaticText1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(black);
    controls_ << StaticText1;

    // Event_Open: the rows of the device that is current now.
    handle("window1 open", [this] { drawscreen(); });
}

void OverviewWindow::handle(const char* where, const std::function<void()>& body) {
    main_.guarded(where, body);
}

void OverviewWindow::connectBlock(QAbstractButton* b, const char* where,
                                  void (OverviewWindow::*handler)(int), int row) {
    connect(b, &QAbstractButton::clicked, this,
            [this, where, handler, row] { handle(where, [&] { (this->*handler)(row); }); });
}

void OverviewWindow::connectButton(QAbstractButton* b, const char* where,
                                   void (OverviewWindow::*handler)()) {
    connect(b, &QAbstractButton::clicked, this,
            [this, where, handler] { handle(where, [&] { (this->*handler)(); }); });
}

bool OverviewWindow::shownUnderLock(int flag) const {
    return flag == kAlways || !main_.locked(flag);
}

// ---- rows ----

void OverviewWindow::drawscreen() {
    const device& d = main_.cur();
    const int inputs = units::channelRows(d.numin);
    for (int r = 0; r < inputs; ++r) buildInputRow(r);
    const int outputs = units::channelRows(main_.cur().numout);
    for (int r = 0; r < outputs; ++r) buildOutputRow(r);
    update_screen();
    main_.winstarted = 1;
}

void OverviewWindow::buildInputRow(int r) {
    QPushButton* filter = pushButton(this, QStringLiteral("filterin"), QStringLiteral("Bypass"),
                                     QRect(255, rowTop(r), 55, 30));
    filterin << filter;
    connectBlock(filter, "window1 filterin", &OverviewWindow::filterin_Action, r);
    controls_ << filter;

    for (const Block& b : kInputBlocks) {
        QToolButton* button = bevelButton(this, QLatin1String(b.name), QLatin1String(b.caption),
                                          QRect(b.left, rowTop(r), b.width, b.height), b.bold);
        (this->*b.list) << button;
        connectBlock(button, b.name, b.handler, r);
        button->setVisible(shownUnderLock(b.lock));
        controls_ << button;
        if (b.list == &OverviewWindow::Inchan)
            ProgressBarIn << levelBar(this, "ProgressBarIn",
                                      QRect(6, rowTop(r) + kBarBelow, 75, 13));
    }
}

void OverviewWindow::buildOutputRow(int r) {
    for (const Block& b : kOutputBlocks) {
        QToolButton* button = bevelButton(this, QLatin1String(b.name), QLatin1String(b.caption),
                                          QRect(b.left, rowTop(r), b.width, b.height), b.bold);
        (this->*b.list) << button;
        connectBlock(button, b.name, b.handler, r);
        button->setVisible(shownUnderLock(b.lock));
        controls_ << button;
    }
    ProgressBarOut << levelBar(this, "ProgressBarOut", QRect(759, rowTop(r) + kBarBelow, 75, 15));
}

// ---- refresh ----

void OverviewWindow::setMuteIcon(QToolButton* b, bool muted) {
    showIcon(b, muted, pictures::bback);
    setFittedCaption(b, QStringLiteral("Mute"), designFont(this));
}

void OverviewWindow::update_screen() {
    const BlockedSignals blocked(controls_);
    const device& d = main_.cur();
    setWindowTitle(units::overviewTitle(d, main_.curdev, main_.pname));
    const QFont plain = designFont(this);
    const QFont bold = designFont(this, 11, true);

    // Rows beyond the current counts (a device that now reports fewer channels than when
    // the rows were built) keep what they showed.
    const int inputs = std::min<int>(static_cast<int>(Inchan.size()), units::channelRows(d.numin));
    const units::FilterLocks inputLocks{main_.locked(lockInGeq), main_.locked(lockInEq),
                                        main_.locked(lockInXover)};
    for (int i = 0; i < inputs; ++i) {
        setFittedCaption(filterin[i], units::filterSummary(d, i, inputLocks), plain);
        setMuteIcon(mutin[i], d.mute.at(i));
        setFittedCaption(gainin[i], units::gainText(d.gain.at(i)), plain);
        setFittedCaption(delayin[i], units::delayText(d.delay.at(i), main_.dlyunit), plain);
        setFittedCaption(compressin[i], units::thresholdText(d.cmt.at(i)), plain);
        setFittedCaption(Inchan[i], units::overviewChannelText(false, i + 1, main_.nameconvert(i)),
                         bold);
    }

    const int outputs =
        std::min<int>(static_cast<int>(Outchan.size()), units::channelRows(d.numout));
    const units::FilterLocks outputLocks{false, main_.locked(lockOutEq),
                                         main_.locked(lockOutXoverFir)};
    for (int i = 0; i < outputs; ++i) {
        const int ch = i + 8;
        setMuteIcon(mutout[i], d.mute.at(ch));
        setFittedCaption(gainout[i], units::gainText(d.gain.at(ch)), plain);
        // Outputs always show milliseconds, whatever the delay unit.
        setFittedCaption(delayout[i], units::delayMsText(d.delay.at(ch)), plain);
        setFittedCaption(limitout[i], units::thresholdText(d.lmt.at(i)), plain);
        setFittedCaption(Outchan[i], units::overviewChannelText(true, i + 1, main_.nameconvert(ch)),
                         bold);
        setFittedCaption(filterout[i], units::filterSummary(d, ch, outputLocks), plain);
    }
    for (int i = 0; i < outputs; ++i) setFittedCaption(mixstat[i], units::mixerStatus(d, i), plain);

    BevelButton40->setVisible(d.hasmic == 1);
    BevelButton39->setVisible(units::offersFir(d) || d.connected == 0);
    StaticText1->setText(main_.statusShown());
}

void OverviewWindow::update_meters() {
    if (main_.winstarted == 0) return;
    const device& d = main_.cur();
    const int inputs =
        std::min<int>(static_cast<int>(ProgressBarIn.size()), units::channelRows(d.numin));
    for (int i = 0; i < inputs; ++i)
        showLevel(ProgressBarIn[i], units::overviewBarValue(main_.meterShown(main_.curdev, i)));
    const int outputs =
        std::min<int>(static_cast<int>(ProgressBarOut.size()), units::channelRows(d.numout));
    for (int j = 0; j < outputs; ++j)
        showLevel(ProgressBarOut[j],
                  units::overviewBarValue(main_.meterShown(main_.curdev, j + 8)));
}

void OverviewWindow::setStaticText(Text t, const QString& text) {
    if (t == Text::window1Status) StaticText1->setText(text);
}

// ---- opening the editors ----

void OverviewWindow::openWithRefresh(Win w, bool raise) {
    if (registry_.isVisible(w)) {
        // The open window shows the channel or output chosen here within a frame.
        main_.markOutOfDate(main_.curdev, Content::selection);
        if (raise)
            if (QWidget* x = registry_.existing(w)) {
                x->raise();
                x->activateWindow();
            }
        return;
    }
    showWindow(registry_, w);
}

void OverviewWindow::showEditor(Win w) { showWindow(registry_, w); }

void OverviewWindow::Inchan_Action(int row) {
    main_.chnlselect = row;
    openWithRefresh(Win::Window2);
}

void OverviewWindow::filterin_Action(int row) {
    // A visible editor is refreshed where it stands.
    main_.chnlselect = row;
    openWithRefresh(Win::Window2, /*raise=*/false);
}

void OverviewWindow::Outchan_Action(int row) {
    main_.chnlselect = row + 8;
    openWithRefresh(Win::Window2);
}

void OverviewWindow::filterout_Action(int row) {
    main_.chnlselect = row + 8;
    openWithRefresh(Win::Window2);
}

// The gain, delay, compressor and limiter windows show every channel of a side, whichever
// row was clicked. A block whose lock holds it back does nothing: it is hidden when the
// rows are built, and the lock is checked again here, as it may have been set since.
void OverviewWindow::gainin_Action(int) {
    if (main_.locked(lockInSignal)) return;
    main_.ioselect = 0;
    openWithRefresh(Win::Window3);
}

void OverviewWindow::gainout_Action(int) {
    if (main_.locked(lockOutSignal)) return;
    main_.ioselect = 1;
    openWithRefresh(Win::Window3);
}

void OverviewWindow::mixstat_Action(int row) {
    if (main_.locked(lockOutMix)) return;
    main_.mixselect = row;
    openWithRefresh(Win::Window4);
}

void OverviewWindow::delayin_Action(int) {
    if (main_.locked(lockInSignal)) return;
    main_.ioselect = 0;
    showEditor(Win::Delay);
}

void OverviewWindow::delayout_Action(int) {
    if (main_.locked(lockOutSignal)) return;
    main_.ioselect = 1;
    showEditor(Win::Delay);
}

void OverviewWindow::compressin_Action(int) {
    if (main_.locked(lockInComp)) return;
    showEditor(Win::compressor);
}

void OverviewWindow::limitout_Action(int) {
    if (main_.locked(lockOutLimit)) return;
    showEditor(Win::limiter);
}

// ---- mutes ----

void OverviewWindow::mutin_Action(int row) { toggleMute(row, row, 0); }

void OverviewWindow::mutout_Action(int row) { toggleMute(row + 8, row, 1); }

void OverviewWindow::toggleMute(int ch, int channelInSide, Int32 side) {
    if (main_.locked(lockMute)) return;
    // Passing the change on to linked channels of other devices waits for their sends and
    // lets the user's clicks run meanwhile: a second step is not made (the blocks still show
    // the mutes that stand). The send marks what shows the mute; the redraw owner draws it.
    const StepGuard guard(this, main_);
    if (!guard.entered()) return;
    device& d = main_.cur();
    const bool muted = !d.mute.at(ch);
    d.mute.at(ch) = muted;
    main_.writevalue(QStringLiteral("MUT0"), channelInSide, side, 0, 0, muted ? 1 : 0);
}

// ---- bottom buttons ----

// The presets, device, FIR and microphone dialogs never open inside another step's
// waiting send.

void OverviewWindow::BevelButton36_Action() {
    if (main_.refuseWhileStepWaits()) return;
    showWindow(registry_, Win::Window5);
}

void OverviewWindow::BevelButton37_Action() {
    if (main_.locked(lockSystem) || main_.refuseWhileStepWaits()) return;
    showWindow(registry_, Win::devsetup);
}

void OverviewWindow::BevelButton38_Action() { showWindow(registry_, Win::meters); }

void OverviewWindow::BevelButton39_Action() {
    if (main_.locked(lockSystem) || main_.refuseWhileStepWaits()) return;
    showWindow(registry_, Win::FIR);
}

void OverviewWindow::BevelButton40_Action() {
    if (main_.locked(lockSystem) || main_.refuseWhileStepWaits()) return;
    showWindow(registry_, Win::mic);
}

}  // namespace qv
