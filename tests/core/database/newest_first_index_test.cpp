#include "storage_test_support.h"

#include "core/database/db_helper.h"

#include <QDir>

#include <sqlite3.h>

using namespace korvena;
using namespace korvena::test;

namespace {

DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

// The home list's query, as the storage runs it.
constexpr char kNewestFirst[] = "SELECT id, name, created_at FROM patients ORDER BY created_at DESC";

QStringList queryPlan(RawDb &raw)
{
    QStringList details;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("EXPLAIN QUERY PLAN ") + kNewestFirst;
    if (sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return { QString::fromUtf8(sqlite3_errmsg(raw.handle())) };
    while (sqlite3_step(stmt) == SQLITE_ROW)
        details << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return details;
}

// The plan walks the index and sorts nothing.
void expectIndexedPlan(RawDb &raw)
{
    const QStringList plan = queryPlan(raw);
    EXPECT_TRUE(plan.join('\n').contains(QLatin1String("USING INDEX patients_created_at")))
        << plan.join('\n').toStdString();
    EXPECT_FALSE(plan.join('\n').contains(QLatin1String("TEMP B-TREE"))) << plan.join('\n').toStdString();
}

// Every column of every row, in id order, as one text per row.
QStringList everyRow(RawDb &raw)
{
    return raw.column(
        "SELECT id || '|' || name || '|' || data_json || '|' || created_at FROM patients ORDER BY id");
}

} // namespace

TEST_F(StorageTest, FreshFileServesTheNewestFirstOrderFromAnIndex)
{
    ASSERT_TRUE(db().getAllPatientsSync().ok());
    db().close();
    RawDb raw(databasePath());
    expectIndexedPlan(raw);
}

TEST_F(StorageTest, UpgradeToTheIndexKeepsEveryRowAndDraft)
{
    const QString createPatients
        = QStringLiteral("CREATE TABLE patients (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "name TEXT NOT NULL, data_json TEXT NOT NULL, created_at TEXT NOT NULL)");
    const QString createDrafts
        = QStringLiteral("CREATE TABLE drafts (key TEXT PRIMARY KEY, patient_id INTEGER, base_stamp TEXT, "
                         "therapist TEXT NOT NULL, "
                         "page INTEGER NOT NULL, data_json TEXT NOT NULL, saved_at TEXT NOT NULL)");
    for (const int version : { 1, 2, 3 }) {
        SCOPED_TRACE(version);
        db().close();
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
        QStringList before;
        {
            RawDb raw(databasePath());
            ASSERT_EQ(raw.exec(createPatients), QString());
            if (version == 3)
                ASSERT_EQ(raw.exec(createDrafts), QString());
            // Equal stamps, a deleted id in the middle and Polish text: all survive as they are.
            ASSERT_EQ(raw.exec(QStringLiteral(
                          "INSERT INTO patients (name, data_json, created_at) VALUES "
                          "('Jeden', '{\"n\":1}', '2022-05-01T08:00:00.000'), "
                          "('Usunięty', '{}', '2022-05-02T08:00:00.000'), "
                          "('Dwa ''cytat''', '{\"n\":2}', '2022-06-01T08:00:00.000'), "
                          "('Trzy', '{\"n\":3}', '2022-06-01T08:00:00.000'), "
                          "('Źdźbło', 'zaszyfrowane==', '2023-01-01T09:30:00.123456'); "
                          "DELETE FROM patients WHERE name = 'Usunięty'; PRAGMA user_version = %1;")
                                   .arg(version)),
                QString());
            if (version == 3)
                ASSERT_EQ(
                    raw.exec(QStringLiteral("INSERT INTO drafts VALUES ('k', 3, '2022-06-01T08:00:00.000', "
                                            "'ola', 2, 'szkic==', '2024-01-01T10:00:00.000')")),
                    QString());
            before = everyRow(raw);
            ASSERT_EQ(before.size(), 4);
        }

        const auto all = db().getAllPatientsSync();
        ASSERT_TRUE(all.ok()) << all.error.toStdString();
        ASSERT_EQ(all.value.size(), 4);
        EXPECT_EQ(all.value[0].name, QStringLiteral("Źdźbło"));
        EXPECT_EQ(all.value[3].name, QStringLiteral("Jeden"));
        db().close();

        RawDb raw(databasePath());
        EXPECT_EQ(raw.column("PRAGMA user_version"), QStringList { "5" });
        EXPECT_EQ(everyRow(raw), before);
        EXPECT_EQ(raw.column("SELECT key || '|' || data_json FROM drafts"),
            version == 3 ? QStringList { "k|szkic==" } : QStringList {});
        expectIndexedPlan(raw);
        // The id sequence goes on: a deleted id is not reused after the upgrade.
        EXPECT_EQ(raw.column("SELECT seq FROM sqlite_sequence WHERE name = 'patients'"), QStringList { "5" });
    }
}

// The list's streamed read: the count of what it walks once its first rows are out (or at the end
// when there are fewer), and an early stop that is not a failure.
TEST_F(StorageTest, StreamedReadCountsWhatItWalksAndStopsWhenAsked)
{
    const auto stream = [](int countAfter, int stopAt, int *visited, int *countedAt, int *counted) {
        *visited = 0;
        *countedAt = *counted = -1;
        return db().streamPatientsSync([&](PatientRow &) { return ++*visited != stopAt; }, countAfter,
            [&](int stored) {
                *countedAt = *visited;
                *counted = stored;
            });
    };
    int visited, countedAt, counted;
    ASSERT_TRUE(stream(5, -1, &visited, &countedAt, &counted).ok());
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(visited, 0);

    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(db().insertPatientSync(QStringLiteral("Dziecko %1").arg(i), QStringLiteral("{}")).ok());
    struct Case {
        const char *name;
        int countAfter, stopAt;
        int visited, countedAt, counted;
    };
    for (const Case &c : {
             Case { "counted after the first rows", 5, -1, 12, 5, 12 },
             Case { "exactly the table", 12, -1, 12, 12, 12 },
             Case { "more than the table", 20, -1, 12, 12, 12 },
             Case { "stopped before the count", 5, 3, 3, -1, -1 },
             Case { "stopped after the count", 5, 7, 7, 5, 12 },
         }) {
        SCOPED_TRACE(c.name);
        const auto read = stream(c.countAfter, c.stopAt, &visited, &countedAt, &counted);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.value, c.visited);
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(countedAt, c.countedAt);
        EXPECT_EQ(counted, c.counted);
    }
}
