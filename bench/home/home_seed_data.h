/*
 * Builds deterministic diagnosis rows and writes them through the program's own DatabaseHelper.
 * childName derives a name from a sequence number, and record wraps that name in a JSON body. seed
 * opens the database, turns off synchronous writes, inserts one row per number and then restores
 * full sync. Every value depends only on the sequence number, so two runs with the same count give
 * the same data.
 */
#pragma once

// Realistic home-page data: Polish names and records of about 4 KB, stored through the real cipher.

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QDir>
#include <QString>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace homebench {

inline QString childName(int seq)
{
    static const char *first[] = { "Anna", "Zofia", "Jan", "Łucja", "Piotr", "Joanna", "Michał", "Żaneta",
        "Kacper", "Oliwia", "Szymon", "Maja", "Wojciech", "Hanna", "Antoni", "Lena" };
    static const char *last[] = { "Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowski",
        "Zieliński", "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski" };
    // The first name cycles every 16 numbers and the surname advances every 16, so pairs repeat
    // after 192. The appended number keeps every name distinct: seq 17 gives first[1], last[1] and
    // "Zofia Kowalska 17".
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(first[seq % 16]), QString::fromUtf8(last[(seq / 16) % 12]))
        .arg(seq);
}

inline std::string record(int seq)
{
    // ordered_json keeps insertion order, so dump() writes the keys in the order they are set
    // here.
    nlohmann::ordered_json j;
    j["name"] = childName(seq).toStdString();
    // The age stays within 3 to 14; seq 13 gives "4 lat".
    j["age"] = std::to_string(3 + seq % 12) + " lat";
    j["birthDate"] = "2017-04-12T00:00:00.000";
    j["visitType"] = "pierwsza";
    static const char *sides[] = { "P", "L", "Obie" };
    // Grades run 0 to 4, shifted by seq, so neighbouring rows differ.
    for (int i = 0; i < 70; ++i)
        j["grade" + std::to_string(i)] = std::to_string((seq + i) % 5);
    for (int i = 0; i < 20; ++i)
        j["side" + std::to_string(i)] = sides[(seq + i) % 3];
    // These 36 identical notes make up most of each record's size.
    for (int i = 0; i < 36; ++i)
        j["note" + std::to_string(i) + "Controller"]
            = "Dziecko reaguje niepokojem na dotyk, unika huśtawki; napięcie mięśniowe obniżone.";
    nlohmann::ordered_json map;
    // The flags alternate and start true for an even seq.
    for (int i = 0; i < 12; ++i)
        map["Zaburzenie " + std::to_string(i)] = (seq + i) % 2 == 0;
    j["selectedDiseases"] = map;
    return j.dump();
}

// Inserts `rows` diagnoses into the configured data folder's database through DatabaseHelper, so
// they are stored exactly as the program stores them (cipher, row binding, name). Durability is off
// meanwhile, so 100,000 rows take seconds.
inline void seed(int rows)
{
    using namespace korvena;
    DatabaseHelper &db = DatabaseHelper::instance();
    // Nothing can be written without the database, so the run stops here.
    if (const QString e = db.open(); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", e.toUtf8().constData());
        std::abort();
    }
    // Synchronous writes are off only for the insert loop.
    db.withConnectionForTesting(
        [](sqlite3 *h) { sqlite3_exec(h, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr); });
    for (int i = 0; i < rows; ++i) {
        // The first failed insert aborts the run, and rows written before it remain.
        const auto r = db.insertPatientSync(childName(i), QString::fromStdString(record(i)));
        if (!r.ok()) {
            std::fprintf(stderr, "seed: %s\n", r.error.toUtf8().constData());
            std::abort();
        }
    }
    // Full sync is restored so the folder is left in the program's normal mode.
    db.withConnectionForTesting(
        [](sqlite3 *h) { sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); });
}

} // namespace homebench
