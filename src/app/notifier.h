#pragma once

#include <QColor>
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
    Q_PROPERTY(QColor color READ color NOTIFY posted)
    Q_PROPERTY(bool hasColor READ hasColor NOTIFY posted)
    Q_PROPERTY(int duration READ duration NOTIFY posted)

public:
    static Notifier *instance();
    static Notifier *create(QQmlEngine *, QJSEngine *);
    // The bars of a lost and a restored server connection (posted by the notifier itself).
    static QString connectionLostText(const QString &reason);
    static QString connectionRestoredText();

    QString text() const { return m_text; }
    bool error() const { return m_error; }
    int count() const { return m_count; }
    // An explicit colour for bars that are neither a plain failure nor a plain success.
    QColor color() const { return m_color; }
    bool hasColor() const { return m_color.isValid(); }
    int duration() const { return m_duration; }

    Q_INVOKABLE void showError(const QString &text) { post(text, true); }
    Q_INVOKABLE void showSuccess(const QString &text) { post(text, false); }
    Q_INVOKABLE void show(const QString &text, bool error, const QColor &color, int durationMs)
    {
        post(text, error, color, durationMs);
    }

signals:
    void posted(const QString &text, bool error);

private:
    explicit Notifier(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    void post(const QString &text, bool error, const QColor &color = {}, int durationMs = 4000);

    QString m_text;
    bool m_error = false;
    int m_count = 0;
    QColor m_color;
    int m_duration = 4000;
};
