/*
 * Builds the frameless, application-modal splash dialog: a fixed 410×279 window covered by a logo
 * canvas with one bold text label near its bottom edge. The canvas paints the picture, or plain
 * grey when the picture is null, and passes a mouse press to Canvas1_MouseDown, which hides the
 * dialog. setLine fits each text into the label by shrinking its font. The constructor and
 * beforeShow both put up the waiting line, and setStaticText replaces it only for the window6Text
 * slot.
 */
#include "dialogs/splashwindow.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/pictures.h"
#include "model/main.h"

namespace qv {

namespace {

// The logo canvas: draws the picture and hides its window when clicked.
class LogoCanvas : public QWidget {
  public:
    LogoCanvas(SplashWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        // The paint handler fills the canvas itself, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        Main::guarded("Window6 paint", [this] {
            QPainter p(this);
            const QPixmap logo = pictures::Tolvar4();
            if (logo.isNull())
                p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
            else
                p.drawPixmap(0, 0, logo);
        });
    }
    void mousePressEvent(QMouseEvent* e) override {
        Main::guarded("Window6 click", [this, e] {
            const QPoint at = e->position().toPoint();
            // Canvas1_MouseDown always returns false, so after hiding the window the press still
            // goes on to QWidget's default handling.
            if (owner_->Canvas1_MouseDown(at.x(), at.y()))
                e->accept();
            else
                QWidget::mousePressEvent(e);
        });
    }

  private:
    SplashWindow* owner_;
};

}  // namespace

const QString& SplashWindow::waitingText() {
    // A function-local static, built once on first use and shared by the constructor and
    // beforeShow.
    static const QString text =
        QStringLiteral("Please wait while Quorvane is synchronizing with devices...");
    return text;
}

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(410, 279);
    // While shown, it blocks input to every other window of the application.
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);

    Canvas1 = new LogoCanvas(this, this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(0, 0, 411, 280);

    StaticText1 = new QLabel(Canvas1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // The label's 370-pixel width is the limit that setLine fits each text against.
    StaticText1->setGeometry(20, 257, 370, 16);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StaticText1->setWordWrap(false);
    QPalette pal = StaticText1->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(pal);
    // Setting the text here means the label already has its text when the dialog is first shown.
    setLine(waitingText());
}

bool SplashWindow::Canvas1_MouseDown(int, int) {
    hide();
    return false;
}

void SplashWindow::setStaticText(Text t, const QString& text) {
    // Every other Text slot is ignored.
    if (t == Text::window6Text) setLine(text);
}

void SplashWindow::beforeShow() { setLine(waitingText()); }

void SplashWindow::setLine(const QString& text) {
    // Bold at 11 pixels; a line that would not fit the 370-pixel field is set a size
    // smaller rather than cut off.
    QFont f = font();
    f.setBold(true);
    int px = 11;
    f.setPixelSize(px);
    while (px > 8 && QFontMetrics(f).horizontalAdvance(text) > StaticText1->width()) {
        f.setPixelSize(--px);
    }
    StaticText1->setFont(f);
    StaticText1->setText(text);
}

}  // namespace qv
