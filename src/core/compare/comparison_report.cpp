/*
 * Builds the comparison PDF. The document holds a title, the child's name and the visit count,
 * then a table of visits, tables of the rows that changed (eight visits per table) and line charts
 * of discipline sums and hypothesis risks. All parts are blocks in one layout flow with a page
 * footer. ChartBlock is a custom block that records the layout scale in layout() and paints the
 * grid, series and legend in paint(). comparisonPdf turns other std::exception failures into
 * ReportError; writeComparisonPdf saves through QSaveFile and returns an error text instead of
 * throwing.
 */
#include "core/compare/comparison_report.h"

#include "core/reports/diagnostic_documents.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace korvena::compare {

using namespace pdf;
using documents::fontFamilyName;
using documents::sectionTitleColor;
using documents::style;

namespace {

// Shared palette: grid and axis lines, green, red and grey for better, worse and unchanged cells,
// and the table header fill.
const QColor gridColor(0xE0, 0xE0, 0xE0);
const QColor axisColor(0x75, 0x75, 0x75);
const QColor betterColor(0x2E, 0x7D, 0x32);
const QColor worseColor(0xC6, 0x28, 0x28);
const QColor sameColor(0x61, 0x61, 0x61);
const QColor headerBackground(0xEC, 0xEF, 0xF1);

// Visits per table: more would not fit across A4 portrait.
constexpr std::size_t visitsPerTable = 8;

// A titled line chart of some series over the visits, painted whole on one page.
class ChartBlock : public Block {
public:
    // maxValue is the top of the y scale. Non-empty yLabels replace the numeric labels and set the
    // grid to (count - 1) steps. heightPoints is the plot area in points, excluding the title
    // strip and the legend.
    ChartBlock(QString title, std::vector<Series> series, double maxValue, std::vector<QString> yLabels,
        double heightPoints)
        : _title(std::move(title))
        , _series(std::move(series))
        , _max(maxValue)
        , _yLabels(std::move(yLabels))
        , _heightPoints(heightPoints)
    {
    }

    // Stores the point-to-device factor and font family for paint(). Height is title + plot +
    // legend, e.g. two series with a 150-point plot: 32 + 150 + (12*2 + 4) = 210 points, times k.
    double layout(const LayoutContext &ctx, double width) override
    {
        _k = ctx.k;
        _family = ctx.family;
        _width = width;
        _height = ctx.pt(titleHeight + _heightPoints + legendHeight());
        return _height;
    }
    // The chart asks for a fixed 300 points of width.
    double naturalWidth(const LayoutContext &ctx) const override { return ctx.pt(300); }

    void paint(QPainter &painter, QPointF origin, const Window &) const override
    {
        painter.save();
        painter.translate(origin);
        painter.setRenderHint(QPainter::Antialiasing);
        // An empty family falls back to the default QFont.
        QFont font = _family.isEmpty() ? QFont() : QFont(_family);
        font.setPointSizeF(12);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(sectionTitleColor);
        // The title fills the band 10–26 points inside the 32-point title strip; the origin then
        // moves below the strip, so plot coordinates start at 0.
        painter.drawText(QRectF(0, pt(10), _width, pt(16)), Qt::AlignLeft | Qt::AlignVCenter, _title);
        painter.translate(0, pt(titleHeight));
        font.setPointSizeF(7);
        font.setBold(false);
        painter.setFont(font);

        // The left margin fits the widest y label, never narrower than "000", plus 8 points of
        // gap.
        double labelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("000"));
        for (const QString &label : _yLabels)
            labelWidth = std::max<double>(labelWidth, painter.fontMetrics().horizontalAdvance(label));
        // The plot runs from 6 points down to heightPoints - 18; the 18 points below hold the
        // visit numbers.
        const double left = labelWidth + pt(8), right = _width - pt(8), top = pt(6),
                     bottom = pt(_heightPoints - 18);
        // Every series is placed using the first series' point count.
        const std::size_t n = _series.empty() ? 0 : _series.front().points.size();
        const auto xAt = [&](std::size_t i) {
            // A single visit sits in the middle; otherwise visits are spread evenly, e.g. n = 3
            // puts them at left, centre and right.
            return n <= 1 ? (left + right) / 2 : left + (right - left) * double(i) / double(n - 1);
        };
        // 0 maps to the bottom edge and _max to the top; a zero _max puts every value on the
        // bottom line.
        const auto yAt = [&](double v) { return bottom - (bottom - top) * (_max > 0 ? v / _max : 0); };

        // Grid with the scale on the left.
        const int steps = _yLabels.empty() ? 4 : int(_yLabels.size()) - 1;
        for (int s = 0; s <= steps; ++s) {
            // E.g. _max 12 with 4 steps gives lines at 0, 3, 6, 9 and 12. std::max keeps a single
            // label (0 steps) from dividing by zero.
            const double value = _max * s / std::max(steps, 1);
            const double y = yAt(value);
            // Step 0 is the baseline, drawn in the darker axis colour.
            painter.setPen(QPen(s == 0 ? axisColor : gridColor, pt(0.5)));
            painter.drawLine(QPointF(left, y), QPointF(right, y));
            painter.setPen(axisColor);
            const QString label
                = _yLabels.empty() ? QString::number(std::lround(value)) : _yLabels[std::size_t(s)];
            painter.drawText(
                QRectF(0, y - pt(5), left - pt(4), pt(10)), Qt::AlignRight | Qt::AlignVCenter, label);
        }
        // One tick per visit, numbered as in the list of visits.
        const std::size_t every = std::max<std::size_t>(1, (n + 9) / 10);
        // Visit numbers are thinned to about ten, and the last visit is always labelled. E.g. n =
        // 23 gives every = 3 and labels 1, 4, …, 22 plus 23.
        for (std::size_t i = 0; i < n; ++i) {
            if (i % every != 0 && i + 1 != n)
                continue;
            painter.setPen(axisColor);
            painter.drawText(QRectF(xAt(i) - pt(12), bottom + pt(3), pt(24), pt(10)), Qt::AlignCenter,
                QString::number(i + 1));
        }

        for (std::size_t s = 0; s < _series.size(); ++s) {
            // Colour cycles through six tones and dash style through four, so series 0 and 4 share
            // a dash but differ in colour.
            const QColor color = seriesColor(int(s), false);
            QPen pen(color, pt(1.6));
            // A dash of its own per line, so the chart also reads in grey print.
            pen.setStyle(s % 4 == 0 ? Qt::SolidLine
                    : s % 4 == 1    ? Qt::DashLine
                    : s % 4 == 2    ? Qt::DotLine
                                    : Qt::DashDotLine);
            const auto &points = _series[s].points;
            QPainterPath path;
            bool open = false;
            // Points are optional. A missing value ends the current subpath, and the next present
            // value starts a new one; an isolated value shows only as its dot.
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (!points[i]) {
                    open = false; // a visit without the value leaves a gap
                    continue;
                }
                const QPointF p(xAt(i), yAt(*points[i]));
                if (open)
                    path.lineTo(p);
                else
                    path.moveTo(p);
                open = true;
            }
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            painter.setPen(Qt::NoPen);
            // A filled dot of radius 1.8 points marks each present value, in the series colour
            // without outline.
            painter.setBrush(color);
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (points[i])
                    painter.drawEllipse(QPointF(xAt(i), yAt(*points[i])), pt(1.8), pt(1.8));
            }
        }

        // Legend under the plot, one line per series.
        font.setPointSizeF(8);
        painter.setFont(font);
        // The legend starts just below the plot, in the space legendHeight reserves: 12 points per
        // series.
        double y = pt(_heightPoints);
        for (std::size_t s = 0; s < _series.size(); ++s) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(seriesColor(int(s), false));
            painter.drawRect(QRectF(left, y + pt(3), pt(14), pt(4)));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(left + pt(20), y, _width - left - pt(20), pt(10)),
                Qt::AlignLeft | Qt::AlignVCenter, _series[s].name);
            y += pt(12);
        }
        painter.restore();
    }

private:
    // Converts points to device units with the factor stored by layout(); it is 1 before layout
    // runs.
    double pt(double points) const { return points * _k; }
    double legendHeight() const { return 12.0 * double(_series.size()) + 4; }
    static constexpr double titleHeight = 32;

    QString _title;
    std::vector<Series> _series;
    double _max;
    std::vector<QString> _yLabels;
    double _heightPoints;
    double _k = 1;
    QString _family;
};

// Better and worse cells are bold green and red, unchanged cells plain grey; cells without a
// change mark use the plain 7-point style.
TextStyle cellStyle(Change change)
{
    switch (change) {
    case Change::Better:
        return style(7, true, betterColor);
    case Change::Worse:
        return style(7, true, worseColor);
    case Change::Same:
        return style(7, false, sameColor);
    case Change::None:
        break;
    }
    return style(7);
}

// The change name, or "=" for no change, goes on a second line under the value. A cell without a
// change mark shows only its value.
QString cellText(const Cell &cell)
{
    switch (cell.change) {
    case Change::Better:
    case Change::Worse:
        return cell.text + QLatin1Char('\n') + changeName(cell.change);
    case Change::Same:
        return cell.text + QStringLiteral("\n=");
    case Change::None:
        break;
    }
    return cell.text;
}

// Only higher-is-better rows are annotated, because the note above the tables says lower is better
// unless the key states otherwise.
QString rowLabel(const Row &row)
{
    return row.better == Better::Higher
        ? row.label + QStringLiteral(" (") + betterText(row.better) + QLatin1Char(')')
        : row.label;
}

// A section title with 10 points above and 6 below, grouped together by keep().
BlockPtr heading(const QString &title)
{
    return keep(column({ space(10), text(title, style(12, true, sectionTitleColor)), space(6) }));
}

// Three columns weighted 1:4:8. A visit without a valid date shows "nieznana" and one without a
// visit type shows a dash.
BlockList visitList(const VisitComparison &comparison)
{
    std::vector<std::vector<TableCell>> rows;
    rows.push_back({ { QStringLiteral("Nr"), style(8, true) }, { QStringLiteral("Data"), style(8, true) },
        { QStringLiteral("Rodzaj wizyty"), style(8, true) } });
    const auto &visits = comparison.visits();
    for (std::size_t i = 0; i < visits.size(); ++i) {
        const QString date = visits[i].date.isValid()
            ? visits[i].date.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
            : QStringLiteral("nieznana");
        const QString type = visitTypeOf(visits[i]);
        rows.push_back({ { QString::number(i + 1), style(8) }, { date, style(8) },
            { type.isEmpty() ? QStringLiteral("–") : type, style(8) } });
    }
    TableStyle table;
    table.columnWeights = { 1, 4, 8 };
    table.borderColor = gridColor;
    table.headerBackground = headerBackground;
    table.padding = QMarginsF(4, 2, 4, 2);
    return { heading(QStringLiteral("Wizyty")), makeTable(rows, table) };
}

// Only rows whose changed() is true get table lines. The number of skipped rows is noted after the
// tables, and when nothing changed a single sentence replaces them.
BlockList changedTables(const VisitComparison &comparison)
{
    BlockList blocks;
    blocks.push_back(heading(QStringLiteral("Zmiany między wizytami")));
    blocks.push_back(
        text(QStringLiteral("Przy każdej wartości: zmiana od poprzedniej wizyty (lepiej, gorzej, "
                            "= bez zmian). Oceny: niżej = lepiej, chyba że przy kluczu podano "
                            "inaczej. „–” oznacza brak wartości w danej wizycie."),
            style(8, false, sameColor, true)));
    blocks.push_back(space(6));

    std::vector<const Row *> changed;
    for (const Row &row : comparison.rows()) {
        if (row.changed())
            changed.push_back(&row);
    }
    const std::size_t unchanged = comparison.rows().size() - changed.size();
    if (changed.empty()) {
        blocks.push_back(text(QStringLiteral("Żadna ocena nie zmieniła się między wizytami."), style(9)));
        return blocks;
    }

    const std::size_t n = comparison.visits().size();
    // Visits are split into column groups of up to eight, each table repeating the key column,
    // e.g. 19 visits give tables for visits 1–8, 9–16 and 17–19.
    for (std::size_t first = 0; first < n; first += visitsPerTable) {
        const std::size_t last = std::min(n, first + visitsPerTable);
        std::vector<std::vector<TableCell>> rows;
        std::vector<TableCell> header { { QStringLiteral("Klucz"), style(7.5, true) } };
        for (std::size_t i = first; i < last; ++i)
            header.push_back(
                { QString::number(i + 1) + QLatin1Char('\n') + visitLabel(comparison.visits()[i], int(i)),
                    style(7.5, true) });
        rows.push_back(std::move(header));
        for (const Row *row : changed) {
            std::vector<TableCell> line { { rowLabel(*row), style(7.5) } };
            for (std::size_t i = first; i < last; ++i)
                line.push_back({ cellText(row->cells[i]), cellStyle(row->cells[i].change) });
            rows.push_back(std::move(line));
        }
        TableStyle table;
        // The key column gets weight 2.8 against 1 for each visit column.
        table.columnWeights.assign(last - first + 1, 1.0);
        table.columnWeights[0] = 2.8;
        table.borderColor = gridColor;
        table.headerBackground = headerBackground;
        table.padding = QMarginsF(3, 2, 3, 2);
        if (first > 0)
            blocks.push_back(space(8));
        blocks.push_back(makeTable(rows, table));
    }
    if (unchanged > 0) {
        blocks.push_back(space(4));
        blocks.push_back(text(QStringLiteral("Pominięto wiersze bez zmian: %1.").arg(unchanged),
            style(8, false, sameColor, true)));
    }
    return blocks;
}

// The sums' scale is at least 4 and rounded up to a multiple of 4, so the default four grid steps
// land on whole numbers, e.g. a highest sum of 13 gives 16 with lines at 0, 4, 8, 12, 16. Missing
// values count as 0 when finding the highest.
BlockList charts(const VisitComparison &comparison)
{
    BlockList blocks;
    double maxSum = 4;
    for (const Series &s : comparison.disciplineSums()) {
        for (const auto &p : s.points)
            maxSum = std::max(maxSum, p.value_or(0));
    }
    maxSum = std::ceil(maxSum / 4) * 4;
    blocks.push_back(std::make_shared<ChartBlock>(QStringLiteral("Suma ocen w dyscyplinach"),
        comparison.disciplineSums(), maxSum, std::vector<QString> {}, 150));
    if (!comparison.risks().empty()) {
        // Risk is drawn on a fixed 0–3 scale with the four riskText labels, giving three grid
        // steps; this chart appears only when there are risk series.
        blocks.push_back(std::make_shared<ChartBlock>(QStringLiteral("Ryzyko hipotez"), comparison.risks(), 3,
            std::vector<QString> { riskText(0), riskText(1), riskText(2), riskText(3) }, 110));
    }
    return blocks;
}

BlockPtr footer(int page, int count)
{
    // Called by the flow for each page with its number and the page count.
    return documents::pageFooter(QStringLiteral("raport porównawczy"), page, count);
}

} // namespace

// The index wraps into 0..5 even when negative, e.g. -1 gives 5 and 7 gives 1. `dark` selects the
// lighter tones used on a dark surface.
QColor seriesColor(int index, bool dark)
{
    // Material 700 tones on white, 200 tones on the dark surface.
    static const QColor light[]
        = { QColor(0x19, 0x76, 0xD2), QColor(0xE6, 0x4A, 0x19), QColor(0x38, 0x8E, 0x3C),
              QColor(0x7B, 0x1F, 0xA2), QColor(0x00, 0x79, 0x6B), QColor(0xC2, 0x18, 0x5B) };
    static const QColor darkColors[]
        = { QColor(0x90, 0xCA, 0xF9), QColor(0xFF, 0xAB, 0x91), QColor(0xA5, 0xD6, 0xA7),
              QColor(0xCE, 0x93, 0xD8), QColor(0x80, 0xCB, 0xC4), QColor(0xF4, 0x8F, 0xB1) };
    const int i = ((index % 6) + 6) % 6;
    return dark ? darkColors[i] : light[i];
}

PdfDocument buildComparisonReport(const VisitComparison &comparison)
{
    BlockList blocks;
    blocks.push_back(text(QStringLiteral("Raport porównawczy"), style(18, true, sectionTitleColor)));
    blocks.push_back(space(4));
    const QString name = comparison.childName();
    blocks.push_back(
        text(QStringLiteral("Dziecko: ") + (name.isEmpty() ? QStringLiteral("Nie podano") : name),
            style(10, true)));
    blocks.push_back(
        text(QStringLiteral("Liczba wizyt: ") + QString::number(comparison.visits().size()), style(9)));
    // Sections are appended in order: visit list, change tables, charts.
    for (BlockList part : { visitList(comparison), changedTables(comparison), charts(comparison) })
        blocks.insert(blocks.end(), part.begin(), part.end());

    PdfDocument doc;
    doc.setFontFamily(fontFamilyName);
    Flow flow;
    flow.blocks = std::move(blocks);
    flow.footer = footer;
    doc.addFlow(std::move(flow));
    return doc;
}

QByteArray comparisonPdf(const VisitComparison &comparison)
{
    // Fonts are registered before any layout; failure is reported as a ReportError.
    if (!DiagnosticPdfGenerator::registerFonts())
        throw ReportError(QStringLiteral("Nie można wczytać czcionek Roboto"));
    try {
        PdfDocument doc = buildComparisonReport(comparison);
        return doc.toPdf(QStringLiteral("Raport porównawczy"));
    } catch (const ReportError &) {
        throw;
    } catch (const std::exception &e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

// Returns an empty string on success, else a message. QSaveFile replaces the target only on
// commit, and a short write cancels it, so a failed run leaves any existing file in place.
QString writeComparisonPdf(const VisitComparison &comparison, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = comparisonPdf(comparison);
    } catch (const ReportError &e) {
        return e.message();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("nie można utworzyć pliku %1: %2").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return QStringLiteral("nie można zapisać pliku %1: %2").arg(path, error);
    }
    if (!file.commit())
        return QStringLiteral("nie można zapisać pliku %1: %2").arg(path, file.errorString());
    return {};
}

// Each UTF-16 unit that is not an ASCII letter or digit becomes '_', e.g. "Ola Nowak-Ż" gives
// "Porownanie_Ola_Nowak__.pdf"; an empty name becomes "Pacjent".
QString comparisonFileName(const VisitComparison &comparison)
{
    QString name = comparison.childName();
    if (name.isEmpty())
        name = QStringLiteral("Pacjent");
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')))
            c = QLatin1Char('_');
    }
    return QStringLiteral("Porownanie_") + name + QStringLiteral(".pdf");
}

} // namespace korvena::compare
