#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace korvena {

// What the storage learns on its own, outside any call: the server's notifications about rows that
// another computer wrote, and the state of the server connection. Emitted from storage threads;
// connect with a context object to receive them on the UI thread.
class StorageEvents : public QObject {
    Q_OBJECT
public:
    static StorageEvents *instance();

signals:
    // These rows were inserted, changed or deleted by another program; read each again (a missing
    // row was deleted).
    void rowsChangedElsewhere(const QList<qint64> &ids);
    // Notifications may have been missed (the connection was down): read the whole list again.
    void resyncNeeded();
    // The server connection was lost; `reason` is a Polish text for the message bar.
    void connectionLost(const QString &reason);
    // The program reconnected by itself after connectionLost.
    void connectionRestored();

private:
    StorageEvents() = default;
};

} // namespace korvena
