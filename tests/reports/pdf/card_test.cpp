/*
 * Renders diagnostic cards from JSON records into a temporary folder and checks the text that
 * pdftotext extracts from them. A full record must pass qpdf, embed the Roboto regular and bold
 * faces and match a golden text. Parameterised cases each build a small record and check that
 * chosen rows appear, or stay absent, once all whitespace is removed from both sides. A separate
 * parameterised suite checks the file name derived from the child's name.
 */
#include "pdf_test_support.h"

#include "core/reports/diagnostic_pdf_generator.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvena {
namespace {

using Json = nlohmann::ordered_json;
using namespace korvena::test;

class CardTest : public ::testing::Test {
protected:
    // Writes the card to card.pdf in the fixture's folder and expects an empty error string. The
    // path is returned even when generation reports an error, so the later checks fail on the
    // missing file.
    QString write(const Json &record)
    {
        const QString path = dir.filePath(QStringLiteral("card.pdf"));
        EXPECT_EQ(DiagnosticPdfGenerator::generateCardPdf(record, path), QString());
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(CardTest, FullRecordMatchesGoldenTextAndIsAValidPdf)
{
    const QString path = write(fullRecord());
    QString details;
    EXPECT_TRUE(qpdfCheck(path, &details)) << details.toStdString();
    const QString fonts = pdfFonts(path);
    EXPECT_TRUE(
        fonts.contains(QStringLiteral("Roboto-Regular")) && fonts.contains(QStringLiteral("Roboto-Bold")))
        << fonts.toStdString();
    const QString text = pdfText(path);
    // The title is followed by today's date, which pdfText has already masked to RRRR-MM-DD, so
    // this prefix holds on any day.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("KARTA DIAGNOSTYCZNA INTEGRACJI SENSORYCZNEJ (SI) RRRR-MM-DD")))
        << text.left(200).toStdString();
    // compareGolden returns an empty string on a match and otherwise a diff message, which
    // EXPECT_EQ prints.
    EXPECT_EQ(compareGolden(QStringLiteral("card_full.txt"), text), "");
}

struct CardCase {
    const char *name;
    Json record;
    std::vector<const char *> present; // compared without blanks
    // Strings that must not appear in the stripped text; these are also compared without blanks.
    std::vector<const char *> absent;
};

// Reuses CardTest's folder and write(), taking one CardCase per instance.
class CardCaseTest : public CardTest, public ::testing::WithParamInterface<CardCase> { };

// Drops every whitespace character, so a row matches however pdftotext wraps or spaces its
// columns; for example "ATOS - - -" becomes "ATOS---".
QString bare(QString s)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    return s.remove(space);
}

TEST_P(CardCaseTest, PrintsTheRow)
{
    const QString text = bare(pdfText(write(GetParam().record)));
    for (const char *s : GetParam().present)
        EXPECT_TRUE(text.contains(bare(QString::fromUtf8(s)))) << "missing: " << s;
    for (const char *s : GetParam().absent)
        EXPECT_FALSE(text.contains(bare(QString::fromUtf8(s)))) << "unexpected: " << s;
}

// Test names come from each case's name, which gtest requires to be unique and made only of
// letters, digits and underscores. Under EmptyRecord no disease is ticked, so no "Poziom:" label
// may print. Under ComorbiditiesByName the unticked odd entry and the raw level codes must stay
// out, and the three ticked rows must run in this sequence straight into the "2. WYWIAD" heading.
INSTANTIATE_TEST_SUITE_P(Cases, CardCaseTest,
    ::testing::Values(
        CardCase { "EmptyRecord", Json::object(),
            { "Imię i nazwisko dziecka Nieznane", "Wiek dziecka Brak wpisu",
                "Stopień niepełnosprawności brak", "Czy adoptowane? Nie",
                "Brak zdiagnozowanych chorób współistniejących.", "Rozwój psychoseksualny Brak wpisu",
                "ATOS - - -", "Postrotacyjny oczopląs - -", "Uwagi dot. terapii ręki Brak wpisu" },
            { "Poziom:" } },
        CardCase { "AdoptionUnknown", { { "adoptionStatus", "brak_danych" } },
            { "Czy adoptowane? Brak danych" }, {} },
        CardCase { "AdoptedWithoutAge", { { "adoptionStatus", "tak" } },
            { "Czy adoptowane? Tak (wiek adopcji: )" }, {} },
        CardCase { "AdoptedWithAge", { { "adoptionStatus", "tak" }, { "adoptAge", "3 lata" } },
            { "Tak (wiek adopcji: 3 lata)" }, {} },
        CardCase { "AgeUnchanged", { { "age", "7 lat, 3 mc, 12 dni" } },
            { "Wiek dziecka 7 lat, 3 mc, 12 dni" }, {} },
        CardCase { "EmptyAge", { { "age", "" } }, { "Wiek dziecka Brak wpisu" }, {} },
        CardCase { "MoroLeftAlwaysDash", { { "moroScale", "3" }, { "moroController", "słaby" } },
            { "Moro - 3 słaby" }, {} },
        CardCase { "ReflexScores",
            { { "atosLeftScale", "1" }, { "atosRightScale", "2" }, { "atosController", "" } },
            { "ATOS 1 2 -" }, {} },
        CardCase { "ComorbiditiesByName",
            { { "selectedDiseases",
                  { { "asd", true }, { "odd", false }, { "mpd", true }, { "down", true } } },
                { "selectedLevels", { { "asd", "asd_2" }, { "mpd", "gmfcs_3" }, { "odd", "odd_wspol" } } } },
            { "CHOROBY WSPÓŁISTNIEJĄCE Spektrum Autyzmu (ASD) — ICD-11: 6A02 "
              "Poziom: Stopień 2 (Wymagający znacznego wsparcia) "
              "Mózgowe Porażenie Dziecięce (MPD) — ICD-10: G80 Poziom: Poziom GMFCS III "
              "Zespół Downa — ICD-10: Q90 Tak 2. WYWIAD" },
            { "Opozycyjno", "asd_2", "gmfcs_3", "Brak zdiagnozowanych" } },
        // An older or hand-edited record: what the base does not know prints as stored; blank ids and
        // levels never make an empty cell.
        CardCase { "ComorbiditiesUnknownToTheBase",
            { { "selectedDiseases",
                  { { "Epilepsja", true }, { "dcd", true }, { "adhd", true }, { " ", true } } },
                { "selectedLevels",
                    { { "Epilepsja", "ciężka" }, { "dcd", "dcd_srednie" }, { "adhd", "" } } } },
            { "CHOROBY WSPÓŁISTNIEJĄCE Epilepsja Poziom: ciężka "
              "Rozwojowe Zaburzenie Koordynacji / Dyspraksja (DCD) — ICD-11: 6A04 Poziom: dcd_srednie "
              "Zespół ADHD / Hiperkinetyczny — ICD-11: 6A05 Tak 2. WYWIAD" },
            { "Brak zdiagnozowanych" } },
        CardCase { "SensoryObservation",
            { { "tactileDefensivenessScale", "4" }, { "tactileController", "unika" } },
            { "Obronność dotykowa 4 unika", "Dyskryminacja dotykowa - -" }, {} }),
    [](const auto &info) { return std::string(info.param.name); });

struct NameCase {
    const char *name;
    Json record;
    const char *expected;
};

class DocumentNameTest : public ::testing::TestWithParam<NameCase> { };

// Only spaces become underscores. The double space in the second case yields two underscores while
// the Polish letters and the hyphen stay; a null or absent name falls back to Nieznane.
TEST_P(DocumentNameTest, ReplacesOnlySpaces)
{
    EXPECT_EQ(
        DiagnosticPdfGenerator::documentName(GetParam().record), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Names, DocumentNameTest,
    ::testing::Values(
        NameCase { "TwoSpaces", { { "name", "Jan Maria Kowalski" } }, "Diagnoza_SI_Jan_Maria_Kowalski.pdf" },
        NameCase {
            "PolishAndDoubleSpace", { { "name", "Łucja  Żółć-Gęś" } }, "Diagnoza_SI_Łucja__Żółć-Gęś.pdf" },
        NameCase { "Null", { { "name", nullptr } }, "Diagnoza_SI_Nieznane.pdf" },
        NameCase { "Absent", Json::object(), "Diagnoza_SI_Nieznane.pdf" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace korvena
