#pragma once

#include <QColor>
#include <QQuickItem>

// A blurred drop shadow behind a rounded rectangle of the item's size: one small blurred
// nine-patch image stretched by the scene graph, so a card's shadow costs one node.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY appearanceChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)

public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offsetY);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void changed();

    qreal m_radius = 16;
    qreal m_offsetY = 10;
    qreal m_blur = 20;
    QColor m_color = QColor::fromRgba(0x0D000000);
    bool m_imageDirty = true;
};
