#include "fuzz_targets.h"

#include "core/services/firebase_auth_backend.h"

namespace korvena::fuzz {

// A reply body of the sign-in service; the first two bytes choose its HTTP status.
int firebaseReply(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int status = 100 + (data[0] | data[1] << 8) % 500;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    try {
        (void)FirebaseAuthBackend::replyObject(status, body);
        check(status >= 200 && status < 300, "only a success status gives a reply object");
    } catch (const AuthException &e) {
        check(!e.code().isEmpty() && !e.message().isEmpty(), "a failed reply has a code and a message");
    }
    return 0;
}

} // namespace korvena::fuzz
