#include "app/theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPalette paletteOf(const QColor &window, const QColor &text)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    return p;
}

struct RoleCase {
    const char *name;
    QColor (Theme::*role)() const;
    QRgb light;
    QRgb dark;
};

} // namespace

TEST(Theme, FixedRolesOfBothSchemes)
{
    const RoleCase cases[] = {
        { "primary", &Theme::primary, 0xFF00695C, 0xFF4DB6AC },
        { "secondary", &Theme::secondary, 0xFF1A237E, 0xFF7986CB },
        { "surface", &Theme::surface, 0xFFFFFFFF, 0xFF121A1A },
        { "surfaceContainerHighest", &Theme::surfaceContainerHighest, 0xFFF0F4F4, 0xFF1E2828 },
        { "surfaceContainerLowest", &Theme::surfaceContainerLowest, 0xFFF4F7F6, 0xFF0C1111 },
        { "outlineVariant", &Theme::outlineVariant, 0xFFCFD8DC, 0xFF37474F },
        { "inputBorder", &Theme::inputBorder, 0xFFCFD8DC, 0xFF37474F },
        { "inputFocusedBorder", &Theme::inputFocusedBorder, 0xFF00695C, 0xFF4DB6AC },
        { "inputErrorBorder", &Theme::inputErrorBorder, 0xFFFF5252, 0xFFFF5252 },
        { "inputFill", &Theme::inputFill, 0x80F4F7F6, 0xFF1E2828 },
        { "titleMediumColor (dark)", &Theme::titleMediumColor, 0, 0xB3FFFFFF },
        { "bodyMediumColor (dark)", &Theme::bodyMediumColor, 0, 0xE6FFFFFF },
        { "switchThumbOn", &Theme::switchThumbOn, 0xFF00695C, 0 },
        { "switchThumbOff", &Theme::switchThumbOff, 0xFFBDBDBD, 0 },
        { "switchTrackOn", &Theme::switchTrackOn, 0x4D00695C, 0 },
        { "switchTrackOff", &Theme::switchTrackOff, 0xFFEEEEEE, 0 },
    };
    Theme *theme = Theme::instance();
    for (const char *mode : { "light", "dark" }) {
        theme->setForcedMode(QString::fromLatin1(mode));
        QTest::qWait(300);
        const bool dark = QByteArray(mode) == "dark";
        for (const RoleCase &c : cases) {
            const QRgb expected = dark ? c.dark : c.light;
            if (expected == 0)
                continue;
            const QColor actual = (theme->*c.role)();
            EXPECT_EQ(actual.rgba(), expected)
                << mode << " " << c.name << " " << actual.name(QColor::HexArgb).toStdString();
        }
    }
    // The light tertiary is fixed; the dark one comes from the seed.
    EXPECT_NE(Theme::darkScheme()[Theme::Role_tertiary].rgb(), QColor(0xE65100).rgb());
    EXPECT_EQ(Theme::lightScheme()[Theme::Role_tertiary].rgb(), QColor(0xE65100).rgb());
}

TEST(Theme, FollowsTheSystemPreferenceAnimated)
{
    Theme *theme = Theme::instance();
    theme->setForcedMode(QString());
    QGuiApplication::setPalette(paletteOf(Qt::white, Qt::black));
    QTest::qWait(300);
    ASSERT_FALSE(theme->dark());

    QGuiApplication::setPalette(paletteOf(QColor(0x202020), QColor(0xF0F0F0)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(theme->dark());
    // Halfway through the 200 ms blend the surface is neither white nor the dark surface.
    QTest::qWait(60);
    const QColor mid = theme->surface();
    EXPECT_NE(mid.rgb(), QColor(0xFFFFFF).rgb());
    EXPECT_NE(mid.rgb(), QColor(0x121A1A).rgb());
    QTest::qWait(300);
    EXPECT_EQ(theme->surface().rgb(), QColor(0x121A1A).rgb());

    QGuiApplication::setPalette(paletteOf(Qt::white, Qt::black));
    QTest::qWait(300);
    EXPECT_FALSE(theme->dark());
    EXPECT_EQ(theme->surface().rgb(), QColor(0xFFFFFF).rgb());
}

TEST(Theme, TextStyles)
{
    Theme *theme = Theme::instance();
    EXPECT_EQ(theme->titleLarge().pixelSize(), 22);
    EXPECT_EQ(theme->titleLarge().weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(theme->titleLarge().letterSpacing(), -0.5);
    EXPECT_EQ(theme->titleMedium().pixelSize(), 16);
    EXPECT_EQ(theme->titleMedium().weight(), QFont::DemiBold);
    EXPECT_EQ(theme->bodyMedium().pixelSize(), 14);
    EXPECT_DOUBLE_EQ(theme->bodyLineHeight(), 1.4);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("KORVENA_THEME");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
