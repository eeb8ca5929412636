/*
 * Declares Theme, a QML singleton that exposes colour roles, text roles and fixed layout sizes.
 * Two X-macro lists produce, from one name each, the property, the Role index and the getter. A
 * name added to KORVENA_THEME_COLORS therefore gets all three, but it stays an invalid QColor
 * until lightScheme() and darkScheme() assign it. Colour getters read m_current, which blend()
 * changes under colorsChanged. Font getters build a new QFont on every read.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QVariantAnimation>

#include <array>

// The light and the dark look of every page. Follows the system's light/dark preference
// (or KORVENA_THEME) and blends all colours over 200 ms when it changes.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QString forcedMode READ forcedMode WRITE setForcedMode NOTIFY darkChanged)

// The role tables keep their layout.
// clang-format off
#define KORVENA_THEME_COLORS(X)                                                                              \
    X(primary) X(onPrimary) X(primaryContainer) X(onPrimaryContainer) X(secondary) X(onSecondary)            \
    X(secondaryContainer) X(onSecondaryContainer) X(tertiary) X(onTertiary) X(tertiaryContainer)             \
    X(onTertiaryContainer) X(error) X(onError) X(errorContainer) X(onErrorContainer) X(background)           \
    X(onBackground) X(surface) X(onSurface) X(surfaceVariant) X(onSurfaceVariant) X(outline)                 \
    X(outlineVariant) X(surfaceContainerHighest) X(surfaceContainerLowest) X(inverseSurface)                 \
    X(inverseOnSurface) X(inversePrimary) X(shadow) X(titleLargeColor) X(titleMediumColor)                   \
    X(bodyMediumColor) X(inputFill) X(inputBorder) X(inputFocusedBorder) X(inputErrorBorder)                 \
    X(switchThumbOn) X(switchThumbOff) X(switchTrackOn) X(switchTrackOff) X(successBar) X(errorBar)
    // clang-format on

#define KORVENA_COLOR_PROPERTY(name) Q_PROPERTY(QColor name READ name NOTIFY colorsChanged)
    KORVENA_THEME_COLORS(KORVENA_COLOR_PROPERTY)
#undef KORVENA_COLOR_PROPERTY

// Text roles: name, pixel size, weight, letter spacing. Material 3 names; the last three are sizes
// the Material scale has no name for. QML takes a role whole (`font: Theme.bodyMedium`) or, where a
// text changes one attribute, its size (`font.pixelSize: Theme.titleSmall.pixelSize` plus the
// attribute): Qt 6.4 refuses a whole font together with a sub-property. The family is the
// application's default, which the theme sets.
// clang-format off
#define KORVENA_THEME_FONTS(X)                                                                               \
    X(headlineMedium, 28, QFont::Normal, 0)                                                                  \
    X(headlineSmall, 24, QFont::Normal, 0)                                                                   \
    X(titleLarge, 22, QFont::Bold, -0.5)                                                                     \
    X(titleMedium, 16, QFont::DemiBold, 0)                                                                   \
    X(titleSmall, 14, QFont::Medium, 0)                                                                      \
    X(bodyLarge, 16, QFont::Normal, 0)                                                                       \
    X(bodyMedium, 14, QFont::Normal, 0)                                                                      \
    X(bodySmall, 12, QFont::Normal, 0)                                                                       \
    X(labelLarge, 14, QFont::Medium, 0)                                                                      \
    X(labelMedium, 12, QFont::Medium, 0)                                                                     \
    X(labelSmall, 11, QFont::Medium, 0)                                                                      \
    X(buttonLarge, 15, QFont::Bold, 0)                                                                       \
    X(caption, 13, QFont::Normal, 0)                                                                         \
    X(chipLabel, 10, QFont::Normal, 0)
    // clang-format on

#define KORVENA_FONT_PROPERTY(name, size, weight, spacing) Q_PROPERTY(QFont name READ name CONSTANT)
    KORVENA_THEME_FONTS(KORVENA_FONT_PROPERTY)
#undef KORVENA_FONT_PROPERTY

    // The spacing steps of the pages: 4, 8, 12, 16, 20 and 24.
    Q_PROPERTY(int spacingXS READ spacingXS CONSTANT)
    Q_PROPERTY(int spacingS READ spacingS CONSTANT)
    Q_PROPERTY(int spacingM READ spacingM CONSTANT)
    Q_PROPERTY(int spacingL READ spacingL CONSTANT)
    Q_PROPERTY(int spacingXL READ spacingXL CONSTANT)
    Q_PROPERTY(int spacingXXL READ spacingXXL CONSTANT)

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(qreal bodyLineHeight READ bodyLineHeight CONSTANT)
    Q_PROPERTY(int inputRadius READ inputRadius CONSTANT)
    Q_PROPERTY(int inputPadding READ inputPadding CONSTANT)
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

public:
    // Indices follow the order of KORVENA_THEME_COLORS. RoleCount comes last, so it equals the
    // number of roles and sizes Scheme.
    enum Role {
#define KORVENA_COLOR_ENUM(name) Role_##name,
        KORVENA_THEME_COLORS(KORVENA_COLOR_ENUM)
#undef KORVENA_COLOR_ENUM
            RoleCount
    };
    using Scheme = std::array<QColor, RoleCount>;

    // QML and C++ share this one object. create() hands it to the engine.
    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    // Each call computes a fresh scheme from the palettes.
    static Scheme lightScheme();
    static Scheme darkScheme();

    bool dark() const
    {
        return m_dark;
    }
    QString forcedMode() const
    {
        return m_forced;
    }
    void setForcedMode(const QString &mode);

#define KORVENA_COLOR_GETTER(name)                                                                           \
    QColor name() const                                                                                      \
    {                                                                                                        \
        return m_current[Role_##name];                                                                       \
    }
    // Reads the blended colours, so QML bindings update on each animation tick.
    KORVENA_THEME_COLORS(KORVENA_COLOR_GETTER)
#undef KORVENA_COLOR_GETTER

#define KORVENA_FONT_GETTER(name, size, weight, spacing)                                                     \
    QFont name() const                                                                                       \
    {                                                                                                        \
        return textStyle(size, weight, spacing);                                                             \
    }
    KORVENA_THEME_FONTS(KORVENA_FONT_GETTER)
#undef KORVENA_FONT_GETTER

    int spacingXS() const
    {
        return 4;
    }
    int spacingS() const
    {
        return 8;
    }
    int spacingM() const
    {
        return 12;
    }
    int spacingL() const
    {
        return 16;
    }
    int spacingXL() const
    {
        return 20;
    }
    int spacingXXL() const
    {
        return 24;
    }

    // Static because the static textStyle() and the constructor need it without an instance.
    static QString fontFamily()
    {
        return QStringLiteral("Roboto");
    }
    qreal bodyLineHeight() const
    {
        return 1.4;
    }
    int inputRadius() const
    {
        return 16;
    }
    int inputPadding() const
    {
        return 16;
    }
    int animationDuration() const
    {
        // Also sets the length of the colour fade in the constructor.
        return 200;
    }

signals:
    void darkChanged();
    void colorsChanged();

protected:
    // Catches application palette changes to follow the system mode.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Theme(QObject *parent = nullptr);
    static QFont textStyle(int pixelSize, QFont::Weight weight, qreal letterSpacing);
    // Does nothing when the wanted darkness already matches m_dark. With animate false, it jumps
    // to the target at once.
    void follow(bool animate);
    bool systemPrefersDark() const;
    // t runs from 0 (m_from) to 1 (the scheme for m_dark).
    void blend(qreal t);

    // The mode being shown or faded toward. It flips before the fade ends.
    bool m_dark = false;
    // Trimmed and lowercased. Only "dark" and "light" have an effect.
    QString m_forced;
    Scheme m_current;
    // The colours at the moment the last change began, the start point of blend().
    Scheme m_from;
    // Runs 0 to 1 over animationDuration() ms. Its valueChanged drives blend().
    QVariantAnimation m_animation;
};
