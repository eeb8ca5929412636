/*
 * Autosaves the form being edited as a draft and lists the stored drafts. DraftKeeper debounces
 * changes from the form, the summary and page switches with two single-shot timers. The quiet
 * timer restarts on every change, and the max timer starts with the first change and is not
 * restarted, so a long burst of edits is still written. write keeps at most one DraftStore write
 * in flight, remembers a request that arrives meanwhile, and skips writing when nothing differs
 * from the baseline captured after load. DraftList reads every draft into a map with a title and,
 * when readable, JSON to reopen, ignoring replies of superseded refreshes.
 */
#include "app/draft_keeper.h"

#include "core/config/logging.h"
#include "core/database/draft_store.h"
#include "core/record/record_json.h"
#include "core/record/record_schema.h"
#include "core/record/record_view.h"

#include <QDateTime>
#include <QUuid>

namespace korvena {

DraftKeeper::DraftKeeper(QObject *parent)
    : QObject(parent)
    , m_key(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(2000);
    m_max.setSingleShot(true);
    m_max.setInterval(10000);
    // Both timers lead to write, which stops both, so one write covers a whole burst.
    connect(&m_quiet, &QTimer::timeout, this, &DraftKeeper::write);
    connect(&m_max, &QTimer::timeout, this, &DraftKeeper::write);
}

void DraftKeeper::setForm(FormState *form)
{
    if (m_form == form)
        return;
    // Drops every connection from the old form to this keeper.
    if (m_form)
        disconnect(m_form, nullptr, this, nullptr);
    m_form = form;
    if (m_form) {
        connect(m_form, &FormState::recordChanged, this, &DraftKeeper::onChange);
        // Queued: whatever else follows the load (the notebook) has settled by then.
        connect(m_form, &FormState::loaded, this, &DraftKeeper::captureBaseline, Qt::QueuedConnection);
    }
    // The baseline is taken one event-loop turn later, whether or not a form is now set.
    QMetaObject::invokeMethod(this, &DraftKeeper::captureBaseline, Qt::QueuedConnection);
    emit formChanged();
}

void DraftKeeper::setSummary(SummaryController *summary)
{
    if (m_summary == summary)
        return;
    if (m_summary)
        disconnect(m_summary, nullptr, this, nullptr);
    m_summary = summary;
    if (m_summary) {
        connect(m_summary, &SummaryController::notesChanged, this, &DraftKeeper::onChange);
        connect(m_summary, &SummaryController::codesChanged, this, &DraftKeeper::onChange);
    }
    QMetaObject::invokeMethod(this, &DraftKeeper::captureBaseline, Qt::QueuedConnection);
    emit summaryChanged();
}

void DraftKeeper::setDraftKey(const QString &key)
{
    // An empty key is ignored, so the key never becomes empty.
    if (key.isEmpty() || m_key == key)
        return;
    m_key = key;
    emit draftKeyChanged();
}

void DraftKeeper::setBaseStamp(const QString &stamp)
{
    if (m_baseStamp == stamp)
        return;
    m_baseStamp = stamp;
    emit baseStampChanged();
}

void DraftKeeper::setTherapist(const QString &therapist)
{
    if (m_therapist == therapist)
        return;
    m_therapist = therapist;
    emit therapistChanged();
}

void DraftKeeper::setPage(int page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
    // A page switch counts as an edit, since the page is stored with the draft.
    onChange();
}

void DraftKeeper::setSuspended(bool suspended)
{
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    emit suspendedChanged();
    // A save that failed leaves the changes unsaved: keep them again.
    if (!m_suspended && m_pending && m_active && !m_quiet.isActive())
        m_quiet.start();
}

void DraftKeeper::setQuietInterval(int ms)
{
    if (m_quiet.interval() == ms)
        return;
    m_quiet.setInterval(ms);
    emit intervalsChanged();
}

void DraftKeeper::setMaxInterval(int ms)
{
    if (m_max.interval() == ms)
        return;
    m_max.setInterval(ms);
    emit intervalsChanged();
}

QString DraftKeeper::draftJson() const
{
    // The summary's record takes precedence when present, so the baseline and later drafts are
    // compared on the same form.
    if (m_summary)
        return QString::fromStdString(encodeRecord(m_summary->recordForSave()));
    return m_form ? QString::fromStdString(encodeRecord(m_form->serializeData())) : QString();
}

void DraftKeeper::captureBaseline()
{
    m_baseline = draftJson();
    // The row stamp is fetched only when none is set yet; a new record without an id has no row to
    // stamp.
    if (!m_form || !m_baseStamp.isEmpty())
        return;
    const RecordJson record = m_form->serializeData();
    const std::optional<qint64> id = RecordView(record).integer(recordkey::id);
    if (!id)
        return;
    // Writes queue behind this read on the same worker, so the first one already knows the stamp.
    DraftStore::rowStamp(*id).then(this, [this](const DbResult<std::optional<QString>> &stamp) {
        // A stamp set in the meantime, for example from QML, is kept.
        if (stamp.ok() && stamp.value && m_baseStamp.isEmpty())
            setBaseStamp(*stamp.value);
    });
}

void DraftKeeper::onChange()
{
    if (!m_active || !m_form)
        return;
    m_pending = true;
    m_quiet.start();
    // Typing once a second keeps restarting the 2 s quiet timer, but the 10 s max timer still
    // fires 10 s after the first change.
    if (!m_max.isActive())
        m_max.start();
}

void DraftKeeper::flush()
{
    // flush writes when the form reports itself dirty, even if no change signal arrived.
    m_pending = m_pending || (m_form && m_form->isDirty());
    write();
}

void DraftKeeper::write()
{
    m_quiet.stop();
    m_max.stop();
    // A suspended keeper keeps m_pending set, so setSuspended(false) can restart the quiet timer.
    if (!m_active || !m_pending || m_suspended || !m_form)
        return;
    if (m_inFlight) {
        // m_pending stays set, and the reply handler calls write again.
        m_writeAgain = true;
        return;
    }
    // Cleared before the comparison, so an unchanged form ends the burst without writing.
    m_pending = false;
    DraftWrite draft;
    draft.dataJson = draftJson();
    // Nothing differs from what is stored: nothing to keep.
    if (!m_form->isDirty() && draft.dataJson == m_baseline)
        return;
    draft.key = m_key;
    const RecordJson record = m_form->serializeData();
    // A new record without an id has no patientId.
    draft.patientId = RecordView(record).integer(recordkey::id);
    draft.baseStamp = m_baseStamp;
    draft.therapist = m_therapist;
    draft.page = m_page;
    m_inFlight = true;
    DraftStore::write(std::move(draft)).then(this, [this](const DbResult<int> &result) {
        m_inFlight = false;
        if (result.ok()) {
            ++m_writes;
            emit written();
        } else {
            qCWarning(lcStorage).noquote() << "Błąd zapisu szkicu:" << result.error;
            // A failed write marks the changes pending again, but no timer is started here; the
            // next change or an unsuspend retries.
            m_pending = true;
            emit writeFailed(result.error);
        }
        if (m_writeAgain) {
            m_writeAgain = false;
            write();
        }
    });
}

void DraftKeeper::deactivate()
{
    m_quiet.stop();
    m_max.stop();
    // Pending changes and a queued rewrite are dropped, though a write already in flight still
    // completes.
    m_pending = false;
    m_writeAgain = false;
    if (m_active) {
        m_active = false;
        emit activeChanged();
    }
}

void DraftKeeper::discard()
{
    deactivate();
    // The removal result is not checked.
    DraftStore::remove(m_key);
}

void DraftKeeper::stop()
{
    // Unlike discard, the stored draft is kept.
    deactivate();
}

namespace {

QString shownTime(const QString &stamp)
{
    // Only the first 19 characters are parsed, so fractions of seconds and zone suffixes are
    // dropped; a stamp that does not parse is shown as stored.
    const QDateTime time = QDateTime::fromString(stamp.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy, HH:mm")) : stamp;
}

} // namespace

DraftList::DraftList(QObject *parent)
    : QObject(parent)
{
}

void DraftList::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void DraftList::refresh()
{
    const int generation = ++m_generation;
    setLoading(true);
    DraftStore::list().then(this, [this, generation](const DbResult<QList<DraftRow>> &listed) {
        // m_generation moves on with each refresh, so only the newest reply is shown.
        if (generation != m_generation)
            return; // a later refresh wins
        setLoading(false);
        if (!listed.ok()) {
            emit loadFailed(listed.error);
            return;
        }
        QVariantList drafts;
        for (const DraftRow &row : listed.value) {
            QVariantMap entry {
                { QStringLiteral("key"), row.key },
                { QStringLiteral("savedAt"), shownTime(row.savedAt) },
                { QStringLiteral("readable"), row.readable },
                { QStringLiteral("rowChanged"), row.rowChanged },
                { QStringLiteral("page"), row.page },
                { QStringLiteral("therapist"), row.therapist },
                { QStringLiteral("baseStamp"), row.baseStamp },
            };
            // The default title for a row the store could not read.
            QString title = QStringLiteral("Szkic nie do odczytania");
            if (row.readable) {
                const QByteArray utf8 = row.dataJson.toUtf8();
                if (std::optional<RecordJson> record
                    = decodeRecord(std::string_view(utf8.constData(), std::size_t(utf8.size())))) {
                    const QString name = RecordView(*record).text(recordkey::name).trimmed();
                    // An empty name gives the title "Nowa diagnoza".
                    title = name.isEmpty() ? QStringLiteral("Nowa diagnoza") : name;
                    // The row is gone or newer than the draft: the draft is saved as a new one.
                    if (row.rowChanged && record->contains("id"))
                        (*record)["id"] = nullptr;
                    // The json carries the record with its id nulled when the row changed, so
                    // reopening saves it as a new diagnosis.
                    entry.insert(QStringLiteral("json"), QString::fromStdString(encodeRecord(*record)));
                } else {
                    // A row that fails to decode is shown as unreadable and gets no json entry.
                    entry[QStringLiteral("readable")] = false;
                }
            }
            entry.insert(QStringLiteral("title"), title);
            drafts.append(entry);
        }
        m_drafts = std::move(drafts);
        emit draftsChanged();
    });
}

void DraftList::discard(const QString &key)
{
    DraftStore::remove(key).then(this, [this](const DbResult<int> &removed) {
        if (!removed.ok())
            emit discardFailed(removed.error);
        // The list is refreshed whether or not the removal succeeded.
        refresh();
    });
}

} // namespace korvena
