#include "fuzz_targets.h"

#include "core/database/encryption_helper.h"
#include "core/services/firebase_auth_backend.h"

namespace korvena::fuzz {

// The remembered sign-in's file: the bytes as found on disk, and the same bytes as the sealed
// content of a file this program wrote.
int sessionFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &file :
        { bytes, EncryptionHelper::encryptData(QString::fromUtf8(bytes)).toUtf8() }) {
        if (const auto session = FirebaseAuthBackend::sessionFromFile(file))
            check(!session->uid.isEmpty() && !session->refreshToken.isEmpty(),
                "a session has a user and a token");
    }
    return 0;
}

} // namespace korvena::fuzz
