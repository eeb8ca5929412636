#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvena {

// The remembered sign-in's token under key slots, where the record key is not in memory at start-up:
// sealed (XChaCha20-Poly1305) with a random key of its own in an owner-only file of the data folder.
// It keeps the token out of a copy of the session file alone; the records need a password regardless.
class SessionSeal {
public:
    static QString keyFileName() { return QStringLiteral("session.key"); }
    // "s1:" + Base64(nonce || ciphertext); empty when the key file cannot be read or made.
    static QString seal(const QString &directory, const QString &plain);
    static bool isSealed(const QByteArray &stored);
    static std::optional<QString> open(const QString &directory, const QByteArray &stored);
};

} // namespace korvena
