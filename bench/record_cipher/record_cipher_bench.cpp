// The authenticated record cipher beside the older AES-256-CTR form, in the same run:
//   encrypt + decrypt of one full record (12 KB of JSON)   goal: at most 1.2 x the older form
//   the list's read of 10,000 rows of about 4 KB            stored in the new form vs the older form
// The older writer is the one the program had (fresh IV, CTR over the PKCS7-padded text, Base64); the
// older rows are read by the program's own code, which still reads them.

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

using namespace korvena;

namespace {

// Both seeding and listRead's check rely on this row count; the list figure fails if a folder
// holds any other number of rows.
constexpr int kRows = 10000;
// 32 characters, the key length AES-256 takes. olderEncrypt uses these bytes directly, and main
// puts the same text in the environment.
constexpr char kKey[] = "Bench-record-key-0123456789abcde";

// Reads the file whose path the build supplies as KORVENA_FULL_RECORD. If the file cannot be read,
// the result is empty and the figures time empty input.
QString fullRecord()
{
    QFile file(QStringLiteral(KORVENA_FULL_RECORD));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// About 4 KB of a filled-in diagnosis.
QString listRecord(int seq)
{
    // 36 notes of about a hundred characters each make up most of the roughly 4 KB.
    QString notes;
    for (int i = 0; i < 36; ++i)
        notes += QStringLiteral("\"note%1Controller\":\"Dziecko reaguje niepokojem na dotyk, unika huśtawki; "
                                "napięcie obniżone.\",")
                     .arg(i);
    // %1 appears twice, so the name and the id carry the same number. The age cycles from 3 to 12
    // with seq. The text starts with '{', which listRead checks after decryption.
    return QStringLiteral("{\"name\":\"Dziecko %1\",\"age\":\"%2 lat\",%3\"id\":%1}")
        .arg(seq)
        .arg(3 + seq % 10)
        .arg(notes);
}

// Deleters so that the unique_ptrs below release OpenSSL objects through OpenSSL's own free
// functions.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
struct CipherFree {
    void operator()(EVP_CIPHER *c) const { EVP_CIPHER_free(c); }
};

// The older writer, as the program had it.
QString olderEncrypt(const QString &text)
{
    // The cipher is fetched once for the process. The context is one per thread and is
    // reinitialised with a new IV on every call, so no state carries over from one record to the
    // next.
    static const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr));
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    const QByteArray plain = text.toUtf8();
    // Always 1 to 16 bytes. For 100 bytes of text, 100 % 16 = 4, so 12 bytes of value 12 are
    // added; a length that is a multiple of 16 gets a whole block of 16.
    const int padding = 16 - plain.size() % 16;
    // The layout is the IV (16 bytes), then the ciphertext, which in CTR mode is as long as its
    // input. For 100 bytes of text that is 16 + 100 + 12 = 128 bytes before Base64.
    QByteArray out(16 + plain.size() + padding, Qt::Uninitialized);
    auto *iv = reinterpret_cast<unsigned char *>(out.data());
    unsigned char *cipherText = iv + 16;
    unsigned char pad[16];
    std::memset(pad, padding, sizeof pad);
    int written = 0;
    int padWritten = 0;
    int finalWritten = 0;
    // The IV is written straight into the first 16 bytes of the output, so it travels with the
    // ciphertext.
    RAND_bytes(iv, 16);
    EVP_EncryptInit_ex2(ctx.get(), cipher.get(), reinterpret_cast<const unsigned char *>(kKey), iv, nullptr);
    EVP_EncryptUpdate(ctx.get(), cipherText, &written,
        reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
    // The padding goes through the same stream right after the text, so the counter continues from
    // where the text ended.
    EVP_EncryptUpdate(ctx.get(), cipherText + written, &padWritten, pad, padding);
    // CTR writes nothing at the end, so finalWritten stays 0 and the buffer size set above already
    // matches.
    EVP_EncryptFinal_ex(ctx.get(), cipherText + written + padWritten, &finalWritten);
    return QString::fromLatin1(out.toBase64());
}

// Passed to both encryptData and decryptStored, including when decrypting the older form, so both
// sides of each pair see the same value.
const QByteArray kBinding("patients.data_json:42");

void BM_RecordRoundTrip_Authenticated(benchmark::State &state)
{
    const QString json = fullRecord();
    for (auto _ : state) {
        // toUtf8 gives the bytes as they would be stored, which is the form decryptStored takes.
        const QByteArray stored = EncryptionHelper::encryptData(json, kBinding).toUtf8();
        QString back = EncryptionHelper::decryptStored(stored, kBinding);
        // Compared by length only: a record that did not read back marks the figure as failed,
        // without a byte-by-byte compare inside the timed loop.
        if (back.size() != json.size())
            state.SkipWithError("the record did not read back");
        benchmark::DoNotOptimize(back);
    }
}

void BM_RecordRoundTrip_Older(benchmark::State &state)
{
    const QString json = fullRecord();
    for (auto _ : state) {
        const QByteArray stored = olderEncrypt(json).toUtf8();
        // The same reader as in the authenticated figure, so the two figures differ only in the
        // stored form they are given.
        QString back = EncryptionHelper::decryptStored(stored, kBinding);
        if (back.size() != json.size())
            state.SkipWithError("the record did not read back");
        benchmark::DoNotOptimize(back);
    }
}

void BM_RecordEncrypt_Authenticated(benchmark::State &state)
{
    const QString json = fullRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptionHelper::encryptData(json, kBinding));
}

void BM_RecordEncrypt_Older(benchmark::State &state)
{
    const QString json = fullRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(olderEncrypt(json));
}

void BM_RecordDecrypt_Authenticated(benchmark::State &state)
{
    // Encrypted once outside the loop, so only decryption is timed.
    const QByteArray stored = EncryptionHelper::encryptData(fullRecord(), kBinding).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptionHelper::decryptStored(stored, kBinding));
}

void BM_RecordDecrypt_Older(benchmark::State &state)
{
    const QByteArray stored = olderEncrypt(fullRecord()).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptionHelper::decryptStored(stored, kBinding));
}

// Static, so both folders live until the process ends and are then removed with it. seed and
// listRead both reach them through folderOf.
QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Each form gets its own subfolder, so the two databases never share rows.
QString folderOf(bool older)
{
    return benchDir().filePath(older ? QStringLiteral("older") : QStringLiteral("authenticated"));
}

// 10,000 rows through the program's insert; the older folder then has each text rewritten in the
// older form, as a database from before the change holds it.
void seed(bool older)
{
    // The helper is one shared instance. Closing it before changing the data directory makes its
    // next open use the new folder.
    DatabaseHelper &helper = DatabaseHelper::instance();
    helper.close();
    AppConfig::setDataDirectory(folderOf(older));
    // An open that returns a non-empty message stops the run, since every list figure depends on
    // these rows.
    if (!helper.open().isEmpty())
        std::abort();
    // Durability is turned off for the 10,000 inserts and set back to FULL once seeding ends.
    helper.withConnectionForTesting(
        [](sqlite3 *db) { sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr); });
    for (int i = 0; i < kRows; ++i) {
        const QString json = listRecord(i);
        // Each row is first inserted through the program's own path, so it has everything the
        // program writes. For the older folder, only data_json is then replaced.
        const auto id = helper.insertPatientSync(QStringLiteral("Dziecko %1").arg(i), json);
        if (!id.ok())
            std::abort();
        if (older) {
            const QByteArray text = olderEncrypt(json).toUtf8();
            helper.withConnectionForTesting([&](sqlite3 *db) {
                sqlite3_stmt *stmt = nullptr;
                sqlite3_prepare_v2(
                    db, "UPDATE patients SET data_json = ?1 WHERE id = ?2", -1, &stmt, nullptr);
                // SQLITE_STATIC is enough here because text outlives the step inside this lambda.
                sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_STATIC);
                // The id returned by the insert selects the row to rewrite.
                sqlite3_bind_int64(stmt, 2, id.value);
                sqlite3_step(stmt);
                sqlite3_finalize(stmt);
            });
        }
    }
    helper.withConnectionForTesting(
        [](sqlite3 *db) { sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); });
}

// Times one full pass over all rows per iteration. The row count and the leading '{' check catch a
// folder whose rows did not decrypt.
void listRead(benchmark::State &state, bool older)
{
    DatabaseHelper &helper = DatabaseHelper::instance();
    // Closed and pointed at the seeded folder, so this figure reads the rows that seed(older)
    // wrote.
    helper.close();
    AppConfig::setDataDirectory(folderOf(older));
    for (auto _ : state) {
        qint64 bytes = 0;
        const auto read = helper.forEachPatientSync([&](PatientRow &row) {
            if (!row.dataJson.startsWith(u'{'))
                state.SkipWithError("a row did not read");
            bytes += row.dataJson.size();
        });
        if (read.value != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(bytes);
    }
    // Items per second count rows, so the two forms compare per row as well as per pass.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ListRead_Authenticated(benchmark::State &state)
{
    listRead(state, false);
}

void BM_ListRead_Older(benchmark::State &state)
{
    listRead(state, true);
}

BENCHMARK(BM_RecordRoundTrip_Authenticated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordRoundTrip_Older)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordEncrypt_Authenticated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordEncrypt_Older)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordDecrypt_Authenticated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordDecrypt_Older)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListRead_Authenticated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRead_Older)->Unit(benchmark::kMillisecond);

// Prints each figure of the new form beside the older one once all have run.
class PairReporter : public benchmark::ConsoleReporter {
public:
    // Keeps real and CPU time per iteration in seconds. The GetAdjusted times come in the run's
    // own unit, so dividing by that unit's multiplier converts them: 40 ms from a millisecond
    // figure becomes 40 / 1e3 = 0.04 s.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                _seconds[run.benchmark_name()]
                    = { run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) };
        ConsoleReporter::ReportRuns(runs);
    }

    void printTable() const
    {
        // Each name is a stem; its two figures are the stem plus _Authenticated and the stem plus
        // _Older.
        static const char *figures[]
            = { "BM_RecordRoundTrip", "BM_RecordEncrypt", "BM_RecordDecrypt", "BM_ListRead" };
        std::printf("\n%-20s %14s %14s %8s %14s %14s %8s\n", "figure", "new real", "older real", "ratio",
            "new cpu", "older cpu", "ratio");
        for (const char *figure : figures) {
            const auto f = _seconds.find(std::string(figure) + "_Authenticated");
            const auto b = _seconds.find(std::string(figure) + "_Older");
            // A pair is skipped when either side was filtered out or failed.
            if (f == _seconds.end() || b == _seconds.end())
                continue;
            const auto [real, cpu] = f->second;
            const auto [olderReal, olderCpu] = b->second;
            // Seconds times 1e6 prints every figure in microseconds, so a 0.04 s list read shows
            // as 40000.0 us. A ratio above 1 means the new form took longer.
            std::printf("%-20s %11.1f us %11.1f us %8.2f %11.1f us %11.1f us %8.2f\n", figure, real * 1e6,
                olderReal * 1e6, real / olderReal, cpu * 1e6, olderCpu * 1e6, cpu / olderCpu);
        }
        std::printf("goal: a record's encrypt + decrypt at most 1.2 x the older form\n");
    }

private:
    std::map<std::string, std::pair<double, double>> _seconds; // real, cpu
};

} // namespace

int main(int argc, char **argv)
{
    // Set before seeding, so every step from the first insert onward runs with the same key.
    qputenv("KORVENA_RECORD_KEY", kKey);
    // Both folders are seeded before the benchmark flags are read, so seeding runs even when a
    // filter selects only the record figures.
    seed(false);
    seed(true);
    benchmark::Initialize(&argc, argv);
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after the run, once every figure has reported.
    reporter.printTable();
    DatabaseHelper::instance().close();
    benchmark::Shutdown();
    return 0;
}
