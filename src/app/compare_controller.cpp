/*
 * Loads every stored diagnosis whose normalised name matches and turns each into a Visit. The
 * visits are kept in m_all with one inclusion flag per visit. Each change to that set through
 * setVisits or setIncluded calls rebuild. rebuild builds a VisitComparison over only the included
 * visits and flattens its rows, series and axis top into QVariant lists for QML. load is
 * asynchronous, and a serial number lets only the latest call's reply through. PDF export copies
 * the current comparison into a pool task and reports through Notifier.
 */
#include "app/compare_controller.h"

#include "app/notifier.h"
#include "app/summary_controller.h"
#include "core/compare/comparison_report.h"
#include "core/database/db_helper.h"
#include "core/record/record_json.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <optional>

namespace korvena {

using compare::Visit;
using compare::VisitComparison;

namespace {

QString changeKey(compare::Change change)
{
    // Change::None maps to the empty string, which the rows property documents as "no change
    // mark".
    switch (change) {
    case compare::Change::Better:
        return QStringLiteral("better");
    case compare::Change::Worse:
        return QStringLiteral("worse");
    case compare::Change::Same:
        return QStringLiteral("same");
    case compare::Change::None:
        break;
    }
    return {};
}

QVariantList seriesList(const std::vector<compare::Series> &series)
{
    QVariantList list;
    for (const compare::Series &s : series) {
        QVariantList points;
        for (const auto &p : s.points)
            points.append(p ? QVariant(*p) : QVariant());
        list.append(QVariantMap { { QStringLiteral("name"), s.name }, { QStringLiteral("points"), points } });
    }
    return list;
}

} // namespace

CompareController::CompareController(QObject *parent)
    : QObject(parent)
{
}

QVariantList CompareController::visits() const
{
    QVariantList list;
    // m_included has the same size as m_all because setVisits assigns one flag per visit.
    for (std::size_t i = 0; i < m_all.size(); ++i) {
        const Visit &v = m_all[i];
        list.append(QVariantMap {
            { QStringLiteral("label"), compare::visitLabel(v, int(i)) },
            { QStringLiteral("date"),
                v.date.isValid() ? v.date.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString() },
            { QStringLiteral("visitType"), compare::visitTypeOf(v) },
            { QStringLiteral("included"), bool(m_included[i]) },
        });
    }
    return list;
}

QVariantList CompareController::columns() const
{
    QVariantList list;
    const auto &visits = m_comparison.visits();
    // Labels are numbered by position among the compared visits only, so with a visit left out
    // they differ from visits().
    for (std::size_t i = 0; i < visits.size(); ++i) {
        list.append(QVariantMap { { QStringLiteral("label"), compare::visitLabel(visits[i], int(i)) },
            { QStringLiteral("visitType"), compare::visitTypeOf(visits[i]) } });
    }
    return list;
}

QString CompareController::suggestedFileName() const
{
    return compare::comparisonFileName(m_comparison);
}

void CompareController::load(const QString &name)
{
    // The same nameKey is applied to each row below, so case and surrounding blanks do not split
    // one child.
    const QString key = compare::nameKey(name);
    // Each call bumps the serial, and replies carrying an older serial are dropped below.
    const int serial = ++m_loadSerial;
    setLoading(true);
    QPointer<CompareController> self(this);
    DatabaseHelper::instance()
        .getAllPatientSummaries<std::optional<Visit>>([key](const PatientRow &row) -> std::optional<Visit> {
            if (compare::nameKey(row.name) != key)
                return std::nullopt;
            auto record = decodeRecord(row.dataJson.toStdString());
            if (!record)
                return std::nullopt; // an unreadable entry has no grades to compare
            (*record)["id"] = row.id;
            return Visit { row.id, compare::parseRowTime(row.createdAt), std::move(*record) };
        })
        .then(this, [this, self, serial](const DbResult<QList<std::optional<Visit>>> &result) {
            // A stale reply leaves loading alone, because the newer call still owns it.
            if (!self || serial != m_loadSerial)
                return;
            setLoading(false);
            // On failure the previous visits and comparison stay as they were.
            if (!result.ok()) {
                emit loadFailed(result.error);
                return;
            }
            std::vector<Visit> visits;
            for (const auto &visit : result.value) {
                if (visit)
                    visits.push_back(*visit);
            }
            setVisits(std::move(visits));
        });
}

void CompareController::setVisits(std::vector<Visit> visits)
{
    // The comparison's own order, so the ticks line up with its columns.
    m_all = VisitComparison::build(std::move(visits)).visits();
    // Every visit starts included after a reload.
    m_included.assign(m_all.size(), true);
    // The child's name comes from all visits, including excluded ones, through a second build.
    m_childName = VisitComparison::build(m_all).childName();
    emit visitsChanged();
    rebuild();
}

void CompareController::setIncluded(int index, bool included)
{
    // An index out of range or an unchanged flag is ignored without signals.
    if (index < 0 || std::size_t(index) >= m_included.size() || m_included[std::size_t(index)] == included)
        return;
    m_included[std::size_t(index)] = included;
    emit visitsChanged();
    rebuild();
}

QColor CompareController::seriesColor(int index, bool dark) const
{
    return compare::seriesColor(index, dark);
}

void CompareController::rebuild()
{
    std::vector<Visit> chosen;
    for (std::size_t i = 0; i < m_all.size(); ++i) {
        if (m_included[i])
            chosen.push_back(m_all[i]);
    }
    m_comparison = VisitComparison::build(std::move(chosen));

    m_rows.clear();
    m_changedCount = 0;
    for (const compare::Row &row : m_comparison.rows()) {
        QVariantList cells;
        for (const compare::Cell &cell : row.cells) {
            cells.append(QVariantMap { { QStringLiteral("text"), cell.text },
                { QStringLiteral("change"), changeKey(cell.change) } });
        }
        const bool changed = row.changed();
        // Counts rows in which any visit changed, not individual cells.
        m_changedCount += changed ? 1 : 0;
        m_rows.append(QVariantMap {
            { QStringLiteral("key"), row.key },
            { QStringLiteral("label"), row.label },
            { QStringLiteral("group"), row.group },
            { QStringLiteral("better"), compare::betterText(row.better) },
            { QStringLiteral("higherIsBetter"), row.better == compare::Better::Higher },
            { QStringLiteral("risk"), row.risk },
            { QStringLiteral("changed"), changed },
            { QStringLiteral("cells"), cells },
        });
    }
    m_sums = seriesList(m_comparison.disciplineSums());
    m_risks = seriesList(m_comparison.risks());
    double top = 4;
    for (const compare::Series &s : m_comparison.disciplineSums()) {
        for (const auto &p : s.points)
            top = std::max(top, p.value_or(0));
    }
    // The top starts at 4 and is rounded up to a multiple of 4: a largest sum of 13 gives
    // ceil(3.25)*4 = 16, and 2 gives 4.
    m_sumMax = std::ceil(top / 4) * 4;
    emit comparisonChanged();
}

void CompareController::exportPdfTo(const QVariant &target)
{
    const QString path = localPathOf(target);
    // With no usable path, nothing is generated and generatingPdf stays unchanged.
    if (path.isEmpty()) {
        Notifier::instance()->showError(QStringLiteral("Błąd zapisu PDF: nie wybrano pliku"));
        return;
    }
    setGenerating(true);
    DiagnosticPdfGenerator::registerFonts(); // on the UI thread, before the pool uses them
    QPointer<CompareController> self(this);
    // The comparison is captured by value, so ticks changed during the export do not affect the
    // file being written.
    QtConcurrent::run([comparison = m_comparison, path] {
        return compare::writeComparisonPdf(comparison, path);
    }).then(this, [this, self, path](const QString &error) {
        if (!self)
            return;
        setGenerating(false);
        if (!error.isEmpty()) {
            Notifier::instance()->showError(QStringLiteral("Błąd zapisu PDF: ") + error);
            return;
        }
        Notifier::instance()->showSuccess(QStringLiteral("Zapisano PDF: ") + path);
        emit pdfWritten(path);
    });
}

void CompareController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void CompareController::setGenerating(bool generating)
{
    if (m_generating == generating)
        return;
    m_generating = generating;
    emit generatingPdfChanged();
}

} // namespace korvena
