/*
 * Renders GaitVisualizerPainter frames into transparent images and measures their pixels. Each
 * theme role gets a pure colour, so one colour channel isolates one kind of mark, and helpers turn
 * channels into coverage, emptiness checks and bounding boxes. Tests pin foot positions, caption
 * placement, centring in wider boxes, the waddling pelvis tilt, the toe-walking force arrow,
 * zero-length arrows, the repaint rule and how colours derive from the theme roles. Drawing
 * coordinates are in units scaled by s = 200/180 px on a 200 px high box.
 */
#include "modules/physiotherapy/painters/gait_painters.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace korvena::gait;

namespace {

// Each role its own pure colour; a transparent outline variant hides the grid and the feet, so
// the markers stand alone.
const GaitThemeRoles markersOnly { QColor(0, 0, 0, 0), QColor(255, 0, 0), QColor(0, 255, 0),
    QColor(0, 0, 255) };
// The same colours with an opaque black outline variant, so the grid and the feet are drawn too.
const GaitThemeRoles withGrid { QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) };

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so any ink shows up as non-zero alpha.
    image.fill(Qt::transparent);
    return image;
}

// Paints one frame over the whole image; markersOnly is the default so only the role-coloured
// marks appear.
QImage frame(const QString &id, int step, double phase, QSize size, const GaitThemeRoles &theme = markersOnly)
{
    QImage image = blank(size.width(), size.height());
    QPainter painter(&image);
    GaitVisualizerPainter { id, step, phase, theme }.paint(painter, QSizeF(size));
    return image;
}

// Runs a free drawing helper on a fresh transparent image with antialiasing on.
QImage drawn(int width, int height, const std::function<void(QPainter &)> &draw)
{
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// Coverage (0..1) of one pure role colour at a pixel.
double red(const QImage &image, int x, int y)
{
    return qRed(image.pixel(x, y)) / 255.0;
}
double green(const QImage &image, int x, int y)
{
    return qGreen(image.pixel(x, y)) / 255.0;
}
double blue(const QImage &image, int x, int y)
{
    return qBlue(image.pixel(x, y)) / 255.0;
}

bool isEmpty(const QImage &image)
{
    // True only when every pixel has zero alpha, i.e. nothing was drawn at all.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

struct Box {
    // Starts inverted, so the first inked pixel sets all four edges; right stays -1 when no pixel
    // passes, which callers test before using the box. The edges are inclusive.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};

// The ink of one channel within the rows [fromRow, toRow).
Box inkBox(const QImage &image, double (*channel)(const QImage &, int, int), int fromRow, int toRow)
{
    Box box;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (channel(image, x, y) > 0.5) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class GaitPainters : public ::testing::Test { };

TEST_F(GaitPainters, ToeWalkingFeetStandThirtyFiveUnitsEitherSideOfTheCentre)
{
    // The Achilles lines hang straight below each foot's position; their middle rows show where it is.
    const QImage image = frame("chod_na_palcach", 2, 0, { 400, 200 });
    // 200 px over 180 units is about 1.111 px per unit, with the centre at (200, 100).
    const double s = 200.0 / 180;
    for (const double side : { -1.0, 1.0 }) {
        double sum = 0, weight = 0;
        // Rows from 52 to 62 units below the centre, about y = 157 to 168, cross the Achilles
        // lines.
        for (int y = int(100 + 52 * s); y < int(100 + 62 * s); ++y)
            for (int x = side < 0 ? 0 : 200; x < (side < 0 ? 200 : 400); ++x) {
                sum += (x + 0.5) * green(image, x, y);
                weight += green(image, x, y);
            }
        ASSERT_GT(weight, 0);
        // The coverage-weighted mean x, using pixel centres (x + 0.5), must lie 35 × 1.111 ≈ 38.9
        // px either side of x = 200, within 0.05 px.
        EXPECT_NEAR(sum / weight - 200, side * 38.9, 0.05) << "side " << side;
    }
}

// captionRow is 25 px above the bottom edge: 175 for a 200 px box, 375 for a 400 px one.
struct CaptionCase {
    const char *name;
    QSize size;
    int captionRow;
};

class Captions : public ::testing::TestWithParam<CaptionCase> { };

TEST_P(Captions, SitTwentyFivePixelsAboveTheBottomAtTheHorizontalCentre)
{
    const CaptionCase &c = GetParam();
    // Toe walking, step 0: the caption is the only accent ink below the crosses.
    const QImage image = frame("chod_na_palcach", 0, 0, c.size);
    // Searches only from 15 px above the caption row to the bottom, so the crosses higher up are
    // left out.
    const Box box = inkBox(image, green, c.captionRow - 15, c.size.height());
    ASSERT_GE(box.right, 0);
    // The +1 turns the inclusive edges into the middle of the span: rows 170 to 180 give 175.5.
    // The centre may be off by 2.5 px and the ink may reach 7 px either way.
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, c.captionRow, 2.5);
    EXPECT_GE(box.top, c.captionRow - 7);
    EXPECT_LE(box.bottom, c.captionRow + 7);
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, c.size.width() / 2.0, 1.5);
}

INSTANTIATE_TEST_SUITE_P(GaitPainters, Captions,
    ::testing::Values(CaptionCase { "sheet_box", { 400, 200 }, 175 },
        CaptionCase { "tall_box", { 400, 400 }, 375 }, CaptionCase { "wide_box", { 1000, 200 }, 175 }),
    [](const auto &info) { return std::string(info.param.name); });

// The drawing's size follows the box height, so a wider box only adds grid around the same centred
// drawing.
TEST_F(GaitPainters, AWiderBoxCentresTheSameDrawingAndTheGridFillsIt)
{
    for (const char *id : { "chod_na_palcach", "chod_marynarski", "chod_z_rotacja", "chod_krawedzie",
             "brak_naprzemiennosci" }) {
        const QImage narrow = frame(id, 1, 0.3, { 400, 200 }, withGrid);
        const QImage wide = frame(id, 1, 0.3, { 800, 200 }, withGrid);
        // 200 px either side is a whole number of grid cells, so the middle matches pixel for pixel
        // (but for the last column, which the wide box's next grid line touches).
        const QImage middle = wide.copy(200, 0, 400, 200);
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 399; ++x) {
                const QRgb a = narrow.pixel(x, y), b = middle.pixel(x, y);
                // Allows up to 2 per channel before a pixel counts as differing.
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2
                    || std::abs(qBlue(a) - qBlue(b)) > 2 || std::abs(qAlpha(a) - qAlpha(b)) > 2)
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << id;
    }
    // Grid lines up to the right edge, nothing drawn there but the grid.
    const QImage wide = frame("chod_na_palcach", 0, 0, { 800, 200 }, withGrid);
    // Row 10 must be inked at these x values, up to the right edge of the 800 px box.
    for (const int x : { 0, 20, 760, 780 })
        EXPECT_GT(qAlpha(wide.pixel(x, 10)), 0) << x;
    // x = 790 lies between vertical lines, so row 10 is empty there while row 180 still crosses a
    // grid line.
    EXPECT_EQ(qAlpha(wide.pixel(790, 10)), 0);
    EXPECT_GT(qAlpha(wide.pixel(790, 180)), 0);
}

TEST_F(GaitPainters, AnUnknownIdDrawsOnlyTheGrid)
{
    // The unknown id's frame must equal, pixel for pixel, the grid alone drawn by drawGrid with
    // the outline variant colour.
    const QImage unknown = frame("chod_nieznany", 2, 0.5, { 400, 200 }, withGrid);
    const QImage grid = drawn(400, 200, [](QPainter &p) {
        drawGrid(p, { 400, 200 }, withGrid.outlineVariant);
    });
    EXPECT_EQ(unknown, grid);
    // Without this check, two blank images would also pass the equality above.
    EXPECT_FALSE(isEmpty(grid));
}

struct PelvisCase {
    const char *name;
    double phase;
    // Which end of the pelvis is lower for the row's phase.
    double lowSide; // +1 right end lower, -1 left
};

class WaddlingPelvis : public ::testing::TestWithParam<PelvisCase> { };

TEST_P(WaddlingPelvis, TiltsDownToOneSideWithTheMarkerAtTheLowerEnd)
{
    const PelvisCase &c = GetParam();
    const QImage image = frame("chod_marynarski", 2, c.phase, { 400, 200 });
    const double s = 200.0 / 180, cx = 200, cy = 100;
    // The pelvis ends sit 40 units either side of the centre: 200 ± 44.4 px.
    const double lowX = cx + c.lowSide * 40 * s, highX = cx - c.lowSide * 40 * s;
    // The lower end is 28 units above the centre (y ≈ 68.9) and the higher end 52 units above it
    // (y ≈ 42.2).
    const double lowY = cy - 28 * s, highY = cy - 52 * s;
    EXPECT_GT(red(image, int(lowX), int(lowY)), 0.9) << "lower end";
    EXPECT_GT(red(image, int(highX), int(highY)), 0.9) << "higher end";
    // The opposite pairings must be empty, which rules out a level or mirrored pelvis.
    EXPECT_LT(red(image, int(lowX), int(highY)), 0.1);
    EXPECT_LT(red(image, int(highX), int(lowY)), 0.1);
    // The marker hangs 20 units below the lower end only.
    EXPECT_GT(red(image, int(lowX), int(lowY + 16 * s)), 0.9) << "marker";
    EXPECT_LT(red(image, int(highX), int(highY + 16 * s)), 0.1) << "no marker at the higher end";
}

// Phases up to and including 0.5 tilt the left end down; phases above 0.5 tilt the right end down.
INSTANTIATE_TEST_SUITE_P(GaitPainters, WaddlingPelvis,
    ::testing::Values(PelvisCase { "first_half_left", 0.25, -1 }, PelvisCase { "at_mid_step_left", 0.5, -1 },
        PelvisCase { "second_half_right", 0.75, 1 }, PelvisCase { "end_of_step_right", 0.99, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

class ToeWalkingForce : public ::testing::TestWithParam<double> { };

TEST_P(ToeWalkingForce, ArrowTopRisesFromSixtyToSixtyEightUnitsDuringStepThree)
{
    // Step 3 of toe walking, at the phase the row gives.
    const double phase = GetParam();
    const QImage image = frame("chod_na_palcach", 3, phase, { 400, 200 });
    const double s = 200.0 / 180, cy = 100;
    // The two feet sit at 200 ∓ 38.9 px.
    for (const double footX : { 200 - 35 * s, 200 + 35 * s }) {
        // The force line is the only primary ink above the foot: its length in the middle column
        // runs from 35 units above the centre up to the top point.
        double length = 0;
        for (int y = 0; y < int(cy); ++y)
            length += blue(image, int(footX), y);
        // The line starts 35 units above the centre, so its top is that start minus its length.
        const double top = cy - 35 * s - length;
        // The top must be 60 + 8·phase units above the centre, within 0.3: 60 at phase 0, 64 at
        // 0.5, 67.92 at 0.99.
        EXPECT_NEAR((cy - top) / s, 60 + 8 * phase, 0.3) << "foot at " << footX;
    }
}

// Names come from int(phase × 100): phase_0, phase_25, phase_50 and phase_99.
INSTANTIATE_TEST_SUITE_P(GaitPainters, ToeWalkingForce, ::testing::Values(0.0, 0.25, 0.5, 0.99),
    [](const auto &info) { return "phase_" + std::to_string(int(info.param * 100)); });

TEST_F(GaitPainters, AZeroLengthArrowDrawsNothing)
{
    // An arrow whose ends coincide, or lie 5e-7 px apart, must leave the image fully transparent;
    // a 20 px arrow must draw.
    EXPECT_TRUE(isEmpty(drawn(40, 40, [](QPainter &p) {
        drawArrow(p, { 20, 20 }, { 20, 20 }, Qt::red, 2);
    })));
    EXPECT_TRUE(isEmpty(drawn(40, 40, [](QPainter &p) {
        drawArrow(p, { 20, 20 }, { 20, 20.0000005 }, Qt::red, 2);
    })));
    EXPECT_FALSE(isEmpty(drawn(40, 40, [](QPainter &p) {
        drawArrow(p, { 20, 10 }, { 20, 30 }, Qt::red, 2);
    })));
}

TEST_F(GaitPainters, RepaintOnlyWhenStepPhaseOrIdChanges)
{
    // shouldRepaint compares the new painter with this one; only id, step and phase count.
    const GaitVisualizerPainter old { "chod_na_palcach", 1, 0.25, withGrid };
    struct Row {
        const char *name;
        GaitVisualizerPainter next;
        bool repaint;
    } rows[] = {
        { "same frame", old, false },
        { "other theme only", { "chod_na_palcach", 1, 0.25, markersOnly }, false },
        { "phase alone", { "chod_na_palcach", 1, 0.26, withGrid }, true },
        { "step", { "chod_na_palcach", 2, 0.25, withGrid }, true },
        { "id", { "chod_marynarski", 1, 0.25, withGrid }, true },
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.next.shouldRepaint(old), row.repaint) << row.name;
}

TEST_F(GaitPainters, ColoursComeFromTheThemeRoles)
{
    // neutral takes the outline variant's colour at half alpha; warning, accent and primary copy
    // the error, tertiary and primary roles as they are.
    const GaitPainterColors colours = GaitPainterColors::fromTheme(withGrid);
    EXPECT_EQ(colours.neutral.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(colours.neutral.alphaF(), 0.5, 0.001);
    EXPECT_EQ(colours.warning, withGrid.error);
    EXPECT_EQ(colours.accent, withGrid.tertiary);
    EXPECT_EQ(colours.primary, withGrid.primary);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest runs first and removes gtest's own flags from argv before Qt sees the
    // arguments; the QGuiApplication must exist before any test paints text.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
