#pragma once

#include "core/database/db_helper.h"
#include "core/record/record_schema.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace korvena {

// One stored row as the list shows it; built off the UI thread from the decrypted row.
struct PatientEntry {
    qint64 id = 0;
    QString name;
    QString nameLower;
    QString age;
    QString createdAt;
    QString initial;
    bool error = false;
    // The row's decrypted JSON, kept as text: the whole record is decoded only when opened.
    QString dataJson;
};

// `now` stands in for a created_at that is not ISO-8601.
PatientEntry makePatientEntry(const PatientRow &row, const QDateTime &now);
QList<PatientEntry> makePatientEntries(QList<PatientRow> rows, const QDateTime &now);
// The record an entry opens, prints and deletes: the stored JSON object, or the stand-in for an
// unreadable one, always with the row's id under "id".
RecordJson entryRecord(const PatientEntry &entry);
// "dd.MM.yyyy HH:mm" of an ISO-8601 time, or of `now` when it does not parse.
QString formatCreatedAt(const QString &iso, const QDateTime &now);
// The first character of the name in upper case, "?" for an empty name.
QString nameInitial(const QString &name);

// The stored diagnoses, newest first, filtered by the child's name.
class PatientListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        AgeRole,
        CreatedAtRole,
        InitialRole,
        ErrorRole,
        IdRole,
    };
    Q_ENUM(Role)

    explicit PatientListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    int count() const { return int(m_visible.size()); }
    int totalCount() const { return int(m_all.size()); }

    // Reads every row again; all of them are shown until the search text next changes.
    // The latest refresh wins; a failure keeps the rows and emits loadFailed.
    Q_INVOKABLE void refreshPatients();
    // Shows the rows whose lower-cased name contains the lower-cased, trimmed text.
    Q_INVOKABLE void filterPatients(const QString &searchText);
    // The entry record of a shown row as JSON text (the stored key order), empty for a bad row.
    Q_INVOKABLE QString recordJson(int row) const;
    Q_INVOKABLE QVariantMap record(int row) const;
    // Deletes the row; ends with patientDeleted or deleteFailed.
    Q_INVOKABLE void deletePatient(qint64 id);

signals:
    void loadingChanged();
    void countChanged();
    void loaded();
    void loadFailed(const QString &error);
    void patientDeleted(qint64 id);
    void deleteFailed(const QString &error);

private:
    void setLoading(bool loading);
    void showAll();

    QList<PatientEntry> m_all;
    std::vector<int> m_visible;
    bool m_loading = false;
    quint64 m_generation = 0;
};

} // namespace korvena
