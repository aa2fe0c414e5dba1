/*
 * Builds the meters window and keeps it current. The constructor makes, for each of the 16 rows, a
 * name button, a level bar and a compression bar, and then 16 grey covers that wait below the
 * visible content. Each time the window is shown or activated, Event_Activate() runs through
 * main_.guarded(): it moves covers over the rows of channels the current device lacks, hides the
 * rest, renames the channels and sets the bars. update_meters() only resizes the bars, so a
 * reading is shown as the bar's picture cut to the reading's width.
 */
#include "overview/meterswindow.h"

#include <QEvent>

#include "app/pictures.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "units/overviewtext.h"

namespace qv {

namespace {

// Where the covers wait below the window's content until a row needs one.
constexpr int kCoverParkedTop[MetersWindow::kRows] = {338, 356, 374, 389, 407, 424, 441, 460,
                                                      479, 498, 517, 536, 553, 571, 590, 607};

QLabel* bar(QWidget* parent, const QString& name, const QPixmap& picture, const QRect& geometry) {
    auto* b = new QLabel(parent);
    b->setObjectName(name);
    b->setPixmap(picture);
    // The picture is pinned to the left edge, so a narrower label shows only the picture's left
    // part and the bar grows from the left.
    b->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    b->setMinimumSize(0, 0);
    b->setGeometry(geometry);
    return b;
}

}  // namespace

// Inputs start at 45 and outputs at 188, one row every 15: input 8 (i = 7) sits at 150 and output
// 8 (i = 15) at 293.
int MetersWindow::nameTop(int i) { return i < 8 ? 45 + 15 * i : 188 + 15 * (i - 8); }

MetersWindow::MetersWindow(Main& main, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Meter - Dev 1"));
    setFixedSize(906, 313);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(pictures::meters_back()));
    setPalette(pal);
    setAutoFillBackground(true);

    for (int i = 0; i < kRows; ++i) {
        const bool output = i >= 8;
        const QString caption =
            output ? QStringLiteral("Out %1").arg(i - 7) : QStringLiteral("In %1").arg(i + 1);
        lbl[i] = bevelButton(this, QStringLiteral("lbl"), caption, QRect(11, nameTop(i), 86, 15));
        // Output bars sit 4 below their row's name top, input bars 3.
        const int barTop = nameTop(i) + (output ? 4 : 3);
        meter[i] = bar(this, QStringLiteral("meter"), pictures::meterstrip(),
                       QRect(103, barTop, units::kLevelBarWidth, 8));
        meter2[i] = bar(this, QStringLiteral("meter2"), pictures::meter2(),
                        QRect(571, barTop, units::kCompressionBarWidth, 8));
    }
    // The covers are made last and lie above everything else.
    for (int i = 0; i < kRows; ++i) {
        auto* cover = new QFrame(this);
        cover->setObjectName(QStringLiteral("Rectangle1"));
        cover->setFrameShape(QFrame::NoFrame);
        QPalette grey = cover->palette();
        grey.setColor(QPalette::Window, QColor(189, 189, 189));
        cover->setPalette(grey);
        cover->setAutoFillBackground(true);
        // A cover is 891 wide, so it spans the name button and both bars of a row once it is
        // moved.
        cover->setGeometry(44, kCoverParkedTop[i], 891, 14);
        Rectangle1[i] = cover;
    }
}

bool MetersWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        main_.guarded("meters activate", [this] { Event_Activate(); });
    return QWidget::event(e);
}

void MetersWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    main_.guarded("meters show", [this] { Event_Activate(); });
}

void MetersWindow::Event_Activate() {
    const device& d = main_.cur();
    const int inputs = units::channelRows(d.numin);
    const int outputs = units::channelRows(d.numout);
    for (int i = 0; i < kRows; ++i) {
        // Rows 0-7 compare with the input count and rows 8-15 with the output count. With 4
        // inputs, rows 4-7 are covered.
        const bool present = i < 8 ? i < inputs : i - 8 < outputs;
        QFrame* cover = Rectangle1[i];
        if (present) {
            cover->hide();
            continue;
        }
        // A cover goes one below the top of its row's name button. raise() keeps it above the bars
        // and the button.
        cover->move(lbl[i]->x(), lbl[i]->y() + 1);
        cover->show();
        cover->raise();
    }
    screenupdate();
    update_meters();
}

void MetersWindow::screenupdate() {
    const QFont designed = designFont(this);
    for (int i = 0; i < kRows; ++i) {
        const bool output = i >= 8;
        setFittedCaption(
            lbl[i], units::metersChannelText(output, output ? i - 7 : i + 1, main_.nameconvert(i)),
            designed);
    }
}

void MetersWindow::update_meters() {
    const Int32 d = main_.curdev;
    for (int i = 0; i < kRows; ++i) {
        // Only the width changes; the height stays at the 8 set when the bar was built.
        meter[i]->resize(units::levelBarWidth(main_.meterShown(d, i)), meter[i]->height());
        meter2[i]->resize(units::compressionBarWidth(main_.meterCompShown(d, i)),
                          meter2[i]->height());
    }
}

}  // namespace qv
