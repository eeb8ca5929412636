// Peak resident memory of the program itself (not of any display server) with 10,000 diagnoses
// listed, beside the same figure with an empty list, and the time until the rows are on screen.
// Each run seeds a data folder with home_seed, starts korvena offscreen and signed in, and lets it
// quit on the first frame that shows the entries (or the empty list); the peak is the child's
// ru_maxrss from wait4. This launcher stays small, so the figure is the program's own.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Run {
    bool ok = false;
    long peakKb = 0;
    qint64 ms = 0;
};

Run runProgram(const QString &dataDir, const char *exitOn)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("KORVENA_", 0) != 0)
            env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("KORVENA_AUTH=local");
    env.push_back("KORVENA_DATA_DIR=" + dataDir.toStdString());
    env.push_back(std::string("KORVENA_EXIT_ON_FIRST_FRAME=") + exitOn);
    std::vector<char *> envp;
    for (std::string &v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = KORVENA_APP_PATH;
    char *argv[] = { program.data(), nullptr };

    Run run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = timer.elapsed();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool seed(const QString &dir, int rows)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVENA_SEED_PATH), { dir, QString::number(rows) });
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir full;
    QTemporaryDir empty;
    if (!seed(full.path(), rows) || !seed(empty.path(), 0)) {
        std::fputs("seeding failed\n", stderr);
        return 1;
    }
    std::printf("%-34s %12s %12s\n", "run (median of runs)", "peak RSS MB", "time ms");
    const auto report = [&](const char *label, const QString &dir, const char *exitOn) {
        std::vector<Run> runs;
        for (int i = 0; i < repeats; ++i) {
            const Run r = runProgram(dir, exitOn);
            if (!r.ok) {
                std::fprintf(stderr, "%s: the program did not reach %s\n", label, exitOn);
                return false;
            }
            runs.push_back(r);
        }
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.peakKb < b.peakKb; });
        const long peak = runs[runs.size() / 2].peakKb;
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.ms < b.ms; });
        std::printf(
            "%-34s %12.1f %12lld\n", label, peak / 1024.0, static_cast<long long>(runs[runs.size() / 2].ms));
        return true;
    };
    const std::string listed = std::to_string(rows) + " listed (first entry shown)";
    if (!report("empty list (floor)", empty.path(), "emptyState")
        || !report(listed.c_str(), full.path(), "patientRowsShown"))
        return 1;
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    std::printf("%-34s %12.1f\n", "this launcher's own peak", self.ru_maxrss / 1024.0);
    return 0;
}
