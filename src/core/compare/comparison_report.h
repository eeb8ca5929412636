#pragma once

// The comparison as a PDF ("Raport porównawczy"): the visits, the rows that changed and the two
// charts, on the report's block layout.

#include "core/compare/visit_comparison.h"
#include "core/reports/pdf_layout.h"

#include <QByteArray>
#include <QColor>
#include <QString>

namespace korvena::compare {

// The colour of the chart's n-th line, readable on the light or the dark background.
QColor seriesColor(int index, bool dark);

pdf::PdfDocument buildComparisonReport(const VisitComparison &comparison);
// A4 PDF bytes. Safe off the UI thread once the report fonts are registered. Throws ReportError.
QByteArray comparisonPdf(const VisitComparison &comparison);
// Writes the PDF through a temporary file; returns an error text, empty on success.
QString writeComparisonPdf(const VisitComparison &comparison, const QString &path);
// "Porownanie_" + the name (or "Pacjent") with every character outside A-Z, a-z, 0-9 as "_" + ".pdf".
QString comparisonFileName(const VisitComparison &comparison);

} // namespace korvena::compare
