#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace korvena {

// AES-256-CTR with PKCS7 padding over the record's UTF-8 JSON text.
// Stored form: Base64 (no line breaks) of a fresh 16-byte IV followed by the ciphertext,
// so every record carries what a later run needs to open it.
// Neither operation ever fails a caller: on any problem the input comes back unchanged
// and one line with the Polish prefix goes to the debug output.
class EncryptionHelper {
public:
    static QString encryptData(const QString &text);
    static QString decryptData(const QString &text);

    // decryptData on the stored text's UTF-8 bytes, straight from the database column.
    static QString decryptStored(QByteArrayView storedUtf8);

    // Empty when the record key is usable; otherwise one line for qWarning at start-up.
    static QString configurationWarning();

    // Name of the generated key file inside AppConfig::dataDirectory().
    static QString keyFileName();

    // Drops the cached key so the next call reads the configuration again (tests).
    static void resetForTesting();

    struct KeyState; // opaque: the key never leaves encryption_helper.cpp

private:
    static std::shared_ptr<const KeyState> keyState();
    static std::optional<QByteArray> decryptBytes(QByteArrayView base64, QString *error);
};

} // namespace korvena
