// Whole-process figure: from process start to the first frame of the sign-in page, next to the
// same figure for a minimal Qt Quick Controls window in the same run. Goal: at most 1.5 x.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// From just before the process is started to the first frame it reports ("first-frame <ns>" on
// the same monotonic clock); the tear-down after that frame is not part of the figure.
double runOnce(const QString &program, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long started = monotonicNs();
    p.start(program, {});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split(' ');
    bool ok = false;
    const long long frame = words.size() == 2 && words[0] == "first-frame" ? words[1].toLongLong(&ok) : 0;
    return ok ? (frame - started) / 1e6 : -1;
}

QProcessEnvironment environment(const QString &dataDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVENA_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("KORVENA_EXIT_ON_FIRST_FRAME"), QStringLiteral("loginPage"));
    return env;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FirstFrame(benchmark::State &state, const char *program)
{
    QTemporaryDir dir;
    const QProcessEnvironment env = environment(dir.path());
    runOnce(QString::fromUtf8(program), env); // warm the file cache and create the data folder
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = runOnce(QString::fromUtf8(program), env);
        if (ms < 0) {
            state.SkipWithError("the program did not reach its first frame");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["median_ms"] = median(times);
}

void BM_Ratio(benchmark::State &state)
{
    QTemporaryDir dir;
    const QProcessEnvironment env = environment(dir.path());
    runOnce(QStringLiteral(KORVENA_BIN), env);
    std::vector<double> app, floor;
    for (auto _ : state) {
        floor.push_back(runOnce(QStringLiteral(MINIMAL_BIN), env));
        app.push_back(runOnce(QStringLiteral(KORVENA_BIN), env));
    }
    state.counters["korvena_ms"] = median(app);
    state.counters["minimal_ms"] = median(floor);
    state.counters["ratio"] = median(app) / std::max(0.001, median(floor));
    state.counters["goal_ratio"] = 1.5;
}

} // namespace

BENCHMARK_CAPTURE(BM_FirstFrame, minimal_window, MINIMAL_BIN)
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, korvena_login, KORVENA_BIN)
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Iterations(31)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
