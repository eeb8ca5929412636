#pragma once

#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QHash>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace korvena::records {

// What a record's ciphertext is bound to: its row. A record copied into another row does not open there.
inline QByteArray binding(qint64 id)
{
    return QByteArrayLiteral("patients.data_json:") + QByteArray::number(id);
}

// A stored record is readable when it is JSON as stored (an unencrypted row) or after decryption.
inline bool isReadable(QByteArrayView stored, qint64 id)
{
    const auto accepts = [](QByteArrayView utf8) { return nlohmann::json::accept(utf8.begin(), utf8.end()); };
    if (accepts(stored))
        return true;
    try {
        return accepts(EncryptionHelper::decryptStored(stored, binding(id)).toUtf8());
    } catch (...) {
        return false;
    }
}

// The decrypted record, "{}" when it cannot be decrypted at all.
inline QString decrypt(QByteArrayView stored, qint64 id)
{
    try {
        return EncryptionHelper::decryptStored(stored, binding(id));
    } catch (...) {
        return QStringLiteral("{}");
    }
}

inline QByteArray decryptBytes(QByteArrayView stored, qint64 id)
{
    try {
        return EncryptionHelper::decryptStoredBytes(stored, binding(id));
    } catch (...) {
        return QByteArrayLiteral("{}");
    }
}

// Under key slots the name is encrypted like the record; a name stored before stays readable.
inline QString storedName(const QString &name)
{
    return EncryptionHelper::usesKeySlots() ? EncryptionHelper::encryptData(name) : name;
}

inline QString readName(const QString &stored)
{
    return EncryptionHelper::usesKeySlots() ? EncryptionHelper::decryptData(stored) : stored;
}

// A successful save with the row's new created_at.
template <typename T> DbResult<T> saved(T value, const QString &stamp)
{
    DbResult<T> result = DbResult<T>::success(std::move(value));
    result.stamp = stamp;
    return result;
}

// An update refused because the row was saved at `stamp` by `savedBy` after the form opened it.
inline DbResult<int> conflict(const QString &savedBy, const QString &stamp)
{
    DbResult<int> result
        = DbResult<int>::failure(DatabaseHelper::conflictError(savedBy, stamp), DbStatus::Conflict);
    result.stamp = stamp;
    result.savedBy = savedBy;
    return result;
}

using ListedKeys = std::vector<std::pair<qint64, size_t>>;

inline size_t stampHash(QByteArrayView createdAt)
{
    return qHash(createdAt);
}

// What writes did to the handed-out part of the list: `listed` is what was handed out, `now` the keys
// the same part holds now, both newest first. Rows that are new or moved are read with
// fetch(id, ListedPatient &) -> bool (false on a failure, which ends the comparison).
template <typename Fetch>
bool diffListed(const ListedKeys &listed, const ListedKeys &now, PatientListChanges &changes, Fetch &&fetch)
{
    QHash<qint64, size_t> before;
    before.reserve(qsizetype(listed.size()));
    for (const auto &[id, hash] : listed)
        before.insert(id, hash);
    QHash<qint64, size_t> after;
    after.reserve(qsizetype(now.size()));
    for (const auto &[id, hash] : now)
        after.insert(id, hash);
    const auto unchanged = [&](const std::pair<qint64, size_t> &key) {
        const auto it = before.constFind(key.first);
        return it != before.cend() && *it == key.second;
    };
    for (const auto &[id, hash] : listed) {
        const auto it = after.constFind(id);
        if (it == after.cend() || *it != hash)
            changes.removed << id;
    }
    qint64 next = 0; // the next unchanged row, walking from the oldest up
    QList<std::pair<ListedPatient, qint64>> added;
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (unchanged(*it)) {
            next = it->first;
            continue;
        }
        ListedPatient row;
        row.id = it->first;
        if (!fetch(it->first, row))
            return false;
        added.prepend({ std::move(row), next });
    }
    for (auto &[row, at] : added) {
        changes.added << std::move(row);
        changes.before << at;
    }
    return true;
}

// The last piece has been read. A list never counted (it fit in the first piece) is as long as what
// was handed out, and the list hears that count.
inline void finishList(
    PatientListCursor &cursor, const std::function<void(PatientListChanges &changes)> &changed)
{
    cursor.finished = true;
    if (cursor.stored >= 0)
        return;
    cursor.stored = int(cursor.listed.size());
    if (changed) {
        PatientListChanges counted;
        counted.stored = cursor.stored;
        changed(counted);
    }
}

} // namespace korvena::records
