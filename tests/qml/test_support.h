#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// What QML tests need beyond the real components: seeding and reading the temporary database.
class TestSupport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Empties the patients and drafts tables of the test data folder.
    Q_INVOKABLE void resetDatabase();
    // Inserts a row with the record's JSON (encrypted as the program stores it); returns its id.
    Q_INVOKABLE qint64 insertPatient(const QString &name, const QString &dataJson);
    // Stores data_json as given, bypassing encryption (to fake unreadable rows).
    Q_INVOKABLE qint64 insertRawPatient(const QString &name, const QString &rawDataJson);
    // Rows as {id, name, data_json, created_at}, newest first.
    Q_INVOKABLE QVariantList patients();
    Q_INVOKABLE QString dataDirectory() const;
    // Stores a draft as a form would (patientId < 0: a new diagnosis); page 0 unless given.
    Q_INVOKABLE bool writeDraft(const QString &key, const QString &dataJson, qint64 patientId = -1,
        int page = 0, const QString &baseStamp = {});
    // Cuts the stored text of a draft so that it no longer decrypts.
    Q_INVOKABLE void damageDraft(const QString &key);
    // Drafts as {key, readable, data_json, page, patient_id}, newest first.
    Q_INVOKABLE QVariantList drafts();
    // The row's created_at, "" when there is no such row.
    Q_INVOKABLE QString rowStamp(qint64 id);
    // Sends text to the focused item as typed characters (Polish letters included).
    Q_INVOKABLE void typeText(QObject *anyItem, const QString &text);
    // Holds the next read of the home list at that row until released, so a test sees it half-read.
    Q_INVOKABLE void holdPatientListAt(int row);
    Q_INVOKABLE void releasePatientList();
};
