#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>

class QPainter;

// The gait drawings of the details sheet: pure functions of the defect id, the step (0..3), the
// phase within the step (0 up to 1), the canvas size and four colour roles of the theme. The unit
// s = height / 180 scales every length, so a wider canvas keeps the drawing and centres it.
namespace korvena::gait {

// The theme's roles the drawings read.
struct GaitThemeRoles {
    QColor outlineVariant;
    QColor error;
    QColor tertiary;
    QColor primary;
};

struct GaitPainterColors {
    QColor neutral; // the feet
    QColor warning; // pathological zones, markers and their captions
    QColor accent; // secondary markers and captions
    QColor primary; // main markers, the stick figure and captions

    static GaitPainterColors fromTheme(const GaitThemeRoles &theme);
};

// One frame: what the sheet's box paints on every tick.
struct GaitVisualizerPainter {
    QString defectId;
    int step = 0;
    double phase = 0;
    GaitThemeRoles theme;

    void paint(QPainter &canvas, const QSizeF &size) const;
    // Only step, phase and id change a frame; the theme's colours repaint through their own signal.
    bool shouldRepaint(const GaitVisualizerPainter &old) const;
};

// The colour at the given opacity, relative to its own.
QColor withOpacity(QColor colour, double opacity);

void drawGrid(QPainter &canvas, const QSizeF &size, const QColor &colour);
void drawLabel(QPainter &canvas, const QString &text, const QColor &colour, bool bold, double x, double y);
void drawArrow(QPainter &canvas, QPointF from, QPointF to, const QColor &colour, double s);
// Zones: heel, midfoot, forefoot, toes.
using FootZones = std::array<bool, 4>;
void drawSingleFoot(QPainter &canvas, QPointF position, double angle, double s, bool leftFoot,
    const FootZones &highlights, const QColor &baseColour, const QColor &highlightColour);

void paintChodNaPalcach(int step, QPainter &canvas, QPointF centre, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s);
void paintChodMarynarski(int step, QPainter &canvas, QPointF centre, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s);
void paintChodZRotacja(int step, QPainter &canvas, QPointF centre, const GaitPainterColors &colours,
    const QSizeF &size, double s);
void paintChodKrawedzie(int step, QPainter &canvas, QPointF centre, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s);
void paintBrakNaprzemiennosci(int step, QPainter &canvas, QPointF centre, const GaitPainterColors &colours,
    const QSizeF &size, double phase, double s);

} // namespace korvena::gait
