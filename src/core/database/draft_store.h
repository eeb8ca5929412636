#pragma once

#include "core/database/db_helper.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace korvena {

// What a form hands over for one draft write; `dataJson` is the record's plain JSON text.
struct DraftWrite {
    QString key;
    std::optional<qint64> patientId;
    QString baseStamp;
    QString therapist;
    int page = 0;
    QString dataJson;
};

// One stored draft as read back. When the stored text does not open (damaged, other key),
// readable is false and dataJson is empty.
struct DraftRow : DraftWrite {
    QString savedAt;
    bool readable = false;
    // The edited row is gone, or was saved again after the form was opened.
    bool rowChanged = false;
};

// Drafts of open forms in the diagnosis database, on the database helper's worker thread and
// connection: a draft write is ordered with the saves, so a save queued after it removes it.
class DraftStore {
public:
    // Inserts or replaces the draft `key`, encrypted with the record cipher. Fails rather than
    // store plain text when the cipher cannot be used.
    static QFuture<DbResult<int>> write(DraftWrite draft);
    static DbResult<int> writeSync(const DraftWrite &draft);

    // Every draft, newest first; an unreadable one is listed, never skipped.
    static QFuture<DbResult<QList<DraftRow>>> list();
    static DbResult<QList<DraftRow>> listSync();

    // 1, or 0 when there was no such draft. Touches no diagnosis.
    static QFuture<DbResult<int>> remove(const QString &key);
    static DbResult<int> removeSync(const QString &key);

    // The created_at of a stored row, nullopt when there is none: what a draft compares against later.
    static QFuture<DbResult<std::optional<QString>>> rowStamp(qint64 id);
    static DbResult<std::optional<QString>> rowStampSync(qint64 id);

    static QString encryptionFailedError();

private:
    // Runs fn(connection) under the helper's lock; anything thrown becomes a failed result.
    template <typename Result, typename Fn> static Result onConnection(Fn &&fn);
};

} // namespace korvena
