// Report and card timings beside a floor: a bare QPdfWriter document of the same page count
// with one line per page, measured in the same run.
#include "core/reports/diagnostic_pdf_generator.h"
#include "core/reports/pdf_layout.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using korvena::DiagnosticPdfGenerator;

// Fills each listed text key with the same sentence and each scale key with "2". It also adds one
// disease map, one level and one hypothesis entry, so the generators get a value under every one
// of these keys.
Json fullRecord()
{
    Json r = Json::object();
    for (const char *key :
        { "name", "age", "pregnancy", "substances", "delivery", "stress", "activity", "motorDev", "speechDev",
            "earlyBehavior", "allergies", "medsEars", "muscleTone", "asymmetry", "socialBehavior",
            "oralProprioception", "autoaggression", "oralPhaseController", "analPhaseController",
            "phallicPhaseController", "latencyPhaseController", "genitalPhaseController", "postureController",
            "romController", "lovettController", "painController", "neurologyController", "spontaneousGait",
            "emotionalFixation", "environmentalReaction", "staticBalance", "dynamicBalance", "motorPlanning",
            "adlController", "praxisController", "processController", "tactileObservationsController",
            "handTherapyController", "lateralizationController", "vestibularController", "tactileController",
            "auditoryVisualController", "atosController", "stosController", "tobController",
            "galantController", "moroController", "oralReflexesController", "palmarController",
            "executiveController", "emotionalController", "socialController", "clinicalConclusions",
            "therapeuticGoals", "interventionPlan", "parentRecommendations" })
        r[key] = "Dziecko współpracuje chętnie, zgłasza źle tolerowane bodźce dotykowe i słuchowe; ćwiczenia "
                 "w domu.";
    for (const char *key : { "atosLeftScale", "atosRightScale", "stosFlexionScale", "moroScale", "adlScale",
             "tactileDefensivenessScale", "postRotaryNystagmusScale", "visualTrackingScale" })
        r[key] = "2";
    r["selectedDiseases"] = { { "ADHD", true }, { "Autyzm", true } };
    r["selectedLevels"] = { { "Autyzm", "poziom 1" } };
    r["diagnosticHypotheses"]
        = Json::array({ { { "conditionName", "Zaburzenia modulacji sensorycznej (SMD)" },
            { "icd11Code", "Brak" }, { "dsm5Code", "F88" }, { "riskLevel", "moderate" },
            { "identifiedSymptoms", { "Obronność dotykowa (poziom 2)" } }, { "justification", "J" } } });
    return r;
}

Json longRecord()
{
    // 7,600 numbered words ("słowo0 słowo1 ...") replace the pregnancy text, making one note far
    // longer than any other.
    Json r = fullRecord();
    std::string note;
    for (int i = 0; i < 7600; ++i)
        note += "słowo" + std::to_string(i) + ' ';
    r["pregnancy"] = note;
    return r;
}

// The card is painted onto an A4 QPdfWriter over an in-memory buffer. The inner block destroys the
// writer before the bytes are read, so the whole document is in the buffer.
QByteArray cardBytes(const Json &record)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        korvena::pdf::setupA4(&writer);
        DiagnosticPdfGenerator::paintCard(record, &writer);
    }
    return buffer.data();
}

// Counts "/Type /Page" objects but not "/Type /Pages". The pattern is 11 characters long, so the
// character at at + 11 is the one right after it, and an 's' there marks the page tree rather than
// a page.
int countPages(const QByteArray &pdf)
{
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 < pdf.size() && pdf.at(at + 11) != 's')
            ++pages;
    return pages;
}

// The floor uses the same paper size and one short line per page, so its time is what QPdfWriter
// itself costs for that many pages.
QByteArray floorDocument(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The painter is declared after the writer, so it is destroyed first and ends its painting
        // before the writer goes.
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Roboto"), 9));
        for (int p = 0; p < pages; ++p) {
            // newPage is called only between pages; the first page already exists when painting
            // starts.
            if (p > 0)
                writer.newPage();
            painter.drawText(QPointF(600, 600), QStringLiteral("Strona %1 zażółć").arg(p + 1));
        }
    }
    return buffer.data();
}

// Page count per figure name, filled after each figure's last iteration.
std::map<std::string, int> pagesOf;

// Only the document from the last iteration is kept. Its page count and its size in KiB (153,600
// bytes shows as 150) are added as counters.
void measure(benchmark::State &state, const std::string &name, const std::function<QByteArray()> &make)
{
    QByteArray last;
    for (auto _ : state) {
        last = make();
        benchmark::DoNotOptimize(last.data());
    }
    pagesOf[name] = countPages(last);
    state.counters["pages"] = pagesOf[name];
    state.counters["KiB"] = last.size() / 1024.0;
}

// Built once and reused, so building the JSON stays outside every timed make().
const Json &full()
{
    static const Json r = fullRecord();
    return r;
}
const Json &longNote()
{
    static const Json r = longRecord();
    return r;
}

void Report_full(benchmark::State &s)
{
    measure(s, "Report_full", [] { return DiagnosticPdfGenerator::generateBytes(full()); });
}
void Card_full(benchmark::State &s)
{
    measure(s, "Card_full", [] { return cardBytes(full()); });
}
void Report_longNote(benchmark::State &s)
{
    measure(s, "Report_longNote", [] { return DiagnosticPdfGenerator::generateBytes(longNote()); });
}
void Card_longNote(benchmark::State &s)
{
    measure(s, "Card_longNote", [] { return cardBytes(longNote()); });
}
void Floor_pages(benchmark::State &s)
{
    // The page count that main registered as the Arg, so the name becomes "Floor_" plus that
    // count.
    const int pages = int(s.range(0));
    measure(s, "Floor_" + std::to_string(pages), [pages] { return floorDocument(pages); });
}

// Collects the times so the table at the end can put each figure beside its floor.
class Collector : public benchmark::ConsoleReporter {
public:
    // Stores real time per iteration in milliseconds, since every figure here is registered in
    // that unit. Names are kept as reported, so a floor appears as "Floor_pages/3".
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    // Chooses the offscreen platform when no display platform is given, unless the caller has
    // already set one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QPdfWriter and the fonts need a QGuiApplication to exist before anything is generated.
    QGuiApplication app(argc, argv);
    // Registered before the page counts below, so those counts use the same fonts as the timed
    // runs.
    DiagnosticPdfGenerator::registerFonts();
    benchmark::Initialize(&argc, argv);

    // Page counts first, so each floor gets the page count of its figure.
    const int reportPages = countPages(DiagnosticPdfGenerator::generateBytes(full()));
    const int cardPages = countPages(cardBytes(full()));
    const int longPages = countPages(DiagnosticPdfGenerator::generateBytes(longNote()));
    const int longCardPages = countPages(cardBytes(longNote()));
    // Registered by hand rather than with BENCHMARK, because the floors need page counts that are
    // only known once the documents above have been generated.
    benchmark::RegisterBenchmark("Report_full", Report_full)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Card_full", Card_full)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Report_longNote", Report_longNote)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Card_longNote", Card_longNote)->Unit(benchmark::kMillisecond);
    // Each figure gets a floor with its own page count. When two figures have equal counts, both
    // rows in the table read the one name Floor_pages/N.
    for (int pages : { reportPages, cardPages, longPages, longCardPages })
        benchmark::RegisterBenchmark("Floor_pages", Floor_pages)->Arg(pages)->Unit(benchmark::kMillisecond);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf(
        "\n%-18s %6s %10s %12s %7s %12s\n", "figure", "pages", "ms", "floor ms", "ratio", "ms per page");
    const std::pair<const char *, int> rows[] = { { "Report_full", reportPages }, { "Card_full", cardPages },
        { "Report_longNote", longPages }, { "Card_longNote", longCardPages } };
    // Looks up each figure and its floor by name; if either did not run, the row is skipped.
    for (const auto &[name, pages] : rows) {
        const auto t = collector.times.find(name);
        const auto f = collector.times.find("Floor_pages/" + std::to_string(pages));
        if (t == collector.times.end() || f == collector.times.end())
            continue;
        // Prints the ratio and the per-page cost. A 120 ms report of 6 pages over a 10 ms floor
        // prints ratio 12.0 and 20.00 ms per page.
        std::printf("%-18s %6d %10.2f %12.2f %7.1f %12.2f\n", name, pages, t->second, f->second,
            t->second / f->second, t->second / pages);
    }
    benchmark::Shutdown();
    return 0;
}
