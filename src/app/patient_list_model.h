#pragma once

#include "core/database/db_helper.h"
#include "core/record/record_schema.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QFuture>
#include <QJSValue>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvena {

// One stored row as the list shows it; built off the UI thread from the decrypted row. The record
// itself is not kept: 10,000 of them would double the program's memory. It is read again by id
// when the entry is opened or printed. The shown time and the initial are made when a delegate
// asks: a string less each per entry is less to allocate at 100,000 rows, and to free again.
struct PatientEntry {
    qint64 id = 0;
    QString name;
    QString age;
    QDateTime created;
    bool error = false;
};

// `now` stands in for a created_at that is not ISO-8601.
PatientEntry makePatientEntry(const PatientRow &row, const QDateTime &now);
// The same of a row as the list reads it, its record still UTF-8.
PatientEntry makeListedEntry(const ListedPatient &row, const QDateTime &now);
QList<PatientEntry> makePatientEntries(const QList<PatientRow> &rows, const QDateTime &now);
// The record an entry opens and prints: the stored JSON object, or the stand-in for an
// unreadable one, always with the row's id under "id".
RecordJson entryRecord(const PatientRow &row);
// Why an entry's record could not be fetched when its row has gone since the list was read.
QString recordGoneError();
// An ISO-8601 time, or `now` when it does not parse.
QDateTime parseCreatedAt(const QString &iso, const QDateTime &now);
// "dd.MM.yyyy HH:mm" of an ISO-8601 time, or of `now` when it does not parse.
QString formatCreatedAt(const QString &iso, const QDateTime &now);
// The first character of the name in upper case, "?" for an empty name.
QString nameInitial(const QString &name);

// The stored diagnoses, newest first, filtered by the child's name. A read streams: the first
// screenful arrives at once, the rest in growing batches behind it, and a search covers the rows
// that have arrived so far.
class PatientListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    // True from a refresh until its first rows (or its failure) arrive.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // True while the rows of the latest read are still arriving.
    Q_PROPERTY(bool streaming READ streaming NOTIFY streamingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Rows that have arrived.
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countChanged)
    // Rows the latest read walks, -1 until counted.
    Q_PROPERTY(int storedCount READ storedCount NOTIFY countChanged)
    // True while the shown rows are filtered by a search text.
    Q_PROPERTY(bool searching READ searching NOTIFY countChanged)
    // The number of rows the list will show once everything has arrived, -1 while not yet known.
    Q_PROPERTY(int headingCount READ headingCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        AgeRole,
        CreatedAtRole,
        InitialRole,
        ErrorRole,
        IdRole,
        // The id again, under a name a delegate can declare as a property.
        PatientIdRole,
    };
    Q_ENUM(Role)

    explicit PatientListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ~PatientListModel() override;

    bool loading() const { return m_loading; }
    bool streaming() const { return m_streaming; }
    int count() const { return int(m_visible.size()); }
    int totalCount() const { return int(m_all.size()); }
    int storedCount() const { return m_storedCount; }
    int headingCount() const;
    bool searching() const { return !m_query.isEmpty(); }

    // Rows in the first delivery of a read, and the most a later one holds.
    static constexpr int firstBatchRows = 30;
    static constexpr int largestBatchRows = 4000;
    // How many rows the storage thread had read when the first rows of the latest read reached the
    // model (-1 before then).
    int rowsReadAtFirstDelivery() const { return m_rowsReadAtFirstDelivery; }
    // Called on the storage thread with the running number after each row read (tests hold the
    // read there); an empty function removes it.
    static void setRowReadObserverForTesting(std::function<void(int rowsRead)> observer);

    // The first successful list of a run starts a background check of the whole file; tests start it again.
    static void checkIntegrityAgainForTesting();
    // Reads every row again; all of them are shown until the search text next changes.
    // The latest refresh wins; a failure keeps the rows and emits loadFailed.
    Q_INVOKABLE void refreshPatients();
    // Shows the rows whose lower-cased name contains the lower-cased, trimmed text.
    Q_INVOKABLE void filterPatients(const QString &searchText);
    // Reads the entry record of a shown row again from storage. Fails when the row is out of range,
    // when storage fails, or with recordGoneError() when the row has been deleted meanwhile.
    QFuture<DbResult<RecordJson>> fetchRecord(int row) const;
    // fetchRecord for QML: `callback` gets the record as JSON text (the stored key order), or as a
    // map for record(); a failure emits recordFailed instead. Nothing arrives after the model has gone.
    Q_INVOKABLE void recordJson(int row, const QJSValue &callback);
    Q_INVOKABLE void record(int row, const QJSValue &callback);
    // Deletes the row; ends with patientDeleted or deleteFailed.
    Q_INVOKABLE void deletePatient(qint64 id);
    // Rows another program wrote: each is read again and put in its place, moved, or taken out
    // when gone, the search and the count kept. Follows StorageEvents on its own.
    void followChanges(const QList<qint64> &ids);

signals:
    void loadingChanged();
    void streamingChanged();
    void countChanged();
    void loaded();
    void loadFailed(const QString &error);
    void patientDeleted(qint64 id);
    void deleteFailed(const QString &error);
    void recordFailed(const QString &error);

private:
    struct Stream;
    struct Batch;
    void setLoading(bool loading);
    void setStreaming(bool streaming);
    void stopStream();
    void applyBatch(Batch batch);
    // Rows written between two pieces: out of their old place, into their new one.
    void applyChanges(Batch &batch);
    // Reads the next piece of `stream` on the storage thread and queues the one after it.
    static void readPiece(const std::shared_ptr<Stream> &stream);
    // Hands the rows read so far (and `changes`, if any) to the entry thread, then to the model.
    static void deliver(
        const std::shared_ptr<Stream> &stream, bool last, PatientListChanges *changes = nullptr);
    // Lets the rows read meanwhile go on once the first rows have been drawn.
    void continueAfterFirstFrame();
    // On the storage thread: hands on the rows read while the first ones were being drawn.
    static void releaseHeldRows(const std::shared_ptr<Stream> &stream);
    void applyStoredCount(int stored);
    bool matches(QStringView key) const;
    // The lower-cased name of m_all[i], the text a search looks in.
    QStringView searchKey(qsizetype i) const;
    void insertSearchKey(qsizetype at, const QString &key);
    void removeSearchKey(qsizetype at);
    // Changes the shown rows to `visible` (ascending indexes into m_all).
    void showRows(std::vector<int> visible);
    // Starts the background check of the whole database file after the first list (once per run).
    void checkIntegrityOnce();
    void showAll();
    void withRecord(int row, QJSValue callback, bool asText);
    qsizetype indexOfId(qint64 id) const;
    // Out of m_all (and the shown rows) at `at`, or into them at `at`.
    void removeEntryAt(qsizetype at);
    void insertEntryAt(qsizetype at, PatientEntry entry, const QString &key);
    // One row as read again: nullopt when it is gone.
    void placeEntry(qint64 id, std::optional<PatientEntry> entry);

    QList<PatientEntry> m_all;
    // The lower-cased names of m_all back to back, and where each one ends: a search reads them in
    // one sweep. Each in a string of its own, scattered over the heap, made a keystroke at 100,000
    // rows wait on a cache miss per row.
    QString m_keys;
    std::vector<qsizetype> m_keyEnds;
    std::vector<int> m_visible;
    // The lower-cased, trimmed search text the shown rows are filtered by.
    QString m_query;
    bool m_loading = false;
    bool m_streaming = false;
    int m_storedCount = -1;
    int m_rowsReadAtFirstDelivery = -1;
    // The read whose rows this model shows or waits for; its rows land here only while it is current.
    std::shared_ptr<Stream> m_stream;
    // True once m_stream's first rows have replaced the previous list.
    bool m_streamShown = false;
    // Rows changed elsewhere while a read was under way, read again once it ends.
    QList<qint64> m_changedMeanwhile;
};

} // namespace korvena
