#pragma once

// Realistic home-page data: Polish names and records of about 4 KB, stored through the real cipher.

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QDir>
#include <QString>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace homebench {

inline QString childName(int seq)
{
    static const char *first[] = { "Anna", "Zofia", "Jan", "Łucja", "Piotr", "Joanna", "Michał", "Żaneta",
        "Kacper", "Oliwia", "Szymon", "Maja", "Wojciech", "Hanna", "Antoni", "Lena" };
    static const char *last[] = { "Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowski",
        "Zieliński", "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski" };
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(first[seq % 16]), QString::fromUtf8(last[(seq / 16) % 12]))
        .arg(seq);
}

inline std::string record(int seq)
{
    nlohmann::ordered_json j;
    j["name"] = childName(seq).toStdString();
    j["age"] = std::to_string(3 + seq % 12) + " lat";
    j["birthDate"] = "2017-04-12T00:00:00.000";
    j["visitType"] = "pierwsza";
    static const char *sides[] = { "P", "L", "Obie" };
    for (int i = 0; i < 70; ++i)
        j["grade" + std::to_string(i)] = std::to_string((seq + i) % 5);
    for (int i = 0; i < 20; ++i)
        j["side" + std::to_string(i)] = sides[(seq + i) % 3];
    for (int i = 0; i < 36; ++i)
        j["note" + std::to_string(i) + "Controller"]
            = "Dziecko reaguje niepokojem na dotyk, unika huśtawki; napięcie mięśniowe obniżone.";
    nlohmann::ordered_json map;
    for (int i = 0; i < 12; ++i)
        map["Zaburzenie " + std::to_string(i)] = (seq + i) % 2 == 0;
    j["selectedDiseases"] = map;
    return j.dump();
}

// Inserts `rows` diagnoses in one transaction into the configured data folder's database.
inline void seed(int rows)
{
    using namespace korvena;
    if (!DatabaseHelper::instance().open().isEmpty())
        std::abort();
    const std::string path
        = QDir(AppConfig::dataDirectory()).filePath(DatabaseHelper::fileName()).toStdString();
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO patients (name, data_json, created_at) VALUES (?1, ?2, ?3)", -1, &stmt, nullptr);
    const auto start = std::chrono::system_clock::now() - std::chrono::hours(24 * 400);
    for (int i = 0; i < rows; ++i) {
        const QByteArray name = childName(i).toUtf8();
        const QByteArray data = EncryptionHelper::encryptData(QString::fromStdString(record(i))).toUtf8();
        const QByteArray stamp
            = DatabaseHelper::formatTimestamp(start + std::chrono::minutes(37 * i)).toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace homebench
