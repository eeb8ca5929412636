#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// What QML tests need beyond the real components: seeding and reading the temporary database.
class TestSupport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Empties the patients table of the test data folder.
    Q_INVOKABLE void resetDatabase();
    // Inserts a row with the record's JSON (encrypted as the program stores it); returns its id.
    Q_INVOKABLE qint64 insertPatient(const QString &name, const QString &dataJson);
    // Stores data_json as given, bypassing encryption (to fake unreadable rows).
    Q_INVOKABLE qint64 insertRawPatient(const QString &name, const QString &rawDataJson);
    // Rows as {id, name, data_json, created_at}, newest first.
    Q_INVOKABLE QVariantList patients();
    Q_INVOKABLE QString dataDirectory() const;
    // Sends text to the focused item as typed characters (Polish letters included).
    Q_INVOKABLE void typeText(QObject *anyItem, const QString &text);
};
