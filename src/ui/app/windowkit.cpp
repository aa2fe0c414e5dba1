#include "app/windowkit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "app/refusalnote.h"

namespace qv {

QFont designFont(const QWidget* w, int px, bool bold) {
    QFont f = w->font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QFont standardFont() {
    QFont f = QApplication::font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF());
    else
        f.setPixelSize(f.pixelSize());
    return f;
}

void fitRows(QComboBox* box, int largestPx, int smallestPx) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.rect = QRect(QPoint(), box->size());
    const int room =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box)
            .width();
    QFont f = box->font();
    for (int px = largestPx; px >= smallestPx; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = qMax(widest, fm.horizontalAdvance(box->itemText(i)));
        // The style draws the text a few pixels inside the field.
        if (widest + 4 <= room || px == smallestPx) break;
    }
    box->setFont(f);
}

namespace {

template <typename Button>
Button* designedBevel(QWidget* parent, const QString& name, const QString& caption,
                      const QRect& geometry, bool bold) {
    auto* b = new Button(parent);
    b->setObjectName(name);
    b->setFont(designFont(parent, 11, bold));
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(12, 12));
    setFittedCaption(b, caption, b->font());
    return b;
}

}  // namespace

QToolButton* bevelButton(QWidget* parent, const QString& name, const QString& caption,
                         const QRect& geometry, bool bold) {
    return designedBevel<QToolButton>(parent, name, caption, geometry, bold);
}

ValueButton* valueButton(QWidget* parent, const QString& name, const QString& caption,
                         const QRect& geometry, bool bold) {
    ValueButton* b = designedBevel<ValueButton>(parent, name, caption, geometry, bold);
    b->setCheckable(true);
    return b;
}

QToolButton* headingButton(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& geometry) {
    // Pressed for good: not even a click that reaches it lets it up.
    QToolButton* b = designedBevel<ValueButton>(parent, name, caption, geometry, true);
    b->setCheckable(true);
    b->setChecked(true);
    b->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return b;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& geometry) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFont(designFont(parent, 11));
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    setFittedCaption(b, caption, b->font());
    return b;
}

namespace {

// Room for the caption inside the button's frame and margins (and under its icon).
QSize captionRoom(const QAbstractButton* b) {
    const int frame = 6;
    int width = b->width() - frame;
    int height = b->height() - 2;
    if (!b->icon().isNull()) {
        const auto* tool = qobject_cast<const QToolButton*>(b);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            width -= b->iconSize().width() + 2;
        else
            height -= b->iconSize().height();
    }
    return {width, height};
}

bool fits(const QFont& f, const QString& caption, const QSize& room) {
    const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, 10000, 10000),
                                                 Qt::AlignLeft | Qt::AlignTop, caption);
    return r.width() <= room.width() && r.height() <= room.height();
}

}  // namespace

namespace {

// How a caption fits a room: the text shown (elided when it does not fit at the smallest
// size), its pixel size, and the tool tip that then shows it whole.
struct Fit {
    QString text;
    int px = 0;
    QString tip;
};

struct FitKey {
    QString caption;
    QFont designed;
    QSize room;
    bool operator==(const FitKey&) const = default;
};

size_t qHash(const FitKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.caption, k.designed, k.room.width(), k.room.height());
}

Fit measureFit(const QString& caption, const QFont& designed, const QSize& room) {
    QFont f = designed;
    const int designedPx = designed.pixelSize() > 0 ? designed.pixelSize() : 11;
    for (int px = designedPx; px >= 8; --px) {
        f.setPixelSize(px);
        if (fits(f, caption, room)) return {caption, px, {}};
    }
    // Still too long at the smallest size: elide each line at its end.
    QFontMetrics fm(f);
    QStringList lines = caption.split(QLatin1Char('\n'));
    for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, room.width());
    return {lines.join(QLatin1Char('\n')), 8, caption};
}

// Each caption is measured once for a font and a room: a value that comes back (a gain a
// fader passes again, a mute's caption beside its lamp and without it) is fitted from here.
// Never destroyed (see fittedCaptions()); emptied when it has grown large.
const Fit& fitOf(const QString& caption, const QFont& designed, const QSize& room) {
    static auto* const cache = new QHash<FitKey, Fit>;
    FitKey key{caption, designed, room};
    const auto hit = cache->constFind(key);
    if (hit != cache->cend()) return *hit;
    if (cache->size() >= 8192) cache->clear();
    return *cache->insert(std::move(key), measureFit(caption, designed, room));
}

// What setFittedCaption() last did to a button: the caption, font and room it was asked to
// fit, and the text, font and tool tip it set. Kept for as long as the button lives.
struct FittedCaption {
    QString caption;
    QFont designed;
    QSize room;
    QString text;
    QFont font;
    QString tip;
};

// Never destroyed: a button may outlive the statics at exit.
QHash<const QObject*, FittedCaption>& fittedCaptions() {
    static auto* const fitted = new QHash<const QObject*, FittedCaption>;
    return *fitted;
}

}  // namespace

void setFittedCaption(QAbstractButton* b, const QString& caption, const QFont& designed) {
    const QSize room = captionRoom(b);
    auto& memo = fittedCaptions();
    const auto was = memo.constFind(b);
    // Unchanged, and nothing else has set the button's text or font since.
    if (was != memo.cend() && was->caption == caption && was->room == room &&
        was->designed == designed && b->text() == was->text && b->toolTip() == was->tip &&
        b->font() == was->font)
        return;
    const Fit& fit = fitOf(caption, designed, room);
    QFont f = designed;
    f.setPixelSize(fit.px);
    b->setFont(f);
    b->setText(fit.text);
    if (b->toolTip() != fit.tip) b->setToolTip(fit.tip);
    if (!memo.contains(b))
        QObject::connect(b, &QObject::destroyed,
                         [](QObject* gone) { fittedCaptions().remove(gone); });
    memo.insert(b, FittedCaption{caption, designed, room, b->text(), b->font(), b->toolTip()});
}

void showIcon(QAbstractButton* b, bool on, QPixmap (*picture)()) {
    if (b->icon().isNull() != on) return;
    b->setIcon(on ? QIcon(picture()) : QIcon());
}

namespace {

class FocusReturner : public QObject {
  public:
    explicit FocusReturner(QWidget* control) : QObject(control), control_(control) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Only the control's own hiding: a window that closes takes its controls with it.
        if (e->type() != QEvent::Hide || !control_->isHidden()) return false;
        QWidget* window = control_->window();
        QWidget* focus = window->focusWidget();
        if (window->isVisible() && focus && (focus == control_ || control_->isAncestorOf(focus)))
            window->setFocus(Qt::OtherFocusReason);
        return false;
    }

  private:
    QWidget* control_;
};

class FocusLossWatch : public QObject {
  public:
    FocusLossWatch(QWidget* control, std::function<void()> lost)
        : QObject(control), control_(control), lost_(std::move(lost)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::FocusOut) return false;
        // Only the window lost the activation: the keyboard comes back with it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        // The keyboard went to another control of the same window. (A control that is being
        // destroyed loses it to none, while its window may be half gone already.)
        const QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != control_->window()) return false;
        lost_();
        return false;
    }

  private:
    QWidget* control_;
    std::function<void()> lost_;
};

}  // namespace

void returnFocusOnHide(QWidget* control) {
    control->installEventFilter(new FocusReturner(control));
}

void onFocusLostInWindow(QWidget* control, std::function<void()> lost) {
    control->installEventFilter(new FocusLossWatch(control, std::move(lost)));
}

void DesignSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    if (dpr != qreal(qRound(dpr))) p.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks) opt.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
}

QSlider* valueSlider(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setGeometry(geometry);
    s->setFocusPolicy(Qt::NoFocus);
    s->setRange(0, 1000);
    s->setValue(100);
    s->setSingleStep(1);
    s->setPageStep(20);
    return s;
}

QSlider* designFader(QWidget* parent, const QString& name, int maximum) {
    auto* f = new DesignSlider(Qt::Vertical, parent);
    f->setObjectName(name);
    f->setInvertedAppearance(true);
    f->setRange(0, maximum);
    f->setValue(0);
    f->setSingleStep(1);
    f->setPageStep(20);
    f->setTracking(true);
    f->setFocusPolicy(Qt::NoFocus);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Highlight, pal.color(QPalette::Mid));
    f->setPalette(pal);
    return f;
}

void placeInWindow(QWidget* w, int left, int top, int width, int height) {
    QPoint origin;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        origin += p->pos();
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

QLabel* designLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                    int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->setFont(designFont(parent));
    placeInWindow(l, left, top, width, 20);
    return l;
}

void ElidingComboBox::setRows(const QStringList& rows) {
    clear();
    addItems(rows);
    int widest = 0;
    for (const QString& r : rows) widest = qMax(widest, view()->fontMetrics().horizontalAdvance(r));
    view()->setMinimumWidth(widest + 40);
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const QString whole = opt.currentText;
    opt.currentText = fontMetrics().elidedText(whole, Qt::ElideMiddle, field.width());
    const QString tip = opt.currentText == whole ? QString() : whole;
    if (toolTip() != tip) setToolTip(tip);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

BlockedSignals::BlockedSignals(const QList<QObject*>& objects) {
    for (QObject* o : objects) {
        if (!o) continue;
        objects_ << QPointer<QObject>(o);
        was_ << o->blockSignals(true);
    }
}

BlockedSignals::~BlockedSignals() {
    // Backwards, so that an object given twice ends as it was before the first.
    for (qsizetype i = objects_.size() - 1; i >= 0; --i)
        if (objects_[i]) objects_[i]->blockSignals(was_[i]);
}

void fitCaption(QWidget* w) {
    QFont f = w->font();
    int px = QFontInfo(f).pixelSize();
    while (px > 8 && w->sizeHint().width() > w->width()) {
        f.setPixelSize(--px);
        w->setFont(f);
    }
}

ReasonLine::ReasonLine(QWidget* dialog)
    : QLabel(dialog), dialog_(dialog), designSize_(dialog->size()) {
    setObjectName(QStringLiteral("ReasonLine"));
    setFont(standardFont());
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(10, 4, 10, 4);
    // A pale yellow band with a rule above it, as a message bar: it reads as the dialog's
    // own word and not as one of its fields.
    setStyleSheet(QStringLiteral(
        "QLabel#ReasonLine { background: #fff3c4; color: #000000;"
        " border-top: 1px solid #c9a93b; }"));
    hide();
}

void ReasonLine::say(const QString& text) {
    if (text.isEmpty()) {
        if (isHidden() && dialog_->size() == designSize_) return;
        hide();
        clear();
        dialog_->setFixedSize(designSize_);
        return;
    }
    setText(text);
    RefusalNote::dismiss(text);  // said here, where the user is looking
    const int width = designSize_.width();
    const int height = qMax(28, heightForWidth(width));
    setGeometry(0, designSize_.height(), width, height);
    dialog_->setFixedSize(width, designSize_.height() + height);
    show();
    raise();
}

bool ReasonLine::saysWhyRefused(const Applied& applied) {
    say(applied.isRefused() ? applied.why : QString());
    return applied.isRefused();
}

bool runStep(QObject* owner, Main& main, bool locked, Content edits,
             const std::function<void()>& change) {
    if (!locked) {
        const StepGuard guard(owner, main);
        if (guard.entered()) {
            change();
            return true;
        }
    }
    main.markOutOfDate(main.curdev, edits);
    return false;
}

}  // namespace qv
