#include "app/notifier.h"
#include "app/patient_list_model.h"
#include "core/config/app_config.h"
#include "core/database/damaged_record.h"
#include "core/database/db_helper.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvena {
namespace {

using test::bigRecord;

// The background check of the whole file after the first list: a red bar on damage, silence otherwise.
class IntegrityCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabaseHelper::instance().close();
        AppConfig::setDataDirectory(dir.path());
        PatientListModel::checkIntegrityAgainForTesting();
        for (char letter = 'A'; letter <= 'E'; ++letter)
            ASSERT_TRUE(
                DatabaseHelper::instance().insertPatientSync(QString(QChar(letter)), bigRecord(letter)).ok());
    }
    void TearDown() override { DatabaseHelper::instance().close(); }

    QString path() const { return QDir(dir.path()).filePath(DatabaseHelper::fileName()); }

    // Loads the list and waits for the first message the check may post.
    void loadAndListen(PatientListModel &model, QSignalSpy &posted, int waitMs)
    {
        QSignalSpy loaded(&model, &PatientListModel::loaded);
        model.refreshPatients();
        ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
        if (posted.isEmpty())
            posted.wait(waitMs);
    }

    QTemporaryDir dir;
};

TEST_F(IntegrityCheckTest, DamageFoundAfterTheListShowsTheRedBar)
{
    ASSERT_TRUE(test::breakStoredRecord(path(), 'C'));
    PatientListModel model;
    QSignalSpy posted(Notifier::instance(), &Notifier::posted);
    loadAndListen(model, posted, 10000);

    // Every row lists, the damaged one as unreadable, and the check reports in Polish as a failure.
    ASSERT_EQ(model.rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        const QModelIndex index = model.index(row);
        const bool damaged = model.data(index, PatientListModel::NameRole).toString() == QStringLiteral("C");
        EXPECT_EQ(model.data(index, PatientListModel::ErrorRole).toBool(), damaged) << row;
    }
    ASSERT_EQ(posted.size(), 1);
    EXPECT_TRUE(posted.at(0).at(1).toBool());
    EXPECT_TRUE(posted.at(0).at(0).toString().startsWith(
        QStringLiteral("Kontrola bazy danych wykryła uszkodzenie pliku: ")))
        << posted.at(0).at(0).toString().toStdString();

    // A second list in the same run does not check again.
    posted.clear();
    loadAndListen(model, posted, 500);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(IntegrityCheckTest, SoundFileShowsNothing)
{
    PatientListModel model;
    QSignalSpy posted(Notifier::instance(), &Notifier::posted);
    loadAndListen(model, posted, 1500);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_TRUE(posted.isEmpty()) << posted.value(0).value(0).toString().toStdString();
}

} // namespace
} // namespace korvena
