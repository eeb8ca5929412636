// The comparison of 20 visits beside a minimal Qt Quick window and the one-record report PDF in the
// same run: the comparison page from its creation to its first frame with the table and charts,
// and the comparison report PDF. Goals: 200 ms and 300 ms.
#include "app/compare_controller.h"
#include "core/compare/comparison_report.h"
#include "core/reports/diagnostic_pdf_generator.h"
#include "figures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

namespace {

using namespace korvena;
using namespace korvena::bench;

// Twenty visits a fortnight apart, every compared key moving, so no row folds away.
std::vector<compare::Visit> twentyVisits()
{
    std::vector<compare::Visit> visits;
    for (int i = 0; i < 20; ++i) {
        RecordJson record = { { "name", "Ola Nowak" },
            { "visitType", i == 0 ? "Diagnoza pierwszorazowa" : "Wizyta kontrolna" } };
        int n = 0;
        for (const compare::ComparedKey &key : compare::comparedKeys()) {
            const int level = (i + n++) % 5;
            if (key.key == "beightonScore" || key.key == "painIntensityVas"
                || key.key == "processFrustrationTolerance")
                record[std::string(key.key)] = double(level);
            else
                record[std::string(key.key)]
                    = std::to_string(key.better == compare::Better::Higher ? level + 1 : level);
        }
        visits.push_back(
            { i + 1, QDateTime(QDate(2024, 1, 1).addDays(14 * i), QTime(10, 0)), std::move(record) });
    }
    return visits;
}

void BM_MinimalWindowOpen(benchmark::State &state)
{
    minimalWindowOpen(state);
}

// From creating the page with the visits handed over to the frame that shows them.
void BM_ComparePageFirstFrame(benchmark::State &state)
{
    const auto visits = twentyVisits();
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/compare/ComparePage.qml")));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QQuickItem> page(create(component));
        auto *controller = page ? page->property("controller").value<CompareController *>() : nullptr;
        if (!controller) {
            state.SkipWithError("no comparison page");
            return;
        }
        controller->setVisits(visits);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "page", t.nsecsElapsed());
        if (!findItem(page.get(), QStringLiteral("compareRow_atosLeftScale"))) {
            state.SkipWithError("the table has no rows");
            return;
        }
    }
}

void BM_ComparisonPdf(benchmark::State &state)
{
    const auto comparison = compare::VisitComparison::build(twentyVisits());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QByteArray pdf = compare::comparisonPdf(comparison);
        record(state, "pdf", t.nsecsElapsed());
        benchmark::DoNotOptimize(pdf.size());
    }
}

// The floor of the PDF: the diagnostic report of the newest visit.
void BM_ReportPdf(benchmark::State &state)
{
    const auto visits = twentyVisits();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QByteArray pdf = DiagnosticPdfGenerator::generateBytes(visits.back().record);
        record(state, "reportPdf", t.nsecsElapsed());
        benchmark::DoNotOptimize(pdf.size());
    }
}

void printTable()
{
    printFigures(
        {
            { "page", "20 visits, page to first frame", "minimalOpen", 200 },
            { "pdf", "20 visits, comparison PDF", "reportPdf", 300 },
        },
        40,
        "floor: a minimal window created to its first frame, and the diagnostic report PDF of one\n"
        "record, in the same run\n");
}

} // namespace

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComparePageFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComparisonPdf)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    korvena::bench::FigureRun<QApplication> figures(argc, argv); // the charts draw through Qt Widgets
    DiagnosticPdfGenerator::registerFonts();
    return figures.run(argc, argv, printTable);
}
