#include "backend_test.h"
#include "storage_test_support.h"

#include "core/database/db_helper.h"

#include <QSet>

#include <chrono>
#include <functional>

using namespace korvena;
using namespace korvena::test;

namespace {

DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

constexpr auto kNoLimit = std::chrono::seconds(10);

// The list as a reader in pieces sees it: the ids handed out, with every reported change applied
// the way the home list applies it.
struct PiecedList {
    PatientListCursor cursor;
    QList<qint64> ids;
    QStringList names;
    int changesReported = 0;

    // One piece of at most `rows` rows; false on a failed read.
    bool readPiece(int rows)
    {
        const auto read = db().readPatientListPieceSync(
            cursor, rows, kNoLimit,
            [&](PatientListChanges &changes) {
                if (!changes.moved())
                    return;
                ++changesReported;
                for (const qint64 id : changes.removed) {
                    const qsizetype at = ids.indexOf(id);
                    EXPECT_GE(at, 0) << "a removed row was never handed out";
                    ids.removeAt(at);
                    names.removeAt(at);
                }
                for (qsizetype i = 0; i < changes.added.size(); ++i) {
                    const qsizetype at = changes.before[i] ? ids.indexOf(changes.before[i]) : ids.size();
                    EXPECT_GE(at, 0) << "placed before a row that is not in the list";
                    ids.insert(at, changes.added[i].id);
                    names.insert(at, changes.added[i].name);
                }
            },
            [&](ListedPatient &row) {
                ids << row.id;
                names << row.name;
                return true;
            });
        return read.ok();
    }
    bool readToEnd(int rowsPerPiece)
    {
        for (int guard = 0; !cursor.finished && guard < 1000; ++guard) {
            if (!readPiece(rowsPerPiece))
                return false;
        }
        return cursor.finished;
    }
};

QList<qint64> tableOrder()
{
    QList<qint64> ids;
    for (const PatientRow &row : db().getAllPatientsSync().value)
        ids << row.id;
    return ids;
}

} // namespace

TEST_P(BackendTest, ListInPiecesIsTheWholeTableNewestFirstWithItsCount)
{
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(db().insertPatientSync(QStringLiteral("Dziecko %1").arg(i), R"({"age":"4 lata"})").ok());
    PiecedList list;
    ASSERT_TRUE(list.readPiece(4));
    // The first piece stays short: no count yet.
    EXPECT_EQ(list.cursor.stored, -1);
    EXPECT_EQ(list.ids.size(), 4);
    ASSERT_TRUE(list.readToEnd(3));
    EXPECT_EQ(list.ids, tableOrder());
    EXPECT_EQ(list.cursor.stored, 10);
    EXPECT_EQ(list.changesReported, 0);

    // A table smaller than the first piece is counted by it.
    PiecedList small;
    ASSERT_TRUE(small.readPiece(50));
    EXPECT_TRUE(small.cursor.finished);
    EXPECT_EQ(small.cursor.stored, 10);
}

TEST_P(BackendTest, ListInPiecesFollowsWritesBetweenPieces)
{
    struct Case {
        const char *what;
        // Gets the table newest first; the first six rows have been handed out.
        std::function<void(const QList<PatientRow> &rows)> write;
    };
    const QString json = QStringLiteral(R"({"age":"5 lat"})");
    const Case cases[] = {
        { "a new row",
            [&](const QList<PatientRow> &) { db().insertPatientSync(QStringLiteral("Nowy"), json); } },
        { "a shown row saved again",
            [&](const QList<PatientRow> &rows) { db().updatePatientSync(rows[1].id, rows[1].name, json); } },
        { "a row not read yet saved again",
            [&](const QList<PatientRow> &rows) { db().updatePatientSync(rows[9].id, rows[9].name, json); } },
        { "the last row handed out saved again",
            [&](const QList<PatientRow> &rows) { db().updatePatientSync(rows[5].id, rows[5].name, json); } },
        { "a shown row and one not read yet deleted",
            [&](const QList<PatientRow> &rows) {
                db().deletePatientSync(rows[2].id);
                db().deletePatientSync(rows[7].id);
            } },
        { "the last row handed out deleted",
            [&](const QList<PatientRow> &rows) { db().deletePatientSync(rows[5].id); } },
        { "another program puts a row between shown ones and moves one below the rest",
            [&](const QList<PatientRow> &rows) {
                // Just above the second newest: after it in text order, before anything greater.
                const QString between = rows[1].createdAt + QLatin1Char('!');
                EXPECT_EQ(rawExec(QStringLiteral("INSERT INTO patients (name, data_json, created_at) "
                                                 "VALUES ('Obcy', '{}', '%1')")
                                      .arg(between)),
                    QString());
                EXPECT_EQ(rawExec(QStringLiteral("UPDATE patients SET created_at = '1999-01-01T00:00:00.000' "
                                                 "WHERE id = %1")
                                      .arg(rows[0].id)),
                    QString());
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(db().open(), QString());
        ASSERT_EQ(rawExec(QStringLiteral("DELETE FROM patients")), QString());
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(db().insertPatientSync(QStringLiteral("Dziecko %1").arg(i), json).ok());
        const QList<PatientRow> rows = db().getAllPatientsSync().value;
        PiecedList list;
        ASSERT_TRUE(list.readPiece(4));
        ASSERT_TRUE(list.readPiece(2));
        c.write(rows);
        ASSERT_TRUE(list.readToEnd(3));
        const QList<qint64> table = tableOrder();
        EXPECT_EQ(list.ids, table);
        EXPECT_EQ(QSet<qint64>(list.ids.begin(), list.ids.end()).size(), list.ids.size()) << "a row twice";
        EXPECT_EQ(list.cursor.stored, table.size());
        EXPECT_GT(list.changesReported, 0);
    }
}

TEST_P(BackendTest, ListInPiecesReportsNothingForWritesOutsideTheList)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(db().insertPatientSync(QStringLiteral("Dziecko %1").arg(i), R"({})").ok());
    PiecedList list;
    ASSERT_TRUE(list.readPiece(2));
    ASSERT_TRUE(list.readPiece(2));
    // Another row's update that changes nothing of the list, and a draft (always in the local file).
    RawDb raw(databasePath());
    ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO drafts (key, therapist, page, data_json, saved_at) "
                                      "VALUES ('k', 't', 0, '{}', 'x')")),
        QString());
    ASSERT_TRUE(list.readToEnd(2));
    EXPECT_EQ(list.changesReported, 0);
    EXPECT_EQ(list.ids, tableOrder());
}
