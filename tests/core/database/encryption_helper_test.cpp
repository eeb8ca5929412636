#include "storage_test_support.h"

#include "core/database/encryption_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <sys/stat.h>

using namespace korvena;
using namespace korvena::test;

namespace {

const QString kDecryptPrefix
    = QStringLiteral("Błąd odszyfrowywania (prawdopodobnie stare nieszyfrowane dane): ");
const QString kEncryptPrefix = QStringLiteral("Błąd szyfrowania: ");

struct RoundTripCase {
    const char *name;
    QString text;
};

class EncryptionRoundTrip : public StorageTest, public ::testing::WithParamInterface<RoundTripCase> { };

TEST_P(EncryptionRoundTrip, DecryptsToTheSameTextAndStoresPrefixNonceCiphertextAndTag)
{
    const QString text = GetParam().text;
    const QByteArray binding("patients.data_json:12");
    for (const QByteArray &associated : { QByteArray(), binding }) {
        SCOPED_TRACE(associated.toStdString());
        const QString stored = EncryptionHelper::encryptData(text, associated);
        EXPECT_NE(stored, text);
        EXPECT_EQ(EncryptionHelper::decryptData(stored, associated), text);

        ASSERT_TRUE(stored.startsWith(QLatin1String("v2:")));
        const QString body = stored.mid(3);
        EXPECT_EQ(body.size() % 4, 0);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$")).match(body).hasMatch());
        EXPECT_EQ(QByteArray::fromBase64(body.toLatin1()).size(), 12 + text.toUtf8().size() + 16);

        // Readable by plain OpenSSL with the configured key: the stored form is not private to this class.
        const auto independent = openSslOpenAuthenticated(QByteArray(kTestKey), stored, associated);
        ASSERT_TRUE(independent.has_value());
        EXPECT_EQ(*independent, text.toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EncryptionRoundTrip,
    ::testing::Values(RoundTripCase { "Empty", QString() },
        RoundTripCase { "Fifteen", QStringLiteral("0123456789abcde") },
        RoundTripCase { "ExactlySixteenBytes", QStringLiteral("0123456789abcdef") },
        RoundTripCase { "ThirtyTwoBytes", QStringLiteral("0123456789abcdef0123456789abcdef") },
        RoundTripCase { "PolishDiacritics", QStringLiteral("Zażółć gęślą jaźń – ĄĆĘŁŃÓŚŹŻ") },
        RoundTripCase { "RecordJson",
            QStringLiteral("{\"name\":\"Łucja Żak\",\"atosController\":\"obserwacja "
                           "\\\"napięcia\\\"\",\"id\":7}") },
        RoundTripCase { "LongRecord", QString(5000, QChar(u'ś')) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StorageTest, EveryEncryptionDrawsAFreshIv)
{
    const QString text = QStringLiteral("{\"name\":\"Ala\"}");
    const QString a = EncryptionHelper::encryptData(text);
    const QString b = EncryptionHelper::encryptData(text);
    EXPECT_NE(a, b);
    EXPECT_NE(QByteArray::fromBase64(a.mid(3).toLatin1()).left(12),
        QByteArray::fromBase64(b.mid(3).toLatin1()).left(12));
    EXPECT_EQ(EncryptionHelper::decryptData(a), text);
    EXPECT_EQ(EncryptionHelper::decryptData(b), text);
}

TEST_F(StorageTest, RecordEncryptedInAnEarlierRunStaysReadable)
{
    // A new run: nothing cached but the configured key.
    const QString stored = EncryptionHelper::encryptData(QStringLiteral("{\"a\":1}"));
    EncryptionHelper::resetForTesting();
    EXPECT_EQ(EncryptionHelper::decryptData(stored), QStringLiteral("{\"a\":1}"));
}

struct FallbackCase {
    const char *name;
    // Builds the stored text; the key in the environment when decrypting is kTestKey.
    QString (*stored)();
};

class DecryptFallback : public StorageTest, public ::testing::WithParamInterface<FallbackCase> { };

TEST_P(DecryptFallback, ReturnsStoredTextUnchangedWithOneDebugLine)
{
    const QString stored = GetParam().stored();
    MessageCapture messages;
    EXPECT_EQ(EncryptionHelper::decryptData(stored), stored);
    EXPECT_EQ(messages.countStartingWith(kDecryptPrefix), 1) << messages.lines().join(u'\n').toStdString();
    EXPECT_EQ(messages.lines().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(StoredTexts, DecryptFallback,
    ::testing::Values(FallbackCase { "EmptyJsonObject", [] { return QStringLiteral("{}"); } },
        FallbackCase { "PlainRecordJson", [] { return QStringLiteral("{\"name\":\"Jaś\",\"id\":3}"); } },
        FallbackCase { "EmptyText", [] { return QString(); } },
        FallbackCase {
            "NotBase64", [] { return QStringLiteral("ab$dabcdabcdabcdabcdabcdabcdabcdabcdabcdabcd"); } },
        FallbackCase { "LineBreakInBase64",
            [] {
                QString s = openSslEncrypt(kTestKey, QByteArray(16, '\2'), "{\"a\":1}");
                return s.insert(8, u'\n');
            } },
        FallbackCase {
            "IvWithoutCiphertext", [] { return QString::fromLatin1(QByteArray(16, 'x').toBase64()); } },
        FallbackCase { "TruncatedCiphertext",
            [] { return openSslEncrypt(kTestKey, QByteArray(16, '\1'), "{\"a\":1}").chopped(4); } },
        // Fixed IV: with this key the garbage ends in an invalid padding, so the case is deterministic.
        FallbackCase { "WrongKey",
            [] { return openSslEncrypt(kOtherKey, QByteArray(16, '\7'), "{\"name\":\"Ola\"}"); } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StorageTest, DecryptsTheStoredFormBuiltByPlainOpenSsl)
{
    const QString stored = openSslEncrypt(kTestKey, QByteArray::fromHex("00112233445566778899aabbccddeeff"),
        QStringLiteral("{\"name\":\"Żaneta\"}").toUtf8());
    EXPECT_EQ(EncryptionHelper::decryptData(stored), QStringLiteral("{\"name\":\"Żaneta\"}"));
}

TEST_F(StorageTest, MalformedUtf8BecomesReplacementCharacters)
{
    const QString stored = openSslEncrypt(kTestKey, QByteArray(16, '\3'), QByteArray("{\"a\":\"\xff\"}"));
    EXPECT_EQ(EncryptionHelper::decryptData(stored), QStringLiteral("{\"a\":\"\uFFFD\"}"));
}

struct BadKeyCase {
    const char *name;
    QByteArray key;
};

class UnusableKey : public StorageTest, public ::testing::WithParamInterface<BadKeyCase> { };

TEST_P(UnusableKey, StoresPlainTextWarnsOnceAndLeavesCiphertextUnchanged)
{
    const QString goodStored = EncryptionHelper::encryptData(QStringLiteral("{\"x\":1}"));
    useKey(GetParam().key);

    const QString warning = EncryptionHelper::configurationWarning();
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_TRUE(warning.contains(QStringLiteral("32")));
    EXPECT_FALSE(warning.contains(QString::fromUtf8(GetParam().key))) << "the key must never be shown";

    MessageCapture messages;
    EXPECT_EQ(EncryptionHelper::encryptData(QStringLiteral("{\"x\":2}")), QStringLiteral("{\"x\":2}"));
    EXPECT_EQ(EncryptionHelper::decryptData(goodStored), goodStored);
    EXPECT_EQ(messages.countStartingWith(kEncryptPrefix), 1);
    EXPECT_EQ(messages.countStartingWith(kDecryptPrefix), 1);
    for (const QString &line : messages.lines())
        EXPECT_FALSE(line.contains(QString::fromUtf8(GetParam().key)));
}

INSTANTIATE_TEST_SUITE_P(Keys, UnusableKey,
    ::testing::Values(BadKeyCase { "TooShort", "sixteen-bytes-ky" },
        BadKeyCase { "ThirtyThree", "Korvena-test-key-0123456789abcdeX" },
        BadKeyCase {
            "ThirtyTwoCharactersNotBytes", QStringLiteral("Żółw-test-key-0123456789abcdefgh").toUtf8() }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StorageTest, UsableKeyGivesNoWarning)
{
    EXPECT_TRUE(EncryptionHelper::configurationWarning().isEmpty());
}

TEST_F(StorageTest, KeyFromTheSettingsFileWhenNoEnvironment)
{
    useKey(std::nullopt);
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("recordKey"), QString::fromLatin1(kOtherKey));
    }
    const QString stored = EncryptionHelper::encryptData(QStringLiteral("{\"k\":\"settings\"}"));
    EXPECT_EQ(openSslOpenAuthenticated(kOtherKey, stored), QByteArray("{\"k\":\"settings\"}"));
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath(EncryptionHelper::keyFileName())));
}

TEST_F(StorageTest, WithoutAConfiguredKeyRecordsAreLockedUntilAnUnwrappedKeyIsGiven)
{
    useKey(std::nullopt);
    MessageCapture messages;
    EXPECT_TRUE(EncryptionHelper::usesKeySlots());
    EXPECT_TRUE(EncryptionHelper::isLocked());
    EXPECT_TRUE(EncryptionHelper::configurationWarning().isEmpty());
    EXPECT_EQ(EncryptionHelper::encryptData(QStringLiteral("{\"k\":1}")), QStringLiteral("{\"k\":1}"));
    EXPECT_EQ(messages.countStartingWith(kEncryptPrefix), 1);
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath(EncryptionHelper::keyFileName())))
        << "no key is ever written beside the records";

    const QByteArray key = "Unwrapped-data-key-0123456789abc";
    EncryptionHelper::installRecordKey(key);
    EXPECT_FALSE(EncryptionHelper::isLocked());
    const QString stored = EncryptionHelper::encryptData(QStringLiteral("{\"k\":\"slots\"}"));
    EXPECT_EQ(openSslOpenAuthenticated(key, stored), QByteArray("{\"k\":\"slots\"}"));
    EXPECT_EQ(EncryptionHelper::decryptData(stored), QStringLiteral("{\"k\":\"slots\"}"));

    EncryptionHelper::dropRecordKey();
    EXPECT_TRUE(EncryptionHelper::isLocked());
    EXPECT_EQ(EncryptionHelper::decryptData(stored), stored) << "the key has left memory";
    for (const QString &line : messages.lines())
        EXPECT_FALSE(line.contains(QString::fromLatin1(key)));
}

TEST_F(StorageTest, AnEarlierVersionsKeyFileIsReadForTheMoveToSlots)
{
    useKey(std::nullopt);
    QString error;
    EXPECT_FALSE(EncryptionHelper::readLegacyKeyFile(&error));
    EXPECT_TRUE(error.isEmpty());
    QDir().mkpath(dataDir());
    const QString path = QDir(dataDir()).filePath(EncryptionHelper::keyFileName());
    for (const QByteArray &content :
        { QByteArray("short\n"), QByteArray("Old-key-file-0123456789abcdefghi\n") }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        error.clear();
        const auto key = EncryptionHelper::readLegacyKeyFile(&error);
        if (content.startsWith("short")) {
            EXPECT_FALSE(key);
            EXPECT_FALSE(error.isEmpty());
        } else {
            ASSERT_TRUE(key);
            EXPECT_EQ(*key, content.trimmed());
        }
    }
    EXPECT_TRUE(EncryptionHelper::removeLegacyKeyFile());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(EncryptionHelper::removeLegacyKeyFile()) << "nothing to remove is fine";
}

TEST_F(StorageTest, UnwritableDataFolderWarnsAndStoresNothingEncrypted)
{
    useKey(std::nullopt);
    QFile blocker(dataDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    MessageCapture messages;
    EXPECT_EQ(EncryptionHelper::encryptData(QStringLiteral("{}")), QStringLiteral("{}"));
    EXPECT_EQ(messages.countStartingWith(kEncryptPrefix), 1);
}

QString flipBit(QString stored, qsizetype charIndex, int bit)
{
    stored[charIndex] = QChar(char16_t(stored[charIndex].unicode() ^ (1u << bit)));
    return stored;
}

// Flips one bit of the decoded bytes (nonce, ciphertext or tag) and writes the form back.
QString flipDecodedBit(const QString &stored, qsizetype byteIndex, int bit)
{
    QByteArray bytes = QByteArray::fromBase64(stored.mid(3).toLatin1());
    if (byteIndex < 0)
        byteIndex += bytes.size();
    bytes[byteIndex] = char(bytes[byteIndex] ^ (1 << bit));
    return QStringLiteral("v2:") + QString::fromLatin1(bytes.toBase64());
}

struct TamperCase {
    const char *name;
    QString (*tamper)(const QString &stored);
};

class TamperedText : public StorageTest, public ::testing::WithParamInterface<TamperCase> { };

// A 40-byte record: the nonce is bytes 0-11, the ciphertext 12-51, the tag the last 16.
TEST_P(TamperedText, ComesBackUnchangedAndSaysAlteredOrDamaged)
{
    const QByteArray binding("patients.data_json:3");
    const QString stored
        = EncryptionHelper::encryptData(QStringLiteral("{\"name\":\"Staś\",\"age\":\"7 lat\"}"), binding);
    const QString tampered = GetParam().tamper(stored);
    ASSERT_NE(tampered, stored);
    MessageCapture messages;
    EXPECT_EQ(EncryptionHelper::decryptData(tampered, binding), tampered);
    ASSERT_EQ(messages.lines().size(), 1);
    EXPECT_TRUE(messages.lines()[0].startsWith(kDecryptPrefix));
    if (tampered.startsWith(QLatin1String("v2:")))
        EXPECT_TRUE(messages.lines()[0].contains(QStringLiteral("zmieniony lub uszkodzony")))
            << messages.lines()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Changes, TamperedText,
    ::testing::Values(TamperCase { "NonceBit", [](const QString &s) { return flipDecodedBit(s, 5, 0); } },
        TamperCase { "FirstCiphertextBit", [](const QString &s) { return flipDecodedBit(s, 12, 0); } },
        TamperCase { "LastCiphertextBit", [](const QString &s) { return flipDecodedBit(s, -17, 7); } },
        TamperCase { "FirstTagBit", [](const QString &s) { return flipDecodedBit(s, -16, 0); } },
        TamperCase { "LastTagBit", [](const QString &s) { return flipDecodedBit(s, -1, 7); } },
        TamperCase { "TagCutOff",
            [](const QString &s) {
                QByteArray bytes = QByteArray::fromBase64(s.mid(3).toLatin1());
                bytes.chop(16);
                return QStringLiteral("v2:") + QString::fromLatin1(bytes.toBase64());
            } },
        TamperCase { "EmptyBody", [](const QString &) { return QStringLiteral("v2:"); } },
        TamperCase { "PrefixDropped", [](const QString &s) { return s.mid(3); } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StorageTest, EveryFlippedBitOfThePrefixLeavesTheTextUnread)
{
    const QString stored = EncryptionHelper::encryptData(QStringLiteral("{\"a\":1}"));
    MessageCapture messages;
    for (qsizetype i = 0; i < 3; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            const QString tampered = flipBit(stored, i, bit);
            EXPECT_EQ(EncryptionHelper::decryptData(tampered), tampered) << i << ' ' << bit;
        }
    }
    EXPECT_EQ(messages.countStartingWith(kDecryptPrefix), 24);
}

TEST_F(StorageTest, TextOpensOnlyWithTheAssociatedDataItWasWrittenWith)
{
    const QString text = QStringLiteral("{\"name\":\"Ola\"}");
    const QString stored = EncryptionHelper::encryptData(text, "patients.data_json:1");
    EXPECT_EQ(EncryptionHelper::decryptData(stored, "patients.data_json:1"), text);
    for (const QByteArray other : { QByteArray(), QByteArray("patients.data_json:11"),
             QByteArray("patients.data_json:2"), QByteArray("patients.name:1") })
        EXPECT_EQ(EncryptionHelper::decryptData(stored, other), stored) << other.toStdString();
}

TEST_F(StorageTest, OlderFormOpensWhateverTheAssociatedData)
{
    // Written before rows were bound: there is nothing to check it against.
    const QString stored = openSslEncrypt(kTestKey, QByteArray(16, '\5'), "{\"a\":\"stary\"}");
    EXPECT_FALSE(EncryptionHelper::isAuthenticatedForm(stored.toLatin1()));
    EXPECT_EQ(
        EncryptionHelper::decryptData(stored, "patients.data_json:9"), QStringLiteral("{\"a\":\"stary\"}"));
}

} // namespace
