#pragma once

// A small block layout for paged documents, painted with QPainter onto any QPagedPaintDevice
// (QPdfWriter for files, QPrinter for the print dialog). Sizes are given in points (1/72 inch);
// the layout works in device units so text is measured at the device's own resolution.

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include "core/reports/pagination.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPaintDevice;

namespace korvena::pdf {

struct LayoutContext {
    QPaintDevice *device = nullptr;
    double k = 1.0; // device units per point
    QString family; // base font family of the document theme (empty: the default font)
    double pt(double points) const { return points * k; }
};

class Block {
public:
    virtual ~Block() = default;
    // Lays the block out at `width` (device units) and returns its height.
    virtual double layout(const LayoutContext &ctx, double width) = 0;
    // Width the block would take without wrapping (device units).
    virtual double naturalWidth(const LayoutContext &ctx) const = 0;
    // Cut positions strictly inside the block, relative to its top, ascending.
    virtual void breaks(std::vector<Break> &out) const { (void)out; }
    // Paints the block with its top-left corner at `origin`; only what lies in `window` is needed.
    virtual void paint(QPainter &painter, QPointF origin, const Window &window) const = 0;

    double height() const { return _height; }
    double width() const { return _width; }
    bool keepWithNext = false;

protected:
    double _height = 0;
    double _width = 0;
};

using BlockPtr = std::shared_ptr<Block>;
using BlockList = std::vector<BlockPtr>;

enum class Align { Left, Center, Right, Justify };

struct TextStyle {
    double size = 10;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    Align align = Align::Left;
};

class TextBlock : public Block {
public:
    TextBlock(QString text, TextStyle style);
    double layout(const LayoutContext &ctx, double width) override;
    double naturalWidth(const LayoutContext &ctx) const override;
    void breaks(std::vector<Break> &out) const override;
    void paint(QPainter &painter, QPointF origin, const Window &window) const override;

    const QString &text() const { return _text; }

private:
    QFont font(const LayoutContext &ctx) const;
    QString _text;
    TextStyle _style;
    std::unique_ptr<QTextLayout> _layout;
    std::vector<double> _lineTops; // plus the end, so size = lines + 1
};

class SpacerBlock : public Block {
public:
    explicit SpacerBlock(double points)
        : _points(points)
    {
    }
    double layout(const LayoutContext &ctx, double width) override;
    double naturalWidth(const LayoutContext &) const override { return 0; }
    void paint(QPainter &, QPointF, const Window &) const override { }

private:
    double _points;
};

// A horizontal line across the given width (or the full width when width is 0).
class RuleBlock : public Block {
public:
    RuleBlock(double thickness, QColor color, double widthPoints = 0)
        : _thickness(thickness)
        , _color(color)
        , _widthPoints(widthPoints)
    {
    }
    double layout(const LayoutContext &ctx, double width) override;
    double naturalWidth(const LayoutContext &ctx) const override { return ctx.pt(_widthPoints); }
    void paint(QPainter &painter, QPointF origin, const Window &window) const override;

private:
    double _thickness;
    QColor _color;
    double _widthPoints;
};

enum class CrossAlign { Stretch, Start, Center, End };

class ColumnBlock : public Block {
public:
    explicit ColumnBlock(BlockList children, CrossAlign cross = CrossAlign::Stretch)
        : _children(std::move(children))
        , _cross(cross)
    {
    }
    double layout(const LayoutContext &ctx, double width) override;
    double naturalWidth(const LayoutContext &ctx) const override;
    void breaks(std::vector<Break> &out) const override;
    void paint(QPainter &painter, QPointF origin, const Window &window) const override;

private:
    BlockList _children;
    CrossAlign _cross;
    std::vector<QPointF> _offsets;
};

// A child of a row: fixed width in points, a share of the free width (flex), or its natural width.
struct RowItem {
    enum class Size { Fixed, Flex, Natural };
    BlockPtr block;
    Size size = Size::Flex;
    double value = 1; // points for Fixed, weight for Flex
    static RowItem fixed(BlockPtr b, double points) { return { std::move(b), Size::Fixed, points }; }
    static RowItem flex(BlockPtr b, double weight = 1) { return { std::move(b), Size::Flex, weight }; }
    static RowItem natural(BlockPtr b) { return { std::move(b), Size::Natural, 0 }; }
};

enum class MainAlign { Start, End, Center, SpaceBetween };

class RowBlock : public Block {
public:
    RowBlock(
        std::vector<RowItem> items, MainAlign main = MainAlign::Start, CrossAlign cross = CrossAlign::Start)
        : _items(std::move(items))
        , _main(main)
        , _cross(cross)
    {
    }
    double layout(const LayoutContext &ctx, double width) override;
    double naturalWidth(const LayoutContext &ctx) const override;
    void breaks(std::vector<Break> &out) const override;
    void paint(QPainter &painter, QPointF origin, const Window &window) const override;

private:
    std::vector<RowItem> _items;
    MainAlign _main;
    CrossAlign _cross;
    std::vector<QPointF> _offsets;
    std::vector<double> _contentHeights; // each child's height before cells are stretched
};

struct BoxStyle {
    QMarginsF padding;
    QMarginsF margin;
    double borderWidth = 0; // 0: no border
    QColor borderColor = Qt::black;
    double radius = 0;
    QColor background; // invalid: none
};

// Padding, margin, frame and background around one child. Inside a row with CrossAlign::Stretch
// the frame grows to the row's height (table cells).
class BoxBlock : public Block {
public:
    BoxBlock(BlockPtr child, BoxStyle style)
        : _child(std::move(child))
        , _style(style)
    {
    }
    double layout(const LayoutContext &ctx, double width) override;
    double naturalWidth(const LayoutContext &ctx) const override;
    void breaks(std::vector<Break> &out) const override;
    void paint(QPainter &painter, QPointF origin, const Window &window) const override;
    void stretchTo(double height) { _height = std::max(_height, height); }

private:
    BlockPtr _child;
    BoxStyle _style;
    double _k = 1;
};

// A heading of the given level around its content; it marks structure only and paints its child.
class HeadingBlock : public Block {
public:
    HeadingBlock(int level, BlockPtr child)
        : _level(level)
        , _child(std::move(child))
    {
    }
    double layout(const LayoutContext &ctx, double width) override;
    double naturalWidth(const LayoutContext &ctx) const override { return _child->naturalWidth(ctx); }
    void breaks(std::vector<Break> &out) const override { _child->breaks(out); }
    void paint(QPainter &painter, QPointF origin, const Window &window) const override;
    int level() const { return _level; }

private:
    int _level;
    BlockPtr _child;
};

struct TableCell {
    QString text;
    TextStyle style;
};

struct TableStyle {
    std::vector<double> columnWeights; // relative widths; empty: equal
    double borderWidth = 0.5;
    QColor borderColor = Qt::black;
    QMarginsF padding { 4, 4, 4, 4 };
    QColor headerBackground; // applied to the first row when valid
};

// A bordered table of text cells; rows are the cut points when it runs over a page.
BlockPtr makeTable(const std::vector<std::vector<TableCell>> &rows, const TableStyle &style);

inline BlockPtr text(QString s, TextStyle style = {})
{
    return std::make_shared<TextBlock>(std::move(s), style);
}
inline BlockPtr space(double points)
{
    return std::make_shared<SpacerBlock>(points);
}
inline BlockPtr column(BlockList children, CrossAlign cross = CrossAlign::Stretch)
{
    return std::make_shared<ColumnBlock>(std::move(children), cross);
}
inline BlockPtr row(
    std::vector<RowItem> items, MainAlign main = MainAlign::Start, CrossAlign cross = CrossAlign::Start)
{
    return std::make_shared<RowBlock>(std::move(items), main, cross);
}
inline BlockPtr box(BlockPtr child, BoxStyle style)
{
    return std::make_shared<BoxBlock>(std::move(child), style);
}
inline BlockPtr rule(double thickness, QColor color, double widthPoints = 0)
{
    return std::make_shared<RuleBlock>(thickness, color, widthPoints);
}
inline BlockPtr keep(BlockPtr b)
{
    b->keepWithNext = true;
    return b;
}

// One multi-page flow: starts on a new page, has its own margins and an optional footer built per
// page from the page number (1-based over the whole document) and the document's page count.
struct Flow {
    QMarginsF margins { 36, 36, 36, 36 };
    BlockList blocks;
    std::function<BlockPtr(int page, int pageCount)> footer;
};

// One line of text as painted: the rectangle its glyphs advance over and the box it was laid out
// in, in points from the page's top-left corner. Lets a test measure a document's layout.
struct PaintedLine {
    int page = 0; // 1-based over the whole document
    QRectF ink;
    QRectF box;
    QString text;
};

class PdfDocument {
public:
    // Base font family of every text block (the fonts must be registered already).
    void setFontFamily(const QString &family) { _family = family; }
    void addFlow(Flow flow) { _flows.push_back(std::move(flow)); }

    // Lays everything out for the device, then paints every page. Throws std::runtime_error on failure.
    void paint(QPagedPaintDevice *device);
    // A4 PDF bytes; throws std::runtime_error on failure.
    QByteArray toPdf(const QString &title = {});
    int pageCount() const { return _pageCount; }
    // Every line painted by the next paint() is added to `lines` (nullptr: none are kept).
    void recordLines(std::vector<PaintedLine> *lines) { _lines = lines; }

private:
    struct Page {
        int flow = 0;
        Window window;
    };
    QString _family;
    std::vector<Flow> _flows;
    int _pageCount = 0;
    std::vector<PaintedLine> *_lines = nullptr;
};

// Sets up a paged device for A4 portrait paper without device margins. A printer must be put in
// full-page mode first, by its owner.
void setupA4(QPagedPaintDevice *device);

} // namespace korvena::pdf
