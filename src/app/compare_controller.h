#pragma once

#include "core/compare/visit_comparison.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace korvena {

// The state of the comparison page: every stored diagnosis of one child (by name, as the list's
// search compares it), which of them are compared, the table and chart data, and the PDF.
class CompareController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString childName READ childName NOTIFY visitsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Every candidate visit, oldest first: {label, date, visitType, included}.
    Q_PROPERTY(QVariantList visits READ visits NOTIFY visitsChanged)
    // The compared visits' column heads: {label, visitType}.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY comparisonChanged)
    // {key, label, group, better, risk, changed, cells: [{text, change}]}; change is "better",
    // "worse", "same" or "".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY comparisonChanged)
    Q_PROPERTY(int changedCount READ changedCount NOTIFY comparisonChanged)
    // {name, points: [number or null]} per line of the chart.
    Q_PROPERTY(QVariantList disciplineSums READ disciplineSums NOTIFY comparisonChanged)
    Q_PROPERTY(QVariantList risks READ risks NOTIFY comparisonChanged)
    // The top of the grade-sum axis: the largest sum rounded up to a multiple of 4 (at least 4).
    Q_PROPERTY(double sumMax READ sumMax NOTIFY comparisonChanged)
    Q_PROPERTY(bool generatingPdf READ generatingPdf NOTIFY generatingPdfChanged)
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY comparisonChanged)

public:
    explicit CompareController(QObject *parent = nullptr);

    QString childName() const { return m_childName; }
    bool loading() const { return m_loading; }
    QVariantList visits() const;
    QVariantList columns() const;
    QVariantList rows() const { return m_rows; }
    int changedCount() const { return m_changedCount; }
    QVariantList disciplineSums() const { return m_sums; }
    QVariantList risks() const { return m_risks; }
    double sumMax() const { return m_sumMax; }
    bool generatingPdf() const { return m_generating; }
    QString suggestedFileName() const;

    // Reads every stored diagnosis whose name equals `name` (case and blanks around it aside).
    Q_INVOKABLE void load(const QString &name);
    // A visit of another child of the same name is left out, and taken back.
    Q_INVOKABLE void setIncluded(int index, bool included);
    // The colour of the chart's n-th line for the current theme.
    Q_INVOKABLE QColor seriesColor(int index, bool dark) const;
    // Writes "Raport porównawczy" of the compared visits to `target` (a path or file URL).
    Q_INVOKABLE void exportPdfTo(const QVariant &target);

    // The visits to choose from, as load() leaves them (tests and benches).
    void setVisits(std::vector<compare::Visit> visits);
    const compare::VisitComparison &comparison() const { return m_comparison; }

signals:
    void loadingChanged();
    void visitsChanged();
    void comparisonChanged();
    void generatingPdfChanged();
    void loadFailed(const QString &error);
    void pdfWritten(const QString &path);

private:
    void rebuild();
    void setLoading(bool loading);
    void setGenerating(bool generating);

    std::vector<compare::Visit> m_all; // oldest first
    std::vector<bool> m_included;
    compare::VisitComparison m_comparison;
    QString m_childName;
    QVariantList m_rows;
    QVariantList m_sums;
    QVariantList m_risks;
    int m_changedCount = 0;
    double m_sumMax = 4;
    bool m_loading = false;
    bool m_generating = false;
    int m_loadSerial = 0;
};

} // namespace korvena
