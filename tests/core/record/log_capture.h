/*
 * Captures Qt log messages of one category by installing a message handler for the object's
 * lifetime. A static pointer, guarded by a static mutex, tells the static handler which capture is
 * live. Matching messages are stored for lines(), and the rest go to the handler that was
 * installed before.
 */
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace korvena::test {

// Collects what is logged under one category while it lives; other messages go on as before.
class LogCapture {
public:
    explicit LogCapture(const char *category)
        : m_category(category)
    {
        // current is set before the handler goes in, so the first message already finds the
        // capture.
        QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        // The old handler is restored first, then current is cleared under the lock, so a message
        // that races the destructor sees either this capture or none.
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&mutex());
        current() = nullptr;
    }
    // Not copyable, because the static pointer refers to this one object.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        // Returns a copy taken under the lock, so reading is not torn by a message arriving on
        // another thread.
        return m_lines;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler forward = nullptr;
        {
            QMutexLocker lock(&mutex());
            LogCapture *capture = current();
            // Matching is by exact category name, and a message with no category is never
            // captured.
            if (capture && context.category && qstrcmp(context.category, capture->m_category) == 0) {
                capture->m_lines.append(message);
                return;
            }
            // forward is read under the lock but called after it is released, so the mutex is not
            // held while the previous handler runs, which matters if that handler logs again.
            forward = capture ? capture->m_previous : nullptr;
        }
        // With no live capture or no previous handler, the message is dropped.
        if (forward)
            forward(type, context, message);
    }

    const char *m_category;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace korvena::test
