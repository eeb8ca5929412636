#pragma once

// What the key-slot tests share, whichever platform holds the accounts: a data folder of the test's
// own, fresh runs of the sign-in service on it, and the stored rows read back.
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/services/auth_service.h"
#include "core/services/key_vault.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

namespace korvena::key_slots {

inline const QString kPassword = QStringLiteral("haslo-ola-1");
inline const QString kChild = QStringLiteral("Zosia Żółkiewska");
inline const QString kRecord
    = QStringLiteral("{\"name\":\"Zosia Żółkiewska\",\"diagnosis\":\"zaburzenia modulacji\"}");

template <typename T> T await(QFuture<T> future, int timeoutMs)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs));
    return future.isFinished() ? future.result() : T {};
}

// Everything SQLite holds in a table, as text, read past the program's connection: a refused step
// must leave it as it was.
inline QString tableText(const QString &dbPath, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString out;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                out += QString::fromUtf8(text ? text : "NULL") + QLatin1Char('|');
            }
            out += QLatin1Char('\n');
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// An earlier version's folder: its key file in `folder`, and the key configured so that the rows saved
// next are encrypted with it. Returns the file's path.
inline QString writeLegacyKey(const QString &folder, const QByteArray &key)
{
    const QString path = QDir(folder).filePath(EncryptionHelper::keyFileName());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(key);
    file.close();
    qputenv("KORVENA_RECORD_KEY", key);
    EncryptionHelper::resetForTesting();
    return path;
}

// The one stored row, or nothing when there are none or several.
inline std::optional<PatientRow> onlyRow()
{
    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    EXPECT_TRUE(rows.ok()) << rows.error.toStdString();
    if (rows.value.size() != 1)
        return std::nullopt;
    return rows.value.first();
}

class KeySlotFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabaseHelper::instance().close();
        enterEnvironment();
        AppConfig::setDataDirectory(dataDir());
        ASSERT_TRUE(AppConfig::ensureDataDirectory().isEmpty());
        EncryptionHelper::resetForTesting();
    }
    void TearDown() override
    {
        services.clear();
        DatabaseHelper::instance().close();
        leaveEnvironment();
        EncryptionHelper::resetForTesting();
    }
    // The process environment of a test: without a configured record key, and back after it.
    virtual void enterEnvironment() { qunsetenv("KORVENA_RECORD_KEY"); }
    virtual void leaveEnvironment() { qunsetenv("KORVENA_RECORD_KEY"); }

    QString dataDir() const { return dir.filePath(QStringLiteral("dane")); }
    QString dbPath() const { return QDir(dataDir()).filePath(DatabaseHelper::fileName()); }

    // A fresh run of the program: nothing in memory, the files as they are. `folder`, when given,
    // becomes the data folder before the records' key is forgotten.
    AuthService &startService(std::unique_ptr<AuthBackend> backend, int timeoutMs, const QString &folder = {})
    {
        services.clear();
        DatabaseHelper::instance().close();
        if (!folder.isEmpty())
            AppConfig::setDataDirectory(folder);
        EncryptionHelper::resetForTesting();
        services.push_back(std::make_unique<AuthService>(
            std::move(backend), std::make_shared<KeyVault>(KeyVault::minimumCost())));
        AuthService &service = *services.back();
        QSignalSpy spy(&service, &AuthService::authStateChanged);
        EXPECT_TRUE(service.initialize().isEmpty());
        EXPECT_TRUE(spy.wait(timeoutMs));
        return service;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<AuthService>> services;
};

} // namespace korvena::key_slots
