#include "fuzz_targets.h"

#include "core/database/encryption_helper.h"
#include "core/record/record_json.h"

#include <QByteArray>
#include <QString>

namespace korvena::fuzz {

namespace {
const QByteArray kBinding("patients.data_json:7");
} // namespace

// A data_json column as read from the file: decrypted (either form) and decoded. The same bytes as
// a record text then go through a write and a read, and through a read after one changed bit.
int storedRecord(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView stored(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray plain = EncryptionHelper::decryptStored(stored, kBinding).toUtf8();
    (void)decodeRecord(std::string_view(plain.constData(), size_t(plain.size())));

    const QString text = QString::fromUtf8(stored.data(), stored.size());
    const QString sealed = EncryptionHelper::encryptData(text, kBinding);
    check(EncryptionHelper::isAuthenticatedForm(sealed.toLatin1()),
        "a written text is in the authenticated form");
    check(EncryptionHelper::decryptData(sealed, kBinding) == text, "a written text reads back");
    check(EncryptionHelper::decryptData(sealed, "patients.data_json:8") == sealed,
        "a written text does not read in another row");
    if (size > 0) {
        QString changed = sealed;
        const qsizetype at = qsizetype(data[0]) * 7919 % changed.size();
        changed[at] = QChar(char16_t(changed[at].unicode() ^ (1u << (data[size - 1] % 7))));
        check(EncryptionHelper::decryptData(changed, kBinding) == changed, "a changed text does not read");
    }
    return 0;
}

} // namespace korvena::fuzz
