/*
 * Serves one shared object that opens a QML dictation sheet for a form field, feeding it sample
 * text chosen by the field key in place of recognised speech. showSttDialog finds a QML engine and
 * a window and closes any sheet already tracked. It then builds a new sheet with the field, its
 * sample text and the caller's callback as initial properties, and opens it. Only one sheet is
 * tracked, in a guarded pointer; activeSheetChanged fires when it is set and when the tracked
 * sheet is destroyed. The engine given when QML creates the singleton is used when the anchor has
 * none.
 */
#include "app/stt_simulator.h"

#include "core/config/logging.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

const QHash<QString, QString> &samples()
{
    // Built once on first use; keys are field keys and values are the texts the sheet plays back.
    static const QHash<QString, QString> table = {
        { QStringLiteral("ciąża"),
            QStringLiteral("Ciąża przebiegała prawidłowo do 24. tygodnia. Następnie rozpoznano łagodne "
                           "nadciśnienie tętnicze, kontrolowane farmakologicznie, bez konieczności "
                           "hospitalizacji.") },
        { QStringLiteral("używki"),
            QStringLiteral("Matka zgłasza okazjonalne picie kawy, jedna filiżanka dziennie. Zaprzecza "
                           "paleniu tytoniu i spożywaniu alkoholu w czasie ciąży.") },
        { QStringLiteral("poród"),
            QStringLiteral("Poród siłami natury w 39. tygodniu ciąży, trwał osiem godzin, bez powikłań "
                           "okołoporodowych. Dziecko po urodzeniu w stanie dobrym.") },
        { QStringLiteral("rozwój_ruchowy"),
            QStringLiteral("Samodzielne siadanie w 7. miesiącu życia, pierwsze kroki w 13. miesiącu. "
                           "Raczkowanie przebiegało bez zaburzeń.") },
        { QStringLiteral("mowa"),
            QStringLiteral("Opóźniony rozwój mowy: pierwsze słowa dopiero około 18. miesiąca życia. "
                           "Obecnie dziecko komunikuje się głównie pojedynczymi słowami i gestami.") },
        { QStringLiteral("zachowanie_początek"),
            QStringLiteral("W pierwszych miesiącach życia dziecko bardzo niespokojne, częsty płacz bez "
                           "wyraźnej przyczyny, duże trudności z zasypianiem, kolki.") },
        { QStringLiteral("alergie"),
            QStringLiteral("Alergia kontaktowa na proszki do prania: skóra szorstka i zaczerwieniona. "
                           "Nietolerancja laktozy z towarzyszącymi wzdęciami.") },
        { QStringLiteral("leki_uszy"),
            QStringLiteral("Dwukrotne zapalenie ucha środkowego w pierwszym roku życia, leczone "
                           "antybiotykami. Obecnie przyjmuje witaminę D3 i tran.") },
        { QStringLiteral("wiek_adopcji"),
            QStringLiteral("Dziecko adoptowane w wieku 18 miesięcy z rodziny zastępczej. Okres adaptacji "
                           "w nowej rodzinie trwał około pół roku.") },
        { QStringLiteral("odruchy_obserwacje"),
            QStringLiteral("W badaniu odruchów stwierdzono lekko podwyższone napięcie mięśniowe w "
                           "kończynach dolnych. Odruch Moro niecałkowicie zahamowany, wyzwalany nagłymi "
                           "dźwiękami.") },
        { QStringLiteral("profil_sensoryczny"),
            QStringLiteral("Wyraźna nadwrażliwość słuchowa na głośne dźwięki domowe, dziecko zatyka "
                           "uszy przy odkurzaczu i suszarce. Jednocześnie podwrażliwość dotykowa ze "
                           "słabą reakcją na ból.") },
        { QStringLiteral("speech_obs"),
            QStringLiteral("Seplenienie międzyzębowe przy głoskach syczących. W spoczynku usta często "
                           "otwarte, język na dnie jamy ustnej, przeważa tor oddechowy ustny.") },
        { QStringLiteral("cognitive_obs"),
            QStringLiteral("Dziecko potrzebuje dłuższego czasu na przetworzenie polecenia słownego. "
                           "Lepiej wykonuje zadania wsparte demonstracją, myli kierunki prawo-lewo.") },
        { QStringLiteral("biomedical_obs"),
            QStringLiteral("Rodzice zgłaszają przewlekłe zaparcia i częste wybudzenia w nocy. Dieta "
                           "wybiórcza, dziecko akceptuje głównie pokarmy o gładkiej konsystencji.") },
    };
    return table;
}

// Order of preference: the anchor's window, then the focused window if it is a Quick window, then
// the first visible Quick top-level window Qt lists. Returns null when none qualifies.
QQuickWindow *windowFor(QQuickItem *anchor)
{
    if (anchor && anchor->window())
        return anchor->window();
    if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
        return focused;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && quick->isVisible())
            return quick;
    }
    return nullptr;
}

} // namespace

SttSimulator *SttSimulator::instance()
{
    // Parented to the application object, so it is deleted along with it.
    static SttSimulator *s = new SttSimulator(QCoreApplication::instance());
    return s;
}

SttSimulator *SttSimulator::create(QQmlEngine *engine, QJSEngine *)
{
    SttSimulator *s = instance();
    // Keeps the QML engine from taking and deleting the shared object. The engine is stored for
    // showSttDialog calls whose anchor gives none.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    s->m_engine = engine;
    return s;
}

void SttSimulator::setTimeScale(qreal scale)
{
    // Zero or negative factors are ignored and the previous scale stays.
    if (scale <= 0 || qFuzzyCompare(scale, m_timeScale))
        return;
    m_timeScale = scale;
    emit timeScaleChanged();
}

QString SttSimulator::sampleText(const QString &fieldKey, const QString &label)
{
    const auto it = samples().constFind(fieldKey);
    if (it != samples().constEnd())
        return *it;
    // A field without a sample gets a generic sentence built around its label.
    return QStringLiteral("Wprowadzony tekst dla pola: ") + label
        + QStringLiteral(". Formularz diagnostyczny działa prawidłowo.");
}

QStringList SttSimulator::words(const QString &text)
{
    // Positions are kept: a trailing space gives an empty last word, and an empty text gives one
    // empty word.
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QObject *SttSimulator::showSttDialog(
    const QString &fieldKey, const QString &label, const QJSValue &onResult, QQuickItem *anchor)
{
    // The anchor's own engine takes precedence over the stored one, so the sheet opens in the
    // calling item's engine.
    QQmlEngine *engine = anchor ? qmlEngine(anchor) : nullptr;
    if (!engine)
        engine = m_engine;
    QQuickWindow *window = windowFor(anchor);
    if (!engine || !window) {
        qCWarning(korvena::lcForm, "Dyktowanie: brak okna dla arkusza");
        return nullptr;
    }
    // The previous sheet is asked to close through its QML close method before a new one is built.
    if (m_sheet)
        QMetaObject::invokeMethod(m_sheet, "close");

    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Korvena/dictation/SttSimulationSheet.qml")));
    // The parent is one of the initial properties, so the sheet is a visual child of the window
    // content from the start.
    QObject *sheet = component.createWithInitialProperties(
        { { QStringLiteral("fieldKey"), fieldKey }, { QStringLiteral("label"), label },
            { QStringLiteral("targetText"), sampleText(fieldKey, label) },
            { QStringLiteral("onResult"), QVariant::fromValue(onResult) },
            { QStringLiteral("parent"), QVariant::fromValue(window->contentItem()) } },
        engine->rootContext());
    if (!sheet) {
        qCWarning(korvena::lcForm, "Dyktowanie: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    // The QObject parent ties the sheet's lifetime to the window content. C++ ownership stops the
    // JS engine from collecting it while no script holds it.
    sheet->setParent(window->contentItem());
    QJSEngine::setObjectOwnership(sheet, QJSEngine::CppOwnership);
    // The sheet lives only while shown: its timers go with it.
    connect(sheet, SIGNAL(closed()), sheet, SLOT(deleteLater()));
    m_sheet = sheet;
    // Clears the tracked pointer only when it still points at this sheet or has already gone null,
    // so a newer sheet stays tracked.
    connect(sheet, &QObject::destroyed, this, [this, sheet] {
        if (m_sheet.data() == sheet || m_sheet.isNull()) {
            m_sheet = nullptr;
            emit activeSheetChanged();
        }
    });
    // Announced before open, so bindings on activeSheet already see the sheet when it opens.
    emit activeSheetChanged();
    QMetaObject::invokeMethod(sheet, "open");
    return sheet;
}
