/*
 * Test helpers shared by the storage tests: a Qt message collector, a fixture that gives each test
 * its own data folder, settings folder and record key, bare-OpenSSL versions of the stored record
 * formats, and direct SQLite access. MessageCapture and captureHandler share one static list
 * behind one mutex, so building a capture clears what an earlier one collected. The OpenSSL
 * functions let tests check stored values without EncryptionHelper, and RawDb and fileBytes read
 * or alter the database file without DatabaseHelper.
 */
#include "storage_test_support.h"

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <openssl/evp.h>
#include <sqlite3.h>

#include <memory>

namespace korvena::test {

namespace {
QMutex capturedMutex;
QStringList captured;
// The handler in place before the latest MessageCapture was built, put back by its destructor.
QtMessageHandler previousHandler = nullptr;

// Type and context are ignored, so messages of every level land in the list as bare text.
void captureHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&capturedMutex);
    captured.append(message);
}
} // namespace

MessageCapture::MessageCapture()
{
    QMutexLocker lock(&capturedMutex);
    captured.clear();
    // The list is cleared under the lock before the handler goes in, so lines() holds only
    // messages from this capture on.
    previousHandler = qInstallMessageHandler(captureHandler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previousHandler);
}

QStringList MessageCapture::lines() const
{
    QMutexLocker lock(&capturedMutex);
    return captured;
}

// Counts over the copy from lines(), so the mutex is not held while iterating.
int MessageCapture::countStartingWith(const QString &prefix) const
{
    int n = 0;
    for (const QString &line : lines())
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

// Order matters: any connection from an earlier test is closed before the data directory moves to
// this test's folder, settings are sent under tmp/config (settingsFile() lies below it), and
// useKey sets the test key and drops any cached key.
void StorageTest::SetUp()
{
    ASSERT_TRUE(_tmp.isValid());
    DatabaseHelper::instance().close();
    QDir(_tmp.path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(_tmp.filePath(QStringLiteral("config"))));
    AppConfig::setDataDirectory(dataDir());
    useKey(QByteArray(kTestKey));
    DatabaseHelper::instance().setBusyTimeout(std::chrono::milliseconds(5000));
}

// Closing and dropping the cached key keeps this test's connection and key out of the next test.
void StorageTest::TearDown()
{
    DatabaseHelper::instance().close();
    EncryptionHelper::resetForTesting();
}

void StorageTest::useKey(const std::optional<QByteArray> &key)
{
    // nullopt removes the variable entirely rather than setting it empty.
    if (key)
        qputenv("KORVENA_RECORD_KEY", *key);
    else
        qunsetenv("KORVENA_RECORD_KEY");
    EncryptionHelper::resetForTesting();
}

QString StorageTest::dataDir() const
{
    return _tmp.filePath(QStringLiteral("data"));
}

QString StorageTest::databasePath() const
{
    return QDir(dataDir()).filePath(DatabaseHelper::fileName());
}

QString StorageTest::settingsFile() const
{
    return _tmp.filePath(QStringLiteral("config/korvena/korvena.ini"));
}

namespace {
struct CtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
} // namespace

// PKCS7 always adds 1 to 16 bytes: 5 plain bytes get eleven bytes of value 11, and 16 bytes get a
// whole extra block of sixteen 16s. CTR output is as long as its input, so out is sized to padded
// and no final call is made.
QString openSslEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain)
{
    QByteArray padded = plain;
    const int pad = 16 - plain.size() % 16;
    padded.append(QByteArray(pad, char(pad)));
    QByteArray out(padded.size(), '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr,
        reinterpret_cast<const unsigned char *>(key.data()),
        reinterpret_cast<const unsigned char *>(iv.data()));
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
        reinterpret_cast<const unsigned char *>(padded.data()), int(padded.size()));
    return QString::fromLatin1((iv + out).toBase64());
}

// Only whole 16-byte blocks with at least one after the 16-byte iv are accepted, hence the 32-byte
// minimum. The last decrypted byte gives the pad length and every pad byte must equal it, else
// nullopt.
std::optional<QByteArray> openSslDecrypt(const QByteArray &key, const QString &stored)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < 32 || decoded.decoded.size() % 16 != 0)
        return std::nullopt;
    const QByteArray iv = decoded.decoded.left(16);
    const QByteArray body = decoded.decoded.mid(16);
    QByteArray out(body.size(), '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr,
        reinterpret_cast<const unsigned char *>(key.data()),
        reinterpret_cast<const unsigned char *>(iv.data()));
    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
        reinterpret_cast<const unsigned char *>(body.data()), int(body.size()));
    const int pad = static_cast<unsigned char>(out.back());
    if (pad < 1 || pad > 16 || !out.endsWith(QByteArray(pad, char(pad))))
        return std::nullopt;
    out.chop(pad);
    return out;
}

// After the prefix come a 12-byte nonce, the body and a 16-byte tag: 40 decoded bytes leave a
// 12-byte body, 28 an empty one. The prefix is authenticated ahead of associatedData, so a value
// under another binding fails the tag.
std::optional<QByteArray> openSslOpenAuthenticated(
    const QByteArray &key, const QString &stored, const QByteArray &associatedData)
{
    const QByteArray prefix("v2:");
    if (!stored.startsWith(QLatin1String(prefix)))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(prefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < 12 + 16)
        return std::nullopt;
    const QByteArray nonce = decoded.decoded.left(12);
    QByteArray tag = decoded.decoded.right(16);
    const QByteArray body = decoded.decoded.mid(12, decoded.decoded.size() - 28);
    QByteArray out(body.size(), '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    const QByteArray aad = prefix + associatedData;
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
        reinterpret_cast<const unsigned char *>(key.data()),
        reinterpret_cast<const unsigned char *>(nonce.data()));
    EVP_DecryptUpdate(
        ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(aad.data()), int(aad.size()));
    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
        reinterpret_cast<const unsigned char *>(body.data()), int(body.size()));
    // The tag is set before the final call, which returns 1 only when it matches; out is returned
    // only then.
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    unsigned char rest[16];
    if (EVP_DecryptFinal_ex(ctx.get(), rest, &len) != 1)
        return std::nullopt;
    return out;
}

// For id 7 this gives patients.data_json:7, in the form openSslOpenAuthenticated takes as
// associatedData.
QByteArray rowBinding(qint64 id)
{
    return "patients.data_json:" + QByteArray::number(id);
}

RawDb::RawDb(const QString &path)
{
    sqlite3_open_v2(
        QFile::encodeName(path).constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}

RawDb::~RawDb()
{
    sqlite3_close_v2(_db);
}

QString RawDb::exec(const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    // When SQLite gave no message the text error is used, so a failure never looks like the empty
    // success result.
    const QString text = QString::fromUtf8(message ? message : "error");
    sqlite3_free(message);
    return text;
}

QStringList RawDb::column(const QString &sql)
{
    QStringList values;
    sqlite3_stmt *stmt = nullptr;
    // A prepare failure comes back as a one-element list holding the message, which a comparison
    // of values shows as a mismatch.
    if (sqlite3_prepare_v2(_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return { QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(_db)) };
    // Stepping stops at the first result that is not a row, keeping what was read so far.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return values;
}

// An unreadable file and an empty file both give an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace korvena::test
