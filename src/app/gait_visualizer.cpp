/*
 * Paints a gait defect frame inside a Quick item. Every property setter copies frame_, changes one
 * field, and lets change() keep the copy only when the painter's shouldRepaint() reports a
 * difference. Theme colours are written into frame_ at construction and on each colorsChanged, and
 * paint() clips to the rounded corners before the painter draws.
 */
#include "app/gait_visualizer.h"

#include "app/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace korvena {

GaitVisualizer::GaitVisualizer(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    takeThemeColours();
    // Colours go straight into frame_, bypassing change(), so a theme switch repaints without
    // emitting frameChanged.
    connect(Theme::instance(), &Theme::colorsChanged, this, [this] {
        takeThemeColours();
        update();
    });
}

void GaitVisualizer::takeThemeColours()
{
    const Theme *theme = Theme::instance();
    frame_.theme = { theme->outlineVariant(), theme->error(), theme->tertiary(), theme->primary() };
}

void GaitVisualizer::change(const gait::GaitVisualizerPainter &next)
{
    // A setter passing the current value produces an equal frame, so nothing is emitted or
    // repainted.
    if (!next.shouldRepaint(frame_))
        return;
    frame_ = next;
    emit frameChanged();
    update();
}

void GaitVisualizer::setDefectId(const QString &id)
{
    auto next = frame_;
    next.defectId = id;
    change(next);
}

void GaitVisualizer::setStep(int step)
{
    auto next = frame_;
    next.step = step;
    change(next);
}

void GaitVisualizer::setPhase(double phase)
{
    auto next = frame_;
    next.phase = phase;
    change(next);
}

void GaitVisualizer::setCornerRadius(double radius)
{
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    emit cornerRadiusChanged();
    update();
}

void GaitVisualizer::paint(QPainter *painter)
{
    const QSizeF size(width(), height());
    // A radius of zero or less draws without a clip.
    if (cornerRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(), size), cornerRadius_, cornerRadius_);
        painter->setClipPath(clip);
    }
    frame_.paint(*painter, size);
}

} // namespace korvena
