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

#define KORVENA_THEME_COLORS(X)                                                                           \
    X(primary) X(onPrimary) X(primaryContainer) X(onPrimaryContainer) X(secondary) X(onSecondary)       \
    X(secondaryContainer) X(onSecondaryContainer) X(tertiary) X(onTertiary) X(tertiaryContainer)          \
    X(onTertiaryContainer) X(error) X(onError) X(errorContainer) X(onErrorContainer) X(background)       \
    X(onBackground) X(surface) X(onSurface) X(surfaceVariant) X(onSurfaceVariant) X(outline)            \
    X(outlineVariant) X(surfaceContainerHighest) X(surfaceContainerLowest) X(inverseSurface)            \
    X(inverseOnSurface) X(inversePrimary) X(shadow) X(titleLargeColor) X(titleMediumColor)              \
    X(bodyMediumColor) X(inputFill) X(inputBorder) X(inputFocusedBorder) X(inputErrorBorder)            \
    X(switchThumbOn) X(switchThumbOff) X(switchTrackOn) X(switchTrackOff) X(successBar) X(errorBar)

#define KORVENA_COLOR_PROPERTY(name) Q_PROPERTY(QColor name READ name NOTIFY colorsChanged)
    KORVENA_THEME_COLORS(KORVENA_COLOR_PROPERTY)
#undef KORVENA_COLOR_PROPERTY

    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(qreal bodyLineHeight READ bodyLineHeight CONSTANT)
    Q_PROPERTY(int inputRadius READ inputRadius CONSTANT)
    Q_PROPERTY(int inputPadding READ inputPadding CONSTANT)
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

public:
    enum Role {
#define KORVENA_COLOR_ENUM(name) Role_##name,
        KORVENA_THEME_COLORS(KORVENA_COLOR_ENUM)
#undef KORVENA_COLOR_ENUM
            RoleCount
    };
    using Scheme = std::array<QColor, RoleCount>;

    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    static Scheme lightScheme();
    static Scheme darkScheme();

    bool dark() const { return m_dark; }
    QString forcedMode() const { return m_forced; }
    void setForcedMode(const QString &mode);

#define KORVENA_COLOR_GETTER(name)                                                                        \
    QColor name() const { return m_current[Role_##name]; }
    KORVENA_THEME_COLORS(KORVENA_COLOR_GETTER)
#undef KORVENA_COLOR_GETTER

    QFont titleLarge() const;
    QFont titleMedium() const;
    QFont bodyMedium() const;
    QFont headlineMedium() const;
    qreal bodyLineHeight() const { return 1.4; }
    int inputRadius() const { return 16; }
    int inputPadding() const { return 16; }
    int animationDuration() const { return 200; }

signals:
    void darkChanged();
    void colorsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Theme(QObject *parent = nullptr);
    void follow(bool animate);
    bool systemPrefersDark() const;
    void blend(qreal t);

    bool m_dark = false;
    QString m_forced;
    Scheme m_current;
    Scheme m_from;
    QVariantAnimation m_animation;
};
