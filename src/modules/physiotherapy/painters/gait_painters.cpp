/*
 * Paints animated diagrams for a set of gait patterns with QPainter. paint picks one scene by
 * defectId and passes it the step, the phase and a scale s of one hundred-eightieth of the height,
 * so each scene is laid out in units that grow with the canvas. Each scene draws feet or a stick
 * figure, then, for steps 0 to 3, one overlay and a caption near the bottom; any other step draws
 * only the base. Shared helpers draw the grid, centred labels, triangular arrowheads and a
 * four-zone foot. The grid is kept per thread as a prebuilt image and reused while the painter is
 * pixel-aligned.
 */
#include "modules/physiotherapy/painters/gait_painters.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace korvena::gait {

namespace {

constexpr double pi = std::numbers::pi;

// Flat caps stop each stroke at its end points; Qt's default square cap would extend it by half
// the pen width.
QPen strokePen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void strokeLine(QPainter &canvas, QPointF from, QPointF to, const QColor &colour, double width)
{
    canvas.setPen(strokePen(colour, width));
    canvas.drawLine(from, to);
}

void fillCircle(QPainter &canvas, QPointF centre, double radius, const QColor &colour)
{
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    canvas.drawEllipse(centre, radius, radius);
}

// An open arc of the ellipse in rect; angles clockwise on screen, in radians.
void strokeArc(
    QPainter &canvas, const QRectF &rect, double start, double sweep, const QColor &colour, double width)
{
    QPainterPath path;
    // Qt counts arc angles counter-clockwise in degrees, so both are negated and converted: a
    // start of pi becomes -180 degrees. arcMoveTo places the pen at the arc's start so arcTo adds
    // no line from the path's origin.
    path.arcMoveTo(rect, -start * 180 / pi);
    path.arcTo(rect, -start * 180 / pi, -sweep * 180 / pi);
    canvas.setPen(strokePen(colour, width));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPath(path);
}

QRectF centredRect(QPointF centre, double width, double height)
{
    return { centre.x() - width / 2, centre.y() - height / 2, width, height };
}

double captionY(const QSizeF &size)
{
    // In pixels rather than s, so the caption stays 25 px above the bottom on any canvas height.
    return size.height() - 25;
}

} // namespace

QColor withOpacity(QColor colour, double opacity)
{
    // Scales the existing alpha rather than replacing it: a colour at alpha 0.8 with opacity 0.5
    // ends at 0.4.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

GaitPainterColors GaitPainterColors::fromTheme(const GaitThemeRoles &theme)
{
    // Only the first colour is altered, outlineVariant at half opacity; the other three pass
    // through from the theme unchanged.
    return { withOpacity(theme.outlineVariant, 0.5), theme.error, theme.tertiary, theme.primary };
}

void GaitVisualizerPainter::paint(QPainter &canvas, const QSizeF &size) const
{
    const GaitPainterColors colours = GaitPainterColors::fromTheme(theme);
    canvas.setRenderHint(QPainter::Antialiasing);
    drawGrid(canvas, size, theme.outlineVariant);

    const QPointF centre(size.width() / 2, size.height() / 2);
    // On a 360 px canvas s is 2, so a foot offset of 35 s lands 70 px from the centre.
    const double s = size.height() / 180;
    // An unrecognised defectId leaves the grid alone on the canvas; the rotation scene is the one
    // that takes no phase.
    if (defectId == QLatin1String("chod_na_palcach"))
        paintChodNaPalcach(step, canvas, centre, colours, size, phase, s);
    else if (defectId == QLatin1String("chod_marynarski"))
        paintChodMarynarski(step, canvas, centre, colours, size, phase, s);
    else if (defectId == QLatin1String("chod_z_rotacja"))
        paintChodZRotacja(step, canvas, centre, colours, size, s);
    else if (defectId == QLatin1String("chod_krawedzie"))
        paintChodKrawedzie(step, canvas, centre, colours, size, phase, s);
    else if (defectId == QLatin1String("brak_naprzemiennosci"))
        paintBrakNaprzemiennosci(step, canvas, centre, colours, size, phase, s);
}

bool GaitVisualizerPainter::shouldRepaint(const GaitVisualizerPainter &old) const
{
    // A difference in any of step, phase or defectId asks for a repaint.
    return step != old.step || phase != old.phase || defectId != old.defectId;
}

namespace {

// The grid of one size and colour, drawn once: Qt's raster engine hands every fill taller than
// about a hundred rows to its thread pool, so twenty column fills a frame cost more in waking
// threads than in painting. One blend of the cached image is a single such hand-off.
const QImage &cachedGrid(const QSize &size, const QColor &line)
{
    // Keyed on pixel size and the line's ARGB value; a change in either rebuilds the image.
    struct Cache {
        QSize size;
        QRgb colour = 0;
        QImage image;
    };
    // One cache per thread, so painting on two threads never touches the same image.
    thread_local Cache cache;
    if (cache.size != size || cache.colour != line.rgba() || cache.image.isNull()) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // A 1 px line on a pixel edge covers half of each pixel beside it: the same blend as the
        // antialiased stroke, at a fraction of its cost.
        const QColor half = withOpacity(line, 0.5);
        // Each line is a 2 px fill centred on its grid position: at x = 0 the fill starts at -1
        // and is clipped to column 0. A 100 px width puts columns at 0, 20, 40, 60 and 80.
        for (int x = 0; x < size.width(); x += 20)
            painter.fillRect(QRect(x - 1, 0, 2, size.height()), half);
        for (int y = 0; y < size.height(); y += 20)
            painter.fillRect(QRect(0, y - 1, size.width(), 2), half);
        painter.end();
        cache = { size, line.rgba(), std::move(image) };
    }
    return cache.image;
}

} // namespace

void drawGrid(QPainter &canvas, const QSizeF &size, const QColor &colour)
{
    // The line keeps 15 % of the given colour's alpha; the cached fills halve that again on each
    // of the two pixels they cover.
    const QColor line = withOpacity(colour, 0.15);
    const QTransform device = canvas.deviceTransform();
    // The image is used only when the device transform is a pure translation by whole pixels.
    // Scaling, rotation or a fractional offset would blur or misplace it, so those cases stroke
    // the lines instead.
    const bool pixelAligned = device.type() <= QTransform::TxTranslate
        && device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
    if (pixelAligned) {
        // A fully transparent line draws nothing, and returning here also avoids building an image
        // for it.
        if (line.alpha() == 0)
            return;
        // Rounded up, so a 100.4 by 50 canvas gets a 101 by 50 image that covers the last partial
        // pixel.
        const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
        canvas.drawImage(QPoint(0, 0), cachedGrid(pixels, line));
        return;
    }
    // The fallback strokes 1 px lines at the same 20 px spacing, antialiased when the caller has
    // set that hint, as paint does.
    canvas.setPen(QPen(line, 1));
    for (double x = 0; x < size.width(); x += 20)
        canvas.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (double y = 0; y < size.height(); y += 20)
        canvas.drawLine(QPointF(0, y), QPointF(size.width(), y));
}

void drawLabel(QPainter &canvas, const QString &text, const QColor &colour, bool bold, double x, double y)
{
    // Starts from the painter's current font, so its family carries over while size, spacing and
    // weight are fixed here.
    QFont font = canvas.font();
    font.setPixelSize(9);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    const QFontMetricsF metrics(font);
    // The measured width and height let the box be centred on (x, y); TextDontClip keeps text that
    // outgrows the box from being cut.
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    canvas.setFont(font);
    canvas.setPen(colour);
    canvas.drawText(QRectF(x - width / 2, y - height / 2, width, height),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void drawArrow(QPainter &canvas, QPointF from, QPointF to, const QColor &colour, double s)
{
    // Draws only the head: a triangle with its tip at to, a base 8 s back along the line and 4 s
    // to either side; from only sets the direction. With s = 1, from (0,0) to (0,10) gives corners
    // (0,10), (-4,2) and (4,2).
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Coincident points give no direction, so nothing is drawn rather than dividing by zero.
    if (length < 0.000001)
        return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const QPointF corners[] = { to, to - 8 * s * u + 4 * s * n, to - 8 * s * u - 4 * s * n };
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    canvas.drawPolygon(corners, 3);
}

void drawSingleFoot(QPainter &canvas, QPointF position, double angle, double s, bool leftFoot,
    const FootZones &highlights, const QColor &baseColour, const QColor &highlightColour)
{
    // Zone 0 is the rear ellipse, 1 the middle path, 2 the front ellipse and 3 the five toes; a
    // set flag paints that zone in highlightColour.
    const auto zoneColour = [&](int zone) { return highlights[zone] ? highlightColour : baseColour; };
    const double m = leftFoot ? 1 : -1; // the right foot mirrors the left in x

    // save and restore keep the translation, rotation, pen and brush out of the caller's later
    // drawing.
    canvas.save();
    canvas.translate(position);
    // The angle comes in radians; with y pointing down, a positive angle turns the foot clockwise
    // on screen.
    canvas.rotate(angle * 180 / pi);
    canvas.setPen(Qt::NoPen);

    canvas.setBrush(zoneColour(0));
    canvas.drawEllipse(centredRect({ 0, 25 * s }, 22 * s, 28 * s));

    QPainterPath midfoot;
    // One long edge is a curve, the other a straight line at x = 10 s; m puts the curve on the
    // opposite side for the right foot.
    midfoot.moveTo(m * -8 * s, 10 * s);
    midfoot.quadTo(m * 1 * s, 0, m * -4 * s, -10 * s);
    midfoot.lineTo(m * 10 * s, -10 * s);
    midfoot.lineTo(m * 10 * s, 15 * s);
    midfoot.closeSubpath();
    canvas.setBrush(zoneColour(1));
    canvas.drawPath(midfoot);

    canvas.setBrush(zoneColour(2));
    canvas.drawEllipse(centredRect({ 0, -15 * s }, 24 * s, 16 * s));

    // Toe centres in s units, with the front at negative y; m mirrors their x for the right foot.
    static constexpr QPointF toes[] = { { -9, -26 }, { -4, -30 }, { 1, -31 }, { 6, -30 }, { 10, -27 } };
    canvas.setBrush(zoneColour(3));
    for (const QPointF &toe : toes)
        canvas.drawEllipse(centredRect({ m * toe.x() * s, toe.y() * s }, 6 * s, 8 * s));
    canvas.restore();
}

void paintChodNaPalcach(int step, QPainter &canvas, QPointF c, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s)
{
    const QPointF feet[] = { c + QPointF(-35 * s, 0), c + QPointF(35 * s, 0) };
    // Steps 1 and 3 mark zones 2 and 3 on both feet in the warning colour.
    const bool forefoot = step == 1 || step == 3;
    const FootZones zones { false, false, forefoot, forefoot };
    drawSingleFoot(canvas, feet[0], -0.05, s, true, zones, colours.neutral, colours.warning);
    drawSingleFoot(canvas, feet[1], 0.05, s, false, zones, colours.neutral, colours.warning);

    const auto drawCross = [&](QPointF p) {
        canvas.setPen(strokePen(colours.accent, 2.5 * s));
        canvas.drawLine(p + QPointF(-8 * s, -8 * s), p + QPointF(8 * s, 8 * s));
        canvas.drawLine(p + QPointF(8 * s, -8 * s), p + QPointF(-8 * s, 8 * s));
    };
    const auto drawAchilles = [&](QPointF f) {
        // The line runs from 40 s to 75 s below the foot, with a head at each end pointing in
        // toward its middle.
        strokeLine(canvas, f + QPointF(0, 40 * s), f + QPointF(0, 75 * s), colours.accent, 3 * s);
        drawArrow(canvas, f + QPointF(0, 40 * s), f + QPointF(0, 50 * s), colours.accent, s);
        drawArrow(canvas, f + QPointF(0, 75 * s), f + QPointF(0, 65 * s), colours.accent, s);
    };
    const auto drawForceArrow = [&](QPointF f) {
        // The top rises with phase: 60 s above the foot at phase 0, 64 s at 0.5 and 68 s at 1. The
        // head's tip sits 8 s below the top and points down.
        const QPointF top = f - QPointF(0, (60 + 8 * phase) * s);
        strokeLine(canvas, f - QPointF(0, 35 * s), top, colours.primary, 3 * s);
        drawArrow(canvas, top, top + QPointF(0, 8 * s), colours.primary, s);
    };

    const double y = captionY(size);
    switch (step) {
    case 0:
        for (const QPointF &f : feet)
            drawCross(f + QPointF(0, 30 * s));
        drawLabel(canvas, QStringLiteral("BRAK PODPARCIA PIĘT"), colours.accent, true, c.x(), y);
        break;
    case 1:
        drawLabel(
            canvas, QStringLiteral("MAKSYMALNY NACISK NA PRZODOSTOPIE"), colours.warning, false, c.x(), y);
        break;
    case 2:
        for (const QPointF &f : feet)
            drawAchilles(f);
        drawLabel(canvas, QStringLiteral("NAPIĘCIE ŚCIĘGNA ACHILLESA"), colours.accent, true, c.x(), y);
        break;
    case 3:
        for (const QPointF &f : feet)
            drawForceArrow(f);
        drawLabel(canvas, QStringLiteral("SZTYWNE ODBICIE PIONOWE"), colours.primary, false, c.x(), y);
        break;
    }
}

void paintChodMarynarski(int step, QPainter &canvas, QPointF c, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s)
{
    const QPointF fl = c + QPointF(-55 * s, 15 * s);
    const QPointF fr = c + QPointF(55 * s, 15 * s);
    // The swaying side's foot takes the warning colour, but no zone of it is marked.
    const bool leftSway = step == 1 && phase < 0.5;
    const bool rightSway = step == 1 && phase >= 0.5;
    drawSingleFoot(
        canvas, fl, 0.1, s, true, {}, colours.neutral, leftSway ? colours.warning : colours.neutral);
    drawSingleFoot(
        canvas, fr, -0.1, s, false, {}, colours.neutral, rightSway ? colours.warning : colours.neutral);
    strokeLine(canvas, c + QPointF(-55 * s, 60 * s), c + QPointF(55 * s, 60 * s),
        withOpacity(colours.primary, 0.5), 1.5 * s);

    const double y = captionY(size);
    switch (step) {
    case 0:
        // Lines run 20 s outward from each foot, with heads 12 s out pointing back toward the
        // feet.
        strokeLine(canvas, fl, fl - QPointF(20 * s, 0), colours.primary, 2.5 * s);
        strokeLine(canvas, fr, fr + QPointF(20 * s, 0), colours.primary, 2.5 * s);
        drawArrow(canvas, fl - QPointF(20 * s, 0), fl - QPointF(12 * s, 0), colours.primary, s);
        drawArrow(canvas, fr + QPointF(20 * s, 0), fr + QPointF(12 * s, 0), colours.primary, s);
        drawLabel(canvas, QStringLiteral("SZEROKA BAZA PODPARCIA"), colours.primary, false, c.x(), y);
        break;
    case 1: {
        // v moves the head sideways with phase. At phase 0 or 1, k is 0.5 and v is +12.5 s; at
        // 0.25 or 0.75, v is 0; at 0.5, v is -12.5 s.
        const double k = std::abs(phase - 0.5);
        const double v = 25 * s * (2 * k - 0.5);
        const QPointF head = c + QPointF(v, -40 * s);
        fillCircle(canvas, head, 8 * s, colours.accent);
        strokeLine(canvas, c + QPointF(0, -10 * s), head, colours.accent, 3 * s);
        const QPointF a = c + QPointF(-30 * s, -55 * s);
        const QPointF b = c + QPointF(30 * s, -55 * s);
        strokeLine(canvas, a, b, withOpacity(colours.accent, 0.3), 2);
        // The head sits at the end of the rail on the side the head leans to and points inward.
        if (v > 0)
            drawArrow(canvas, b, b - QPointF(8 * s, 0), colours.accent, s);
        else
            drawArrow(canvas, a, a + QPointF(8 * s, 0), colours.accent, s);
        drawLabel(canvas, QStringLiteral("KOŁYSANIE BOCZNE TUŁOWIA"), colours.accent, true, c.x(), y);
        break;
    }
    case 2: {
        // Above phase 0.5 the right point is 12 s lower, otherwise the left; lower picks whichever
        // has the larger y.
        const double d = phase > 0.5 ? 12 * s : -12 * s;
        const QPointF p1 = c + QPointF(-40 * s, -40 * s - d);
        const QPointF p2 = c + QPointF(40 * s, -40 * s + d);
        strokeLine(canvas, p1, p2, colours.warning, 3 * s);
        fillCircle(canvas, p1, 6 * s, colours.warning);
        fillCircle(canvas, p2, 6 * s, colours.warning);
        const QPointF lower = d > 0 ? p2 : p1;
        // A line hangs 20 s below the lower point, with a head 12 s down pointing back up to it.
        strokeLine(canvas, lower, lower + QPointF(0, 20 * s), colours.warning, 3 * s);
        drawArrow(canvas, lower + QPointF(0, 20 * s), lower + QPointF(0, 12 * s), colours.warning, s);
        drawLabel(canvas, QStringLiteral("OPADANIE MIEDNICY (OBJAW TRENDELENBURGA)"), colours.warning, false,
            c.x(), y);
        break;
    }
    case 3: {
        const struct {
            QPointF at;
            double opacity;
        } prints[] = { { { -20, 30 }, 0.2 }, { { 20, 15 }, 0.4 }, { { -20, 0 }, 0.6 } };
        for (const auto &print : prints) {
            const QColor colour = withOpacity(colours.primary, print.opacity);
            drawSingleFoot(canvas, c + print.at * s, 0, 0.7 * s, true, {}, colour, colour);
        }
        drawLabel(canvas, QStringLiteral("KRÓTKIE, NIEPEWNE KROKI"), colours.primary, false, c.x(), y);
        break;
    }
    }
}

void paintChodZRotacja(
    int step, QPainter &canvas, QPointF c, const GaitPainterColors &colours, const QSizeF &size, double s)
{
    const QPointF fl = c + QPointF(-30 * s, 15 * s);
    const QPointF fr = c + QPointF(30 * s, 15 * s);
    // Step 0 turns the feet by 0.45 rad, every other step by 0.35. The left foot turns clockwise
    // and the right the same amount the other way.
    const double a = step == 0 ? 0.45 : 0.35;
    const bool inner = step == 2;
    const FootZones zones { false, false, inner, inner };
    drawSingleFoot(canvas, fl, a, s, true, zones, colours.neutral, colours.warning);
    drawSingleFoot(canvas, fr, -a, s, false, zones, colours.neutral, colours.warning);

    const double y = captionY(size);
    switch (step) {
    case 0: {
        const double r = 25 * s;
        const QPointF cl = fl - QPointF(0, 10 * s);
        // Each arc has a radius of 25 s around a point 10 s above its foot and sweeps 1.2 rad
        // clockwise: from 0 on the left and from 1.9 on the right. The heads sit by the left arc's
        // rightmost point and the right arc's leftmost point.
        strokeArc(canvas, centredRect(cl, 2 * r, 2 * r), 0, 1.2, colours.primary, 2 * s);
        drawArrow(canvas, cl + QPointF(r, 0), cl + QPointF(23 * s, -5 * s), colours.primary, s);
        const QPointF cr = fr - QPointF(0, 10 * s);
        strokeArc(canvas, centredRect(cr, 2 * r, 2 * r), 1.9, 1.2, colours.primary, 2 * s);
        drawArrow(canvas, cr - QPointF(r, 0), cr + QPointF(-23 * s, 5 * s), colours.primary, s);
        drawLabel(canvas, QStringLiteral("ROTACJA OSI STOPY DO WEWNĄTRZ"), colours.primary, false, c.x(), y);
        break;
    }
    case 1: {
        const QPointF kl = c + QPointF(-20 * s, -35 * s);
        const QPointF kr = c + QPointF(20 * s, -35 * s);
        fillCircle(canvas, kl, 10 * s, colours.accent);
        fillCircle(canvas, kr, 10 * s, colours.accent);
        strokeLine(canvas, kl, kl + QPointF(12 * s, 0), colours.accent, 2.5 * s);
        strokeLine(canvas, kr, kr - QPointF(12 * s, 0), colours.accent, 2.5 * s);
        drawArrow(canvas, kl + QPointF(12 * s, 0), kl + QPointF(6 * s, 0), colours.accent, s);
        drawArrow(canvas, kr - QPointF(12 * s, 0), kr - QPointF(6 * s, 0), colours.accent, s);
        drawLabel(canvas, QStringLiteral("KOŚLAWIENIE KOLAN (POZYCJA X)"), colours.accent, true, c.x(), y);
        break;
    }
    case 2:
        drawLabel(
            canvas, QStringLiteral("OCIERANIE PRZYŚRODKOWYCH KRAWĘDZI"), colours.warning, false, c.x(), y);
        break;
    case 3: {
        QPointF corners[10];
        // A ten-point star: even corners at radius 15 s and odd ones at 6 s, one every pi/5 (36
        // degrees), centred 25 s above c.
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 == 0 ? 15 : 6) * s;
            const double angle = i * pi / 5;
            corners[i] = c + QPointF(r * std::cos(angle), -25 * s + r * std::sin(angle));
        }
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(colours.accent);
        canvas.drawPolygon(corners, 10);
        drawLabel(canvas, QStringLiteral("RYZYKO POTYKANIA SIĘ"), colours.accent, true, c.x(), y);
        break;
    }
    }
}

void paintChodKrawedzie(int step, QPainter &canvas, QPointF c, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s)
{
    const QPointF fl = c + QPointF(-30 * s, 0);
    const QPointF fr = c + QPointF(30 * s, 0);
    // Both feet take the warning colour while the edge carries the load; no zone of them is marked.
    const QColor edge = step == 1 ? colours.warning : colours.neutral;
    drawSingleFoot(canvas, fl, 0.02, s, true, {}, colours.neutral, edge);
    drawSingleFoot(canvas, fr, -0.02, s, false, {}, colours.neutral, edge);

    const double y = captionY(size);
    switch (step) {
    case 0:
        // Arcs of a 35 s by 20 s ellipse 30 s below each foot, each sweeping 2 rad clockwise, from
        // pi on the left and from 4.5 on the right. Their heads point down at the outer ends.
        strokeArc(
            canvas, centredRect(fl + QPointF(0, 30 * s), 35 * s, 20 * s), pi, 2, colours.accent, 2.5 * s);
        drawArrow(canvas, fl + QPointF(-17 * s, 30 * s), fl + QPointF(-17 * s, 35 * s), colours.accent, s);
        strokeArc(
            canvas, centredRect(fr + QPointF(0, 30 * s), 35 * s, 20 * s), 4.5, 2, colours.accent, 2.5 * s);
        drawArrow(canvas, fr + QPointF(17 * s, 30 * s), fr + QPointF(17 * s, 35 * s), colours.accent, s);
        drawLabel(canvas, QStringLiteral("WYCHYLENIE STAWU SKOKOWEGO"), colours.accent, true, c.x(), y);
        break;
    case 1: {
        canvas.setPen(Qt::NoPen);
        // The opacity fades with phase: 0.7 at phase 0, 0.55 at 0.5 and 0.4 at 1. The two tall
        // narrow ellipses sit 12 s outside each foot.
        canvas.setBrush(withOpacity(colours.warning, 0.7 - 0.3 * phase));
        canvas.drawEllipse(centredRect(fl - QPointF(12 * s, 5 * s), 6 * s, 80 * s));
        canvas.drawEllipse(centredRect(fr + QPointF(12 * s, 5 * s), 6 * s, 80 * s));
        drawLabel(canvas, QStringLiteral("SKUMULOWANY NACISK NA KRAWĘDŹ ZEWNĘTRZNĄ"), colours.warning, false,
            c.x(), y);
        break;
    }
    case 2: {
        const QPointF p = fl + QPointF(0, 40 * s);
        const QPointF q = fr + QPointF(0, 40 * s);
        fillCircle(canvas, p, 8 * s, colours.accent);
        fillCircle(canvas, q, 8 * s, colours.accent);
        QPainterPath curves;
        curves.moveTo(p + QPointF(0, 15 * s));
        // Each curve runs from 15 s below its circle to 15 s above it and bows outward, to the
        // left for the left foot and to the right for the right.
        curves.quadTo(p - QPointF(8 * s, 0), p - QPointF(0, 15 * s));
        curves.moveTo(q + QPointF(0, 15 * s));
        curves.quadTo(q + QPointF(8 * s, 0), q - QPointF(0, 15 * s));
        canvas.setPen(strokePen(colours.accent, 3 * s));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(curves);
        drawLabel(canvas, QStringLiteral("ZABURZENIE OSI STĘPU"), colours.accent, true, c.x(), y);
        break;
    }
    case 3:
        // A line from low on the left up to 25 s above the centre, with its head 8 s higher
        // pointing up.
        strokeLine(
            canvas, c + QPointF(-42 * s, 45 * s), c + QPointF(-45 * s, -25 * s), colours.primary, 3 * s);
        drawArrow(canvas, c + QPointF(-45 * s, -25 * s), c + QPointF(-45 * s, -33 * s), colours.primary, s);
        drawLabel(canvas, QStringLiteral("BRAK PRZETOCZENIA STOPY (HEEL-TO-TOE)"), colours.primary, false,
            c.x(), y);
        break;
    }
}

void paintBrakNaprzemiennosci(int step, QPainter &canvas, QPointF c, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s)
{
    // Fixed points of a stick figure in s units: the arms run from the neck through sl and sr to
    // the hands, and the legs from hl and hr to the feet. The right foot and right hand are
    // raised, while the left ones hang 15 s below their joints.
    const QPointF sl = c + QPointF(-35 * s, -15 * s);
    const QPointF sr = c + QPointF(35 * s, -15 * s);
    const QPointF hl = c + QPointF(-22 * s, 25 * s);
    const QPointF hr = c + QPointF(22 * s, 25 * s);
    const QPointF rightFoot = hr - QPointF(0, 35 * s);
    const QPointF leftFoot = hl + QPointF(0, 15 * s);
    const QPointF rightHand = sr - QPointF(0, 40 * s);
    const QPointF leftHand = sl + QPointF(0, 15 * s);
    const QPointF neck = c + QPointF(0, -15 * s);

    const QColor body = withOpacity(colours.primary, 0.8);
    fillCircle(canvas, c + QPointF(0, -40 * s), 14 * s, body);
    strokeLine(canvas, neck, c + QPointF(0, 25 * s), body, 4 * s);
    canvas.setPen(strokePen(body, 3 * s));
    const QLineF arms[] = { { neck, sl }, { neck, sr }, { sl, leftHand }, { sr, rightHand } };
    canvas.drawLines(arms, 4);
    canvas.setPen(strokePen(body, 4 * s));
    const QLineF legs[] = { { hl, leftFoot }, { hr, rightFoot } };
    canvas.drawLines(legs, 2);
    for (const QPointF &joint : { sl, sr, hl, hr })
        fillCircle(canvas, joint, 5 * s, colours.primary);

    const double y = captionY(size);
    switch (step) {
    case 0:
        fillCircle(canvas, rightFoot, 8 * s, colours.primary);
        drawLabel(canvas, QStringLiteral("KROK PRAWĄ NOGĄ W PRZÓD"), colours.primary, false, c.x(), y);
        break;
    case 1:
        fillCircle(canvas, rightHand, 8 * s, colours.warning);
        // The faint line joins the right hand and the right foot, both raised on the same side.
        strokeLine(canvas, rightHand, rightFoot, withOpacity(colours.warning, 0.5), 2 * s);
        drawLabel(
            canvas, QStringLiteral("BŁĘDNY RUCH TOŻSAMEJ (PRAWEJ) RĘKI"), colours.warning, false, c.x(), y);
        break;
    case 2:
        // The frame fades with phase, from 0.7 opacity at phase 0 to 0.4 at phase 1.
        canvas.setPen(strokePen(withOpacity(colours.accent, 0.7 - 0.3 * phase), 2 * s));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(centredRect(c + QPointF(0, -5 * s), 90 * s, 35 * s));
        fillCircle(canvas, c + QPointF(0, -5 * s), 8 * s, colours.accent);
        drawLabel(
            canvas, QStringLiteral("ZABLOKOWANA ROTACJA KLATKI PIERSIOWEJ"), colours.accent, true, c.x(), y);
        break;
    case 3:
        canvas.setPen(strokePen(colours.accent, 2.5 * s));
        canvas.setBrush(Qt::NoBrush);
        // A 110 s by 145 s frame centred on c, enclosing the head, arms and legs drawn above.
        canvas.drawRect(centredRect(c, 110 * s, 145 * s));
        drawLabel(canvas, QStringLiteral("SZTYWNY CHÓD \"BLOKOWY\""), colours.accent, true, c.x(), y);
        break;
    }
}

} // namespace korvena::gait
