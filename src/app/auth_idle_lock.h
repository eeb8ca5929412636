#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Watches the application's input and says when there has been none for `minutes`
// (KORVENA_LOCK_MINUTES / lockMinutes, 10 by default, 0 turns it off; fractions allowed).
class IdleLock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)

public:
    explicit IdleLock(QObject *parent = nullptr);
    ~IdleLock() override;

    // The configured time; a value that is not a number gives the default.
    static double configuredMinutes();

    bool running() const { return m_running; }
    void setRunning(bool running);
    double minutes() const { return m_minutes; }
    void setMinutes(double minutes);

signals:
    void runningChanged();
    void minutesChanged();
    void idle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restart();

    bool m_running = false;
    double m_minutes = 10;
    QTimer m_timer;
};
