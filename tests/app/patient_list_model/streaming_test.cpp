#include "app/patient_list_model.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace korvena {
namespace {

constexpr int kRows = 300;

// Holds the storage thread at row `holdAt` of the next read until released, so that a test sees
// the list while the rest of the table is still unread.
class ReadGate {
public:
    explicit ReadGate(int holdAt)
    {
        PatientListModel::setRowReadObserverForTesting([this, holdAt](int read) {
            if (read == holdAt && !_held.exchange(true))
                _released.tryAcquire(1, 10000);
        });
    }
    ~ReadGate()
    {
        release();
        PatientListModel::setRowReadObserverForTesting({});
    }
    void release()
    {
        if (!std::exchange(_open, true))
            _released.release();
    }

private:
    QSemaphore _released;
    std::atomic_bool _held { false };
    bool _open = false;
};

// Slows the storage thread on every row read, so that a read of a few hundred rows lasts a while,
// and counts the rows read.
class SlowRead {
public:
    explicit SlowRead(std::chrono::microseconds perRow)
    {
        PatientListModel::setRowReadObserverForTesting([this, perRow](int read) {
            _read = read;
            std::this_thread::sleep_for(perRow);
        });
    }
    ~SlowRead() { PatientListModel::setRowReadObserverForTesting({}); }
    int read() const { return _read; }

private:
    std::atomic_int _read { 0 };
};

class PatientListStreamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabaseHelper::instance().close();
        AppConfig::setDataDirectory(dir.path());
        // Hundreds of durable single-row saves would take seconds; these rows need no durability.
        DatabaseHelper::instance().withConnectionForTesting(
            [](sqlite3 *db) { sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr); });
        for (int i = 0; i < kRows; ++i) {
            const QString name = (i % 2 ? QStringLiteral("Piotr %1") : QStringLiteral("Anna %1")).arg(i);
            ASSERT_TRUE(DatabaseHelper::instance()
                            .insertPatientSync(name, QStringLiteral(R"({"age":"%1 lat"})").arg(i % 12))
                            .ok());
        }
        for (const PatientRow &row : DatabaseHelper::instance().getAllPatientsSync().value)
            stored << row.name;
        ASSERT_EQ(stored.size(), kRows);
        model = std::make_unique<PatientListModel>();
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        DatabaseHelper::instance().close();
    }

    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < model->rowCount(); ++i)
            out << model->data(model->index(i), PatientListModel::NameRole).toString();
        return out;
    }
    QStringList storedMatching(const QString &query) const
    {
        QStringList out;
        for (const QString &name : stored)
            if (name.toLower().contains(query))
                out << name;
        return out;
    }
    // Starts a read and waits for its first rows and the count of the table behind them.
    void startHeld()
    {
        model->refreshPatients();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loading(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->storedCount() >= 0; }, 10000));
    }

    QTemporaryDir dir;
    QStringList stored; // every name, newest first
    std::unique_ptr<PatientListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(PatientListStreamingTest, FirstRowsArriveBeforeTheWholeTableHasBeenRead)
{
    ReadGate gate(PatientListModel::firstBatchRows + 1);
    QSignalSpy loaded(model.get(), &PatientListModel::loaded);
    startHeld();

    EXPECT_LE(model->rowsReadAtFirstDelivery(), PatientListModel::firstBatchRows + 1);
    EXPECT_EQ(names(), stored.mid(0, PatientListModel::firstBatchRows));
    EXPECT_TRUE(model->streaming());
    EXPECT_TRUE(loaded.isEmpty());
    // The heading's number is the whole table's before the rows are there.
    EXPECT_EQ(model->storedCount(), kRows);
    EXPECT_EQ(model->headingCount(), kRows);

    gate.release();
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    EXPECT_EQ(names(), stored);
    EXPECT_FALSE(model->streaming());
    EXPECT_EQ(model->headingCount(), kRows);
    EXPECT_EQ(loaded.size(), 1);
}

TEST_F(PatientListStreamingTest, TheReadGoesOnWhileTheFirstRowsAreDrawnAndTheRestFollowsTheFrame)
{
    QQuickWindow window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem page(window.contentItem());
    tester.reset();
    model = std::make_unique<PatientListModel>(&page);
    tester = std::make_unique<QAbstractItemModelTester>(
        model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The model goes before the page that owns it as well.
    const auto dropModel = qScopeGuard([&] {
        tester.reset();
        model.reset();
    });
    std::atomic_int read { 0 };
    PatientListModel::setRowReadObserverForTesting([&](int rows) { read = rows; });
    const auto noObserver = qScopeGuard([] { PatientListModel::setRowReadObserverForTesting({}); });
    // The frame that shows the first rows is drawn only once storage has read the whole table: a
    // read that waited for that frame would be stuck until the model gives up on it.
    int readWhenDrawn = -1;
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, model.get(),
        [&] {
            if (model->totalCount() == 0 || readWhenDrawn >= 0)
                return;
            QElapsedTimer waited;
            waited.start();
            while (read < kRows && waited.elapsed() < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            readWhenDrawn = read;
        },
        Qt::DirectConnection);
    QList<int> arrivals;
    QObject::connect(model.get(), &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex &, int first, int last) { arrivals << last - first + 1; });
    QSignalSpy loaded(model.get(), &PatientListModel::loaded);

    model->refreshPatients();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    EXPECT_EQ(readWhenDrawn, kRows);
    EXPECT_EQ(model->rowsReadAtFirstDelivery(), PatientListModel::firstBatchRows);
    // Everything read meanwhile lands at once behind the first rows.
    EXPECT_EQ(arrivals, QList<int> { kRows - PatientListModel::firstBatchRows });
    EXPECT_EQ(names(), stored);
    EXPECT_EQ(model->headingCount(), kRows);
    EXPECT_EQ(loaded.size(), 1);
}

TEST_F(PatientListStreamingTest, SearchOverAPartlyLoadedListCoversTheRestAsItArrives)
{
    ReadGate gate(PatientListModel::firstBatchRows + 1);
    QSignalSpy loaded(model.get(), &PatientListModel::loaded);
    startHeld();
    const QStringList arrived = stored.mid(0, PatientListModel::firstBatchRows);

    model->filterPatients(QStringLiteral("  ANNA "));
    EXPECT_EQ(names(), arrived.filter(QStringLiteral("Anna")));
    // How many the search finds is not known until every row has been searched.
    EXPECT_EQ(model->headingCount(), -1);
    model->filterPatients(QString());
    EXPECT_EQ(model->count(), PatientListModel::firstBatchRows);
    EXPECT_EQ(model->headingCount(), kRows);

    model->filterPatients(QStringLiteral("anna 1"));
    EXPECT_EQ(names(), arrived.filter(QStringLiteral("Anna 1")));
    gate.release();
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    // Rows that arrived after the search was typed are searched too, in their place.
    EXPECT_EQ(names(), storedMatching(QStringLiteral("anna 1")));
    EXPECT_EQ(model->headingCount(), model->count());
    EXPECT_GT(model->count(), arrived.filter(QStringLiteral("Anna 1")).size());

    // Narrowing and widening the search over the whole list.
    model->filterPatients(QStringLiteral("anna 12"));
    EXPECT_EQ(names(), storedMatching(QStringLiteral("anna 12")));
    model->filterPatients(QStringLiteral("nna"));
    EXPECT_EQ(names(), storedMatching(QStringLiteral("nna")));
}

TEST_F(PatientListStreamingTest, ARefreshWhileRowsStreamDropsTheEarlierRead)
{
    ReadGate gate(PatientListModel::firstBatchRows + 1);
    QSignalSpy loaded(model.get(), &PatientListModel::loaded);
    startHeld();
    model->refreshPatients();
    EXPECT_TRUE(model->loading());
    gate.release();
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    QTest::qWait(100);
    // Nothing of the first read lands after the second began: every row once, in order.
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(names(), stored);
    EXPECT_FALSE(model->streaming());
}

TEST_F(PatientListStreamingTest, SavesAndOpensRunWhileRowsStreamAndTheListFollowsThem)
{
    DatabaseHelper &db = DatabaseHelper::instance();
    const QList<PatientRow> before = db.getAllPatientsSync().value;
    ASSERT_EQ(before.size(), kRows);
    SlowRead slow(std::chrono::milliseconds(2));
    QSignalSpy loaded(model.get(), &PatientListModel::loaded);
    startHeld();

    std::atomic_int readAtSave { -1 };
    std::atomic_int readAtOpen { -1 };
    const QString json = QStringLiteral(R"({"age":"3 lata"})");
    auto save = db.insertPatient(QStringLiteral("Zofia Nowa"), json).then([&](DbResult<qint64> r) {
        readAtSave = slow.read();
        return r;
    });
    const PatientRow &unread = before[kRows - 2];
    auto open = db.getPatient(unread.id).then([&](DbResult<std::optional<PatientRow>> r) {
        readAtOpen = slow.read();
        return r;
    });
    // Rows shown already and rows still to come: written, moved to the top, deleted.
    const PatientRow &oldest = before[kRows - 1];
    const PatientRow &shown = before[3];
    QList<QFuture<DbResult<int>>> writes {
        db.updatePatient(oldest.id, oldest.name, json),
        db.updatePatient(shown.id, shown.name, json),
        db.deletePatient(before[5].id),
        db.deletePatient(before[kRows - 3].id),
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.isFinished() && open.isFinished(); }, 10000));
    // They waited for one short piece of the read, not for the whole of it.
    EXPECT_LT(readAtSave, kRows / 2);
    EXPECT_LT(readAtOpen, kRows / 2);
    EXPECT_TRUE(model->streaming());
    ASSERT_TRUE(save.result().ok());
    ASSERT_TRUE(open.result().ok() && open.result().value);
    EXPECT_EQ(open.result().value->name, unread.name);

    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
    for (auto &write : writes)
        EXPECT_EQ(write.result().value, 1);
    // The list is the table as it is now: each row once, newest first, the written ones on top.
    QList<qint64> expected;
    for (const PatientRow &row : db.getAllPatientsSync().value)
        expected << row.id;
    QList<qint64> ids;
    for (int i = 0; i < model->rowCount(); ++i)
        ids << model->data(model->index(i), PatientListModel::IdRole).toLongLong();
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(model->count(), kRows - 1);
    EXPECT_EQ(model->headingCount(), kRows - 1);
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.begin() + 3),
        (QSet<qint64> { save.result().value, oldest.id, shown.id }));
    EXPECT_EQ(loaded.size(), 1);

    // A search reads the names of the rows where they now stand: the moved, the new and the rows
    // after a deleted one.
    QStringList table;
    for (const PatientRow &row : db.getAllPatientsSync().value)
        table << row.name;
    for (const char *query : { "zofia nowa", "anna 2", "piotr 29", "a", "anna 5" }) {
        model->filterPatients(QString::fromUtf8(query));
        QStringList expectedNames;
        for (const QString &name : std::as_const(table))
            if (name.toLower().contains(QString::fromUtf8(query)))
                expectedNames << name;
        EXPECT_EQ(names(), expectedNames) << query;
    }
}

} // namespace
} // namespace korvena
