#include "app/localization.h"

#include "core/config/logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvena::localization {

namespace {

// Texts of Qt Quick's own dialogs that Qt 6.4's Polish catalogue does not carry yet.
class QuickDialogTexts : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const struct {
            const char *context;
            const char *source;
            const char *polish;
        } texts[] = {
            { "FileDialog", "File name", "Nazwa pliku" },
            { "FileDialog", "Filter", "Filtr" },
            { "MessageDialog", "Show Details...", "Pokaż szczegóły..." },
            { "MessageDialog", "Hide Details...", "Ukryj szczegóły..." },
        };
        for (const auto &text : texts)
            if (qstrcmp(context, text.context) == 0 && qstrcmp(source, text.source) == 0)
                return QString::fromUtf8(text.polish);
        return {};
    }
};

} // namespace

QLocale polish()
{
    return QLocale(QLocale::Polish, QLocale::Poland);
}

int install(QCoreApplication *app)
{
    // Once per application: start-up may run again in the same process (tests).
    const QString catalogueName = QStringLiteral("korvenaQtCatalogue");
    if (app->findChild<QuickDialogTexts *>(QString(), Qt::FindDirectChildrenOnly))
        return int(app->findChildren<QTranslator *>(catalogueName, Qt::FindDirectChildrenOnly).size());
    QLocale::setDefault(polish());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int installed = 0;
    // First in, so last asked: a catalogue of Qt's that has these texts wins.
    app->installTranslator(new QuickDialogTexts(app));
    // qtbase: widget dialogs (print), standard buttons, text-field menus; qtdeclarative: Quick dialogs.
    for (const char *catalogue : { "qtbase", "qtdeclarative" }) {
        auto *translator = new QTranslator(app);
        translator->setObjectName(catalogueName);
        if (translator->load(polish(), QString::fromLatin1(catalogue), QStringLiteral("_"), folder)
            && app->installTranslator(translator)) {
            ++installed;
            continue;
        }
        qCWarning(lcApp).noquote() << "Brak polskiego tłumaczenia Qt" << catalogue << "w" << folder;
        delete translator;
    }
    return installed;
}

} // namespace korvena::localization

#include "localization.moc"
