#include "app/soft_shadow.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGNinePatchNode>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box-blur pass along rows (step 1) or columns (step = stride) of an 8-bit mask.
void boxPass(uchar *data, int count, int length, int step, int lineStep, int r)
{
    std::vector<int> line(length);
    const int window = 2 * r + 1;
    for (int l = 0; l < count; ++l) {
        uchar *p = data + l * lineStep;
        for (int i = 0; i < length; ++i)
            line[i] = p[i * step];
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < length) ? line[i] : 0;
        for (int i = 0; i < length; ++i) {
            p[i * step] = uchar(sum / window);
            const int in = i + r + 1;
            const int out = i - r;
            sum += (in < length ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        }
    }
}

// The image the node stretches and its nine-patch padding (image pixels), for a shadow of
// `size` (item size plus the blur reach) at `scale` device pixels per item pixel.
struct Patch {
    QImage image;
    int padX = 0;
    int padY = 0;
};

Patch makePatch(QSizeF size, qreal radius, qreal reach, const QColor &color, qreal scale);

} // namespace

SoftShadow::SoftShadow(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void SoftShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    changed();
}

void SoftShadow::setOffsetY(qreal offsetY)
{
    if (qFuzzyCompare(m_offsetY, offsetY))
        return;
    m_offsetY = offsetY;
    update(); // the image stays, only its place moves
    emit appearanceChanged();
}

void SoftShadow::setBlur(qreal blur)
{
    if (qFuzzyCompare(m_blur, blur))
        return;
    m_blur = blur;
    changed();
}

void SoftShadow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    changed();
}

void SoftShadow::changed()
{
    m_imageDirty = true;
    update();
    emit appearanceChanged();
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // The image is a few dozen pixels wide (or the exact size of a small shadow): redraw it.
        m_imageDirty = true;
        update();
    }
}

namespace {

Patch makePatch(QSizeF size, qreal radius, qreal reach, const QColor &color, qreal scale)
{
    Patch patch;
    const int full[2] = { std::max(1, int(std::ceil(size.width() * scale))),
        std::max(1, int(std::ceil(size.height() * scale))) };
    const int k = std::max(0, int(std::ceil(reach * scale)));
    const int r = std::max(0, int(std::ceil(radius * scale)));
    // A corner's curve and the blur's reach on both sides of the edge stay unstretched.
    const int border = r + 2 * k;
    const int side = 2 * border + 1;
    const int w = full[0] > side ? side : full[0];
    const int h = full[1] > side ? side : full[1];
    patch.padX = full[0] > side ? border : 0;
    patch.padY = full[1] > side ? border : 0;

    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const QRectF shape(k, k, std::max(0, w - 2 * k), std::max(0, h - 2 * k));
        const qreal rr = std::min<qreal>(r, std::min(shape.width(), shape.height()) / 2);
        painter.drawRoundedRect(shape, rr, rr);
    }
    // Three box passes come close to a Gaussian that fades out over the reach.
    const int pass = std::max(1, k / 3);
    if (k > 0) {
        uchar *bits = mask.bits();
        const int stride = int(mask.bytesPerLine());
        for (int i = 0; i < 3; ++i) {
            boxPass(bits, h, w, 1, stride, pass);
            boxPass(bits, w, h, stride, 1, pass);
        }
    }

    patch.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    const QRgb base = color.rgba();
    for (int y = 0; y < h; ++y) {
        const uchar *m = mask.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(patch.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(base) * m[x] / 255;
            out[x] = qRgba(qRed(base) * a / 255, qGreen(base) * a / 255, qBlue(base) * a / 255, a);
        }
    }
    return patch;
}

} // namespace

QSGNode *SoftShadow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGNinePatchNode *>(oldNode);
    if (width() <= 0 || height() <= 0 || m_color.alpha() == 0 || !window()) {
        delete node;
        m_imageDirty = true;
        return nullptr;
    }
    const qreal reach = std::max<qreal>(0, m_blur / 2);
    const QRectF bounds(-reach, m_offsetY - reach, width() + 2 * reach, height() + 2 * reach);
    const qreal scale = window()->effectiveDevicePixelRatio();
    if (!node) {
        node = window()->createNinePatchNode();
        m_imageDirty = true;
    }
    if (m_imageDirty) {
        const qreal radius = std::min({ m_radius, width() / 2, height() / 2 });
        Patch patch = makePatch(bounds.size(), std::max<qreal>(0, radius), reach, m_color, scale);
        // The node owns the texture it is given.
        node->setTexture(window()->createTextureFromImage(patch.image));
        node->setPadding(patch.padX, patch.padY, patch.padX, patch.padY);
        node->setDevicePixelRatio(scale);
        m_imageDirty = false;
    }
    node->setBounds(bounds);
    node->update();
    return node;
}
