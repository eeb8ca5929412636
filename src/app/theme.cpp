/*
 * Builds the light and dark colour schemes and switches between them with a fade. Each scheme
 * converts a seed colour to CIE Lab, derives six hue and chroma palettes from it, and takes tones
 * from those palettes, mixed with fixed colours. The Theme singleton picks a scheme from
 * KORVENA_THEME or the system palette. When the choice changes, follow() snapshots the current
 * colours into m_from. Each animation tick then calls blend(), which moves m_current toward the
 * chosen scheme and emits colorsChanged.
 */
#include "app/theme.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace {

// Tonal palettes in CIE LCh: tone is L*, so tone 40 on every palette has the same lightness,
// which is what keeps generated roles readable against each other.
struct Lab {
    double l, a, b;
};

// Undoes the sRGB transfer curve for one channel in 0..1. For example, 0.5 gives ((0.5 + 0.055) /
// 1.055)^2.4, about 0.214.
double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Inverse of toLinear. Linear values outside 0..1 give results outside 0..1, and fromLab relies on
// this to detect colours that sRGB cannot show.
double fromLinear(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// Cube root above the threshold and a straight line below it, so near-black values keep a finite
// slope.
double labF(double t)
{
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

// Inverse of labF. Cubing t and comparing it with the same threshold selects the matching branch.
double labFInv(double t)
{
    return t * t * t > 216.0 / 24389.0 ? t * t * t : (116.0 * t - 16.0) / (24389.0 / 27.0);
}

// Converts linear sRGB to XYZ with the D65 matrix, then divides X and Z by the white point. For
// example, white (1, 1, 1) gives x, y and z near 1, so L is about 100 and a and b are about 0.
Lab toLab(const QColor &c)
{
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    return { 116.0 * labF(y) - 16.0, 500.0 * (labF(x) - labF(y)), 200.0 * (labF(y) - labF(z)) };
}

// Always writes a clamped colour to out. The return value says whether the unclamped channels lay
// within eps of 0..1.
bool fromLab(const Lab &lab, QColor *out)
{
    const double fy = (lab.l + 16.0) / 116.0;
    const double x = 0.95047 * labFInv(fy + lab.a / 500.0);
    const double y = labFInv(fy);
    const double z = 1.08883 * labFInv(fy - lab.b / 200.0);
    const double r = fromLinear(3.2406 * x - 1.5372 * y - 0.4986 * z);
    const double g = fromLinear(-0.9689 * x + 1.8758 * y + 0.0415 * z);
    const double b = fromLinear(0.0557 * x - 0.2040 * y + 1.0570 * z);
    // Tolerance for rounding in the matrices, so tone 100 on a neutral palette still counts as in
    // gamut.
    const double eps = 1e-4;
    const bool inGamut = r >= -eps && r <= 1 + eps && g >= -eps && g <= 1 + eps && b >= -eps && b <= 1 + eps;
    *out = QColor::fromRgbF(
        float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)), float(std::clamp(b, 0.0, 1.0)));
    return inGamut;
}

// hue is in radians, as atan2 returns it. chroma is the target C* that tone() tries to reach.
struct Palette {
    double hue;
    double chroma;
    // Returns the full-chroma colour when it fits in sRGB. Otherwise the result of the search
    // below is used: twenty halvings narrow the largest fitting chroma to chroma / 2^20. With
    // chroma 48, the first probe is 24; if that fits, the next probe is 36.
    QColor tone(double t) const
    {
        // Reduce chroma until the colour fits sRGB.
        double lo = 0, hi = chroma;
        QColor best;
        // Starts from the grey of that lightness, so a result exists even if no probed chroma
        // fits.
        fromLab({ t, 0, 0 }, &best);
        for (int i = 0; i < 20; ++i) {
            const double c = (lo + hi) / 2;
            QColor col;
            if (fromLab({ t, c * std::cos(hue), c * std::sin(hue) }, &col)) {
                best = col;
                lo = c;
            } else {
                hi = c;
            }
        }
        QColor full;
        if (fromLab({ t, chroma * std::cos(hue), chroma * std::sin(hue) }, &full))
            return full;
        return best;
    }
};

struct Palettes {
    Palette primary, secondary, tertiary, neutral, neutralVariant, error;
};

// The hue is the seed's angle in the a/b plane. Primary keeps the seed's chroma but never goes
// below 48. Secondary, neutral and neutralVariant share the hue with chroma 16, 4 and 8. Tertiary
// is turned 60 degrees. Error uses a fixed hue of 25 degrees with chroma 84, whatever the seed.
Palettes fromSeed(const QColor &seed)
{
    const Lab lab = toLab(seed);
    const double hue = std::atan2(lab.b, lab.a);
    const double chroma = std::hypot(lab.a, lab.b);
    const double third = 60.0 * M_PI / 180.0;
    return { { hue, std::max(48.0, chroma) }, { hue, 16.0 }, { hue + third, 24.0 }, { hue, 4.0 },
        { hue, 8.0 }, { 25.0 * M_PI / 180.0, 84.0 } };
}

// Takes c by value, so the caller's colour is not changed.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

Theme::Scheme Theme::lightScheme()
{
    // The seed is also the primary colour. On-colours use tone 100 or 10, opposite containers at
    // tone 90, so their lightness stays far apart.
    const Palettes p = fromSeed(QColor(0x00695C));
    Scheme s;
    s[Role_primary] = QColor(0x00695C);
    s[Role_onPrimary] = p.primary.tone(100);
    s[Role_primaryContainer] = p.primary.tone(90);
    s[Role_onPrimaryContainer] = p.primary.tone(10);
    s[Role_secondary] = QColor(0x1A237E);
    s[Role_onSecondary] = p.secondary.tone(100);
    s[Role_secondaryContainer] = p.secondary.tone(90);
    s[Role_onSecondaryContainer] = p.secondary.tone(10);
    s[Role_tertiary] = QColor(0xE65100);
    s[Role_onTertiary] = p.tertiary.tone(100);
    s[Role_tertiaryContainer] = p.tertiary.tone(90);
    s[Role_onTertiaryContainer] = p.tertiary.tone(10);
    s[Role_error] = p.error.tone(40);
    s[Role_onError] = p.error.tone(100);
    s[Role_errorContainer] = p.error.tone(90);
    s[Role_onErrorContainer] = p.error.tone(10);
    s[Role_background] = p.neutral.tone(98);
    s[Role_onBackground] = p.neutral.tone(10);
    s[Role_surface] = QColor(0xFFFFFF);
    s[Role_onSurface] = p.neutral.tone(10);
    s[Role_surfaceVariant] = p.neutralVariant.tone(90);
    s[Role_onSurfaceVariant] = p.neutralVariant.tone(30);
    s[Role_outline] = p.neutralVariant.tone(50);
    s[Role_outlineVariant] = QColor(0xCFD8DC);
    s[Role_surfaceContainerHighest] = QColor(0xF0F4F4);
    s[Role_surfaceContainerLowest] = QColor(0xF4F7F6);
    s[Role_inverseSurface] = p.neutral.tone(20);
    s[Role_inverseOnSurface] = p.neutral.tone(95);
    s[Role_inversePrimary] = p.primary.tone(80);
    s[Role_shadow] = QColor(Qt::black);
    // Title and body text follow onSurface in the light scheme.
    s[Role_titleLargeColor] = s[Role_onSurface];
    s[Role_titleMediumColor] = s[Role_onSurface];
    s[Role_bodyMediumColor] = s[Role_onSurface];
    s[Role_inputFill] = withAlpha(QColor(0xF4F7F6), 0.5);
    s[Role_inputBorder] = QColor(0xCFD8DC);
    s[Role_inputFocusedBorder] = QColor(0x00695C);
    s[Role_inputErrorBorder] = QColor(0xFF5252);
    s[Role_switchThumbOn] = QColor(0x00695C);
    s[Role_switchThumbOff] = QColor(0xBDBDBD);
    s[Role_switchTrackOn] = withAlpha(QColor(0x00695C), 0.3);
    s[Role_switchTrackOff] = QColor(0xEEEEEE);
    s[Role_successBar] = QColor(0x43A047);
    s[Role_errorBar] = QColor(0xE53935);
    return s;
}

Theme::Scheme Theme::darkScheme()
{
    // Seeded from a darker colour than the light scheme. Tones are mirrored: content at 20 on
    // fills at 80, and 90 on containers at 30.
    const Palettes p = fromSeed(QColor(0x004D40));
    Scheme s;
    s[Role_primary] = QColor(0x4DB6AC);
    s[Role_onPrimary] = p.primary.tone(20);
    s[Role_primaryContainer] = p.primary.tone(30);
    s[Role_onPrimaryContainer] = p.primary.tone(90);
    s[Role_secondary] = QColor(0x7986CB);
    s[Role_onSecondary] = p.secondary.tone(20);
    s[Role_secondaryContainer] = p.secondary.tone(30);
    s[Role_onSecondaryContainer] = p.secondary.tone(90);
    s[Role_tertiary] = p.tertiary.tone(80);
    s[Role_onTertiary] = p.tertiary.tone(20);
    s[Role_tertiaryContainer] = p.tertiary.tone(30);
    s[Role_onTertiaryContainer] = p.tertiary.tone(90);
    s[Role_error] = p.error.tone(80);
    s[Role_onError] = p.error.tone(20);
    s[Role_errorContainer] = p.error.tone(30);
    s[Role_onErrorContainer] = p.error.tone(90);
    s[Role_background] = p.neutral.tone(6);
    s[Role_onBackground] = p.neutral.tone(90);
    s[Role_surface] = QColor(0x121A1A);
    s[Role_onSurface] = p.neutral.tone(90);
    s[Role_surfaceVariant] = p.neutralVariant.tone(30);
    s[Role_onSurfaceVariant] = p.neutralVariant.tone(80);
    s[Role_outline] = p.neutralVariant.tone(60);
    s[Role_outlineVariant] = QColor(0x37474F);
    s[Role_surfaceContainerHighest] = QColor(0x1E2828);
    s[Role_surfaceContainerLowest] = QColor(0x0C1111);
    s[Role_inverseSurface] = p.neutral.tone(90);
    s[Role_inverseOnSurface] = p.neutral.tone(20);
    s[Role_inversePrimary] = p.primary.tone(40);
    s[Role_shadow] = QColor(Qt::black);
    s[Role_titleLargeColor] = QColor(0xFFFFFF);
    // fromRgba takes ARGB, so the top byte is alpha: 0xB3 is 179 of 255, about 70% opaque white.
    s[Role_titleMediumColor] = QColor::fromRgba(0xB3FFFFFF);
    s[Role_bodyMediumColor] = QColor::fromRgba(0xE6FFFFFF);
    s[Role_inputFill] = QColor(0x1E2828);
    s[Role_inputBorder] = QColor(0x37474F);
    s[Role_inputFocusedBorder] = QColor(0x4DB6AC);
    s[Role_inputErrorBorder] = QColor(0xFF5252);
    // No switch colours of its own: the scheme's defaults.
    s[Role_switchThumbOn] = s[Role_onPrimary];
    s[Role_switchThumbOff] = s[Role_outline];
    s[Role_switchTrackOn] = s[Role_primary];
    s[Role_switchTrackOff] = s[Role_surfaceContainerHighest];
    s[Role_successBar] = QColor(0x43A047);
    s[Role_errorBar] = QColor(0xE53935);
    return s;
}

Theme::Theme(QObject *parent)
    : QObject(parent)
{
    // Read once at construction. Only "dark" or "light", after trimming and lowering case, force a
    // mode. Any other value, empty included, follows the system.
    m_forced = qEnvironmentVariable("KORVENA_THEME").trimmed().toLower();
    m_dark = m_forced == QLatin1String("dark") || (m_forced != QLatin1String("light") && systemPrefersDark());
    // The first scheme is set directly with no fade. m_from stays default until follow() first
    // runs.
    m_current = m_dark ? darkScheme() : lightScheme();
    m_animation.setDuration(animationDuration());
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) { blend(v.toReal()); });
    // Without an application object, no filter is installed and palette changes are not followed.
    if (qApp)
        qApp->installEventFilter(this);
    // Every text of the pages is set in the theme's family; the roles only add size and weight.
    if (qobject_cast<QGuiApplication *>(qApp)) {
        // Only the family is replaced. The application font's size and other attributes stay.
        QFont font = QGuiApplication::font();
        font.setFamily(fontFamily());
        QGuiApplication::setFont(font);
    }
}

Theme *Theme::instance()
{
    // Created on first call and parented to qApp, so it is deleted with the application. C++ makes
    // this initialisation run once even across threads.
    static Theme *theme = new Theme(qApp);
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *t = instance();
    // QML must not delete the shared instance when its engine goes away.
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

void Theme::setForcedMode(const QString &mode)
{
    const QString m = mode.trimmed().toLower();
    // An unchanged mode does nothing. Otherwise the mode is stored and follow(true) fades only if
    // the effective darkness changes.
    if (m == m_forced)
        return;
    m_forced = m;
    follow(true);
}

bool Theme::systemPrefersDark() const
{
    // Qt 6.4 has no colour-scheme hint; the platform theme's window colour carries the preference.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    // Dark when the window background is darker than its own text.
    return window.lightnessF() < text.lightnessF();
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    // Listens only for palette changes of the application itself.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        follow(true);
    // Returns the base result, so the event still reaches its target.
    return QObject::eventFilter(watched, event);
}

void Theme::follow(bool animate)
{
    // The same rule as the constructor, so forced modes win over the system.
    const bool wantDark
        = m_forced == QLatin1String("dark") || (m_forced != QLatin1String("light") && systemPrefersDark());
    if (wantDark == m_dark)
        return;
    m_dark = wantDark;
    emit darkChanged();
    // The snapshot may be a half-blended scheme, so reversing during a fade starts from the
    // colours now shown.
    m_from = m_current;
    if (!animate) {
        blend(1.0);
        return;
    }
    // Stopping first restarts the animation from 0 when one is already running.
    m_animation.stop();
    m_animation.start();
}

void Theme::blend(qreal t)
{
    // Rebuilt on every tick, which reruns every palette search for the target scheme.
    const Scheme target = m_dark ? darkScheme() : lightScheme();
    for (int i = 0; i < RoleCount; ++i) {
        const QColor &a = m_from[i];
        const QColor &b = target[i];
        // Straight interpolation of sRGB channels and alpha, not of Lab. At t = 0.5, a red of 0
        // toward 1 gives 0.5.
        m_current[i] = QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
            float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
    }
    emit colorsChanged();
}

QFont Theme::textStyle(int pixelSize, QFont::Weight weight, qreal letterSpacing)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    // Spacing is set only when nonzero, so roles with 0 keep the font's default spacing.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}
