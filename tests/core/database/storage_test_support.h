#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

struct sqlite3;

namespace korvena::test {

inline constexpr char kTestKey[] = "Korvena-test-key-0123456789abcde"; // 32 ASCII characters
inline constexpr char kOtherKey[] = "Another-test-key-0123456789ABCDE";
static_assert(sizeof kTestKey == 33 && sizeof kOtherKey == 33);

// Collects qDebug/qWarning lines while alive.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    QStringList lines() const;
    int countStartingWith(const QString &prefix) const;
};

// A temporary data folder and settings folder, the test key in the environment,
// and a fresh key and connection for every test.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets (or with nullopt removes) KORVENA_RECORD_KEY and drops the cached key.
    static void useKey(const std::optional<QByteArray> &key);

    QString dataDir() const;
    QString databasePath() const;
    QString settingsFile() const;

    QTemporaryDir _tmp;
};

// Stored form built with bare OpenSSL: Base64(iv || AES-256-CTR(PKCS7(plain))).
QString openSslEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain);
// Inverse of the above, independent of EncryptionHelper; nullopt when padding or format is wrong.
std::optional<QByteArray> openSslDecrypt(const QByteArray &key, const QString &stored);

// Opens the authenticated form "v2:" + Base64(nonce || AES-256-GCM(plain) || tag) with bare OpenSSL,
// the prefix and then `associatedData` authenticated; nullopt when the format or the tag is wrong.
std::optional<QByteArray> openSslOpenAuthenticated(
    const QByteArray &key, const QString &stored, const QByteArray &associatedData = {});
// What a patients row's record is bound to.
QByteArray rowBinding(qint64 id);

// Direct access to a database file, bypassing DatabaseHelper.
class RawDb {
public:
    explicit RawDb(const QString &path);
    ~RawDb();
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    // Runs statements; returns the SQLite message on failure, empty on success.
    QString exec(const QString &sql);
    // First column of every row, as text.
    QStringList column(const QString &sql);
    sqlite3 *handle() const { return _db; }

private:
    sqlite3 *_db = nullptr;
};

QByteArray fileBytes(const QString &path);

} // namespace korvena::test
