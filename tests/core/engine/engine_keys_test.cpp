#include "core/diagnostic_engine/diagnostic_engine.h"
#include "core/record/filled_record.h"
#include "core/record/log_capture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvena {
namespace {

// Every key the rules read is one a record carries: a misspelt key would log under korvena.form.
TEST(EngineKeys, TheRulesNameOnlyRecordKeys)
{
    QFile file(QStringLiteral(KORVENA_ENGINE_TEST_DATA "/full_record.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const RecordJson full = RecordJson::parse(file.readAll().toStdString());

    test::LogCapture log("korvena.form");
    EXPECT_FALSE(DiagnosticEngine::analyze(full).empty());
    (void)DiagnosticEngine::analyze(test::filledRecord());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace korvena
