#pragma once

#include "modules/physiotherapy/painters/gait_painters.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korvena {

// The details sheet's drawing of a gait defect, in the theme's colours. Repaints only when the
// id, the step or the phase changes (or the theme's colours do), never on a tick that changes nothing.
class GaitVisualizer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString defectId READ defectId WRITE setDefectId NOTIFY frameChanged)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY frameChanged)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY frameChanged)
    // The box's rounded corners; the drawing is clipped to them.
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit GaitVisualizer(QQuickItem *parent = nullptr);

    QString defectId() const { return frame_.defectId; }
    void setDefectId(const QString &id);
    int step() const { return frame_.step; }
    void setStep(int step);
    double phase() const { return frame_.phase; }
    void setPhase(double phase);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    void paint(QPainter *painter) override;

signals:
    void frameChanged();
    void cornerRadiusChanged();

private:
    void change(const gait::GaitVisualizerPainter &next);
    void takeThemeColours();

    gait::GaitVisualizerPainter frame_;
    double cornerRadius_ = 0;
};

} // namespace korvena
