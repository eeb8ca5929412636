#include "pdf_test_support.h"

#include "core/record/log_capture.h"
#include "core/record/record_view.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace korvena {
namespace {

using namespace korvena::test;

// Rendering a record that fills every branch reads every key the report and the card name;
// one outside the record's keys would log under korvena.form.
TEST(DocumentKeys, TheReportAndTheCardNameOnlyRecordKeys)
{
    QTemporaryDir dir;
    LogCapture log("korvena.form");
    const nlohmann::ordered_json record = fullRecord();
    (void)RecordView(record).text("noSuchKey"); // the capture sees a misspelt key
    ASSERT_EQ(log.lines().size(), 1);

    EXPECT_FALSE(DiagnosticPdfGenerator::generateBytes(fullRecord()).isEmpty());
    EXPECT_EQ(DiagnosticPdfGenerator::generateCardPdf(fullRecord(), dir.filePath(QStringLiteral("card.pdf"))),
        QString());
    (void)DiagnosticPdfGenerator::documentName(fullRecord());
    EXPECT_EQ(log.lines().size(), 1) << log.lines().mid(1).join(u'\n').toStdString();
}

// The same without running anything: a camel-case literal in the sources of the documents and the
// engine is a record key, unless it names a field of a hypothesis map.
TEST(DocumentKeys, EveryKeyLiteralInTheDocumentAndEngineSourcesIsARecordKey)
{
    const std::set<QString> hypothesisFields { QStringLiteral("conditionName"), QStringLiteral("icd11Code"),
        QStringLiteral("dsm5Code"), QStringLiteral("riskLevel"), QStringLiteral("identifiedSymptoms") };
    const QString root = qEnvironmentVariable("KORVENA_TEST_SOURCE_DIR") + QStringLiteral("/src/core/");
    const QRegularExpression literal(QStringLiteral("\"([a-z][a-z0-9]*[A-Z][A-Za-z0-9]*)\""));
    int keys = 0;
    for (const char *name : { "reports/diagnostic_report.cpp", "reports/diagnostic_card.cpp",
             "diagnostic_engine/diagnostic_engine.cpp" }) {
        QFile file(root + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        for (auto it = literal.globalMatch(source); it.hasNext();) {
            const QString key = it.next().captured(1);
            if (hypothesisFields.count(key))
                continue;
            ++keys;
            EXPECT_TRUE(isKnownRecordKey(key.toStdString())) << name << ": " << key.toStdString();
        }
    }
    EXPECT_GT(keys, 50) << "the documents and the engine name their keys as literals";
}

} // namespace
} // namespace korvena
