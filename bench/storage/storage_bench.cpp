// Storage figures, each beside a floor measured in the same run:
//   getAllPatients over 10,000 diagnoses of about 4 KB  vs  unsorted raw SQLite read + Base64 + bare OpenSSL
//   encrypt + insert (one durable transaction each)     vs  bare OpenSSL encrypt + raw SQLite insert

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include "../home/raw_floor.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace korvena;

namespace {

// Rows seeded, the exact count BM_GetAllPatients expects, and the multiplier for the
// rows-per-second rate.
constexpr int kRows = 10000;
// 32 characters, the key length AES-256 needs; main puts it in the environment before seeding, and
// the floors give the same bytes straight to rawRead and OpenSSL.
constexpr char kKey[] = "Bench-record-key-0123456789abcde";

QTemporaryDir &benchDir()
{
    // Lives until the process ends and holds both the program's data folder and floor.db.
    static QTemporaryDir dir;
    return dir;
}

// A record shaped like a filled-in diagnosis: codes, grades, sides, maps and Polish notes.
QString realisticRecord(int seq)
{
    // ordered_json keeps the insertion order, so a given `seq` always dumps the same text; the
    // paired figures use the same seq and so encrypt identical input.
    nlohmann::ordered_json j;
    j["name"] = "Dziecko " + std::to_string(seq);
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
    j["id"] = seq;
    return QString::fromStdString(j.dump());
}

std::string openDbPath()
{
    // Valid only after main has called AppConfig::setDataDirectory.
    return QDir(AppConfig::dataDirectory()).filePath(DatabaseHelper::fileName()).toStdString();
}

// Seeds the rows as the program stores them (cipher, row binding, name), durability off meanwhile
// so that the set-up takes seconds.
void seedDatabase()
{
    DatabaseHelper &helper = DatabaseHelper::instance();
    // An error text from open stops the run, since every figure depends on the seeded rows.
    if (!helper.open().isEmpty())
        std::abort();
    // With synchronous OFF no insert waits on a sync; it is set back to FULL before any figure
    // runs, so the timed inserts are durable commits.
    helper.withConnectionForTesting(
        [](sqlite3 *db) { sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr); });
    qint64 totalJson = 0;
    for (int i = 0; i < kRows; ++i) {
        const QString json = realisticRecord(i);
        // Counted in UTF-8 bytes, where each Polish letter takes two; the average printed below is
        // an integer division.
        totalJson += json.toUtf8().size();
        if (!helper.insertPatientSync(QStringLiteral("Dziecko %1").arg(i), json).ok())
            std::abort();
    }
    helper.withConnectionForTesting(
        [](sqlite3 *db) { sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); });
    std::printf("seeded %d rows, average record %lld bytes of JSON\n", kRows, totalJson / kRows);
}

void BM_GetAllPatients(benchmark::State &state)
{
    for (auto _ : state) {
        auto rows = DatabaseHelper::instance().getAllPatientsSync();
        if (rows.value.size() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    // Turns the figure into rows per second in the console output.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GetAllPatientsAsync(benchmark::State &state)
{
    for (auto _ : state) {
        auto future = DatabaseHelper::instance().getAllPatients();
        // Waiting on the result inside the loop makes each iteration one whole read, including the
        // wait.
        auto rows = future.result();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The floor: what any reader must do at least, an unsorted pass with bare SQLite and OpenSSL.
void BM_Floor_SqliteOpenSsl(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<std::string> records;
        records.reserve(kRows);
        // The path is rebuilt and passed every iteration; the floor counts only if it gets back
        // all kRows records.
        if (homebench::rawRead(openDbPath(), kKey, records) != kRows)
            state.SkipWithError("the floor did not open every record");
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Opening reads the file's header only (the whole file is checked in the background later).
void BM_OpenDatabase(benchmark::State &state)
{
    for (auto _ : state) {
        // Close is inside the timed loop, so the figure is close plus open.
        DatabaseHelper::instance().close();
        if (!DatabaseHelper::instance().open().isEmpty())
            state.SkipWithError("open failed");
    }
}

void BM_Floor_SqliteOpen(benchmark::State &state)
{
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(openDbPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

void BM_EncryptData(benchmark::State &state)
{
    const QString json = realisticRecord(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptionHelper::encryptData(json));
    state.SetItemsProcessed(state.iterations());
}

void BM_Floor_OpenSslEncrypt(benchmark::State &state)
{
    const std::string json = realisticRecord(1).toStdString();
    // Cipher and context are made once, outside the loop, so only per-record work is timed.
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        // Padding is 1–16 bytes, a full block when already aligned: 4000 bytes → 16, 4001 → 15;
        // the vector is pre-filled with the pad value, then the IV and JSON are written over its
        // front.
        const size_t pad = 16 - json.size() % 16;
        std::vector<unsigned char> raw(16 + json.size() + pad, static_cast<unsigned char>(pad));
        // A fresh random 16-byte IV opens the buffer and also starts the CTR counter.
        RAND_bytes(raw.data(), 16);
        std::copy(json.begin(), json.end(), raw.begin() + 16);
        int len = 0;
        EVP_EncryptInit_ex2(ctx, cipher, reinterpret_cast<const unsigned char *>(kKey), raw.data(), nullptr);
        // CTR output is as long as its input, so encrypting in place behind the IV is possible.
        EVP_EncryptUpdate(ctx, raw.data() + 16, &len, raw.data() + 16, int(raw.size() - 16));
        // Base64 needs ⌈n/3⌉×4 characters plus the NUL EVP_EncodeBlock writes: 4048 bytes → 5400 +
        // 1; the resize then drops the NUL.
        std::string b64((raw.size() + 2) / 3 * 4 + 1, '\0');
        b64.resize(size_t(
            EVP_EncodeBlock(reinterpret_cast<unsigned char *>(b64.data()), raw.data(), int(raw.size()))));
        benchmark::DoNotOptimize(b64);
    }
    state.SetItemsProcessed(state.iterations());
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
}

void BM_EncryptInsert(benchmark::State &state)
{
    const QString json = realisticRecord(2);
    for (auto _ : state) {
        if (!DatabaseHelper::instance().insertPatientSync(QStringLiteral("Nowy"), json).ok())
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// Same durability settings (WAL, synchronous FULL, one transaction per row) on a file of its own.
void BM_Floor_RawInsert(benchmark::State &state)
{
    // A file of its own in the temporary folder, so the floor's rows never reach the program's
    // database.
    const std::string path = QDir(benchDir().path()).filePath(QStringLiteral("floor.db")).toStdString();
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS patients (id INTEGER "
        "PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, data_json TEXT NOT NULL, created_at TEXT NOT NULL)",
        nullptr, nullptr, nullptr);
    const std::string json = realisticRecord(2).toStdString();
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    sqlite3_stmt *stmt = nullptr;
    // Prepared once and reset after each step, so no statement compilation is timed.
    sqlite3_prepare_v2(
        db, "INSERT INTO patients (name, data_json, created_at) VALUES (?1, ?2, ?3)", -1, &stmt, nullptr);
    for (auto _ : state) {
        const size_t pad = 16 - json.size() % 16;
        std::vector<unsigned char> raw(16 + json.size() + pad, static_cast<unsigned char>(pad));
        RAND_bytes(raw.data(), 16);
        std::copy(json.begin(), json.end(), raw.begin() + 16);
        int len = 0;
        EVP_EncryptInit_ex2(ctx, cipher, reinterpret_cast<const unsigned char *>(kKey), raw.data(), nullptr);
        EVP_EncryptUpdate(ctx, raw.data() + 16, &len, raw.data() + 16, int(raw.size() - 16));
        std::string b64((raw.size() + 2) / 3 * 4 + 1, '\0');
        b64.resize(size_t(
            EVP_EncodeBlock(reinterpret_cast<unsigned char *>(b64.data()), raw.data(), int(raw.size()))));
        // BEGIN IMMEDIATE takes the write lock at once, and the COMMIT per row makes every insert
        // its own durable transaction.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(stmt, 1, "Nowy", -1, SQLITE_STATIC);
        // SQLITE_TRANSIENT makes SQLite copy the Base64 text, which is rebuilt each iteration; the
        // literals can stay STATIC.
        sqlite3_bind_text(stmt, 2, b64.c_str(), int(b64.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, "2024-03-05T14:03:22.123456", -1, SQLITE_STATIC);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(stmt);
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    sqlite3_close(db);
}

// Read figures first: the insert figures add rows.
BENCHMARK(BM_GetAllPatients)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_SqliteOpenSsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllPatientsAsync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_SqliteOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_OpenSslEncrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_RawInsert)->Unit(benchmark::kMicrosecond);

// Prints every figure with its floor and the ratio once all have run.
class FloorReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Keeps only error-free iteration runs, not aggregates; dividing by the unit multiplier
        // gives seconds (250 in ms / 1e3 = 0.25 s), and a later run of the same name overwrites an
        // earlier one.
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                _seconds[run.benchmark_name()]
                    = { run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) };
        ConsoleReporter::ReportRuns(runs);
    }

    void printTable() const
    {
        // Both get-all figures are set beside the same unsorted floor.
        static const std::pair<const char *, const char *> pairs[] = {
            { "BM_GetAllPatients", "BM_Floor_SqliteOpenSsl" },
            { "BM_GetAllPatientsAsync", "BM_Floor_SqliteOpenSsl" },
            { "BM_OpenDatabase", "BM_Floor_SqliteOpen" },
            { "BM_EncryptData", "BM_Floor_OpenSslEncrypt" },
            { "BM_EncryptInsert", "BM_Floor_RawInsert" },
        };
        // Real time is what the user waits; CPU time is steadier on a shared machine.
        std::printf("\n%-24s %14s %14s %8s %14s %14s %8s %14s\n", "figure", "real", "floor real", "ratio",
            "cpu", "floor cpu", "ratio", "per second");
        for (const auto &[figure, floor] : pairs) {
            const auto f = _seconds.find(figure);
            const auto b = _seconds.find(floor);
            if (f == _seconds.end() || b == _seconds.end())
                continue;
            // Names without "Patients" are per operation, rated 1/real; the others are rated
            // kRows/real, e.g. 0.2 s → 50,000 rows/s.
            const bool perRecord = std::string(figure).find("Patients") == std::string::npos;
            const auto [real, cpu] = f->second;
            const auto [floorReal, floorCpu] = b->second;
            const double rate = perRecord ? 1.0 / real : kRows / real;
            std::printf("%-24s %11.3f ms %11.3f ms %8.2f %11.3f ms %11.3f ms %8.2f %11.0f %s\n", figure,
                real * 1e3, floorReal * 1e3, real / floorReal, cpu * 1e3, floorCpu * 1e3, cpu / floorCpu,
                rate, perRecord ? "ops" : "rows");
        }
        // The goal is printed only, not checked.
        std::printf("goal: getAllPatients within 1.5 x floor and under 300 ms for %d rows\n", kRows);
    }

private:
    std::map<std::string, std::pair<double, double>> _seconds; // real, cpu
};

} // namespace

int main(int argc, char **argv)
{
    // Set before seeding, so the first open already has the key.
    qputenv("KORVENA_RECORD_KEY", kKey);
    // Must precede seedDatabase: both the helper and openDbPath use this folder.
    AppConfig::setDataDirectory(benchDir().filePath(QStringLiteral("data")));
    seedDatabase();
    benchmark::Initialize(&argc, argv);
    FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after every benchmark has reported, then the database is closed before Shutdown.
    reporter.printTable();
    DatabaseHelper::instance().close();
    benchmark::Shutdown();
    return 0;
}
