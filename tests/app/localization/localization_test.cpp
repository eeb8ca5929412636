/*
 * Checks that the program's localization start-up makes Qt's own texts, formats and dialogs Polish
 * even when the environment asks for English. It also covers where the save dialog starts, and how
 * SQLite errors are worded. A single QApplication serves the whole suite, built after LANG and
 * LC_ALL are forced to en_US; install's return value is kept for the tests to inspect. The
 * SaveFolder test runs with QStandardPaths in test mode, so the documents folder is a test
 * location. The SQLite test is a plain TEST outside the fixture.
 */
#include "app/localization.h"
#include "app/save_folder.h"
#include "core/database/sqlite_connection.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Qt's Polish catalogues are installed into a QApplication started under an English system locale.
class Localization : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the application is built, so the locale Qt reads from the system is English
        // and any Polish result must come from install.
        qputenv("LANG", "en_US.UTF-8");
        qputenv("LC_ALL", "en_US.UTF-8");
        // Static because QApplication keeps referring to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "localization_test";
        static char *argv[] = { name, nullptr };
        app = new QApplication(argc, argv);
        // Kept for QtsOwnTextsArePolish, which expects 2, one for each catalogue named in its
        // failure message.
        installed = korvena::localization::install(app);
    }
    static void TearDownTestSuite()
    {
        // Deleting the application also deletes the translators that install parented to it.
        delete app;
        app = nullptr;
    }

    static QApplication *app;
    static int installed;
};

QApplication *Localization::app = nullptr;
int Localization::installed = 0;

TEST_F(Localization, QtsOwnTextsArePolish)
{
    ASSERT_EQ(installed, 2)
        << "qt6-translations-l10n (scripts/deps.txt) provides qtbase_pl and qtdeclarative_pl";
    const struct {
        const char *context;
        const char *source;
        const char *polish;
    } cases[] = {
        { "QPrintDialog", "Print", "Drukowanie" },
        { "QPlatformTheme", "Cancel", "Anuluj" },
        { "QPlatformTheme", "Open", "Otwórz" },
        { "QWidgetTextControl", "&Copy", "S&kopiuj" },
        // The Quick file dialog's labels, which Qt's catalogue lacks in 6.4.
        { "FileDialog", "File name", "Nazwa pliku" },
        { "FileDialog", "Filter", "Filtr" },
    };
    // A second start-up in the same process installs nothing more.
    const auto translators = app->findChildren<QTranslator *>().size();
    // A second install must return the same count and add no translator children, so translators
    // do not pile up.
    EXPECT_EQ(korvena::localization::install(app), 2);
    EXPECT_EQ(app->findChildren<QTranslator *>().size(), translators);
    // Looked up through the global translate, so the answer comes from whichever catalogue the
    // application has installed.
    for (const auto &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source).toStdString(), c.polish)
            << c.context << " / " << c.source;
}

TEST_F(Localization, EverythingQtFormatsIsPolishWhateverTheSystemSays)
{
    // The default locale is Polish although LANG says en_US. For example, 15 December 2026 formats
    // with the genitive month name, and 2.5 is written with a decimal comma.
    EXPECT_EQ(QLocale().name(), QStringLiteral("pl_PL"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 15), QStringLiteral("d MMMM yyyy")),
        QStringLiteral("15 grudnia 2026"));
    EXPECT_EQ(QLocale().toString(2.5, 'f', 1), QStringLiteral("2,5"));
}

// The widgets the program shows as they are drawn: the print dialog and a text field's menu.
TEST_F(Localization, PrintDialogAndTextFieldMenuArePolish)
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drukowanie"));
    QStringList buttons;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        buttons.append(button->text().remove(QLatin1Char('&')));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Wydrukuj"))) << buttons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Anuluj"))) << buttons.join(QLatin1Char('|')).toStdString();
    for (const QString &english :
        { QStringLiteral("Print"), QStringLiteral("Cancel"), QStringLiteral("Options >>") })
        EXPECT_FALSE(buttons.contains(english)) << english.toStdString();

    // A screenshot is taken only when this variable names a folder; otherwise the dialog is never
    // shown.
    const QString shots = qEnvironmentVariable("KORVENA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QDir(shots).filePath(QStringLiteral("print_dialog.png")));
    }

    QLineEdit field(QStringLiteral("tekst"));
    // createStandardContextMenu hands the menu to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    // Separators are skipped, and each text is cut at the tab so the shortcut shown after it is
    // dropped.
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            items.append(action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    EXPECT_TRUE(items.contains(QStringLiteral("Skopiuj"))) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Wklej"))) << items.join(QLatin1Char('|')).toStdString();
}

TEST_F(Localization, SaveDialogStartsInTheDocumentsFolder)
{
    // Test mode makes writableLocation return test folders instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    SaveFolder folder;
    // Clears any folder remembered earlier, so initialFolder starts at the documents folder.
    folder.forget();
    EXPECT_EQ(folder.initialFolder(),
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    const QString temp = QDir::tempPath();
    // Remembering a file remembers the folder it is in: a.pdf in the temp folder gives the temp
    // folder itself.
    folder.remember(QUrl::fromLocalFile(QDir(temp).filePath(QStringLiteral("a.pdf"))));
    EXPECT_EQ(folder.initialFolder(), QUrl::fromLocalFile(temp));
    // A remembered folder that is gone: back to the documents.
    folder.remember(QStringLiteral("/nie/ma/takiego/folderu/a.pdf"));
    EXPECT_EQ(folder.initialFolder(), folder.documentsFolder());
    folder.forget();
    // withSuffix adds the suffix to a bare path and returns a file URL. An ending that already
    // matches in another letter case is kept as typed, so raport.PDF stays raport.PDF.
    EXPECT_EQ(folder.withSuffix(QStringLiteral("/x/raport"), QStringLiteral("pdf")),
        QUrl::fromLocalFile(QStringLiteral("/x/raport.pdf")));
    EXPECT_EQ(folder.withSuffix(QStringLiteral("file:///x/raport.PDF"), QStringLiteral("pdf")),
        QUrl::fromLocalFile(QStringLiteral("/x/raport.PDF")));
}

} // namespace

// SQLite's English messages reach the red bar after a Polish account of what went wrong.
TEST(SqliteErrors, ArePolishWithSqlitesOwnTextKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath(QStringLiteral("garbage.db"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 'x' bytes with no SQLite header: the first query on this file fails with code 26.
        file.write(QByteArray(4096, 'x'));
    }
    korvena::SqliteConnection notADatabase;
    // open's result is not checked; the test relies on the query failing.
    notADatabase.open(garbage, false);
    EXPECT_NE(notADatabase.exec("SELECT * FROM sqlite_master"), SQLITE_OK);
    // lastError puts the Polish account first, then SQLite's own text and the code in parentheses.
    EXPECT_EQ(notADatabase.lastError(),
        QStringLiteral("plik bazy danych jest uszkodzony (SQLite: file is not a database, kod 26)"));

    korvena::SqliteConnection memory;
    ASSERT_EQ(memory.open(QStringLiteral(":memory:"), true), SQLITE_OK);
    ASSERT_EQ(memory.exec("CREATE TABLE t (x TEXT NOT NULL)"), SQLITE_OK);
    // Inserting NULL into a NOT NULL column gives the extended code 1299, shown with the
    // constraint's own text.
    EXPECT_NE(memory.exec("INSERT INTO t VALUES (NULL)"), SQLITE_OK);
    EXPECT_EQ(memory.lastError(),
        QStringLiteral(
            "dane naruszają ograniczenia bazy danych (SQLite: NOT NULL constraint failed: t.x, kod 1299)"));

    // A connection that was never opened reports a Polish text with no SQLite part.
    EXPECT_EQ(korvena::SqliteConnection().lastError(), QStringLiteral("brak połączenia z bazą danych"));
}
