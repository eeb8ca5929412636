#pragma once

#include "app/form_state.h"
#include "app/summary_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korvena {

// Keeps an encrypted draft of an open form in the database while the form differs from what is
// stored: written about `quietInterval` ms after changes stop and at least every `maxInterval` ms
// while they go on. Building the text is the only work on this thread; encryption and the write
// run on the database's worker, one at a time, so typing never waits for one.
class DraftKeeper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvena::FormState *form READ form WRITE setForm NOTIFY formChanged)
    // With a summary, the draft is the record as saved: the notebook included.
    Q_PROPERTY(korvena::SummaryController *summary READ summary WRITE setSummary NOTIFY summaryChanged)
    // Made fresh for a new form; a restored draft keeps its own.
    Q_PROPERTY(QString draftKey READ draftKey WRITE setDraftKey NOTIFY draftKeyChanged)
    // The edited row's created_at when the form opened; read from the database when not given.
    Q_PROPERTY(QString baseStamp READ baseStamp WRITE setBaseStamp NOTIFY baseStampChanged)
    Q_PROPERTY(QString therapist READ therapist WRITE setTherapist NOTIFY therapistChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    // While set (a save runs), nothing is written: a draft must not outlive the save that removes it.
    Q_PROPERTY(bool suspended READ suspended WRITE setSuspended NOTIFY suspendedChanged)
    Q_PROPERTY(int quietInterval READ quietInterval WRITE setQuietInterval NOTIFY intervalsChanged)
    Q_PROPERTY(int maxInterval READ maxInterval WRITE setMaxInterval NOTIFY intervalsChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int writeCount READ writeCount NOTIFY written)

public:
    explicit DraftKeeper(QObject *parent = nullptr);

    FormState *form() const { return m_form; }
    void setForm(FormState *form);
    SummaryController *summary() const { return m_summary; }
    void setSummary(SummaryController *summary);
    QString draftKey() const { return m_key; }
    void setDraftKey(const QString &key);
    QString baseStamp() const { return m_baseStamp; }
    void setBaseStamp(const QString &stamp);
    QString therapist() const { return m_therapist; }
    void setTherapist(const QString &therapist);
    int page() const { return m_page; }
    void setPage(int page);
    bool suspended() const { return m_suspended; }
    void setSuspended(bool suspended);
    int quietInterval() const { return m_quiet.interval(); }
    void setQuietInterval(int ms);
    int maxInterval() const { return m_max.interval(); }
    void setMaxInterval(int ms);
    bool active() const { return m_active; }
    int writeCount() const { return m_writes; }

    // Leaving without saving: no more writes, and the draft is removed (after any write under way).
    Q_INVOKABLE void discard();
    // The save removed the draft: no more writes.
    Q_INVOKABLE void stop();
    // Writes now when there is something to write (tests, bench).
    Q_INVOKABLE void flush();

    // The text a write would store now.
    QString draftJson() const;

signals:
    void formChanged();
    void summaryChanged();
    void draftKeyChanged();
    void baseStampChanged();
    void therapistChanged();
    void pageChanged();
    void suspendedChanged();
    void intervalsChanged();
    void activeChanged();
    void written();
    void writeFailed(const QString &error);

private:
    void onChange();
    void captureBaseline();
    void write();
    void deactivate();

    QPointer<FormState> m_form;
    QPointer<SummaryController> m_summary;
    QString m_key;
    QString m_baseStamp;
    QString m_therapist;
    int m_page = 0;
    bool m_suspended = false;
    bool m_active = true;
    // Changes not yet in a write.
    bool m_pending = false;
    bool m_inFlight = false;
    bool m_writeAgain = false;
    int m_writes = 0;
    // What the form held when it opened or was loaded: equal text means nothing to keep.
    QString m_baseline;
    QTimer m_quiet;
    QTimer m_max;
};

// The drafts left in the database, for the home page's question. Each entry: key, title (the
// child's name or "Nowa diagnoza"), savedAt (for display), readable, rowChanged, page,
// therapist, baseStamp and record (the draft's record map, its "id" cleared when the row changed).
class DraftList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList drafts READ drafts NOTIFY draftsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit DraftList(QObject *parent = nullptr);

    QVariantList drafts() const { return m_drafts; }
    bool loading() const { return m_loading; }

    Q_INVOKABLE void refresh();
    // Removes one draft; the list is read again afterwards.
    Q_INVOKABLE void discard(const QString &key);

signals:
    void draftsChanged();
    void loadingChanged();
    void loadFailed(const QString &error);
    void discardFailed(const QString &error);

private:
    void setLoading(bool loading);

    QVariantList m_drafts;
    bool m_loading = false;
    int m_generation = 0;
};

} // namespace korvena
