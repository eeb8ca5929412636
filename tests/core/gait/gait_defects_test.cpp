/*
 * Checks the gait defect table: five records in a fixed card order, each with its id, icon, four
 * distinct steps and longer texts, plus the lookups by id that give a record's icon or the record
 * itself. An unknown or empty id gets the walking icon and no record.
 */
#include "core/gait/gait_defects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace korvena::gait;

TEST(GaitDefects, FiveRecordsInCardOrderEachWithFourSteps)
{
    const auto defects = gaitDefects();
    ASSERT_EQ(defects.size(), 5u);
    const char *ids[] = { "chod_na_palcach", "chod_marynarski", "chod_z_rotacja", "chod_krawedzie",
        "brak_naprzemiennosci" };
    const char *icons[] = { "height", "swap_horiz", "rotate_left", "align_horizontal_left", "sync_disabled" };
    for (std::size_t i = 0; i < defects.size(); ++i) {
        EXPECT_STREQ(defects[i].id, ids[i]);
        EXPECT_STREQ(defects[i].icon, icons[i]);
        EXPECT_EQ(gaitDefectIcon(QString::fromLatin1(ids[i])), QString::fromLatin1(icons[i]));
        // Expects the address of the table entry itself, so findGaitDefect must return a pointer
        // into the storage gaitDefects exposes.
        EXPECT_EQ(findGaitDefect(QString::fromLatin1(ids[i])), &defects[i]);
        std::set<std::string> steps;
        for (const char *step : defects[i].steps) {
            ASSERT_NE(step, nullptr);
            steps.insert(step);
        }
        // The set drops duplicates, so four means four distinct step texts.
        EXPECT_EQ(steps.size(), 4u) << ids[i];
        for (const char *text :
            { defects[i].name, defects[i].description, defects[i].causes, defects[i].clinicalMeaning })
            EXPECT_GT(std::string(text).size(), 10u) << ids[i];
    }
    // Pins one exact step text, including its escaped quotes.
    EXPECT_STREQ(defects[4].steps[3], "Sztywny, \"blokowy\" ruch całego tułowia (brak amortyzacji)");
}

TEST(GaitDefects, AnUnknownIdGetsTheWalkingIconAndNoRecord)
{
    EXPECT_EQ(gaitDefectIcon(u"chod_nieznany"), QStringLiteral("directions_walk"));
    EXPECT_EQ(gaitDefectIcon(u""), QStringLiteral("directions_walk"));
    EXPECT_EQ(findGaitDefect(u"chod_nieznany"), nullptr);
}
