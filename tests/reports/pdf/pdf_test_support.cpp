/*
 * Shared helpers for the PDF tests. A global gtest environment owns one QApplication and registers
 * the fonts. Wrappers run the pdftotext, pdfinfo, pdffonts, qpdf and diff command-line tools,
 * alongside file helpers, a golden-text comparison and a sample record. Every tool runs through
 * runTool, and the text helpers normalise its output so that comparisons survive layout spacing
 * and the current date.
 */
#include "pdf_test_support.h"

#include "core/reports/diagnostic_pdf_generator.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvena::test {

namespace {

// The print dialog and the PDF writer need a QApplication; one for the whole test run.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static because QApplication keeps references to argc and argv for its whole lifetime.
        static int argc = 1;
        static char name[] = "reports_pdf_test";
        static char *argv[] = { name, nullptr };
        app = new QApplication(argc, argv);
        DiagnosticPdfGenerator::registerFonts();
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
    QApplication *app = nullptr;
};

// Initialising this namespace-scope pointer registers the environment during static
// initialisation; gtest owns and deletes the environment object.
[[maybe_unused]] const auto *environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Only today's date is masked, in both the dotted and ISO forms, so golden texts and title checks
// stay the same from day to day; other dates stay as printed.
QString maskDates(QString text)
{
    text.replace(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("DD.MM.RRRR"));
    text.replace(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("RRRR-MM-DD"));
    return text;
}

} // namespace

ToolResult runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ToolResult r;
    // After 60 seconds, or when the program cannot start, the default ToolResult is returned
    // without reading any output.
    if (!p.waitForFinished(60000))
        return r;
    // A crashed process reports -1 instead of an exit code, so checks against 0 fail.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // On failure, ASSERT_TRUE returns from this helper and leaves the file unwritten; the calling
    // test continues with a recorded fatal failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString pdfText(const QString &path, int firstPage, int lastPage)
{
    // -layout keeps columns roughly where they are on the page, so one table row stays on one text
    // line.
    QStringList args { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8") };
    // A value of zero or below leaves that end of the page range open, reading from the first page
    // or up to the last.
    if (firstPage > 0)
        args << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        args << QStringLiteral("-l") << QString::number(lastPage);
    args << path << QStringLiteral("-");
    QString text = runTool(QStringLiteral("pdftotext"), args).out;
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList lines;
    // Runs of spaces and tabs become one space and each line is trimmed, so column padding does
    // not matter; empty lines are kept.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.replace(blanks, QStringLiteral(" ")).trimmed();
        lines << line;
    }
    return maskDates(lines.join(QLatin1Char('\n')));
}

QString pageTextNoSpace(const QString &path, int page)
{
    // This runs without -layout and removes all whitespace, including line breaks, so only the
    // order of the characters counts.
    QString text = runTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") })
                       .out;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space);
}

int pdfPageCount(const QString &path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), { path }).out;
    // Multiline, so ^ matches the Pages line anywhere in pdfinfo's output; -1 means no such line
    // was found, for example when the tool failed.
    static const QRegularExpression pages(
        QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = pages.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfFonts(const QString &path)
{
    return runTool(QStringLiteral("pdffonts"), { path }).out;
}

bool qpdfCheck(const QString &path, QString *details)
{
    const ToolResult r = runTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), path });
    if (details)
        *details = r.out + r.err;
    // Passing needs all three: exit status 0, no WARNING in standard output and nothing on
    // standard error.
    return r.exitCode == 0 && !r.out.contains(QStringLiteral("WARNING")) && r.err.isEmpty();
}

std::string compareGolden(const QString &name, const QString &actual)
{
    // Golden files live in the source tree named by KORVENA_TEST_SOURCE_DIR. A missing golden
    // reads as empty, so it differs from any non-empty text.
    const QString dir
        = qEnvironmentVariable("KORVENA_TEST_SOURCE_DIR") + QStringLiteral("/tests/reports/pdf/golden/");
    const QString path = dir + name;
    const QString expected = QString::fromUtf8(readFile(path));
    if (expected == actual)
        return {};
    // The folder is created so the .actual copy can be written even when no golden exists yet.
    QDir().mkpath(dir);
    QFile out(path + QStringLiteral(".actual"));
    if (out.open(QIODevice::WriteOnly))
        out.write(actual.toUtf8());
    // Closing flushes the file before diff reads it.
    out.close();
    const ToolResult diff
        = runTool(QStringLiteral("diff"), { QStringLiteral("-u"), path, path + QStringLiteral(".actual") });
    // The message names the golden path and carries the unified diff; on a match, callers compare
    // against the empty return.
    return QStringLiteral("golden %1 differs (actual written to %1.actual):\n%2")
        .arg(path, diff.out)
        .toStdString();
}

nlohmann::ordered_json fullRecord()
{
    nlohmann::ordered_json r;
    r["id"] = 7;
    r["name"] = "Zofia Łęcka-Żółtowska";
    r["age"] = "7 lat, 3 mc, 12 dni";
    r["visitType"] = "Kontrola";
    r["disabilityLevel"] = "umiarkowany";
    r["adoptionStatus"] = "tak";
    r["adoptAge"] = "2 lata";
    const char *texts[] = { "pregnancy", "substances", "delivery", "stress", "activity", "motorDev",
        "speechDev", "earlyBehavior", "allergies", "medsEars", "muscleTone", "asymmetry", "socialBehavior",
        "oralProprioception", "autoaggression", "oralPhaseController", "analPhaseController",
        "phallicPhaseController", "latencyPhaseController", "genitalPhaseController", "postureController",
        "romController", "lovettController", "painController", "neurologyController", "spontaneousGait",
        "emotionalFixation", "environmentalReaction", "staticBalance", "dynamicBalance", "motorPlanning",
        "adlController", "praxisController", "processController", "tactileObservationsController",
        "handTherapyController", "lateralizationController", "vestibularController", "tactileController",
        "auditoryVisualController", "atosController", "stosController", "tobController", "galantController",
        "moroController", "oralReflexesController", "palmarController", "executiveController",
        "emotionalController", "socialController", "clinicalConclusions", "therapeuticGoals",
        "interventionPlan", "parentRecommendations", "psychosexualDev", "speechObservationsController",
        "cognitiveObservationsController", "biomedicalObservationsController" };
    // Each text field holds its own key name, so any text in the output can be traced back to the
    // key it came from.
    for (const char *key : texts)
        r[key] = std::string("Obserwacja ") + key
            + ": dziecko chętnie współpracuje, zgłasza źle tolerowane bodźce.";
    const char *grades[] = { "atosLeftScale", "atosRightScale", "stosFlexionScale", "stosExtensionScale",
        "tobFlexionScale", "tobExtensionScale", "galantLeftScale", "galantRightScale", "moroScale",
        "rootingScale", "suckingScale", "palmarLeftScale", "palmarRightScale", "postRotaryNystagmusScale",
        "gravitationalInsecurityScale", "extensionAgainstGravityScale", "forceModulationScale",
        "spatialTaranismScale", "tactileDefensivenessScale", "tactileDiscriminationScale",
        "localizationScale", "textureToleranceScale", "auditoryDefensivenessScale", "auditoryBackgroundScale",
        "visualHypersensitivityScale", "visualTrackingScale", "olfactoryGustatoryScale", "somatognosisScale",
        "bilateralIntegrationScale", "praxisScale", "adlScale" };
    int i = 0;
    for (const char *key : grades)
        r[key] = std::to_string(i++ % 5);
    for (const char *key :
        { "handWritingScale", "handThrowingScale", "eyeKalejdoskopScale", "eyePaperHoleScale" })
        r[key] = "P";
    // Codes that differ from the labels the form shows for them.
    r["articulationApparatus"] = "Obniżone napięcie";
    r["vocabularyLevel"] = "Opóźniony (lekko)";
    r["languagePragmatics"] = "Echolalie";
    r["stuttering"] = "Jąkanie";
    r["memoryLevel"] = "Zaburzenia pamięci roboczej";
    r["visualPerception"] = "Zaburzenia ukierunkowania";
    r["auditoryPerception"] = "Zaburzona (lekkie)";
    r["intelligenceAssessment"] = "Niepełnosprawność umiarkowana+";
    r["dietaryIssues"] = "Skrajna wybiórczość";
    r["sleepQuality"] = "Częste wybudzenia";
    r["immunityAndInfections"] = "Częste infekcje";
    r["gastrointestinalIssues"] = "Zaparcia";
    // Two diseases of the base, one with a level, one unticked, and one id the base does not know.
    r["selectedDiseases"] = { { "asd", true }, { "odd", false }, { "adhd", true }, { "Epilepsja", true } };
    r["selectedLevels"] = { { "asd", "asd_2" }, { "odd", "odd_wspol" } };
    r["diagnosticHypotheses"]
        = nlohmann::ordered_json::array({ { { "conditionName", "Zaburzenia modulacji sensorycznej (SMD)" },
            { "icd11Code", "Brak odrębnego kodu" }, { "dsm5Code", "Brak odrębnego kodu (F88)" },
            { "riskLevel", "moderate" },
            { "identifiedSymptoms",
                { "Obronność dotykowa (poziom 3)", "Nadwrażliwość słuchowa (poziom 2)" } },
            { "justification", "Uzasadnienie." } } });
    return r;
}

// Builds "słowo1 słowo2 ..." with the given number of words, and zero gives an empty string. Every
// word is distinct, so a lost or repeated word shows by its number.
QString numberedNote(int words)
{
    QStringList parts;
    parts.reserve(words);
    for (int i = 1; i <= words; ++i)
        parts << QStringLiteral("słowo%1").arg(i);
    return parts.join(QLatin1Char(' '));
}

} // namespace korvena::test
