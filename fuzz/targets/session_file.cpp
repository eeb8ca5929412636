#include "fuzz_targets.h"

#include "core/database/encryption_helper.h"
#include "core/services/firebase_auth_backend.h"
#include "core/services/session_seal.h"

namespace korvena::fuzz {

// The remembered sign-in's file: the bytes as found on disk, and the same bytes as the sealed
// content of a file this program wrote, with the record key and, under key slots, with the
// session's own key.
int sessionFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &file :
        { bytes, EncryptionHelper::encryptData(QString::fromUtf8(bytes)).toUtf8() }) {
        if (const auto session = FirebaseAuthBackend::sessionFromFile(file))
            check(!session->uid.isEmpty() && !session->refreshToken.isEmpty(),
                "a session has a user and a token");
    }
    const QString folder = dataFolder();
    if (SessionSeal::isSealed(bytes.trimmed())) {
        if (const auto plain = SessionSeal::open(folder, bytes.trimmed()))
            (void)FirebaseAuthBackend::sessionFromJson(*plain);
    }
    const QString text = QString::fromUtf8(bytes);
    const QString sealed = SessionSeal::seal(folder, text);
    check(!sealed.isEmpty() && SessionSeal::isSealed(sealed.toUtf8()), "a sealed session is recognised");
    check(SessionSeal::open(folder, sealed.toUtf8()) == text, "a sealed session opens again");
    if (const auto session = FirebaseAuthBackend::sessionFromJson(text))
        check(
            !session->uid.isEmpty() && !session->refreshToken.isEmpty(), "a session has a user and a token");
    return 0;
}

} // namespace korvena::fuzz
