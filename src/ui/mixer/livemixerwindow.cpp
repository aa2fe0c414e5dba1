#include "mixer/livemixerwindow.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QtMath>
#include <algorithm>

#include "app/pictures.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "units/display.h"
#include "units/livemixertext.h"
#include "units/overviewtext.h"
#include "units/steps.h"
#include "units/valuepanel.h"

namespace qv {

namespace {

constexpr int kWidth = 949;
constexpr int kStripTop = 15;
constexpr int kStripWidth = 52;
constexpr int kStripHeight = 335;
constexpr Int32 kGainTop = units::gainRange.max;  // +15 dB
constexpr Int32 kGainZero = 160;   // 0 dB
constexpr Int32 kLevelZero = 120;  // an equaliser band at 0 dB
constexpr int kSliderMiddle = 50;  // 0 dB in both equaliser ranges
constexpr int kPanelLeft = 20;
constexpr int kPanelTop = 366;
constexpr int kBandTop = 387;

// The left edge of strip i: a pitch of 56, the outputs 18 further right.
int stripLeft(int i) { return i < 8 ? 19 + 56 * i : 485 + 56 * (i - 8); }

// Where the grey covers wait, left of the window, until a strip needs one.
constexpr QPoint kCoverParked[LiveMixerWindow::kStrips] = {
    {-62, -46}, {-62, -12}, {-62, 6},   {-56, 33},  {-62, 55},  {-62, 79},  {-62, 115}, {-62, 163},
    {-62, 184}, {-62, 214}, {-62, 234}, {-62, 256}, {-62, 289}, {-62, 319}, {-62, 353}, {-69, 366}};

// A vertical slider of the design: value 0 at the top end, moved only by the window.
QSlider* designSlider(QWidget* parent, const QString& name, const QRect& geometry, int maximum,
                      int value) {
    auto* s = new DesignSlider(Qt::Vertical, parent);
    s->setObjectName(name);
    s->setInvertedAppearance(true);
    s->setRange(0, maximum);
    s->setValue(value);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTracking(true);
    s->setFocusPolicy(Qt::NoFocus);
    s->setGeometry(geometry);
    // No fill between the top and the thumb: it would read as a level from the wrong end.
    QPalette pal = s->palette();
    pal.setColor(QPalette::Highlight, pal.color(QPalette::Mid));
    s->setPalette(pal);
    return s;
}

// The face colour of the picture blback (left of its arrow, half-way down).
QColor highlightColour() {
    const QImage picture = pictures::blback().toImage();
    return picture.isNull() ? QColor(48, 110, 205)
                            : picture.pixelColor(picture.width() / 4, picture.height() / 2);
}

}  // namespace

// Sees every event of the application (while it is installed there) and hands it on.
class EventWatch : public QObject {
  public:
    EventWatch(QObject* parent, std::function<void(QObject*, QEvent*)> seen)
        : QObject(parent), seen_(std::move(seen)) {}

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        seen_(o, e);
        return false;
    }

  private:
    std::function<void(QObject*, QEvent*)> seen_;
};

namespace {

// A slider that is off (a bypassed equaliser) is drawn faded into the panel, whatever the
// style draws for a disabled slider: it reads as out of use at a glance and still shows its
// level.
void fadeWhenDisabled(QSlider* s) {
    auto* fade = new QGraphicsOpacityEffect(s);
    fade->setOpacity(0.4);
    fade->setEnabled(!s->isEnabled());
    s->setGraphicsEffect(fade);
    s->installEventFilter(new EventWatch(s, [s, fade](QObject*, QEvent* e) {
        if (e->type() == QEvent::EnabledChange) fade->setEnabled(!s->isEnabled());
    }));
}

QLabel* staticText(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                   Qt::Alignment alignment, const QFont& font) {
    auto* t = new QLabel(text, parent);
    t->setObjectName(name);
    t->setGeometry(geometry);
    t->setAlignment(alignment | Qt::AlignVCenter);
    t->setFont(font);
    QPalette black = t->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    t->setPalette(black);
    return t;
}

}  // namespace

LiveMixerWindow::LiveMixerWindow(Main& main, WindowRegistry& registry, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main),
      registry_(registry) {
    // The design: a floating window of fixed size on the picture "live".
    setWindowTitle(QStringLiteral("Live Mixer window"));
    setFixedSize(kWidth, kHeight);
    // The backdrop is drawn part by part where the window is repainted (paintEvent()).
    backdrop_ = pictures::opaque(pictures::live());
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    move(230, 38);

    // Created in the design's order: where controls overlap, a later one lies above.
    buildPanel();
    for (int i : {1, 0}) {
        auto* cover = new QFrame(this);
        cover->setObjectName(QStringLiteral("rectin"));
        rectin[i] = cover;
    }
    for (int i = 2; i < 8; ++i) rectin[i] = new QFrame(this);
    for (int i = 0; i < kStrips; ++i) buildStrip(i);
    for (int i = 8; i < kStrips; ++i) rectin[i] = new QFrame(this);
    for (int i = 0; i < kStrips; ++i) {
        QFrame* cover = rectin[i];
        cover->setObjectName(QStringLiteral("rectin"));
        cover->setFrameShape(QFrame::NoFrame);
        QPalette grey = cover->palette();
        grey.setColor(QPalette::Window, QColor(188, 188, 188));
        cover->setPalette(grey);
        cover->setAutoFillBackground(true);
        cover->setGeometry(QRect(kCoverParked[i], QSize(kStripWidth, kStripHeight + 18)));
        cover->hide();
    }
    bakeStripFrames();
    // The readout of strip 0 lies on the window itself, one pixel right of its strip.
    label[0] =
        staticText(this, QStringLiteral("label"), QStringLiteral("0 dB"),
                   QRect(20, kStripTop, kStripWidth, 20), Qt::AlignHCenter, designFont(this));
    controls_ << label[0];
}

// The strips' frames never change: they are drawn once into the backdrop, at the screen's
// pixel density, and the group boxes paint nothing themselves (eventFilter()). A value that
// changes in a strip then repaints its control over the backdrop alone, not the frame's
// rounded outline as well.
void LiveMixerWindow::bakeStripFrames() {
    const qreal dpr = std::max<qreal>(1.0, devicePixelRatioF());
    QPixmap baked(QSize(qCeil(kWidth * dpr), qCeil(kHeight * dpr)));
    baked.setDevicePixelRatio(dpr);
    QPainter p(&baked);
    p.fillRect(QRect(0, 0, kWidth, kHeight), palette().color(QPalette::Window));
    p.drawPixmap(QPoint(0, 0), backdrop_);
    for (QGroupBox* frame : Groupbox1) {
        frame->ensurePolished();
        frame->render(&p, frame->pos(), QRegion(), QWidget::RenderFlags());
        frame->installEventFilter(this);
    }
    p.end();
    backdrop_ = baked;
}

void LiveMixerWindow::buildPanel() {
    GroupBox9 = new QGroupBox(this);
    GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
    GroupBox9->setGeometry(kPanelLeft, kPanelTop, 922, 194);
    GroupBox9->setMouseTracking(true);
    GroupBox9->installEventFilter(this);
    const QPoint panel(kPanelLeft, kPanelTop);
    auto inPanel = [&](int left, int top, int width, int height) {
        return QRect(QPoint(left, top) - panel, QSize(width, height));
    };

    for (int b = 0; b < kBands; ++b) {
        QSlider* s = designSlider(GroupBox9, QStringLiteral("geq"),
                                  inPanel(32 + 28 * b, kBandTop, 11, 150), 100, kSliderMiddle);
        s->setMouseTracking(true);
        s->installEventFilter(this);  // the readout follows the pointer
        fadeWhenDisabled(s);
        geq[b] = s;
        controls_ << s;
        editor::Selection band;
        band.curin = b;
        bands_[size_t(b)] = bindPosition(
            s,
            [this, b] {
                return units::geqSliderPosition(main_.cur().geq.at(tabvalue).lvl.at(b), range());
            },
            [this, band] { return editTarget(main_.curdev, units::editGeqLevel, tabvalue, band); });
        // Another input or device: the readout showed the old one's level.
        bands_[size_t(b)]->whenRetargeted([this] { valuedisp->hide(); });
        takeMouse(main_, s,
                  {"Livewin geq", [this, b](int x, int y) { return geq_MouseDown(b, x, y); },
                   [this, b](int x, int y) { geq_MouseDrag(b, x, y); },
                   [this, b](int x, int y) { geq_MouseUp(b, x, y); }, bands_[size_t(b)]});
    }
    const QFont plain = designFont(this);
    // The range pair: their pressed looks, which only the program sets, are the range.
    x6db = valueButton(GroupBox9, QStringLiteral("x6db"), QStringLiteral("+/-6"),
                       inPanel(893, 387, 42, 22));
    x12db = valueButton(GroupBox9, QStringLiteral("x12db"), QStringLiteral("+/-12"),
                        inPanel(893, 421, 42, 22));
    x12db->setChecked(true);
    reset = bevelButton(GroupBox9, QStringLiteral("reset"), QStringLiteral("Reset"),
                        inPanel(893, 481, 42, 22));
    bypass = bevelButton(GroupBox9, QStringLiteral("bypass"), QStringLiteral("Bypass"),
                         inPanel(893, 515, 42, 22));
    bypass->setCheckable(true);  // each click flips it before its handler runs
    // The range in use and a bypassed equaliser read at a glance: the pressed button dark
    // with light text.
    for (QToolButton* b : {x6db, x12db, bypass})
        b->setStyleSheet(QStringLiteral(
            "QToolButton { color: #000000; background: #E4E4E4; border: 1px solid #808080; "
            "border-radius: 2px; }"
            "QToolButton:checked { color: #FFFFFF; background: #303030; "
            "border: 1px solid #000000; }"));
    connectButton(x6db, "Livewin x6db", &LiveMixerWindow::x6db_Action);
    connectButton(x12db, "Livewin x12db", &LiveMixerWindow::x12db_Action);
    connectButton(reset, "Livewin reset", &LiveMixerWindow::reset_Action);
    connectButton(bypass, "Livewin bypass", &LiveMixerWindow::bypass_Action);
    controls_ << x6db << x12db << reset << bypass;
    // A click sends at once: the button shows the record's bypass of the selected input.
    bypass_ = bindSwitch(bypass, [this] { return main_.cur().geqbp.at(tabvalue) == 1; },
                         [this] { return valueTarget(main_.curdev, "EQb1", tabvalue); });

    StaticText1 = staticText(GroupBox9, QStringLiteral("StaticText1"), QString(),
                             inPanel(355, 366, 113, 20), Qt::AlignLeft, plain);
    valuedisp = bevelButton(GroupBox9, QStringLiteral("valuedisp"), QStringLiteral("Untitled"),
                            inPanel(564, 379, 60, 22));
    // Only a readout: the pointer reaches the sliders beneath it.
    valuedisp->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    valuedisp->hide();
    controls_ << StaticText1 << valuedisp;
}

void LiveMixerWindow::buildStrip(int i) {
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Groupbox1"));
    frame->setGeometry(stripLeft(i), kStripTop, kStripWidth, kStripHeight);
    Groupbox1[i] = frame;
    const QFont plain = designFont(this);

    add1[i] =
        bevelButton(frame, QStringLiteral("add1"), QStringLiteral("+"), QRect(15, 19, 22, 14));
    chanlbl[i] = valueButton(frame, QStringLiteral("chanlbl"), QStringLiteral("in 1"),
                             QRect(0, 313, 52, 22), /*bold=*/true);
    chanlbl[i]->setChecked(true);  // pressed for good; the highlight marks the selected one
    mute[i] =
        bevelButton(frame, QStringLiteral("mute"), QStringLiteral("Mute"), QRect(0, 292, 52, 22));
    // Their icons (the highlight, the mute lamp) stand beside the caption.
    for (QToolButton* b : {chanlbl[i], mute[i]})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dbmin[i] = bevelButton(frame, QStringLiteral("dbmin"), QString(), QRect(41, 252, 10, 10));
    db0[i] = bevelButton(frame, QStringLiteral("db0"), QString(), QRect(41, 101, 10, 10));
    dbmax[i] = bevelButton(frame, QStringLiteral("dbmax"), QString(), QRect(41, 42, 10, 10));
    sub1[i] =
        bevelButton(frame, QStringLiteral("sub1"), QStringLiteral("-"), QRect(15, 272, 22, 14));
    fader[i] = designSlider(frame, QStringLiteral("fader"), QRect(17, 42, 18, 220), kGainTop,
                            kGainTop - kGainZero);
    faders_[size_t(i)] = bindPosition(
        fader[i], [this, i] { return units::gainFaderPosition(main_.cur().gain.at(i)); },
        [this, i] { return editTarget(main_.curdev, units::editGain, i); });
    takeMouse(main_, fader[i],
              {"Livewin fader", [this, i](int x, int y) { return fader_MouseDown(i, x, y); },
               [this, i](int x, int y) { fader_MouseDrag(i, x, y); },
               [this, i](int x, int y) { fader_MouseUp(i, x, y); }, faders_[size_t(i)]});
    if (i != 0)
        label[i] = staticText(frame, QStringLiteral("label"), QStringLiteral("0 dB"),
                              QRect(0, 0, kStripWidth, 20), Qt::AlignHCenter, plain);
    // The lit meter column, cut from the backdrop, lies under the cover. Both are opaque: a
    // cover that changes its height repaints the column's pixels it uncovers or covers, and
    // nothing behind them.
    const QRect column(4, 40, 10, units::kLiveMeterHeight);
    auto* lit = new QLabel(frame);
    lit->setObjectName(QStringLiteral("meterColumn"));
    lit->setPixmap(backdrop_.copy(column.translated(frame->pos())));
    lit->setGeometry(column);
    lit->setAttribute(Qt::WA_OpaquePaintEvent, true);
    auto* cover = new QLabel(frame);
    cover->setObjectName(QStringLiteral("meterb"));
    cover->setPixmap(pictures::meter3d());
    cover->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cover->setMinimumSize(0, 0);
    cover->setGeometry(column);
    cover->setFocusPolicy(Qt::NoFocus);
    cover->setAttribute(Qt::WA_OpaquePaintEvent, true);
    meterb[i] = cover;

    connectStrip(add1[i], "Livewin add1", &LiveMixerWindow::add1_Action, i);
    connectStrip(sub1[i], "Livewin sub1", &LiveMixerWindow::sub1_Action, i);
    connectStrip(dbmax[i], "Livewin dbmax", &LiveMixerWindow::dbmax_Action, i);
    connectStrip(db0[i], "Livewin db0", &LiveMixerWindow::db0_Action, i);
    connectStrip(dbmin[i], "Livewin dbmin", &LiveMixerWindow::dbmin_Action, i);
    connectStrip(mute[i], "Livewin mute", &LiveMixerWindow::mute_Action, i);
    connectStrip(chanlbl[i], "Livewin chanlbl", &LiveMixerWindow::chanlbl_Action, i);
    controls_ << frame << add1[i] << sub1[i] << dbmax[i] << db0[i] << dbmin[i] << mute[i]
              << chanlbl[i] << fader[i];
    if (label[i]) controls_ << label[i];
}

// ---- wiring ----

void LiveMixerWindow::handle(const char* where, const std::function<void()>& body) {
    main_.guarded(where, body);
}

void LiveMixerWindow::connectStrip(QToolButton* b, const char* where,
                                   void (LiveMixerWindow::*handler)(int), int i) {
    connect(b, &QAbstractButton::clicked, this,
            [this, where, handler, i] { handle(where, [&] { (this->*handler)(i); }); });
}

void LiveMixerWindow::connectButton(QToolButton* b, const char* where,
                                    void (LiveMixerWindow::*handler)()) {
    connect(b, &QAbstractButton::clicked, this,
            [this, where, handler] { handle(where, [&] { (this->*handler)(); }); });
}

bool LiveMixerWindow::eventFilter(QObject* watched, QEvent* e) {
    // A strip's frame is in the backdrop (bakeStripFrames()).
    if (e->type() == QEvent::Paint && watched->objectName() == QLatin1String("Groupbox1"))
        return true;
    if (e->type() == QEvent::MouseMove) {
        const auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        if (watched == GroupBox9) {
            handle("Livewin GroupBox9", [&] { GroupBox9_MouseMove(p.x(), p.y()); });
            return false;
        }
        // The pointer over a band slider with no button down: its level beside it. The move
        // goes no further (the panel under it would hide the readout).
        const auto band = std::find(geq.begin(), geq.end(), watched);
        if (band != geq.end()) {
            const int b = int(band - geq.begin());
            if (m->buttons() == Qt::NoButton && !dragging())
                handle("Livewin geq hover", [&] { geq_MouseMove(b, p.x(), p.y()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool LiveMixerWindow::dragging() const {
    auto held = [](const Binding* b) { return b && b->held(); };
    return std::any_of(faders_.begin(), faders_.end(), held) ||
           std::any_of(bands_.begin(), bands_.end(), held);
}

void LiveMixerWindow::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const qreal dpr = backdrop_.devicePixelRatio();
    // Each rectangle clipped to itself: a copy within one rectangle is a plain copy, while one
    // under a clip of many rectangles is blended line by line (see DesignSlider).
    for (const QRect& r : e->region()) {
        p.setClipRect(r);
        p.drawPixmap(r, backdrop_,
                     QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
    }
}

void LiveMixerWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    handle("Livewin activate", [this] { Event_Activate(); });
}

void LiveMixerWindow::refresh() {
    handle("Livewin update_screen", [this] { update_screen(); });
}

void LiveMixerWindow::refreshMeters() {
    handle("Livewin update_meters", [this] { update_meters(); });
}

// ---- refresh ----

bool LiveMixerWindow::levelLocked(int i) const {
    return main_.locked(i < 8 ? lockInSignal : lockOutSignal);
}

void LiveMixerWindow::showGain(int i) {
    label[i]->setText(units::gainText(main_.cur().gain.at(i)));
    faders_[size_t(i)]->follow();
}

void LiveMixerWindow::showMute(int i) {
    showIcon(mute[i], main_.cur().mute.at(i), pictures::rback);
    setFittedCaption(mute[i], QStringLiteral("Mute"), designFont(this));
}

// The selected label takes the colour of the picture blback as its face: an icon beside its
// caption would leave the channel's name no room in a strip 52 pixels wide.
void LiveMixerWindow::setHighlight(int k, bool on) {
    QPalette pal = chanlbl[k]->palette();
    if (on) {
        pal.setColor(QPalette::Button, highlightColour());
        pal.setColor(QPalette::ButtonText, Qt::white);
    } else {
        pal.setColor(QPalette::Button, palette().color(QPalette::Button));
        pal.setColor(QPalette::ButtonText, palette().color(QPalette::ButtonText));
    }
    chanlbl[k]->setPalette(pal);
    highlighted_[static_cast<size_t>(k)] = on;
}

void LiveMixerWindow::Event_Activate() {
    tabvalue = 0;
    for (int k = 0; k < kStrips; ++k) setHighlight(k, k == 0);
    update_screen();
}

void LiveMixerWindow::update_screen() {
    const BlockedSignals blocked(controls_);
    const device& d = main_.cur();
    const QFont bold = designFont(this, 11, true);
    const bool muteLocked = main_.locked(lockMute);
    for (int side = 0; side <= 1; ++side) {
        const int count = units::channelRows(side == 0 ? d.numin : d.numout);
        const bool signalLocked = main_.locked(side == 0 ? lockInSignal : lockOutSignal);
        for (int k = 0; k < 8; ++k) {
            const int n = k + 8 * side;
            // Locks only ever hide: a window made afresh shows what they no longer guard.
            if (muteLocked) mute[n]->hide();
            if (signalLocked)
                for (QWidget* c : std::initializer_list<QWidget*>{fader[n], add1[n], sub1[n],
                                                                  dbmin[n], dbmax[n], db0[n]})
                    c->hide();
            const bool present = k < count;
            if (present) {
                showGain(n);
                showMute(n);
                setFittedCaption(chanlbl[n], units::liveChannelText(k + 1, main_.nameconvert(n)),
                                 bold);
                rectin[n]->hide();
            } else {
                rectin[n]->move(Groupbox1[n]->x(), Groupbox1[n]->y() - 1);
                rectin[n]->show();
            }
            Groupbox1[n]->setVisible(present);
        }
        if (side == 0 && main_.locked(lockInGeq)) {
            GroupBox9->hide();
            setFixedSize(kWidth, kHeightWithoutEqualiser);
        }
    }
    updategeq(tabvalue);
}

void LiveMixerWindow::update_meters() {
    for (int n = 0; n < kStrips; ++n) {
        const int h = units::liveMeterCover(main_.meterShown(main_.curdev, n));
        // A cover that keeps its height is not touched; a changed one repaints its column only.
        if (meterb[n]->height() != h) meterb[n]->resize(meterb[n]->width(), h);
    }
}

// ---- strip level controls ----

void LiveMixerWindow::faderupdate(int i, Int32 g) {
    if (levelLocked(i)) return;
    main_.cur().gain.at(i) = g;
    main_.ioselect = i > 7 ? 1 : 0;
    const Int32 side = main_.ioselect;
    // At a release or a click the change goes on to linked channels, whose sends wait and let
    // other events run: nothing of the window is touched after it.
    main_.writerqst(QStringLiteral("LVL0"), i - 8 * side, side, 0, 0, g);
}

// A step while another step's send waits (or a sequence runs) is not made: the strip still
// shows the level that stands.
void LiveMixerWindow::levelStep(int i, const std::function<Int32()>& next) {
    const StepGuard guard(this, main_);
    if (guard.entered()) faderupdate(i, next());
}

void LiveMixerWindow::add1_Action(int i) {
    levelStep(i, [&] { return units::gainRange.stepped(main_.cur().gain.at(i), 1); });
}

void LiveMixerWindow::sub1_Action(int i) {
    levelStep(i, [&] { return units::gainRange.stepped(main_.cur().gain.at(i), -1); });
}

void LiveMixerWindow::dbmax_Action(int i) { levelStep(i, [] { return kGainTop; }); }

void LiveMixerWindow::db0_Action(int i) { levelStep(i, [] { return kGainZero; }); }

void LiveMixerWindow::dbmin_Action(int i) { levelStep(i, [] { return Int32{0}; }); }

Press LiveMixerWindow::fader_MouseDown(int i, int, int) {
    if (levelLocked(i) || !fader[i]->isEnabled()) return Press::taken;
    // A drag while another step's send waits would pass its level on first and be
    // overtaken by the waiting one: it does not start, the fader stays where it stands.
    if (main_.refuseEdit()) return Press::taken;
    main_.fadermode = 1;
    oldval = -1;
    return Press::held;
}

void LiveMixerWindow::fader_MouseDrag(int i, int, int y) {
    if (main_.fadermode != 1 || y == oldval) return;
    oldval = y;
    {
        const QSignalBlocker blocker(fader[i]);
        fader[i]->setValue(units::gainFaderPosition(units::gainFaderStep(y)));
    }
    faderupdate(i, units::gainOfFaderPosition(fader[i]->value()));
}

void LiveMixerWindow::fader_MouseUp(int i, int, int) {
    // The last position once more, now passed on to linked channels: that send waits, and
    // no other step starts meanwhile.
    const Int32 g = units::gainOfFaderPosition(fader[i]->value());
    runStep(this, main_, levelLocked(i), Content::gains, [&] { faderupdate(i, g); });
}

// ---- mutes and channel labels ----

void LiveMixerWindow::mute_Action(int n) {
    if (main_.locked(lockMute)) return;
    const StepGuard guard(this, main_);
    if (!guard.entered()) return;  // the mute that stands still shows
    device& d = main_.cur();
    const Int32 v = d.mute.at(n) ? 0 : 1;
    d.mute.at(n) = v == 1;
    const Int32 side = n < 8 ? 0 : 1;
    main_.writevalue(QStringLiteral("MUT0"), n - 8 * side, side, 0, 0, v);
}

void LiveMixerWindow::chanlbl_Action(int n) {
    for (int k = 0; k < kStrips; ++k) setHighlight(k, k == n);
    // An output's label only takes the highlight: the panel stays with its input.
    if (n < 8) {
        tabvalue = n;
        updategeq(n);
    }
}

// ---- the equaliser panel ----

units::GeqRange LiveMixerWindow::range() const {
    return x6db->isChecked() ? units::GeqRange::sixDb : units::GeqRange::twelveDb;
}

void LiveMixerWindow::updategeq(Int32 input) {
    const device& d = main_.cur();
    const BlockedSignals blocked(controls_);
    const bool bypassed = d.geqbp.at(input) == 1;
    bypass_->follow();
    for (int b = 0; b < kBands; ++b) {
        bands_[size_t(b)]->follow();
        geq[b]->setEnabled(!bypassed);
    }
    StaticText1->setText(units::peqActiveText(d, input));
}

void LiveMixerWindow::x6db_Action() {
    x6db->setChecked(true);
    x12db->setChecked(false);
    updategeq(tabvalue);
}

void LiveMixerWindow::x12db_Action() {
    x12db->setChecked(true);
    x6db->setChecked(false);
    updategeq(tabvalue);
}

void LiveMixerWindow::reset_Action() {
    if (main_.locked(lockInGeq)) return;
    const StepGuard guard(this, main_);
    if (!guard.entered()) return;
    if (!main_.prompts().askYesNo(QStringLiteral("Are you sure to reset the GEQ?"))) return;
    // The question let other events run: the window may have gone, a lock may have come.
    if (!guard.ownerAlive() || main_.locked(lockInGeq)) return;
    const Int32 t = tabvalue;
    geqstrct& bands = main_.cur().geq.at(t);
    for (int b = 0; b < kBands; ++b) bands.lvl.at(b) = kLevelZero;
    main_.cur().geqbp.at(t) = 0;
    // Every window that shows this input (this one too) within a frame: no stale levels, no
    // "Bypass" pressed on an equaliser that is active again.
    main_.cleargeq(t);
}

void LiveMixerWindow::bypass_Action() {
    const bool on = bypass->isChecked();  // the click has flipped it
    // A click is a step, sent at once: the button shows the record again once it is drawn.
    // A click on a bypass drawn for another input or device sends nothing.
    if (bypass_->reopenIfRetargeted()) return;
    // Not made (locked, or refused by the gate): the button goes back to the bypass that
    // stands.
    runStep(this, main_, main_.locked(lockInGeq), Content::channel, [&] {
        const Int32 t = tabvalue;
        // Stored before the send, whose link propagation waits: the record of the device that
        // gets the command is the one that changes.
        main_.cur().geqbp.at(t) = on ? 1 : 0;
        main_.writevalue(QStringLiteral("EQb1"), t, 0, 0, 0, on ? 1 : 0);
    });
}

Press LiveMixerWindow::geq_MouseDown(int b, int, int) {
    // A bypassed equaliser's sliders are greyed and take nothing.
    if (main_.locked(lockInGeq) || !geq[b]->isEnabled()) return Press::taken;
    // As for the faders: no drag while another step's send waits.
    if (main_.refuseEdit()) return Press::taken;
    main_.fadermode = 1;
    valuedisp->show();
    oldval = -1;
    return Press::held;
}

void LiveMixerWindow::geq_MouseDrag(int b, int, int y) {
    if (main_.fadermode != 1 || y == oldval) return;
    oldval = y;
    {
        const QSignalBlocker blocker(geq[b]);
        geq[b]->setValue(units::geqDragPosition(y));
    }
    placeReadout(b, y);
    const int p = geq[b]->value();
    setFittedCaption(valuedisp, units::eqLevelText(units::geqLevelStep(p, range())),
                     designFont(this));
    gfaderupdate(b, p);
}

void LiveMixerWindow::geq_MouseUp(int b, int, int) {
    valuedisp->hide();
    const int p = geq[b]->value();
    runStep(this, main_, main_.locked(lockInGeq), Content::channel, [&] { gfaderupdate(b, p); });
}

void LiveMixerWindow::geq_MouseMove(int b, int, int y) {
    valuedisp->show();
    placeReadout(b, y);
    setFittedCaption(valuedisp, units::eqLevelText(main_.cur().geq.at(tabvalue).lvl.at(b)),
                     designFont(this));
}

void LiveMixerWindow::GroupBox9_MouseMove(int, int) { valuedisp->hide(); }

void LiveMixerWindow::placeReadout(int b, int y) {
    const QRect slider = geq[b]->geometry();
    const QSize size = valuedisp->size();
    // Right of the slider beside the pointer; where that would reach the column of range,
    // reset and bypass buttons or the panel's edge, left of the slider instead. Always
    // within the panel's height.
    const int room = std::min(x6db->x(), GroupBox9->width()) - 2;
    int left = slider.left() + 15;
    if (left + size.width() > room) left = slider.left() - 4 - size.width();
    const int top = std::clamp(slider.top() + y, 1, GroupBox9->height() - size.height() - 1);
    valuedisp->move(left, top);
    valuedisp->raise();
}

void LiveMixerWindow::gfaderupdate(int band, int position) {
    if (main_.locked(lockInGeq)) return;
    const Int32 t = tabvalue;
    const Int32 level = units::geqLevelStep(position, range());
    main_.cur().geq.at(t).lvl.at(band) = level;
    main_.writerqst(QStringLiteral("EQL1"), t, 0, band, 0, level);
}

}  // namespace qv
