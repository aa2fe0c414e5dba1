/*
 * Draws the program's pictures in code with QPainter and hands them out by resource number,
 * drawing each only when first asked for. kTable ties every PictureId to a name and a size, find()
 * looks an entry up, and draw() picks the drawing function for an id. byResource() joins them: a
 * number not in the table gives a null pixmap, a cached picture is returned as it is, and any
 * other is drawn, counted in loads and cached. The cache is a function-local static whose pixmaps
 * are cleared by a post routine registered on the first draw, or earlier by release(), after which
 * the next request draws again.
 */
#include "app/pictures.h"

#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace qv::pictures {

namespace {

// One row of the table: the id, the name that name() returns and the logical size that size()
// returns.
struct Entry {
    PictureId id;
    const char* name;
    QSize size;
};

// The 14 pictures, in the order that all() returns; each size matches the canvas its drawing
// function makes.
const Entry kTable[] = {
    {PictureId::grid, "grid", {990, 240}},
    {PictureId::meterstrip, "meterstrip", {450, 8}},
    {PictureId::meters_back, "meters_back", {906, 313}},
    {PictureId::meter2, "meter2", {331, 8}},
    {PictureId::meter3d, "meter3d", {10, 220}},
    {PictureId::bback, "bback", {16, 16}},
    {PictureId::blback, "blback", {16, 16}},
    {PictureId::rback, "rback", {16, 16}},
    {PictureId::live, "live", {949, 570}},
    {PictureId::down, "down", {267, 54}},
    {PictureId::up, "up", {267, 54}},
    {PictureId::intern, "intern", {267, 54}},
    {PictureId::print1, "print1", {267, 54}},
    {PictureId::Tolvar4, "Tolvar4", {411, 280}},
};

// Linear search over the 14 rows; null when no row has that number, which byResource, name and
// size all turn into an empty result.
const Entry* find(int number) {
    for (const Entry& e : kTable)
        if (static_cast<int>(e.id) == number) return &e;
    return nullptr;
}

// Built on the first call to cache(); both hashes are keyed by the resource number, not by
// PictureId.
struct Cache {
    QHash<int, QPixmap> pixmaps;
    // Times each number has been drawn; release() does not reset it.
    QHash<int, int> loads;
    // Makes sure releaseAtExit is registered with qAddPostRoutine only once, on the first draw.
    bool cleanupHooked = false;
};

Cache& cache() {
    static Cache c;
    return c;
}

void releaseAtExit() { cache().pixmaps.clear(); }

// ---- drawing helpers ----

QPixmap canvas(QSize size, qreal ratio = 1.0) {
    // The backing store has size * ratio device pixels while painting works in the logical size:
    // at ratio 2.0 a 16 x 16 lamp has 32 x 32 pixels.
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    // A new QPixmap's contents are undefined, so the canvas starts fully transparent; any area a
    // drawing leaves unpainted stays see-through.
    pm.fill(Qt::transparent);
    return pm;
}

QFont uiFont(int pixelSize, bool bold) {
    // The style hint lets Qt fall back to another sans-serif face when this family is not
    // installed.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A row of lit segments, dark gaps between them: the look of a bar meter.
void drawSegmentedBar(QPainter& p, QSize size, const QList<QPair<qreal, QColor>>& stops) {
    // The colour stops run along the width, so the colour at each x depends on how far along the
    // bar it is (0 at the left edge, 1 at the right).
    QLinearGradient g(0, 0, size.width(), 0);
    for (const auto& s : stops) g.setColorAt(s.first, s.second);
    p.fillRect(QRect(QPoint(0, 0), size), g);
    // gloss on the upper half
    QLinearGradient gloss(0, 0, 0, size.height());
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 20));
    gloss.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(QRect(QPoint(0, 0), size), gloss);
    p.setPen(QColor(0, 0, 0, 110));
    // A dark line every 6 pixels from x 5 onwards splits the bar into segments: 75 lines on the
    // 450-wide level bar (the last at x 449) and 55 on the 331-wide compression bar (the last at x
    // 329).
    for (int x = 5; x < size.width(); x += 6) p.drawLine(x, 0, x, size.height() - 1);
}

QPixmap drawGrid() {
    // Only the background is drawn here; the rest of the graph is painted over it elsewhere.
    const QSize s(990, 240);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    QLinearGradient bg(0, 0, 0, s.height());
    bg.setColorAt(0, QColor(24, 27, 36));
    bg.setColorAt(1, QColor(12, 14, 20));
    p.fillRect(pm.rect(), bg);
    // the plot area (x 40 to 980, y 10 to 210) a shade darker, so the curves stand out
    QLinearGradient area(0, 10, 0, 210);
    area.setColorAt(0, QColor(10, 12, 20));
    area.setColorAt(1, QColor(6, 7, 12));
    // QRect(40, 10, 940, 200) covers x 40 to 979 and y 10 to 209.
    p.fillRect(QRect(40, 10, 940, 200), area);
    return pm;
}

QPixmap drawMeterstrip() {
    const QSize s(450, 8);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    drawSegmentedBar(p, s,
                     {{0.0, QColor(20, 150, 50)},
                      {0.6, QColor(60, 210, 70)},
                      {0.78, QColor(235, 220, 40)},
                      {0.9, QColor(245, 150, 30)},
                      {1.0, QColor(230, 40, 30)}});
    return pm;
}

QPixmap drawMeter2() {
    const QSize s(331, 8);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    drawSegmentedBar(
        p, s,
        {{0.0, QColor(250, 200, 60)}, {0.5, QColor(245, 150, 30)}, {1.0, QColor(215, 80, 20)}});
    return pm;
}

QPixmap drawMetersBack() {
    const QSize s(906, 313);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    QLinearGradient bg(0, 0, 0, s.height());
    bg.setColorAt(0, QColor(201, 201, 201));
    bg.setColorAt(1, QColor(181, 181, 181));
    p.fillRect(pm.rect(), bg);
    // recessed tracks under every level and compression bar
    auto track = [&p](QRect r) {
        // The rectangle grown by one pixel on each side leaves a grey rim around the dark track
        // filled next.
        p.fillRect(r.adjusted(-1, -1, 1, 1), QColor(120, 120, 120));
        p.fillRect(r, QColor(38, 40, 46));
        p.setPen(QColor(235, 235, 235));
        // A light line two pixels below the track's bottom row (QRect bottom is top + 7) gives the
        // track its recessed look.
        p.drawLine(r.left() - 1, r.bottom() + 2, r.right() + 1, r.bottom() + 2);
    };
    for (int i = 0; i < 16; ++i) {
        // The first 8 tracks are at tops 48 to 153 and the last 8 at 192 to 297, 15 pixels apart;
        // the gap between the two groups holds the rule drawn below.
        const int top = i < 8 ? 48 + 15 * i : 192 + 15 * (i - 8);
        // The track sizes (450 x 8 and 331 x 8) equal those of the meterstrip and meter2 pictures.
        track(QRect(103, top, 450, 8));
        track(QRect(571, top, 331, 8));
    }
    // a thin rule between the inputs and the outputs
    p.setPen(QColor(150, 150, 150));
    // A dark line with a light one under it, at y 172 and 173, lies between the first group's last
    // track (ending at 160) and the second group's first (starting at 192).
    p.drawLine(11, 172, 895, 172);
    p.setPen(QColor(225, 225, 225));
    p.drawLine(11, 173, 895, 173);
    return pm;
}

QPixmap drawMeter3d() {
    const QSize s(10, 220);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    QLinearGradient g(0, 0, s.width(), 0);
    g.setColorAt(0, QColor(22, 24, 30));
    g.setColorAt(0.5, QColor(48, 52, 62));
    g.setColorAt(1, QColor(18, 20, 25));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(110, 116, 130));
    // A short tick every 11 pixels (20 of them over the height of 220) and a full-width one every
    // 22 (10 of them), drawn over the short ones.
    for (int y = 0; y < s.height(); y += 11) p.drawLine(0, y, 2, y);
    for (int y = 0; y < s.height(); y += 22) p.drawLine(0, y, 9, y);
    return pm;
}

// A small round lamp: the icon of a switch that is on.
QPixmap drawLamp(QColor core, QColor rim) {
    // Drawn at ratio 2.0 so the small icon stays sharp on high-density screens while keeping a
    // logical size of 16 x 16.
    QPixmap pm = canvas(QSize(16, 16), 2.0);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, 13, 13);
    // The gradient's centre is moved 2 pixels up and left of the lamp's centre, so the lamp is
    // brightest toward its upper left.
    QRadialGradient g(r.center() - QPointF(2, 2), 8);
    g.setColorAt(0, core.lighter(170));
    g.setColorAt(0.45, core);
    g.setColorAt(1, core.darker(160));
    p.setPen(QPen(rim, 1.2));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    // A small translucent white ellipse near the top adds a highlight.
    p.drawEllipse(QRectF(4.5, 3.5, 4.5, 3));
    return pm;
}

QPixmap drawSelectionMark() {
    QPixmap pm = canvas(QSize(16, 16), 2.0);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, QColor(70, 140, 235));
    g.setColorAt(1, QColor(25, 80, 170));
    p.setPen(QPen(QColor(15, 45, 110), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    // A triangle pointing right, from (5.5, 4.5) and (5.5, 11.5) to its tip at (11.5, 8), centred
    // in the rounded square.
    QPainterPath arrow;
    arrow.moveTo(5.5, 4.5);
    arrow.lineTo(11.5, 8);
    arrow.lineTo(5.5, 11.5);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return pm;
}

QPixmap drawLive() {
    const QSize s(949, 570);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    QLinearGradient bg(0, 0, 0, s.height());
    bg.setColorAt(0, QColor(206, 208, 212));
    bg.setColorAt(0.62, QColor(188, 190, 194));
    bg.setColorAt(1, QColor(176, 178, 183));
    p.fillRect(pm.rect(), bg);
    // fine brushed lines
    for (int y = 0; y < s.height(); y += 3) {
        // Every third row gets a line whose alpha alternates between 8 (when y / 3 is even) and 18
        // (when it is odd): rows 0, 6, 12 use 8 and rows 3, 9, 15 use 18.
        p.setPen(QColor(255, 255, 255, (y / 3) % 2 ? 18 : 8));
        p.drawLine(0, y, s.width(), y);
    }
    // a shallow tray behind the equaliser panel
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 152, 158), 1));
    p.setBrush(QColor(198, 200, 205));
    p.drawRoundedRect(QRectF(14.5, 360.5, 933, 205), 6, 6);
    // the lit meter column of each strip, loud at the top; the strip's meter cover (meter3d)
    // hides its unlit part
    p.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is turned off for the columns so that their edges and tick lines fall exactly
    // on pixels; the gradient spans y 55 to 275, the same 220 rows as each column.
    QLinearGradient lit(0, 55, 0, 275);
    lit.setColorAt(0, QColor(235, 40, 30));
    lit.setColorAt(0.18, QColor(245, 200, 30));
    lit.setColorAt(0.4, QColor(70, 210, 60));
    lit.setColorAt(1, QColor(30, 150, 45));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i) {
        // Eight strips 56 pixels apart, starting at x 19 and then at x 485, with the column 4
        // pixels in: strip 0 at 23, strip 7 at 415, strip 8 at 489.
        const int left = (i < 8 ? 19 + 56 * i : 485 + 56 * (i - 8)) + 4;
        p.fillRect(QRect(left, 55, 10, 220), lit);
        p.setPen(QColor(0, 0, 0, 70));
        // Dark lines every 11 pixels from y 66 to 264 split each column into lit segments.
        for (int y = 55 + 11; y < 275; y += 11) p.drawLine(left, y, left + 9, y);
        p.setPen(Qt::NoPen);
    }
    return pm;
}

enum class BannerIcon { Down, Up, List, Printer };

QPixmap drawBanner(BannerIcon icon, const QString& label) {
    const QSize s(267, 54);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, QColor(72, 98, 140));
    g.setColorAt(1, QColor(36, 52, 82));
    p.setPen(QPen(QColor(24, 34, 56), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 7, 7);
    p.setPen(QColor(255, 255, 255, 60));
    p.drawLine(QPointF(7, 1.5), QPointF(s.width() - 7, 1.5));

    // the icon in a round badge
    const QPointF c(27, 27);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawEllipse(c, 19, 19);
    p.setBrush(QColor(240, 244, 250));
    p.setPen(Qt::NoPen);
    QPainterPath path;
    switch (icon) {
        case BannerIcon::Down:
        case BannerIcon::Up: {
            // dir flips the arrow vertically: 1 points it down, -1 points it up, with the same
            // code for both.
            const qreal dir = icon == BannerIcon::Down ? 1 : -1;
            // With dir -1 the height is negative, and normalized() turns it into a proper
            // rectangle: the shaft spans y 16 to 26 for Down and 28 to 38 for Up.
            path.addRect(QRectF(c.x() - 4, c.y() - 11 * dir, 8, 10 * dir).normalized());
            QPolygonF head;
            head << QPointF(c.x() - 11, c.y() - 2 * dir) << QPointF(c.x() + 11, c.y() - 2 * dir)
                 << QPointF(c.x(), c.y() + 11 * dir);
            path.addPolygon(head);
            // The shaft and the head overlap; under the default odd-even rule the overlap would be
            // left unfilled, while winding fill paints the arrow as one shape.
            path.setFillRule(Qt::WindingFill);
            p.drawPath(path);
            // The line the arrow points at: for Down it spans y 40 to 42 below the head, for Up it
            // spans y 12 to 14 above it (13 * dir, moved 2 up when dir is negative).
            p.fillRect(QRectF(c.x() - 12, c.y() + 13 * dir - (dir > 0 ? 0 : 2), 24, 2),
                       QColor(240, 244, 250));
            break;
        }
        case BannerIcon::List:
            // Four rows 6 pixels apart, starting at y 17, each a dot and a bar.
            for (int i = 0; i < 4; ++i) {
                const qreal y = c.y() - 10 + 6 * i;
                p.drawEllipse(QPointF(c.x() - 9, y + 1.5), 2, 2);
                p.drawRoundedRect(QRectF(c.x() - 5, y, 16, 3), 1, 1);
            }
            break;
        case BannerIcon::Printer:
            p.drawRoundedRect(QRectF(c.x() - 13, c.y() - 5, 26, 12), 2, 2);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(240, 244, 250), 2));
            p.drawRect(QRectF(c.x() - 7, c.y() - 12, 14, 7));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 244, 250));
            p.drawRect(QRectF(c.x() - 7, c.y() + 4, 14, 9));
            p.setBrush(QColor(60, 84, 124));
            p.drawRect(QRectF(c.x() - 5, c.y() + 7, 10, 1.5));
            p.drawRect(QRectF(c.x() - 5, c.y() + 10, 10, 1.5));
            break;
    }
    p.setPen(QColor(245, 247, 252));
    p.setFont(uiFont(17, true));
    // The text starts at x 56, to the right of the badge, whose right edge is at x 46 (centre 27,
    // radius 19).
    p.drawText(QRectF(56, 0, s.width() - 64, s.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    return pm;
}

QPixmap drawLogo() {
    const QSize s(411, 280);
    QPixmap pm = canvas(s);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // dark field with a soft light from the upper left
    QLinearGradient bg(0, 0, 0, 246);
    bg.setColorAt(0, QColor(28, 38, 60));
    bg.setColorAt(1, QColor(10, 14, 24));
    // The dark field covers the top 246 rows; the band below it is filled at the end.
    p.fillRect(QRect(0, 0, s.width(), 246), bg);
    QRadialGradient glow(QPointF(110, 60), 260);
    glow.setColorAt(0, QColor(90, 130, 200, 70));
    glow.setColorAt(1, QColor(90, 130, 200, 0));
    p.fillRect(QRect(0, 0, s.width(), 246), glow);

    // a response curve sweeping across, the maker's mark
    for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        // Three curves, each with a smaller amplitude (26, 19, 12 pixels) and a lower baseline
        // (176, 184, 192) than the one before.
        const qreal amp = 26 - 7 * k, y0 = 176 + 8 * k;
        wave.moveTo(0, y0);
        // Steps of 3 pixels reach x 411, the right edge, exactly; the sine covers three quarters
        // of a period across the width and fades with exp(-x / 700).
        for (int x = 0; x <= s.width(); x += 3)
            wave.lineTo(
                x, y0 - amp * std::sin(x / 411.0 * 3.14159 * 1.5 + 0.4 * k) * std::exp(-x / 700.0));
        p.setPen(QPen(QColor(80 + 50 * k, 170 - 20 * k, 240, 200 - 55 * k), 2.4 - 0.6 * k));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }

    // loudspeaker badge
    const QPointF c(84, 92);
    QRadialGradient cone(c, 46);
    cone.setColorAt(0, QColor(210, 225, 245));
    cone.setColorAt(0.35, QColor(120, 150, 200));
    cone.setColorAt(1, QColor(40, 56, 90));
    p.setPen(QPen(QColor(200, 215, 240), 3));
    p.setBrush(cone);
    p.drawEllipse(c, 44, 44);
    p.setPen(QPen(QColor(230, 238, 250, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 242, 252));
    p.drawEllipse(c, 11, 11);

    // word mark
    QFont mark = uiFont(48, true);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(mark);
    p.setPen(QColor(240, 244, 252));
    p.drawText(QRectF(146, 52, 260, 70), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TOLVAR"));
    QFont sub = uiFont(17, false);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(sub);
    p.setPen(QColor(150, 180, 230));
    p.drawText(QRectF(150, 116, 256, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Q U O R V A N E"));

    // light band under the picture for the window's line of text
    QLinearGradient band(0, 246, 0, s.height());
    band.setColorAt(0, QColor(236, 238, 242));
    band.setColorAt(1, QColor(218, 222, 228));
    // Rows 246 to 279, 34 pixels high, with a coloured line along its top edge.
    p.fillRect(QRect(0, 246, s.width(), s.height() - 246), band);
    p.setPen(QColor(120, 160, 230));
    p.drawLine(0, 246, s.width(), 246);
    return pm;
}

QPixmap draw(PictureId id) {
    switch (id) {
        case PictureId::grid:
            return drawGrid();
        case PictureId::meterstrip:
            return drawMeterstrip();
        case PictureId::meters_back:
            return drawMetersBack();
        case PictureId::meter2:
            return drawMeter2();
        case PictureId::meter3d:
            return drawMeter3d();
        case PictureId::bback:
            return drawLamp(QColor(245, 170, 30), QColor(120, 70, 10));
        case PictureId::blback:
            return drawSelectionMark();
        case PictureId::rback:
            return drawLamp(QColor(230, 40, 35), QColor(110, 15, 15));
        case PictureId::live:
            return drawLive();
        case PictureId::down:
            return drawBanner(BannerIcon::Down, QStringLiteral("Send to device"));
        case PictureId::up:
            return drawBanner(BannerIcon::Up, QStringLiteral("Save to file"));
        case PictureId::intern:
            return drawBanner(BannerIcon::List, QStringLiteral("Presets"));
        case PictureId::print1:
            return drawBanner(BannerIcon::Printer, QStringLiteral("Print"));
        case PictureId::Tolvar4:
            return drawLogo();
    }
    // Reached only for a value outside the enumerators (an integer cast to PictureId); byResource
    // calls draw only with ids taken from kTable.
    return {};
}

}  // namespace

QPixmap byResource(int number) {
    const Entry* e = find(number);
    // A number not in the table is neither drawn, cached nor counted.
    if (!e) return {};
    Cache& c = cache();
    auto it = c.pixmaps.find(number);
    if (it != c.pixmaps.end()) return *it;
    if (!c.cleanupHooked) {
        // pixmaps must go before the application object does
        qAddPostRoutine(releaseAtExit);
        // Set only after the routine is registered, so a second draw does not register it again.
        c.cleanupHooked = true;
    }
    QPixmap pm = draw(e->id);
    // Counted on every draw, including one that returns a null pixmap: such a picture is not
    // cached, so every later request draws and counts it again.
    ++c.loads[number];
    if (!pm.isNull()) c.pixmaps.insert(number, pm);
    return pm;
}

QPixmap get(PictureId id) { return byResource(static_cast<int>(id)); }

QPixmap opaque(const QPixmap& picture) {
    // A pixmap without an alpha channel is opaque already and comes back unchanged.
    if (!picture.hasAlphaChannel()) return picture;
    // Converted to ARGB32 so that each pixel can be read as one QRgb, whatever the pixmap's own
    // format.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The first pixel with alpha below 255 ends the scan: the lamps and banners, with
        // transparent corners, come back unchanged.
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255) return picture;
    }
    // RGB32 drops the alpha channel; the copy gets the original's device pixel ratio so that its
    // logical size stays the same.
    QPixmap copy = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    return copy;
}

QPixmap grid() { return get(PictureId::grid); }
QPixmap meterstrip() { return get(PictureId::meterstrip); }
QPixmap meters_back() { return get(PictureId::meters_back); }
QPixmap meter2() { return get(PictureId::meter2); }
QPixmap meter3d() { return get(PictureId::meter3d); }
QPixmap bback() { return get(PictureId::bback); }
QPixmap blback() { return get(PictureId::blback); }
QPixmap rback() { return get(PictureId::rback); }
QPixmap live() { return get(PictureId::live); }
QPixmap down() { return get(PictureId::down); }
QPixmap up() { return get(PictureId::up); }
QPixmap intern() { return get(PictureId::intern); }
QPixmap print1() { return get(PictureId::print1); }
QPixmap Tolvar4() { return get(PictureId::Tolvar4); }

const QList<PictureId>& all() {
    // Filled once, on the first call, from the table's order; later calls return the same list.
    static const QList<PictureId> ids = [] {
        QList<PictureId> l;
        for (const Entry& e : kTable) l << e.id;
        return l;
    }();
    return ids;
}

QString name(PictureId id) {
    const Entry* e = find(static_cast<int>(id));
    // An empty QString for an id not in the table.
    return e ? QString::fromLatin1(e->name) : QString();
}

QSize size(PictureId id) {
    const Entry* e = find(static_cast<int>(id));
    // An invalid QSize for an id not in the table.
    return e ? e->size : QSize();
}

// Zero for a picture that has never been drawn.
int loads(PictureId id) { return cache().loads.value(static_cast<int>(id)); }

// Only the pixmaps go: loads keeps its counts and the post routine stays registered, so the next
// request draws the picture again and its count rises to 2.
void release() { cache().pixmaps.clear(); }

}  // namespace qv::pictures
