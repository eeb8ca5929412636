/*
 * Checks the built-in table of comorbid diseases and the helpers that name them. The table must
 * hold eight entries in a fixed order, the first four with severity levels, and level ids must be
 * unique across diseases. Lookups find a level only under its own disease. A parameterised suite
 * checks titles, codes and level labels, including fallback to the stored text for unknown ids.
 * The last test passes a record through RecordView to selectedComorbidities and comorbidityDigest
 * and checks which entries count and how each line is built.
 */
#include "core/record/comorbidity_base.h"
#include "core/record/record_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korvena {
namespace {

TEST(ComorbidityBaseTest, HoldsEightDiseasesAndElevenLevelsWithUniqueIds)
{
    const auto base = comorbidityBase();
    ASSERT_EQ(base.size(), 8u);
    const char *order[] = { "asd", "mpd", "dcd", "odd", "adhd", "down", "fased", "wczesniactwo" };
    std::set<std::string> levelIds;
    for (size_t i = 0; i < base.size(); ++i) {
        EXPECT_STREQ(base[i].id, order[i]);
        // Only the first four, asd to odd, carry levels.
        EXPECT_EQ(base[i].hasLevels(), i < 4) << base[i].id;
        for (const DiseaseLevel &level : base[i].levels) {
            // insert's second is false for a repeat, so a level id shared by two diseases fails
            // here.
            EXPECT_TRUE(levelIds.insert(level.id).second) << level.id;
            // size() counts UTF-8 bytes, so this is only a rough floor on each text's length.
            EXPECT_GT(std::string(level.siImplications).size(), 20u) << level.id;
            EXPECT_GT(std::string(level.functionalDescription).size(), 20u) << level.id;
        }
    }
    EXPECT_EQ(levelIds.size(), 11u);
    ASSERT_NE(findComorbidity(u"mpd"), nullptr);
    const DiseaseLevel *level = findDiseaseLevel(*findComorbidity(u"mpd"), u"gmfcs_3");
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->label, "Poziom GMFCS III");
    EXPECT_EQ(findDiseaseLevel(*findComorbidity(u"mpd"), u"asd_2"), nullptr); // another disease's level
}

// title is the full display name, code the classification part of it, levelLabel what a level id
// shows as; for ids the base lacks, each falls back to the stored text.
struct NameCase {
    const char *name;
    const char *id;
    const char *level;
    const char *title;
    const char *code;
    const char *levelLabel;
};

class ComorbidityNameTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(ComorbidityNameTest, NamesWhatTheBaseKnowsAndKeepsTheRestAsStored)
{
    const NameCase &c = GetParam();
    const QString id = QString::fromUtf8(c.id);
    EXPECT_EQ(comorbidityTitle(id), QString::fromUtf8(c.title));
    EXPECT_EQ(comorbidityCode(id), QString::fromUtf8(c.code));
    EXPECT_EQ(comorbidityLevelLabel(id, QString::fromUtf8(c.level)), QString::fromUtf8(c.levelLabel));
}

// The last case shows that ASD does not match asd, so it is handled like an unknown disease.
INSTANTIATE_TEST_SUITE_P(Cases, ComorbidityNameTest,
    ::testing::Values(NameCase { "AutismLevelTwo", "asd", "asd_2", "Spektrum Autyzmu (ASD) — ICD-11: 6A02",
                          "ICD-11: 6A02", "Stopień 2 (Wymagający znacznego wsparcia)" },
        NameCase { "CerebralPalsy", "mpd", "gmfcs_3", "Mózgowe Porażenie Dziecięce (MPD) — ICD-10: G80",
            "ICD-10: G80", "Poziom GMFCS III" },
        NameCase {
            "Prematurity", "wczesniactwo", "", "Skrajne wcześniactwo — ICD-10: P07.2", "ICD-10: P07.2", "" },
        NameCase { "UnknownLevelOfKnownDisease", "asd", "asd_9", "Spektrum Autyzmu (ASD) — ICD-11: 6A02",
            "ICD-11: 6A02", "asd_9" },
        NameCase {
            "UnknownDisease", "Epilepsja", "napady ogniskowe", "Epilepsja", "Epilepsja", "napady ogniskowe" },
        NameCase { "IdsAreCaseSensitive", "ASD", "asd_2", "ASD", "ASD", "asd_2" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ComorbidityDigestTest, ListsSelectedDiseasesInMapOrderWithTheirLevels)
{
    // Only keys whose value is JSON true are selected: dcd is false, down holds a string, and the
    // blank key is dropped although it is true.
    const RecordJson record = RecordJson::parse(R"({
        "selectedDiseases": {"mpd": true, "dcd": false, "Epilepsja": true, "adhd": true, " ": true,
                             "down": "tak", "asd": true},
        "selectedLevels": {"mpd": "gmfcs_3", "dcd": "dcd_lekkie", "Epilepsja": "ciężka", "adhd": "",
                           "asd": 2}
    })");
    const RecordView view(record);
    // The order follows the keys as written in the record, mpd first, not alphabetical order.
    EXPECT_EQ(selectedComorbidities(view),
        QStringList({ QStringLiteral("mpd"), QStringLiteral("Epilepsja"), QStringLiteral("adhd"),
            QStringLiteral("asd") }));
    // A known level shows its label, an unknown disease's level its own text, a number its digits
    // (asd: 2), and an empty level (adhd) adds no Poziom part; dcd's level is ignored because dcd
    // is not selected.
    EXPECT_EQ(comorbidityDigest(view),
        QStringList(
            { QStringLiteral("Mózgowe Porażenie Dziecięce (MPD) — ICD-10: G80, Poziom: Poziom GMFCS III"),
                QStringLiteral("Epilepsja, Poziom: ciężka"),
                QStringLiteral("Zespół ADHD / Hiperkinetyczny — ICD-11: 6A05"),
                QStringLiteral("Spektrum Autyzmu (ASD) — ICD-11: 6A02, Poziom: 2") }));

    // Maps of the wrong JSON type give an empty digest, not an error.
    const RecordJson broken
        = RecordJson::parse(R"({"selectedDiseases": ["asd"], "selectedLevels": "asd_2"})");
    EXPECT_TRUE(comorbidityDigest(RecordView(broken)).isEmpty());
}

} // namespace
} // namespace korvena
