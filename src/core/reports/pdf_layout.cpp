/*
 * Lays out a tree of blocks and paints it onto paged devices. Each block's layout takes a width,
 * returns its height and stores the offsets and sizes that breaks and paint later rely on, so
 * layout must run first. breaks reports where the block may be cut, in its own coordinates, with
 * the room frames need. paint draws only what falls inside a window. PdfDocument::paint drives
 * this per flow (layout, breaks, paginate, then paint page by page), and an optional thread-local
 * log records each painted text line in points. Sizes are device units, and k is device units per
 * point.
 */
#include "core/reports/pdf_layout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace korvena::pdf {

namespace {

constexpr double eps = 1e-6;

// Overlap is strict, with a tolerance: a block from 0 to 50 does not meet a window from 50 to 100.
bool intersects(double top, double bottom, const Window &w)
{
    return bottom > w.top + eps && top < w.bottom - eps;
}

// Moves a window into a child's coordinates: a child at y=30 sees a window from 100 to 200 as 70
// to 170. The gaps are unchanged.
Window shifted(const Window &w, double dy)
{
    return { w.top - dy, w.bottom - dy, w.topGap, w.bottomGap };
}

// QTextLayout breaks lines only at its own separator character.
QString withLineSeparators(QString s)
{
    // CRLF goes first so that it becomes one separator, not two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

// Where the document being painted keeps its painted lines, when it was asked to.
struct LineLog {
    // lines is set only when recording was asked for. k converts device units back to points, and
    // page is the 1-based number of the page being painted.
    std::vector<PaintedLine> *lines = nullptr;
    double k = 1;
    int page = 0;
};
// thread_local, so documents painted on different threads keep separate logs. It is non-null only
// inside PdfDocument::paint.
thread_local LineLog *lineLog = nullptr;

} // namespace

// ---- text ----

TextBlock::TextBlock(QString text, TextStyle style)
    : _text(withLineSeparators(std::move(text)))
    , _style(style)
{
}

QFont TextBlock::font(const LayoutContext &ctx) const
{
    // An empty family falls back to the default QFont.
    QFont f = ctx.family.isEmpty() ? QFont() : QFont(ctx.family);
    f.setPointSizeF(_style.size);
    f.setBold(_style.bold);
    f.setItalic(_style.italic);
    // Any letter spacing turns ligatures off, so "fi" stays two letters when the text is copied out.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return f;
}

// Metrics come from the paint device, so heights match what gets painted. E.g. three lines, each
// 12 units tall, give _lineTops 0, 12, 24, 36 and a height of 36.
double TextBlock::layout(const LayoutContext &ctx, double width)
{
    _width = width;
    _layout = std::make_unique<QTextLayout>(_text, font(ctx), ctx.device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    switch (_style.align) {
    case Align::Left:
        option.setAlignment(Qt::AlignLeft);
        break;
    case Align::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case Align::Right:
        option.setAlignment(Qt::AlignRight);
        break;
    case Align::Justify:
        option.setAlignment(Qt::AlignJustify);
        break;
    }
    _layout->setTextOption(option);
    _layout->setCacheEnabled(true);
    _lineTops.clear();
    double y = 0;
    _layout->beginLayout();
    for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
        // Widths are clamped to at least 1 unit, so a zero or negative width still gives every
        // line a positive width.
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, y));
        _lineTops.push_back(y);
        y += line.height();
    }
    _layout->endLayout();
    // The extra entry is the bottom of the last line, so line i spans _lineTops[i] to
    // _lineTops[i+1].
    _lineTops.push_back(y);
    _height = y;
    return _height;
}

double TextBlock::naturalWidth(const LayoutContext &ctx) const
{
    const QFontMetricsF metrics(font(ctx), ctx.device);
    double widest = 0;
    for (const auto &part : _text.split(QChar::LineSeparator))
        widest = std::max(widest, metrics.horizontalAdvance(part));
    // Rounded up and widened by one unit so that laying out at exactly this width does not wrap
    // the widest line through rounding.
    return std::ceil(widest) + 1;
}

void TextBlock::breaks(std::vector<Break> &out) const
{
    // Cuts fall only between lines. With tops 0, 12, 24, 36 the cuts are at 12 and 24, each
    // resuming where it cuts; text asks for no gaps.
    for (size_t i = 1; i + 1 < _lineTops.size(); ++i)
        out.push_back({ _lineTops[i], _lineTops[i], 0, 0 });
}

void TextBlock::paint(QPainter &painter, QPointF origin, const Window &window) const
{
    if (!_layout)
        return;
    painter.setPen(_style.color);
    auto first = std::upper_bound(_lineTops.begin(), _lineTops.end(), window.top + eps);
    size_t i = first == _lineTops.begin() ? 0 : size_t(first - _lineTops.begin()) - 1;
    for (; i + 1 < _lineTops.size() && _lineTops[i] < window.bottom - eps; ++i) {
        // Skips lines that end at or above the window top.
        if (_lineTops[i + 1] <= window.top + eps)
            continue;
        const QTextLine line = _layout->lineAt(int(i));
        line.draw(&painter, origin);
        if (lineLog) {
            // The world transform maps block coordinates to the device, and scaling by 1/k turns
            // the result into points for the log.
            const QTransform toPoints
                = painter.worldTransform() * QTransform::fromScale(1 / lineLog->k, 1 / lineLog->k);
            const QRectF box(origin.x(), origin.y() + line.y(), _width, line.height());
            lineLog->lines->push_back(
                { lineLog->page, toPoints.mapRect(line.naturalTextRect().translated(origin)),
                    toPoints.mapRect(box), _text.mid(line.textStart(), line.textLength()) });
        }
    }
}

// ---- spacer and rule ----

double SpacerBlock::layout(const LayoutContext &ctx, double width)
{
    _width = width;
    _height = ctx.pt(_points);
    return _height;
}

double RuleBlock::layout(const LayoutContext &ctx, double width)
{
    // A fixed rule width is capped by the available width; a value of 0 or less means full width.
    _width = _widthPoints > 0 ? std::min(ctx.pt(_widthPoints), width) : width;
    _height = ctx.pt(_thickness);
    return _height;
}

void RuleBlock::paint(QPainter &painter, QPointF origin, const Window &window) const
{
    if (!intersects(0, _height, window))
        return;
    painter.fillRect(QRectF(origin, QSizeF(_width, _height)), _color);
}

// ---- column ----

double ColumnBlock::layout(const LayoutContext &ctx, double width)
{
    // Children are stacked top to bottom. A child that is not stretched gets the smaller of the
    // width and its natural width, e.g. width 100 with natural width 40 and Center gives x=30.
    _width = width;
    _offsets.clear();
    double y = 0;
    for (const auto &child : _children) {
        double w = width;
        if (_cross != CrossAlign::Stretch)
            w = std::min(width, child->naturalWidth(ctx));
        const double h = child->layout(ctx, w);
        double x = 0;
        if (_cross == CrossAlign::Center)
            x = (width - w) / 2;
        else if (_cross == CrossAlign::End)
            x = width - w;
        _offsets.emplace_back(x, y);
        y += h;
    }
    _height = y;
    return _height;
}

double ColumnBlock::naturalWidth(const LayoutContext &ctx) const
{
    double widest = 0;
    for (const auto &child : _children)
        widest = std::max(widest, child->naturalWidth(ctx));
    return widest;
}

void ColumnBlock::breaks(std::vector<Break> &out) const
{
    std::vector<StackItem> items(_children.size());
    for (size_t i = 0; i < _children.size(); ++i) {
        const Block &child = *_children[i];
        items[i].height = child.height();
        items[i].keepWithNext = child.keepWithNext;
        // Only spacers are flagged, so stackBreaks drops only spacers at the top of a page.
        items[i].isSpace = dynamic_cast<const SpacerBlock *>(&child) != nullptr;
        child.breaks(items[i].breaks);
    }
    for (const Break &b : stackBreaks(items))
        out.push_back(b);
}

void ColumnBlock::paint(QPainter &painter, QPointF origin, const Window &window) const
{
    for (size_t i = 0; i < _children.size(); ++i) {
        const double y = _offsets[i].y();
        // Offsets ascend, so once a child starts below the window and its bottom gap, no later
        // child can show.
        if (y > window.bottom + window.bottomGap)
            break;
        if (!intersects(y, y + _children[i]->height(), window))
            continue;
        // The child receives the window in its own coordinates.
        _children[i]->paint(painter, origin + _offsets[i], shifted(window, y));
    }
}

// ---- row ----

double RowBlock::layout(const LayoutContext &ctx, double width)
{
    // Fixed items take their point width and Natural items their natural width; Flex items share
    // what is left by weight. E.g. width 200, one Fixed item of 50 units and Flex weights 1 and 3
    // leave 150 free, split into 37.5 and 112.5.
    _width = width;
    const size_t n = _items.size();
    std::vector<double> widths(n, 0);
    double used = 0, weights = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto &item = _items[i];
        if (item.size == RowItem::Size::Fixed)
            widths[i] = ctx.pt(item.value);
        else if (item.size == RowItem::Size::Natural)
            widths[i] = item.block->naturalWidth(ctx);
        else
            weights += item.value;
        used += widths[i];
    }
    const double free = std::max(0.0, width - used);
    double x = 0;
    for (size_t i = 0; i < n; ++i) {
        if (_items[i].size == RowItem::Size::Flex)
            widths[i] = weights > 0 ? free * _items[i].value / weights : 0;
        x += widths[i];
    }
    // Natural children may not push the row past its width.
    if (x > width && x > 0) {
        const double scale = width / x;
        for (auto &w : widths)
            w *= scale;
        x = width;
    }
    const double slack = std::max(0.0, width - x);
    double start = 0, between = 0;
    switch (_main) {
    case MainAlign::Start:
        break;
    case MainAlign::End:
        start = slack;
        break;
    case MainAlign::Center:
        start = slack / 2;
        break;
    case MainAlign::SpaceBetween:
        // Leftover space goes between items, e.g. a slack of 30 across three items gives 15 per
        // gap; a single item stays at the start.
        between = n > 1 ? slack / double(n - 1) : 0;
        break;
    }
    double h = 0;
    std::vector<double> heights(n);
    // Children are laid out at their final widths, and the row is as tall as its tallest child.
    for (size_t i = 0; i < n; ++i) {
        heights[i] = _items[i].block->layout(ctx, widths[i]);
        h = std::max(h, heights[i]);
    }
    _offsets.clear();
    x = start;
    for (size_t i = 0; i < n; ++i) {
        double y = 0;
        if (_cross == CrossAlign::Center)
            y = (h - heights[i]) / 2;
        else if (_cross == CrossAlign::End)
            y = h - heights[i];
        else if (_cross == CrossAlign::Stretch)
            if (auto *b = dynamic_cast<BoxBlock *>(_items[i].block.get()))
                b->stretchTo(h);
        _offsets.emplace_back(x, y);
        x += widths[i] + between;
    }
    _contentHeights = heights;
    _height = h;
    return _height;
}

double RowBlock::naturalWidth(const LayoutContext &ctx) const
{
    double sum = 0;
    for (const auto &item : _items)
        sum += item.size == RowItem::Size::Fixed ? ctx.pt(item.value) : item.block->naturalWidth(ctx);
    return sum;
}

void RowBlock::breaks(std::vector<Break> &out) const
{
    // A cut is allowed where every child allows it or lies wholly above or below it. A cell stretched
    // to the row's height lies above a cut below its own text, so a tall cell beside short ones can
    // still run over pages.
    const size_t n = _items.size();
    std::vector<std::vector<Break>> all(n);
    std::vector<double> candidates;
    for (size_t i = 0; i < n; ++i) {
        _items[i].block->breaks(all[i]);
        for (auto &b : all[i]) {
            b.at += _offsets[i].y();
            b.resume += _offsets[i].y();
            candidates.push_back(b.at);
        }
    }
    // Cuts within eps of each other are merged into one candidate.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                         [](double a, double b) { return std::abs(a - b) < eps; }),
        candidates.end());
    for (double y : candidates) {
        Break merged { y, y, 0, 0 };
        bool ok = true;
        bool first = true;
        for (size_t i = 0; i < n && ok; ++i) {
            const double top = _offsets[i].y();
            const double bottom = top + _contentHeights[i];
            // A child the cut does not pass through, judged by its content height, does not
            // restrict the cut.
            if (y <= top + eps || y >= bottom - eps)
                continue;
            auto it = std::lower_bound(
                all[i].begin(), all[i].end(), y - eps, [](const Break &b, double v) { return b.at < v; });
            // A child the cut crosses must have its own cut at the same position within eps;
            // otherwise the row cannot be cut here.
            if (it == all[i].end() || std::abs(it->at - y) > eps) {
                ok = false;
                break;
            }
            // The earliest resume wins so that no child's content is skipped, e.g. resumes at 40
            // and 44 give 40. The gaps take the largest value so that every frame gets its room.
            merged.resume = first ? it->resume : std::min(merged.resume, it->resume);
            merged.gapBefore = std::max(merged.gapBefore, it->gapBefore);
            merged.gapAfter = std::max(merged.gapAfter, it->gapAfter);
            first = false;
        }
        if (ok)
            out.push_back(merged);
    }
}

void RowBlock::paint(QPainter &painter, QPointF origin, const Window &window) const
{
    for (size_t i = 0; i < _items.size(); ++i) {
        const double y = _offsets[i].y();
        const auto &b = _items[i].block;
        if (!intersects(y, y + b->height(), window))
            continue;
        b->paint(painter, origin + _offsets[i], shifted(window, y));
    }
}

// ---- box ----

double BoxBlock::layout(const LayoutContext &ctx, double width)
{
    // k is kept because breaks and paint receive no context.
    _k = ctx.k;
    _width = width;
    const auto &m = _style.margin;
    const auto &p = _style.padding;
    // The inner width is clamped at 0 when margins and padding exceed the width.
    const double inner = std::max(0.0, width - ctx.pt(m.left() + m.right() + p.left() + p.right()));
    const double h = _child ? _child->layout(ctx, inner) : 0;
    _height = h + ctx.pt(m.top() + m.bottom() + p.top() + p.bottom());
    return _height;
}

double BoxBlock::naturalWidth(const LayoutContext &ctx) const
{
    const auto &m = _style.margin;
    const auto &p = _style.padding;
    return (_child ? _child->naturalWidth(ctx) : 0) + ctx.pt(m.left() + m.right() + p.left() + p.right());
}

void BoxBlock::breaks(std::vector<Break> &out) const
{
    if (!_child)
        return;
    std::vector<Break> inner;
    _child->breaks(inner);
    const double dy = (_style.margin.top() + _style.padding.top()) * _k;
    // A box is framed when it has a border or a valid background; only framed boxes reserve room
    // to close at a cut. E.g. padding 4 pt, border 1 pt and k 2 add 10 units to gapBefore.
    const bool framed = _style.borderWidth > 0 || _style.background.isValid();
    for (auto b : inner) {
        b.at += dy;
        b.resume += dy;
        if (framed) {
            b.gapBefore += (_style.padding.bottom() + _style.borderWidth) * _k;
            b.gapAfter += (_style.padding.top() + _style.borderWidth) * _k;
        }
        out.push_back(b);
    }
}

void BoxBlock::paint(QPainter &painter, QPointF origin, const Window &window) const
{
    const auto &m = _style.margin;
    const double frameTop = m.top() * _k;
    const double frameBottom = _height - m.bottom() * _k;
    const bool framed = _style.borderWidth > 0 || _style.background.isValid();
    Window childWindow = window;
    if (framed && intersects(frameTop, frameBottom, window)) {
        // A frame cut by a page break is closed on both pages in the room the break left.
        const double top = frameTop >= window.top ? frameTop : window.top - window.topGap;
        const double bottom = frameBottom <= window.bottom ? frameBottom : window.bottom + window.bottomGap;
        const double pen = _style.borderWidth * _k;
        QRectF rect(
            origin.x() + m.left() * _k, origin.y() + top, _width - (m.left() + m.right()) * _k, bottom - top);
        // The rectangle is inset by half the pen so the stroke stays inside the box.
        rect.adjust(pen / 2, pen / 2, -pen / 2, -pen / 2);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen > 0 ? QPen(_style.borderColor, pen) : QPen(Qt::NoPen));
        painter.setBrush(_style.background.isValid() ? QBrush(_style.background) : QBrush(Qt::NoBrush));
        const double r = _style.radius * _k;
        if (r > 0)
            painter.drawRoundedRect(rect, r, r);
        else
            painter.drawRect(rect);
        painter.restore();
        const double used = (_style.padding.top() + _style.borderWidth) * _k;
        const double usedBottom = (_style.padding.bottom() + _style.borderWidth) * _k;
        // The frame used part of the gaps; what remains goes to frames nested inside.
        childWindow.topGap = std::max(0.0, window.topGap - used);
        childWindow.bottomGap = std::max(0.0, window.bottomGap - usedBottom);
    }
    if (!_child)
        return;
    const double dx = (m.left() + _style.padding.left()) * _k;
    const double dy = (m.top() + _style.padding.top()) * _k;
    // The child is skipped when it misses the window, even though the frame may still be drawn.
    if (!intersects(dy, dy + _child->height(), window))
        return;
    _child->paint(painter, origin + QPointF(dx, dy), shifted(childWindow, dy));
}

// ---- heading ----

double HeadingBlock::layout(const LayoutContext &ctx, double width)
{
    _width = width;
    _height = _child->layout(ctx, width);
    return _height;
}

void HeadingBlock::paint(QPainter &painter, QPointF origin, const Window &window) const
{
    _child->paint(painter, origin, window);
}

// ---- table ----

BlockPtr makeTable(const std::vector<std::vector<TableCell>> &rows, const TableStyle &style)
{
    BlockList rowBlocks;
    rowBlocks.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<RowItem> items;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            BoxStyle cell;
            cell.padding = style.padding;
            cell.borderWidth = style.borderWidth;
            cell.borderColor = style.borderColor;
            // Only the first row gets the header background.
            if (r == 0)
                cell.background = style.headerBackground;
            // Columns without a weight get 1.
            const double weight = c < style.columnWeights.size() ? style.columnWeights[c] : 1.0;
            // Each cell is a flex item, and the row stretches its cells to equal height so their
            // borders line up.
            items.push_back(RowItem::flex(box(text(rows[r][c].text, rows[r][c].style), cell), weight));
        }
        rowBlocks.push_back(row(std::move(items), MainAlign::Start, CrossAlign::Stretch));
    }
    // A header row left alone at the foot of a page heads nothing.
    if (style.headerBackground.isValid() && rowBlocks.size() > 1)
        keep(rowBlocks.front());
    // A column of rows, so the table is cut between rows or where every crossed cell allows it.
    return column(std::move(rowBlocks));
}

// ---- document ----

void setupA4(QPagedPaintDevice *device)
{
    device->setPageSize(QPageSize(QPageSize::A4));
    device->setPageOrientation(QPageLayout::Portrait);
    // Zero device margins; each flow applies its own margins.
    device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void PdfDocument::paint(QPagedPaintDevice *device)
{
    if (!device)
        throw std::runtime_error("brak urządzenia wydruku");
    LayoutContext ctx;
    ctx.device = device;
    // E.g. at 1200 dpi, one point is about 16.67 units.
    ctx.k = device->logicalDpiY() / 72.0;
    ctx.family = _family;
    const double pageW = device->width();
    const double pageH = device->height();
    if (pageW <= 0 || pageH <= 0)
        throw std::runtime_error("nieprawidłowy rozmiar strony");

    struct Laid {
        std::shared_ptr<ColumnBlock> root;
        std::vector<Page> pages;
    };
    std::vector<Laid> laid;
    int total = 0;
    for (size_t f = 0; f < _flows.size(); ++f) {
        const Flow &flow = _flows[f];
        const auto &mg = flow.margins;
        const double contentW = pageW - ctx.pt(mg.left() + mg.right());
        Laid l;
        l.root = std::make_shared<ColumnBlock>(flow.blocks);
        const double h = l.root->layout(ctx, contentW);
        double footerH = 0;
        // The footer for page 1 of 1 is laid out only to measure its height, which is reserved on
        // every page of the flow.
        if (flow.footer)
            if (auto fb = flow.footer(1, 1))
                footerH = fb->layout(ctx, contentW);
        const double avail = pageH - ctx.pt(mg.top() + mg.bottom()) - footerH;
        // Each page needs more than 10 points of content height.
        if (avail <= ctx.pt(10))
            throw std::runtime_error("marginesy nie zostawiają miejsca na treść");
        std::vector<Break> breaks;
        l.root->breaks(breaks);
        // The plan first, from the measured layout alone; painting follows it page by page.
        for (const Window &window : paginate(h, std::move(breaks), avail))
            l.pages.push_back({ int(f), window });
        total += int(l.pages.size());
        laid.push_back(std::move(l));
    }
    // The total across all flows is the page count the footers show.
    _pageCount = total;

    LineLog log { _lines, ctx.k, 0 };
    struct Recording {
        // An RAII guard: it installs the log only when _lines is set, and clears it on every exit,
        // including a throw.
        explicit Recording(LineLog *log) { lineLog = log->lines ? log : nullptr; }
        ~Recording() { lineLog = nullptr; }
    } recording(&log);

    QPainter painter;
    if (!painter.begin(device))
        throw std::runtime_error("nie można rozpocząć rysowania dokumentu");
    int number = 0;
    for (const auto &l : laid) {
        const Flow &flow = _flows[l.pages.empty() ? 0 : size_t(l.pages.front().flow)];
        const auto &mg = flow.margins;
        const double contentW = pageW - ctx.pt(mg.left() + mg.right());
        for (const auto &page : l.pages) {
            // The device starts with a first page, so newPage is called only before each later
            // page.
            if (number > 0 && !device->newPage()) {
                painter.end();
                throw std::runtime_error("nie można dodać strony");
            }
            ++number;
            log.page = number;
            const double top = ctx.pt(mg.top());
            // The footer is rebuilt on each page with its real page number and the total.
            BlockPtr footer = flow.footer ? flow.footer(number, total) : nullptr;
            const double footerH = footer ? footer->layout(ctx, contentW) : 0;
            painter.save();
            // The clip keeps content out of the margins and the footer, with 1 point of slack at
            // each edge.
            painter.setClipRect(
                QRectF(0, top - ctx.pt(1), pageW, pageH - top - ctx.pt(mg.bottom()) - footerH + ctx.pt(1)));
            // The origin is shifted up by window.top so that flow position window.top lands at the
            // page top plus topGap. E.g. a top margin of 40 and a window from 700 with topGap 8
            // give origin y 40+8-700=-652.
            l.root->paint(
                painter, QPointF(ctx.pt(mg.left()), top + page.window.topGap - page.window.top), page.window);
            painter.restore();
            // The footer is painted after restore, outside the content clip.
            if (footer)
                footer->paint(painter, QPointF(ctx.pt(mg.left()), pageH - ctx.pt(mg.bottom()) - footerH),
                    { 0, footerH, 0, 0 });
        }
    }
    if (!painter.end())
        throw std::runtime_error("nie można zakończyć dokumentu");
}

QByteArray PdfDocument::toPdf(const QString &title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setupA4(&writer);
        writer.setCreator(QStringLiteral("Korvena"));
        if (!title.isEmpty())
            writer.setTitle(title);
        // PdfDocument::paint ends the painter, which finishes the PDF within this scope.
        paint(&writer);
    }
    buffer.close();
    // The buffer is closed before its data is returned.
    return buffer.data();
}

} // namespace korvena::pdf
