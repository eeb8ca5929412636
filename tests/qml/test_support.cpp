/*
 * Backs the TestSupport object that QML tests call: it seeds and reads the patients and drafts
 * tables through DatabaseHelper and DraftStore, writes raw or damaged rows straight through a
 * sqlite3 connection, and sends typed characters to a window. It can also pause the patient list
 * model partway through a read. The hold and release pair shares the three file-level variables
 * below. holdPatientListAt installs an observer that blocks one read on a semaphore until
 * releasePatientList releases it or ten seconds pass.
 */
#include "test_support.h"

#include "app/patient_list_model.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/draft_store.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>

#include <atomic>

#include <sqlite3.h>

using korvena::DatabaseHelper;

namespace {
// releasePatientList releases one permit here to wake the blocked reader.
QSemaphore listReleased;
// The first read of the held row sets this, so only that one read blocks and later reads of the
// same row pass straight through.
std::atomic_bool listHeld { false };
// True when no hold is pending. releasePatientList releases a permit only when it flips this from
// false to true, so repeated releases add at most one permit.
bool listOpen = true;
} // namespace

void TestSupport::holdPatientListAt(int row)
{
    // Any earlier hold is ended first, so a reader from a previous hold is not left waiting.
    releasePatientList();
    // Drains leftover permits, such as one released when no reader had blocked, so that the next
    // held read really waits.
    listReleased.tryAcquire(listReleased.available());
    listHeld = false;
    listOpen = false;
    // The observer runs on each row read and blocks for up to 10000 ms on the first read of the
    // chosen row.
    korvena::PatientListModel::setRowReadObserverForTesting([row](int read) {
        if (read == row && !listHeld.exchange(true))
            listReleased.tryAcquire(1, 10000);
    });
}

void TestSupport::releasePatientList()
{
    if (!std::exchange(listOpen, true))
        listReleased.release();
    // The observer is cleared after the release, so the woken reader finishes and later reads are
    // no longer watched.
    korvena::PatientListModel::setRowReadObserverForTesting({});
}

void TestSupport::resetDatabase()
{
    DatabaseHelper::instance().withConnectionForTesting([](sqlite3 *db) {
        // sqlite3_exec runs both semicolon-separated statements in turn.
        sqlite3_exec(db, "DELETE FROM patients; DELETE FROM drafts", nullptr, nullptr, nullptr);
    });
}

qint64 TestSupport::insertPatient(const QString &name, const QString &dataJson)
{
    const auto r = DatabaseHelper::instance().insertPatientSync(name, dataJson);
    // -1 stands for a failed insert, the same value insertRawPatient returns.
    return r.ok() ? r.value : -1;
}

qint64 TestSupport::insertRawPatient(const QString &name, const QString &rawDataJson)
{
    qint64 id = -1;
    DatabaseHelper::instance().withConnectionForTesting([&](sqlite3 *db) {
        sqlite3_stmt *st = nullptr;
        // Writes data_json as given, so it skips whatever insertPatientSync does to the text.
        // created_at gets a fixed stamp.
        sqlite3_prepare_v2(
            db, "INSERT INTO patients (name, data_json, created_at) VALUES (?, ?, ?)", -1, &st, nullptr);
        const QByteArray n = name.toUtf8(), d = rawDataJson.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, d.constData(), d.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "2024-01-01T10:00:00", -1, SQLITE_STATIC);
        // id stays -1 unless the row was written.
        if (sqlite3_step(st) == SQLITE_DONE)
            id = sqlite3_last_insert_rowid(db);
        sqlite3_finalize(st);
    });
    return id;
}

QVariantList TestSupport::patients()
{
    QVariantList out;
    const auto r = DatabaseHelper::instance().getAllPatientsSync();
    for (const auto &row : r.value)
        out << row.toVariantMap();
    return out;
}

bool TestSupport::writeDraft(
    const QString &key, const QString &dataJson, qint64 patientId, int page, const QString &baseStamp)
{
    korvena::DraftWrite draft { key, std::nullopt, baseStamp, QStringLiteral("test@example.com"), page,
        dataJson };
    // A negative id leaves patientId empty, which marks a draft not tied to an existing patient.
    if (patientId >= 0)
        draft.patientId = patientId;
    return korvena::DraftStore::writeSync(draft).ok();
}

void TestSupport::damageDraft(const QString &key)
{
    DatabaseHelper::instance().withConnectionForTesting([&](sqlite3 *db) {
        sqlite3_stmt *st = nullptr;
        // Keeps the first 20 characters and appends '#'. For example, a 60-character stored text
        // becomes 21 characters.
        sqlite3_prepare_v2(db, "UPDATE drafts SET data_json = substr(data_json, 1, 20) || '#' WHERE key = ?",
            -1, &st, nullptr);
        const QByteArray k = key.toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), k.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    });
}

QVariantList TestSupport::drafts()
{
    QVariantList out;
    // patient_id is an invalid QVariant when the draft has no patient.
    for (const korvena::DraftRow &row : korvena::DraftStore::listSync().value)
        out << QVariantMap { { QStringLiteral("key"), row.key }, { QStringLiteral("readable"), row.readable },
            { QStringLiteral("data_json"), row.dataJson }, { QStringLiteral("page"), row.page },
            { QStringLiteral("patient_id"), row.patientId ? QVariant(*row.patientId) : QVariant() } };
    return out;
}

QString TestSupport::rowStamp(qint64 id)
{
    // When there is no such row, the empty optional becomes an empty string.
    return korvena::DraftStore::rowStampSync(id).value.value_or(QString());
}

QString TestSupport::dataDirectory() const
{
    return korvena::AppConfig::dataDirectory();
}

void TestSupport::typeText(QObject *anyItem, const QString &text)
{
    // Objects that are not items, and items without a window, are ignored.
    auto *item = qobject_cast<QQuickItem *>(anyItem);
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return;
    for (const QChar c : text) {
        // Each event carries Key_unknown with the character as its text, so characters without a
        // key code still reach the focused item as input.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &release);
    }
}
