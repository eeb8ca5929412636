#pragma once

#include <QObject>
#include <QQmlEngine>

// The window's message bar: pages post a text, the root view shows it.
class Notifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString text READ text NOTIFY posted)
    Q_PROPERTY(bool error READ error NOTIFY posted)
    Q_PROPERTY(int count READ count NOTIFY posted)

public:
    static Notifier *instance();
    static Notifier *create(QQmlEngine *, QJSEngine *);

    QString text() const { return m_text; }
    bool error() const { return m_error; }
    int count() const { return m_count; }

    Q_INVOKABLE void showError(const QString &text) { post(text, true); }
    Q_INVOKABLE void showSuccess(const QString &text) { post(text, false); }

signals:
    void posted(const QString &text, bool error);

private:
    explicit Notifier(QObject *parent = nullptr) : QObject(parent) {}
    void post(const QString &text, bool error);

    QString m_text;
    bool m_error = false;
    int m_count = 0;
};
