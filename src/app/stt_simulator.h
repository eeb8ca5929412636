#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>

// Opens the dictation sheet for one field. No audio is taken: the sheet plays back the sample
// text of the field's key word by word and hands it to the caller's callback.
class SttSimulator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // 1 in the application; tests shorten every delay of the sheet with a smaller factor.
    Q_PROPERTY(qreal timeScale READ timeScale WRITE setTimeScale NOTIFY timeScaleChanged)
    Q_PROPERTY(QObject *activeSheet READ activeSheet NOTIFY activeSheetChanged)

public:
    static SttSimulator *instance();
    static SttSimulator *create(QQmlEngine *engine, QJSEngine *);

    qreal timeScale() const { return m_timeScale; }
    void setTimeScale(qreal scale);
    QObject *activeSheet() const { return m_sheet.data(); }

    // Returns the sheet at once (null when no window can show it). onResult gets the whole
    // transcript once recognition has finished; a cancelled or dismissed sheet never calls it.
    // `anchor` names the window to open in; without it the focused (or first shown) window.
    Q_INVOKABLE QObject *showSttDialog(const QString &fieldKey, const QString &label,
        const QJSValue &onResult, QQuickItem *anchor = nullptr);

    Q_INVOKABLE static QString sampleText(const QString &fieldKey, const QString &label);
    // Split at every single space: two spaces in a row give an empty word.
    Q_INVOKABLE static QStringList words(const QString &text);

signals:
    void timeScaleChanged();
    void activeSheetChanged();

private:
    explicit SttSimulator(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QPointer<QQmlEngine> m_engine;
    QPointer<QObject> m_sheet;
    qreal m_timeScale = 1.0;
};
