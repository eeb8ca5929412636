#include "app/patient_list_model.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/storage_events.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvena {
namespace {

// Rows written by another program, announced as the server's notifications are: the list follows
// them one by one, its search kept, without reading everything again.
class LiveListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabaseHelper::instance().close();
        AppConfig::setDataDirectory(dir.path());
        ASSERT_EQ(DatabaseHelper::instance().open(), QString());
        anna = insert("Anna Nowak");
        bartek = insert("Bartek Kowal");
        celina = insert("Celina Nowak");
        model = std::make_unique<PatientListModel>();
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy loaded(model.get(), &PatientListModel::loaded);
        model->refreshPatients();
        ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        DatabaseHelper::instance().close();
    }

    qint64 insert(const QString &name)
    {
        QTest::qWait(2); // each save its own time stamp
        const auto r = DatabaseHelper::instance().insertPatientSync(name, recordOf(name));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.value;
    }
    void update(qint64 id, const QString &name)
    {
        QTest::qWait(2);
        const auto r = DatabaseHelper::instance().updatePatientSync(id, name, recordOf(name));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
    }
    static QString recordOf(const QString &name) { return QStringLiteral(R"({"name":"%1"})").arg(name); }
    static void announce(const QList<qint64> &ids)
    {
        emit StorageEvents::instance()->rowsChangedElsewhere(ids);
    }

    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < model->rowCount(); ++i)
            out << model->data(model->index(i), PatientListModel::NameRole).toString();
        return out;
    }
    bool showsSoon(const QStringList &expected)
    {
        return QTest::qWaitFor([&] { return names() == expected; }, 5000);
    }

    QTemporaryDir dir;
    qint64 anna = 0, bartek = 0, celina = 0;
    std::unique_ptr<PatientListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(LiveListTest, NewChangedAndDeletedRowsFollowTheSearch)
{
    model->filterPatients("  NOWAK ");
    ASSERT_EQ(names(), (QStringList { "Celina Nowak", "Anna Nowak" }));

    // A new row that matches goes on top; the count of stored rows grows with it.
    const qint64 dorota = insert("Dorota Nowak");
    announce({ dorota });
    ASSERT_TRUE(showsSoon({ "Dorota Nowak", "Celina Nowak", "Anna Nowak" }))
        << names().join(", ").toStdString();
    EXPECT_EQ(model->count(), 3);
    EXPECT_EQ(model->totalCount(), 4);
    EXPECT_EQ(model->storedCount(), 4);

    // A saved row moves to the top: the same entry, so a selection on it stays on it.
    QPersistentModelIndex selected(model->index(2));
    update(anna, "Anna Nowak-Zielińska");
    announce({ anna });
    ASSERT_TRUE(showsSoon({ "Anna Nowak-Zielińska", "Dorota Nowak", "Celina Nowak" }))
        << names().join(", ").toStdString();
    ASSERT_TRUE(selected.isValid());
    EXPECT_EQ(selected.row(), 0);
    EXPECT_EQ(selected.data(PatientListModel::IdRole).toLongLong(), anna);

    // A name that now matches shows; one that no longer does hides but stays listed.
    update(bartek, "Bartek Nowak");
    update(dorota, "Dorota Lis");
    announce({ bartek, dorota });
    ASSERT_TRUE(showsSoon({ "Bartek Nowak", "Anna Nowak-Zielińska", "Celina Nowak" }))
        << names().join(", ").toStdString();
    EXPECT_EQ(model->totalCount(), 4);

    // A deleted row goes; an id of a row never listed and gone changes nothing.
    ASSERT_TRUE(DatabaseHelper::instance().deletePatientSync(celina).ok());
    announce({ celina, 999 });
    ASSERT_TRUE(showsSoon({ "Bartek Nowak", "Anna Nowak-Zielińska" })) << names().join(", ").toStdString();
    EXPECT_EQ(model->totalCount(), 3);
    EXPECT_EQ(model->storedCount(), 3);

    // The search text is still the one typed: clearing it shows every row, newest first.
    model->filterPatients("");
    EXPECT_EQ(names(), (QStringList { "Dorota Lis", "Bartek Nowak", "Anna Nowak-Zielińska" }));
}

TEST_F(LiveListTest, ARepeatedNoticeListsARowOnceAndLeavesItInPlace)
{
    const qint64 dorota = insert("Dorota");
    announce({ dorota, dorota });
    ASSERT_TRUE(showsSoon({ "Dorota", "Celina Nowak", "Bartek Kowal", "Anna Nowak" }));
    // A notice for a row that did not move: the same place, the selection kept.
    QPersistentModelIndex selected(model->index(2));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    announce({ bartek });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000));
    EXPECT_EQ(names(), (QStringList { "Dorota", "Celina Nowak", "Bartek Kowal", "Anna Nowak" }));
    EXPECT_EQ(selected.row(), 2);
    EXPECT_EQ(model->totalCount(), 4);
}

TEST_F(LiveListTest, ChangesDuringAReadLandAfterItAndAResyncReadsEverything)
{
    // Notices that arrive while a read is under way wait for it, then apply.
    const qint64 dorota = insert("Dorota");
    model->refreshPatients();
    announce({ dorota });
    ASSERT_TRUE(showsSoon({ "Dorota", "Celina Nowak", "Bartek Kowal", "Anna Nowak" }));
    EXPECT_EQ(model->totalCount(), 4);

    // Missed notices: the whole list is read again.
    insert("Ewa");
    emit StorageEvents::instance()->resyncNeeded();
    ASSERT_TRUE(showsSoon({ "Ewa", "Dorota", "Celina Nowak", "Bartek Kowal", "Anna Nowak" }));
}

} // namespace
} // namespace korvena
