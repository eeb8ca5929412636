#pragma once

#include "app/form_state.h"
#include "core/record/record_schema.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvena {

// "Diagnoza_" + the name (or "Pacjent" when null) with every character outside A-Z, a-z, 0-9
// as "_" + ".pdf".
QString suggestedPdfFileName(const RecordJson &record);

// A local path from what a file dialog or a test hands over: a file URL, a URL without a
// scheme, or a plain path.
QString localPathOf(const QVariant &target);

// The state of the summary page: the notebook, the engine's hypotheses for the form's
// record, the save into the database and the PDF export. Outlives rebuilds of the view
// when the host keeps it.
class SummaryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvena::FormState *form READ form WRITE setForm NOTIFY formChanged)
    Q_PROPERTY(bool isExistingPatient READ isExistingPatient WRITE setExistingPatient NOTIFY
            isExistingPatientChanged)
    Q_PROPERTY(
        QString clinicalConclusions READ clinicalConclusions WRITE setClinicalConclusions NOTIFY notesChanged)
    Q_PROPERTY(QString therapeuticGoals READ therapeuticGoals WRITE setTherapeuticGoals NOTIFY notesChanged)
    Q_PROPERTY(QString interventionPlan READ interventionPlan WRITE setInterventionPlan NOTIFY notesChanged)
    Q_PROPERTY(QString parentRecommendations READ parentRecommendations WRITE setParentRecommendations NOTIFY
            notesChanged)
    Q_PROPERTY(QVariantMap selectedDiagnosticCodes READ selectedDiagnosticCodes NOTIFY codesChanged)
    Q_PROPERTY(QVariantList hypotheses READ hypotheses NOTIFY hypothesesChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool generatingPdf READ generatingPdf NOTIFY generatingPdfChanged)
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY recordUpdated)
    // The form's draft, removed by a successful save in the same transaction.
    Q_PROPERTY(QString draftKey MEMBER m_draftKey NOTIFY draftKeyChanged)
    Q_PROPERTY(QString comorbidities READ comorbidities NOTIFY recordUpdated)
    // The stored row's created_at when the form opened it: a save refuses to overwrite a later one.
    // A successful save moves it on to the stamp of that save.
    Q_PROPERTY(QString baseStamp READ baseStamp WRITE setBaseStamp NOTIFY baseStampChanged)
    // A save was refused because the row was saved again since the form opened it: who saved it
    // (empty when not known) and when, as a local date and time.
    Q_PROPERTY(bool conflictPending READ conflictPending NOTIFY conflictChanged)
    Q_PROPERTY(QString conflictSavedBy READ conflictSavedBy NOTIFY conflictChanged)
    Q_PROPERTY(QString conflictSavedAt READ conflictSavedAt NOTIFY conflictChanged)

public:
    explicit SummaryController(QObject *parent = nullptr);

    FormState *form() const { return m_form; }
    void setForm(FormState *form);
    bool isExistingPatient() const { return m_existing; }
    void setExistingPatient(bool existing);
    QString baseStamp() const { return m_baseStamp; }
    void setBaseStamp(const QString &stamp);
    bool conflictPending() const { return m_conflict.has_value(); }
    QString conflictSavedBy() const { return m_conflictSavedBy; }
    QString conflictSavedAt() const { return m_conflictSavedAt; }

    QString clinicalConclusions() const { return m_conclusions; }
    QString therapeuticGoals() const { return m_goals; }
    QString interventionPlan() const { return m_plan; }
    QString parentRecommendations() const { return m_recommendations; }
    void setClinicalConclusions(const QString &text);
    void setTherapeuticGoals(const QString &text);
    void setInterventionPlan(const QString &text);
    void setParentRecommendations(const QString &text);
    QVariantMap selectedDiagnosticCodes() const { return m_codes; }

    // Each hypothesis as its JSON map (conditionName, icd11Code, dsm5Code, riskLevel,
    // identifiedSymptoms, justification), in the engine's order.
    QVariantList hypotheses() const;
    bool saving() const { return m_saving; }
    bool generatingPdf() const { return m_generating; }
    QString suggestedFileName() const;
    // The selected comorbidities by name and code, one a line, with their levels' labels.
    QString comorbidities() const;

    // The toggle of a code chip: the flag is stored, the code is never removed.
    Q_INVOKABLE void setCodeSelected(const QString &code, bool selected);
    // A note field by its stored key ("clinicalConclusions" ...).
    Q_INVOKABLE void setNote(const QString &key, const QString &text);
    Q_INVOKABLE QString note(const QString &key) const;

    // Saves the record with the notebook: updates the stored row, or inserts a new one.
    // Ends with saved() (after the green bar) or a red "Błąd zapisu: " bar.
    Q_INVOKABLE void zapiszWBazie();
    // Produces the PDF, then asks the view for a place with saveDialogRequested().
    Q_INVOKABLE void pobierzPdf();
    // Writes the report to `target` (a path or file URL): the bytes produced for the dialog,
    // or new ones when none are waiting. Used by the dialog and by tests.
    Q_INVOKABLE void exportPdfTo(const QVariant &target);
    // The dialog was cancelled: nothing is written, no message.
    Q_INVOKABLE void cancelPdf();

    // The choices after conflictFound: the refused record as a new row (the other save stays),
    // the stored version read for the form (reloadRequested), or nothing (the form stays as it is).
    Q_INVOKABLE void saveConflictAsNew();
    Q_INVOKABLE void reloadStored();
    Q_INVOKABLE void cancelConflict();

    // The record as saved: the form's record with the notebook.
    RecordJson recordForSave() const;
    // The record as exported: the notes and the engine's hypotheses, without the codes.
    RecordJson recordForPdf() const;

signals:
    void formChanged();
    void isExistingPatientChanged();
    void notesChanged();
    void codesChanged();
    void hypothesesChanged();
    // The form's record changed (the view re-reads what it derives from it).
    void recordUpdated();
    void savingChanged();
    void generatingPdfChanged();
    // The diagnosis is stored: the form closes with the result true.
    void saved();
    // The PDF is ready: the view opens the save dialog with this name.
    void saveDialogRequested(const QString &suggestedName);
    // The PDF file was written.
    void pdfWritten(const QString &path);
    void draftKeyChanged();
    void baseStampChanged();
    void conflictChanged();
    // The save was refused: someone saved the row after the form opened it.
    void conflictFound(const QString &savedBy, const QString &savedAt);
    // The stored version of the row, as the JSON of its entry record, for the form to reopen with.
    void reloadRequested(const QString &recordJson);

private:
    RecordJson currentRecord() const;
    void loadNotebook();
    void scheduleAnalysis();
    void analyze();
    void setSaving(bool saving);
    void setGenerating(bool generating);
    void insertAsNew(RecordJson record, const QString &successText);
    void finishSave(const QString &successText, const QString &stamp);
    void setConflict(std::optional<RecordJson> record, const QString &savedBy, const QString &stamp);
    void failSave(const QString &error);
    void writePdf(QByteArray bytes, const QString &path);
    void failPdf(const QString &error);

    QPointer<FormState> m_form;
    bool m_existing = false;
    QString m_conclusions;
    QString m_goals;
    QString m_plan;
    QString m_recommendations;
    QVariantMap m_codes;
    RecordJson m_hypotheses = RecordJson::array();
    bool m_analysisPending = false;
    bool m_saving = false;
    bool m_generating = false;
    std::optional<QByteArray> m_pendingPdf;
    QString m_draftKey;
    QString m_baseStamp;
    // The record a conflicting save refused, until the therapist chooses.
    std::optional<RecordJson> m_conflict;
    QString m_conflictSavedBy;
    QString m_conflictSavedAt;
};

} // namespace korvena
