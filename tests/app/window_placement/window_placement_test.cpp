#include "app/window_placement.h"
#include "core/config/app_config.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korvena::WindowPlacement;

namespace {

const QSize kPreferred(1280, 820);
const QSize kMinimum(800, 560);

struct FirstCase {
    const char *name;
    QRect available;
    QRect expected;
};

class FirstPlacement : public testing::TestWithParam<FirstCase> { };

TEST_P(FirstPlacement, FitsAndCentres)
{
    const FirstCase &c = GetParam();
    EXPECT_EQ(WindowPlacement::firstPlacement(c.available, kPreferred), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstPlacement,
    testing::Values(
        // A 1366x768 laptop with a 32 px panel at the bottom: the height gives way.
        FirstCase { "Laptop", QRect(0, 0, 1366, 736), QRect(43, 0, 1280, 736) },
        FirstCase { "Netbook", QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600) },
        FirstCase { "FullHd", QRect(0, 0, 1920, 1080), QRect(320, 130, 1280, 820) },
        // A second screen to the left of the primary one, with a panel on top.
        FirstCase { "OffsetScreen", QRect(-1920, 40, 1920, 1040), QRect(-1599, 150, 1280, 820) },
        // 1920x1080 at a scale of 2 is a logical 960x540 screen.
        FirstCase { "Scaled", QRect(0, 0, 960, 540), QRect(0, 0, 960, 540) }),
    [](const auto &info) { return std::string(info.param.name); });

struct ClampCase {
    const char *name;
    QRect saved;
    QList<QRect> screens;
    QRect expected;
};

class ClampToScreens : public testing::TestWithParam<ClampCase> { };

TEST_P(ClampToScreens, LandsOnAScreen)
{
    const ClampCase &c = GetParam();
    const QRect placed = WindowPlacement::clampToScreens(c.saved, c.screens, kPreferred, kMinimum);
    EXPECT_EQ(placed, c.expected);
    bool inside = false;
    for (const QRect &screen : c.screens)
        inside = inside || screen.contains(placed);
    EXPECT_TRUE(inside) << "not within any screen";
}

const QRect kFullHd(0, 0, 1920, 1080);
const QRect kRightHd(1920, 0, 1920, 1080);
const QRect kLaptop(0, 0, 1366, 768);

INSTANTIATE_TEST_SUITE_P(Geometries, ClampToScreens,
    testing::Values(
        ClampCase { "KeptWhereLeft", QRect(100, 80, 1000, 700), { kFullHd }, QRect(100, 80, 1000, 700) },
        ClampCase { "KeptOnSecondScreen", QRect(2100, 100, 1200, 800), { kFullHd, kRightHd },
            QRect(2100, 100, 1200, 800) },
        // The second monitor is gone: back onto the one that is left, size kept.
        ClampCase { "MonitorGone", QRect(2100, 100, 1200, 800), { kFullHd }, QRect(720, 100, 1200, 800) },
        ClampCase { "FarAboveLeft", QRect(-5000, -3000, 900, 600), { kFullHd }, QRect(0, 0, 900, 600) },
        // Half over the right edge stays on that screen, pushed in.
        ClampCase { "HangingOffEdge", QRect(1500, 500, 1000, 700), { kFullHd }, QRect(920, 380, 1000, 700) },
        // Straddling two screens: the one it covers most.
        ClampCase { "MostlyOnRight", QRect(1800, 100, 1000, 700), { kFullHd, kRightHd },
            QRect(1920, 100, 1000, 700) },
        // Saved on a big screen, now opened on a laptop: shrunk to fit.
        ClampCase { "TooBigForScreen", QRect(200, 100, 1800, 1000), { kLaptop }, QRect(0, 0, 1366, 768) },
        // Smaller than the minimum (hand-edited file): grown back to the minimum.
        ClampCase { "BelowMinimum", QRect(10, 10, 200, 100), { kFullHd }, QRect(10, 10, 800, 560) },
        ClampCase { "NothingSaved", QRect(), { kFullHd, kRightHd }, QRect(320, 130, 1280, 820) },
        // A screen smaller than the minimum: the screen wins.
        ClampCase { "TinyScreen", QRect(0, 0, 1000, 700), { QRect(0, 0, 960, 540) }, QRect(0, 0, 960, 540) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowPlacementMinimum, LoweredOnlyWhereTheScreenIsSmaller)
{
    EXPECT_EQ(WindowPlacement::minimumFor(QRect(0, 0, 1366, 768), kMinimum), kMinimum);
    EXPECT_EQ(WindowPlacement::minimumFor(QRect(0, 0, 960, 540), kMinimum), QSize(800, 540));
}

TEST(WindowPlacementSettings, RoundTripAndBrokenValues)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    ASSERT_TRUE(korvena::AppConfig::settingsFilePath().startsWith(home.path()));

    EXPECT_FALSE(WindowPlacement::load().geometry.isValid());
    WindowPlacement::store({ QRect(-300, 40, 1000, 650), true });
    const WindowPlacement::Saved back = WindowPlacement::load();
    EXPECT_EQ(back.geometry, QRect(-300, 40, 1000, 650));
    EXPECT_TRUE(back.maximized);

    {
        QSettings settings(korvena::AppConfig::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("window/width"), QStringLiteral("szeroko"));
    }
    EXPECT_FALSE(WindowPlacement::load().geometry.isValid());
}

} // namespace
