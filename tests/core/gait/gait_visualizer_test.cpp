/*
 * Checks that the gait visualizer item repaints only when its defect id, step or phase really
 * changes, and that the gait sheet's own colour sets match the app's light and dark schemes. A
 * subclass counts paint calls while grabWindow makes the window render a frame, and a QSignalSpy
 * counts frameChanged emissions. main starts a QGuiApplication, which the QQuickWindow needs,
 * after gtest has read its flags.
 */
#include "app/gait_visualizer.h"
#include "app/theme.h"
#include "core/gait/gait_theme.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korvena;

namespace {

// Counts the frames the scene graph asks for.
class CountingVisualizer : public GaitVisualizer {
public:
    using GaitVisualizer::GaitVisualizer;
    void paint(QPainter *painter) override
    {
        ++paints;
        GaitVisualizer::paint(painter);
    }
    // Starts at zero; each window grab that renders the item adds one.
    int paints = 0;
};

TEST(GaitVisualizer, RepaintsOnlyWhenStepPhaseOrIdChanges)
{
    QQuickWindow window;
    window.resize(400, 200);
    CountingVisualizer item(window.contentItem());
    item.setSize({ 400, 200 });
    item.setDefectId(QStringLiteral("chod_na_palcach"));
    window.show();
    // grabWindow renders at once, so paints already counts this frame when the assertion runs.
    window.grabWindow();
    ASSERT_EQ(item.paints, 1);

    // Made after the first frame, so the setDefectId call during setup is not counted.
    QSignalSpy changes(&item, &GaitVisualizer::frameChanged);
    // Each row's paints is the running total after its change: a row that sets the value already
    // held leaves it unchanged, so setPhase(0.25) twice gives 2 both times, and the later step and
    // id rows give 3 and 4.
    struct Row {
        const char *name;
        std::function<void()> change;
        int paints;
    } rows[] = {
        { "same id", [&] { item.setDefectId(QStringLiteral("chod_na_palcach")); }, 1 },
        { "same step", [&] { item.setStep(0); }, 1 },
        { "same phase", [&] { item.setPhase(0); }, 1 },
        { "phase alone", [&] { item.setPhase(0.25); }, 2 },
        { "paused tick", [&] { item.setPhase(0.25); }, 2 },
        { "step", [&] { item.setStep(1); }, 3 },
        { "id", [&] { item.setDefectId(QStringLiteral("chod_marynarski")); }, 4 },
    };
    for (const Row &row : rows) {
        row.change();
        window.grabWindow();
        EXPECT_EQ(item.paints, row.paints) << row.name;
    }
    // Three rows change something (phase, step and id), so the signal fires once for each of those
    // and never for a repeated value.
    EXPECT_EQ(changes.count(), 3);
}

// The frame command paints without the window's theme; its colours are the theme's own.
TEST(GaitVisualizer, TheCommandsSchemesAreTheThemes)
{
    for (const bool dark : { false, true }) {
        const Theme::Scheme scheme = dark ? Theme::darkScheme() : Theme::lightScheme();
        const gait::GaitSheetTheme theme = gait::gaitSheetTheme(dark);
        EXPECT_EQ(theme.roles.outlineVariant, scheme[Theme::Role_outlineVariant]) << dark;
        // name() yields #rrggbb, so error and tertiary are compared by red, green and blue only,
        // ignoring alpha and colour spec, unlike the == checks.
        EXPECT_EQ(theme.roles.error.name().toStdString(), scheme[Theme::Role_error].name().toStdString())
            << dark;
        EXPECT_EQ(
            theme.roles.tertiary.name().toStdString(), scheme[Theme::Role_tertiary].name().toStdString())
            << dark;
        EXPECT_EQ(theme.roles.primary, scheme[Theme::Role_primary]) << dark;
        EXPECT_EQ(theme.background, scheme[Theme::Role_surfaceContainerLowest]) << dark;
    }
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Made after InitGoogleTest, which removes gtest's flags from argc and argv, so Qt sees only
    // the rest.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
