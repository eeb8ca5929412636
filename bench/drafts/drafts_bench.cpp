// Draft figures beside the plain record encryption and the minimal window in the same run: the
// draft of a full record built on the UI thread, its write on the database's worker (encryption
// included), and the frames of the real form page while every change is followed by a draft
// write. Goals: a write under 10 ms, no frame over 16 ms.
#include "figures.h"

#include "app/draft_keeper.h"
#include "app/form_state.h"
#include "core/config/app_config.h"
#include "core/database/draft_store.h"
#include "core/database/encryption_helper.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace korvena;
using namespace korvena::bench;

namespace {

QString fullRecord()
{
    QFile file(QStringLiteral(KORVENA_FULL_RECORD));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void BM_MinimalWindowChange(benchmark::State &state)
{
    minimalWindowChange(state);
}

void BM_RecordEncryption(benchmark::State &state)
{
    const QString json = fullRecord();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(EncryptionHelper::encryptData(json));
        record(state, "encrypt", t.nsecsElapsed());
    }
}

// What a write costs the UI thread: the record's text with the notebook.
void BM_DraftBuild(benchmark::State &state)
{
    FormState form;
    form.loadJson(fullRecord());
    SummaryController summary;
    summary.setForm(&form);
    DraftKeeper keeper;
    keeper.setForm(&form);
    keeper.setSummary(&summary);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(keeper.draftJson());
        record(state, "build", t.nsecsElapsed());
    }
}

// Handed to the worker to its result: encryption and the committed write.
void BM_DraftWrite(benchmark::State &state)
{
    const QString json = fullRecord();
    int i = 0;
    for (auto _ : state) {
        DraftWrite draft { QStringLiteral("bench-%1").arg(++i % 4), 42, {}, QStringLiteral("bench"), 3,
            json };
        QElapsedTimer t;
        t.start();
        QFuture<DbResult<int>> written = DraftStore::write(std::move(draft));
        written.waitForFinished();
        record(state, "write", t.nsecsElapsed());
        if (!written.result().ok()) {
            state.SkipWithError(qPrintable(written.result().error));
            return;
        }
    }
}

// The form page with the full record, each change timed to the frame that shows it; with drafts,
// every change is followed by a draft write (intervals of 1 ms), without, the keeper is stopped.
void timeFrames(benchmark::State &state, bool drafts, const char *figure)
{
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    const QVariant initial = QJsonDocument::fromJson(fullRecord().toUtf8()).toVariant();
    std::unique_ptr<QQuickItem> page(create(component, { { QStringLiteral("initialRecord"), initial } }));
    QObject *form = page ? page->property("form").value<QObject *>() : nullptr;
    QObject *keeper = page ? page->property("draftKeeper").value<QObject *>() : nullptr;
    if (!form || !keeper || !waitFrame()) {
        state.SkipWithError("no form page");
        return;
    }
    keeper->setProperty("quietInterval", 1);
    keeper->setProperty("maxInterval", 1);
    if (!drafts)
        QMetaObject::invokeMethod(keeper, "stop");
    for (int i = 0; i < 10; ++i)
        waitFrame();
    const int before = keeper->property("writeCount").toInt();
    QString name = QStringLiteral("Zofia");
    for (auto _ : state) {
        name += QChar(char16_t(u'a' + name.size() % 26));
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(
            form, "setValue", Q_ARG(QString, QStringLiteral("name")), Q_ARG(QVariant, name));
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, figure, t.nsecsElapsed());
    }
    if (drafts)
        waitUntil([&] { return keeper->property("writeCount").toInt() > before; });
    state.counters["drafts"] = keeper->property("writeCount").toInt() - before;
    QMetaObject::invokeMethod(keeper, "stop");
}

void BM_FrameWhileDraftsAreWritten(benchmark::State &state)
{
    timeFrames(state, true, "frame");
}

void BM_FrameWithoutDrafts(benchmark::State &state)
{
    timeFrames(state, false, "frameNoDrafts");
}

void printTable()
{
    struct Row {
        const char *what;
        const char *name;
        double goal;
    };
    const Row rows[] = {
        { "plain record encryption", "encrypt", 0 },
        { "draft built on the UI thread", "build", 0 },
        { "draft write on the worker", "write", 10 },
        { "frame while drafts are written", "frame", 16 },
        { "same frames, no drafts", "frameNoDrafts", 0 },
        { "minimal window change (floor)", "minimalChange", 16 },
    };
    std::printf("\n%-34s %10s %10s %8s %s\n", "figure", "median ms", "max ms", "goal", "");
    for (const Row &row : rows) {
        const auto found = samples().find(row.name);
        if (found == samples().end())
            continue;
        const double ms = median(found->second);
        const double longest = *std::max_element(found->second.begin(), found->second.end());
        if (row.goal > 0)
            std::printf("%-34s %10.2f %10.2f %8.0f %s\n", row.what, ms, longest, row.goal,
                longest < row.goal ? "ok" : "OVER");
        else
            std::printf("%-34s %10.2f %10.2f %8s\n", row.what, ms, longest, "-");
    }
    std::printf("goals hold for the longest sample; a full record of %lld characters\n",
        static_cast<long long>(fullRecord().size()));
}

} // namespace

BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordEncryption)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftBuild)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftWrite)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutDrafts)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWhileDraftsAreWritten)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::FigureRun figures(argc, argv);
    // Drafts go to a database and a key of their own, never to the user's.
    QTemporaryDir data;
    AppConfig::setDataDirectory(data.path());
    if (qEnvironmentVariableIsEmpty("KORVENA_RECORD_KEY"))
        qputenv("KORVENA_RECORD_KEY", "Korvena-bench-key-0123456789abcd");
    return figures.run(argc, argv, printTable);
}
