#include "storage_test_support.h"

#include "core/database/encryption_helper.h"

#include <QRandomGenerator>

using namespace korvena;
using namespace korvena::test;

// Records of every length open again, whichever way their Base64 is decoded: whole 16-character
// steps, the characters behind them, and the padding.
TEST_F(StorageTest, RecordsOfEveryLengthOpenAgain)
{
    QRandomGenerator random(7);
    for (int length = 0; length < 420; ++length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(u'a' + char16_t(random.bounded(26)));
        const QByteArray stored = EncryptionHelper::encryptData(text, "binding").toUtf8();
        ASSERT_TRUE(EncryptionHelper::isAuthenticatedForm(stored)) << length;
        EXPECT_EQ(EncryptionHelper::decryptStoredBytes(stored, "binding"), text.toUtf8()) << length;
    }
}

// A character outside the alphabet anywhere in the Base64 fails the record; it never opens as
// something else.
TEST_F(StorageTest, ACharacterOutsideTheAlphabetAnywhereFailsTheRecord)
{
    const QString text = QString(300, u'x');
    const QByteArray stored = EncryptionHelper::encryptData(text, "binding").toUtf8();
    const qsizetype from = EncryptionHelper::authenticatedPrefix().size();
    for (const char bad : { '=', '-', '_', ' ', '\n', '\0', '\x80', '\xff', '.' }) {
        for (qsizetype at = from; at < stored.size() - 2; ++at) {
            QByteArray damaged = stored;
            damaged[at] = bad;
            EXPECT_EQ(EncryptionHelper::decryptStoredBytes(damaged, "binding"), damaged)
                << "byte " << int(uchar(bad)) << " at " << at;
        }
    }
}
