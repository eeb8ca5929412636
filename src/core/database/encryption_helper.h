#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace korvena {

// Records are written with AES-256-GCM over their UTF-8 JSON text. Stored form:
//   "v2:" + Base64(12-byte random nonce || ciphertext || 16-byte tag)
// The associated data (what the text belongs to, e.g. its row) is authenticated but not stored,
// so a text copied elsewhere does not open there, and any changed bit fails the tag.
// The ":" is outside the Base64 alphabet, so the prefix never starts an older text, which is
// Base64(16-byte IV || AES-256-CTR(PKCS7(text))) and is still read (without associated data).
// Neither operation ever fails a caller: on any problem the input comes back unchanged
// and one line with the Polish prefix goes to the debug output.
class EncryptionHelper {
public:
    static QString encryptData(const QString &text, QByteArrayView associatedData = {});
    static QString decryptData(const QString &text, QByteArrayView associatedData = {});

    // decryptData on the stored text's UTF-8 bytes, straight from the database column.
    static QString decryptStored(QByteArrayView storedUtf8, QByteArrayView associatedData = {});
    // The same without the UTF-16 text: the decrypted bytes, or the stored ones when they do not open.
    static QByteArray decryptStoredBytes(QByteArrayView storedUtf8, QByteArrayView associatedData = {});

    // The prefix of the authenticated form ("v2:").
    static QByteArrayView authenticatedPrefix();
    // True when the text is in the authenticated form (not whether it opens).
    static bool isAuthenticatedForm(QByteArrayView stored);

    // Empty when the record key is usable; otherwise one line for qWarning at start-up.
    static QString configurationWarning();

    // Name of the key file that earlier versions generated inside AppConfig::dataDirectory();
    // read once to move its key into slots, then removed.
    static QString keyFileName();

    // With no configured key the data key is kept only wrapped in key slots and is present while
    // a therapist is signed in and unlocked; without it the records are locked.
    static bool usesKeySlots();
    // Slots only: the unwrapped data key (32 bytes) is used from now on; empty drops it.
    static void installRecordKey(const QByteArray &key);
    static void dropRecordKey();
    // Slots in use and no data key in memory: nothing can be read, and nothing may be written.
    static bool isLocked();
    // The key text of an earlier version's key file, if there is one (nullopt and `error` empty when
    // there is none).
    static std::optional<QByteArray> readLegacyKeyFile(QString *error);
    static bool removeLegacyKeyFile();

    // Drops the cached key so the next call reads the configuration again (tests).
    static void resetForTesting();

    struct KeyState; // opaque: the key never leaves encryption_helper.cpp

private:
    static std::shared_ptr<const KeyState> keyState();
    static std::optional<QByteArray> decryptBytes(
        QByteArrayView stored, QByteArrayView associatedData, QString *error);
};

} // namespace korvena
