#pragma once

// What the diagnostic documents share: the font, the section title colour, the page footer and the
// way a record's values are printed.

#include "core/record/comorbidity_base.h"
#include "core/record/record_view.h"
#include "core/reports/pdf_layout.h"

#include <QStringList>

#include <utility>

namespace korvena::documents {

inline const QString fontFamilyName = QStringLiteral("Roboto");
inline const QColor sectionTitleColor(0x00, 0x69, 0x5C);

using RowSpec = std::pair<const char *, const char *>; // label, key

inline pdf::TextStyle style(double size, bool bold = false, QColor color = Qt::black, bool italic = false,
    pdf::Align align = pdf::Align::Left)
{
    return pdf::TextStyle { size, bold, italic, color, align };
}

// A value as the documents print it (a text as is, anything else as JSON); "" when absent or null.
inline QString textAt(const RecordView &record, const char *key)
{
    return record.shownOr(key, QString());
}

inline QString textOr(const RecordView &record, const char *key, const QString &fallback)
{
    return record.shownOr(key, fallback);
}

// The footer of a document's pages: "Korvena – <document>  |  Strona <page> z <count>".
inline pdf::BlockPtr pageFooter(const QString &document, int page, int count)
{
    return pdf::column({ pdf::space(10),
        pdf::text(QStringLiteral("Korvena – ") + document + QStringLiteral("  |  Strona ")
                + QString::number(page) + QStringLiteral(" z ") + QString::number(count),
            style(8, false, QColor(0x9E, 0x9E, 0x9E), true, pdf::Align::Center)) });
}

// The five chapters of the report, each a flow of its own with the page footer.
pdf::PdfDocument buildReport(const RecordView &record);
// The one-flow diagnostic card.
pdf::PdfDocument buildCard(const RecordView &record);

} // namespace korvena::documents
