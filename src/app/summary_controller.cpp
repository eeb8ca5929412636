/*
 * Backs the summary page of a diagnosis. It copies four note texts and a map of selected codes out
 * of the form's record and reruns the diagnostic engine when that record changes. Record changes
 * are merged into one queued analysis, and a form load also reloads the notes. Database saves
 * handle updates, missing rows, unreadable rows and stamp conflicts; a conflict is held until it
 * is saved as new, reloaded or cancelled. PDF export generates bytes through a future, asks for a
 * target through saveDialogRequested, then writes the file through QSaveFile on a worker thread.
 */
#include "app/summary_controller.h"

#include "app/notifier.h"
#include "app/patient_list_model.h"
#include "core/database/db_helper.h"
#include "core/diagnostic_engine/diagnostic_engine.h"
#include "core/record/comorbidity_base.h"
#include "core/record/record_json.h"
#include "core/record/record_variant.h"
#include "core/record/record_view.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QMetaObject>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <string_view>

namespace korvena {

namespace {

// Record keys of the summary's own fields; setNote and note compare them with the UTF-8 form of
// keys coming from QML.
constexpr std::string_view kConclusions = "clinicalConclusions";
constexpr std::string_view kGoals = "therapeuticGoals";
constexpr std::string_view kPlan = "interventionPlan";
constexpr std::string_view kRecommendations = "parentRecommendations";
constexpr std::string_view kCodes = "selectedDiagnosticCodes";
constexpr std::string_view kHypotheses = "diagnosticHypotheses";

std::string utf8(const QString &text)
{
    // toStdString gives UTF-8, matching the std::string keys of RecordJson.
    return text.toStdString();
}

} // namespace

QString suggestedPdfFileName(const RecordJson &record)
{
    QString name = RecordView(record).shownOr(recordkey::name, QStringLiteral("Pacjent"));
    // Per UTF-16 unit, so a letter outside the basic plane becomes two underscores.
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        // Only ASCII letters and digits survive, so "Zoë Ann" becomes Zo__Ann and the file name is
        // Diagnoza_Zo__Ann.pdf.
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (!plain)
            c = QLatin1Char('_');
    }
    return QStringLiteral("Diagnoza_") + name + QStringLiteral(".pdf");
}

QString localPathOf(const QVariant &target)
{
    QUrl url;
    if (target.metaType() == QMetaType::fromType<QUrl>()) {
        url = target.toUrl();
    } else {
        const QString text = target.toString();
        // Text without a file: scheme is taken as a plain path, so an empty variant gives an empty
        // path.
        if (!text.startsWith(QLatin1String("file:")))
            return text;
        url = QUrl(text);
    }
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

SummaryController::SummaryController(QObject *parent)
    : QObject(parent)
{
}

void SummaryController::setForm(FormState *form)
{
    if (m_form == form)
        return;
    // Drops every connection from the old form to this controller before wiring the new one.
    if (m_form)
        disconnect(m_form, nullptr, this, nullptr);
    m_form = form;
    if (m_form) {
        connect(m_form, &FormState::recordChanged, this, &SummaryController::scheduleAnalysis);
        // A load replaces the whole diagnosis, its notebook included.
        connect(m_form, &FormState::loaded, this, [this] {
            loadNotebook();
            scheduleAnalysis();
        });
    }
    // Switching forms refreshes the notes and runs the analysis at once rather than queued.
    loadNotebook();
    analyze();
    emit formChanged();
}

void SummaryController::setExistingPatient(bool existing)
{
    if (m_existing == existing)
        return;
    m_existing = existing;
    emit isExistingPatientChanged();
}

void SummaryController::loadNotebook()
{
    // Reads the form's serialized record; with no form, an empty object is read.
    const RecordJson record = currentRecord();
    const RecordView view(record);
    m_conclusions = view.text(kConclusions);
    m_goals = view.text(kGoals);
    m_plan = view.text(kPlan);
    m_recommendations = view.text(kRecommendations);
    // Codes are replaced, not merged, so codes absent from the record drop out.
    m_codes.clear();
    for (const auto &[code, flag] : view.flags(kCodes))
        m_codes.insert(code, flag);
    emit notesChanged();
    emit codesChanged();
}

RecordJson SummaryController::currentRecord() const
{
    return m_form ? m_form->serializeData() : RecordJson::object();
}

void SummaryController::setClinicalConclusions(const QString &text)
{
    if (m_conclusions != text) {
        m_conclusions = text;
        emit notesChanged();
    }
}

void SummaryController::setTherapeuticGoals(const QString &text)
{
    if (m_goals != text) {
        m_goals = text;
        emit notesChanged();
    }
}

void SummaryController::setInterventionPlan(const QString &text)
{
    if (m_plan != text) {
        m_plan = text;
        emit notesChanged();
    }
}

void SummaryController::setParentRecommendations(const QString &text)
{
    if (m_recommendations != text) {
        m_recommendations = text;
        emit notesChanged();
    }
}

void SummaryController::setNote(const QString &key, const QString &text)
{
    const std::string name = utf8(key);
    // Unknown keys are ignored.
    if (name == kConclusions)
        setClinicalConclusions(text);
    else if (name == kGoals)
        setTherapeuticGoals(text);
    else if (name == kPlan)
        setInterventionPlan(text);
    else if (name == kRecommendations)
        setParentRecommendations(text);
}

QString SummaryController::note(const QString &key) const
{
    const std::string name = utf8(key);
    if (name == kConclusions)
        return m_conclusions;
    if (name == kGoals)
        return m_goals;
    if (name == kPlan)
        return m_plan;
    if (name == kRecommendations)
        return m_recommendations;
    // Unknown keys give an empty string.
    return {};
}

void SummaryController::setCodeSelected(const QString &code, bool selected)
{
    const auto it = m_codes.constFind(code);
    // A deselected code is stored as false, not removed, so the saved map keeps deselected codes
    // too.
    if (it != m_codes.constEnd() && it->toBool() == selected)
        return;
    m_codes.insert(code, selected);
    emit codesChanged();
}

QVariantList SummaryController::hypotheses() const
{
    // The JSON array of hypothesis objects is converted to a variant list for QML.
    return toVariant(m_hypotheses).toList();
}

QString SummaryController::suggestedFileName() const
{
    return suggestedPdfFileName(currentRecord());
}

QString SummaryController::comorbidities() const
{
    const RecordJson record = currentRecord();
    return comorbidityDigest(RecordView(record)).join(QLatin1Char('\n'));
}

void SummaryController::scheduleAnalysis()
{
    // One change can touch several keys (birthDate and age); analyse once after them.
    if (m_analysisPending)
        return;
    // The flag turns a burst of recordChanged signals into one queued analyze call, run once
    // control returns to the event loop.
    m_analysisPending = true;
    QMetaObject::invokeMethod(this, &SummaryController::analyze, Qt::QueuedConnection);
}

void SummaryController::analyze()
{
    // Cleared first, so a change after this point queues a new analysis.
    m_analysisPending = false;
    RecordJson list = RecordJson::array();
    for (const DiagnosticHypothesis &hypothesis : DiagnosticEngine::analyze(currentRecord()))
        list.push_back(hypothesis.toJson());
    // Cards are rebuilt only when the hypotheses differ, not on every keystroke.
    if (list != m_hypotheses) {
        m_hypotheses = std::move(list);
        emit hypothesesChanged();
    }
    // recordUpdated fires on every analysis, even when the hypotheses are unchanged.
    emit recordUpdated();
}

RecordJson SummaryController::recordForSave() const
{
    // The notes and codes held here overwrite whatever the form's record has under the same keys.
    RecordJson record = currentRecord();
    record[kConclusions] = utf8(m_conclusions);
    record[kGoals] = utf8(m_goals);
    record[kPlan] = utf8(m_plan);
    record[kRecommendations] = utf8(m_recommendations);
    RecordJson codes = RecordJson::object();
    // Every code in the map is written, deselected ones as false.
    for (auto it = m_codes.cbegin(); it != m_codes.cend(); ++it)
        codes[utf8(it.key())] = it.value().toBool();
    record[kCodes] = std::move(codes);
    return record;
}

RecordJson SummaryController::recordForPdf() const
{
    // Unlike recordForSave, this carries no code map but a fresh hypotheses list, analysed from
    // the record with the notes in it.
    RecordJson record = currentRecord();
    record[kConclusions] = utf8(m_conclusions);
    record[kGoals] = utf8(m_goals);
    record[kPlan] = utf8(m_plan);
    record[kRecommendations] = utf8(m_recommendations);
    RecordJson list = RecordJson::array();
    for (const DiagnosticHypothesis &hypothesis : DiagnosticEngine::analyze(record))
        list.push_back(hypothesis.toJson());
    record[kHypotheses] = std::move(list);
    return record;
}

void SummaryController::setSaving(bool saving)
{
    if (m_saving != saving) {
        m_saving = saving;
        emit savingChanged();
    }
}

void SummaryController::setGenerating(bool generating)
{
    if (m_generating != generating) {
        m_generating = generating;
        emit generatingPdfChanged();
    }
}

void SummaryController::zapiszWBazie()
{
    // While a save runs, further calls do nothing until setSaving(false).
    if (m_saving)
        return;
    setSaving(true);
    RecordJson record = recordForSave();
    const QString name = RecordView(record).shownOr(recordkey::name, QStringLiteral("Nieznany pacjent"));
    const std::optional<qint64> storedId = RecordView(record).integer(recordkey::id);
    // An update is tried only for an existing patient whose record has an id; otherwise the record
    // is inserted as a new row.
    if (m_existing && storedId) {
        const qint64 id = *storedId;
        const QString json = QString::fromStdString(encodeRecord(record));
        // The update carries m_baseStamp, the stamp set by the page or by the last successful save
        // here; the callback runs on this object's thread.
        DatabaseHelper::instance()
            .updatePatient(id, name, json, m_draftKey, m_baseStamp)
            .then(this, [this, record = std::move(record)](const DbResult<int> &result) mutable {
                if (result.status == DbStatus::Unreadable) {
                    // The stored row could not be read: keep it for the right key, save a new one.
                    insertAsNew(std::move(record),
                        QStringLiteral("Zapisanej diagnozy nie udało się odczytać (została zmieniona "
                                       "lub uszkodzona albo zapisana innym kluczem), więc nie została "
                                       "nadpisana: zapisano ją jako nową diagnozę w bazie!"));
                } else if (result.status == DbStatus::Conflict) {
                    // Theirs stays; nothing of ours is lost until the therapist chooses.
                    setSaving(false);
                    // The record is held in m_conflict with saving already off, so
                    // saveConflictAsNew and reloadStored pass their saving guard.
                    setConflict(std::move(record), result.savedBy, result.stamp);
                    emit conflictFound(m_conflictSavedBy, m_conflictSavedAt);
                } else if (!result.ok()) {
                    failSave(result.error);
                } else if (result.value == 0) {
                    // The row is gone (deleted meanwhile): an update would store nothing.
                    insertAsNew(std::move(record),
                        QStringLiteral("Diagnozy nie było już w bazie: zapisano ją jako nową diagnozę!"));
                } else {
                    finishSave(QStringLiteral("Zaktualizowano diagnozę w bazie!"), result.stamp);
                }
            });
        return;
    }
    insertAsNew(std::move(record), QStringLiteral("Zapisano nową diagnozę w bazie!"));
}

void SummaryController::insertAsNew(RecordJson record, const QString &successText)
{
    // A new row has its own id; the stand-in mark of an unreadable entry is not data.
    if (record.contains("id"))
        record["id"] = nullptr;
    record.erase("error");
    const QString name = RecordView(record).shownOr(recordkey::name, QStringLiteral("Nieznany pacjent"));
    const QString json = QString::fromStdString(encodeRecord(record));
    DatabaseHelper::instance()
        .insertPatient(name, json, m_draftKey)
        .then(this, [this, successText](const DbResult<qint64> &result) {
            if (!result.ok())
                failSave(result.error);
            else
                finishSave(successText, result.stamp);
        });
}

void SummaryController::finishSave(const QString &successText, const QString &stamp)
{
    // A later save from this form compares with this one, not with the row as it opened.
    if (!stamp.isEmpty())
        setBaseStamp(stamp);
    Notifier::instance()->showSuccess(successText);
    setSaving(false);
    emit saved();
}

void SummaryController::failSave(const QString &error)
{
    Notifier::instance()->showError(QStringLiteral("Błąd zapisu: ") + error);
    setSaving(false);
}

void SummaryController::setBaseStamp(const QString &stamp)
{
    if (m_baseStamp == stamp)
        return;
    m_baseStamp = stamp;
    emit baseStampChanged();
}

void SummaryController::setConflict(
    std::optional<RecordJson> record, const QString &savedBy, const QString &stamp)
{
    m_conflict = std::move(record);
    m_conflictSavedBy = savedBy.trimmed();
    // A stamp that parses is shown in the dd.MM.yyyy HH:mm pattern; one that does not is shown as
    // received.
    const QDateTime at = parseCreatedAt(stamp, QDateTime());
    m_conflictSavedAt = at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : stamp;
    emit conflictChanged();
}

void SummaryController::saveConflictAsNew()
{
    if (!m_conflict || m_saving)
        return;
    // The held record is moved out first, because clearing the conflict discards it.
    RecordJson record = std::move(*m_conflict);
    setConflict(std::nullopt, {}, {});
    setSaving(true);
    insertAsNew(std::move(record), QStringLiteral("Zapisano zmiany jako nową diagnozę w bazie!"));
}

void SummaryController::reloadStored()
{
    if (!m_conflict || m_saving)
        return;
    // The id is read before the conflict is cleared. A held record without an id only clears the
    // conflict and loads nothing.
    const std::optional<qint64> id = RecordView(*m_conflict).integer(recordkey::id);
    setConflict(std::nullopt, {}, {});
    if (!id)
        return;
    setSaving(true);
    DatabaseHelper::instance().getPatient(*id).then(
        this, [this](const DbResult<std::optional<PatientRow>> &result) {
            setSaving(false);
            // On success the stored row goes out as JSON through reloadRequested; an error or a
            // missing row shows an error instead.
            if (!result.ok())
                Notifier::instance()->showError(QStringLiteral("Błąd ładowania danych: ") + result.error);
            else if (!result.value)
                Notifier::instance()->showError(
                    QStringLiteral("Błąd ładowania danych: ") + recordGoneError());
            else
                emit reloadRequested(QString::fromStdString(encodeRecord(entryRecord(*result.value))));
        });
}

void SummaryController::cancelConflict()
{
    if (m_conflict)
        setConflict(std::nullopt, {}, {});
}

void SummaryController::pobierzPdf()
{
    if (m_generating)
        return;
    setGenerating(true);
    // Bytes left from an earlier generation that was never exported are dropped first.
    m_pendingPdf.reset();
    // generating stays true while the save dialog is open; only a successful writePdf, cancelPdf
    // or failPdf turns it off.
    DiagnosticPdfGenerator::generateBytesAsync(recordForPdf())
        .then(this,
            [this](const QByteArray &bytes) {
                m_pendingPdf = bytes;
                emit saveDialogRequested(suggestedFileName());
            })
        .onFailed(this, [this](const ReportError &error) { failPdf(error.message()); })
        .onFailed(this, [this](const std::exception &error) { failPdf(QString::fromUtf8(error.what())); })
        .onFailed(this, [this] { failPdf(QStringLiteral("nieznany błąd")); });
}

void SummaryController::exportPdfTo(const QVariant &target)
{
    const QString path = localPathOf(target);
    if (path.isEmpty()) {
        failPdf(QStringLiteral("nie wybrano pliku"));
        return;
    }
    // Bytes made by pobierzPdf are used once; without them, the PDF is generated now for this
    // path.
    if (m_pendingPdf) {
        QByteArray bytes = std::move(*m_pendingPdf);
        m_pendingPdf.reset();
        writePdf(std::move(bytes), path);
        return;
    }
    setGenerating(true);
    DiagnosticPdfGenerator::generateBytesAsync(recordForPdf())
        .then(this, [this, path](const QByteArray &bytes) { writePdf(bytes, path); })
        .onFailed(this, [this](const ReportError &error) { failPdf(error.message()); })
        .onFailed(this, [this](const std::exception &error) { failPdf(QString::fromUtf8(error.what())); })
        .onFailed(this, [this] { failPdf(QStringLiteral("nieznany błąd")); });
}

void SummaryController::cancelPdf()
{
    m_pendingPdf.reset();
    setGenerating(false);
}

void SummaryController::writePdf(QByteArray bytes, const QString &path)
{
    setGenerating(true);
    // The file is written on a worker thread; the lambda returns an error text, empty on success.
    QtConcurrent::run([bytes = std::move(bytes), path]() -> QString {
        // Replaces the file whole or not at all.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        if (file.write(bytes) != bytes.size()) {
            const QString error = file.errorString();
            // A short write is cancelled, so any existing file at the path stays as it was.
            file.cancelWriting();
            return error;
        }
        if (!file.commit())
            return file.errorString();
        return {};
    }).then(this, [this, path](const QString &error) {
        if (!error.isEmpty()) {
            failPdf(error);
            return;
        }
        Notifier::instance()->showSuccess(QStringLiteral("Zapisano PDF: ") + path);
        setGenerating(false);
        emit pdfWritten(path);
    });
}

void SummaryController::failPdf(const QString &error)
{
    // Any failure also drops pending bytes, so the next export generates them again.
    m_pendingPdf.reset();
    Notifier::instance()->showError(QStringLiteral("Błąd zapisu PDF: ") + error);
    setGenerating(false);
}

} // namespace korvena
