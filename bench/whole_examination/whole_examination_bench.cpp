// A whole examination in the real form page with a record that fills every field, beside a minimal
// Qt Quick window and the empty record in the same run: opening the stored record to the form's
// first frame, from the decoded row and from the tap on the home list's entry (goal 300 ms), switching to
// each of the nine pages (50 ms), one choice change on each page to the next frame (16 ms), saving (100 ms),
// producing the PDF (150 ms), and the peak memory after visiting every page (at most 60 MB above the empty
// form's).
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "figures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::SummaryController;
using namespace korvena::bench;

namespace {

constexpr int kPages = 9;
constexpr int kSummary = kPages - 1;
const QUrl kFormPage(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml"));

// The stored row's JSON text, as the home page hands it over once it is decoded.
QByteArray fullRecordJson()
{
    QFile file(QStringLiteral(KORVENA_FULL_RECORD));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariantMap decoded(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

QQuickItem *pageItem(QQuickItem *form)
{
    return form->property("pageItem").value<QQuickItem *>();
}

// Every part of the shown page is built (its sections, or the summary's rows and notebook).
bool pageReady(QQuickItem *form)
{
    QQuickItem *page = pageItem(form);
    return page && page->property("ready").toBool();
}

// Shows `index` and waits until every section of it is built and drawn.
bool showSettled(QQuickItem *form, int index)
{
    form->setProperty("currentPage", index);
    if (!waitUntil([form] { return pageReady(form); }))
        return false;
    return waitFrame() && waitFrame();
}

// The form page opened on the full record (or an empty one), settled on page 0.
std::unique_ptr<QQuickItem> openForm(benchmark::State &state, bool full)
{
    QQmlComponent component(engine(), kFormPage);
    QVariantMap properties;
    if (full)
        properties.insert(QStringLiteral("initialRecord"), decoded(fullRecordJson()));
    std::unique_ptr<QQuickItem> form(create(component, properties));
    if (!form || !waitFrame() || !showSettled(form.get(), 0)) {
        state.SkipWithError("no form page");
        return nullptr;
    }
    return form;
}

void collectChoices(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName().startsWith(QLatin1String("choice_"))
        && item->property("items").toList().size() > 1)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectChoices(child, out);
}

QQuickItem *firstFoldHeader(QQuickItem *item)
{
    if (!item)
        return nullptr;
    if (item->objectName().endsWith(QLatin1String("BodyHeader")))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstFoldHeader(child))
            return found;
    }
    return nullptr;
}

// The page's first dropdown, scrolled into view as the user would have it; on a page whose
// dropdowns are all folded, its first section is opened first.
QQuickItem *visibleChoice(QQuickItem *page)
{
    QList<QQuickItem *> choices;
    collectChoices(page, choices);
    if (choices.isEmpty()) {
        QQuickItem *header = firstFoldHeader(page);
        if (!header || !header->parentItem())
            return nullptr;
        header->parentItem()->setProperty("expanded", true);
        waitFrame();
        waitFrame();
        collectChoices(page, choices);
        if (choices.isEmpty())
            return nullptr;
    }
    QQuickItem *choice = choices.first();
    auto *content = page->property("contentItem").value<QQuickItem *>();
    if (content) {
        page->setProperty("contentY", std::max(0.0, choice->mapToItem(content, QPointF(0, 0)).y() - 100));
        waitFrame();
    }
    return choice;
}

// From the decoded row to the first frame of the form on page 0, as the edit button opens it.
void BM_Open(benchmark::State &state, bool full)
{
    const QByteArray json = full ? fullRecordJson() : QByteArray();
    if (full && json.isEmpty()) {
        state.SkipWithError("no full record");
        return;
    }
    QQmlComponent component(engine(), kFormPage);
    const std::string name = full ? "openFull" : "openEmpty";
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QVariantMap properties;
        if (full)
            properties.insert(QStringLiteral("initialRecord"), decoded(json));
        std::unique_ptr<QQuickItem> form(create(component, properties));
        if (!form || !waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, name, t.nsecsElapsed());
        waitUntil([&] { return pageReady(form.get()); });
        form.reset();
        waitFrame();
    }
}

// The home page in a stack as the program shows it, over a database holding the full record.
struct HomeStack {
    std::unique_ptr<QQuickItem> stack;
    QObject *patients = nullptr;
    QString error;

    HomeStack()
    {
        if (!(error = korvena::DatabaseHelper::instance().open()).isEmpty())
            return;
        const auto stored = korvena::DatabaseHelper::instance().insertPatientSync(
            QStringLiteral("Zośka Wróbel"), QString::fromUtf8(fullRecordJson()));
        if (!stored.ok()) {
            error = QStringLiteral("no stored record: ") + stored.error;
            return;
        }
        QQmlComponent component(engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Korvena\n"
                          "StackView { initialItem: HomePage {} }",
            QUrl(QStringLiteral("qrc:/bench/home_stack.qml")));
        if (!component.isReady()) {
            error = component.errorString();
            return;
        }
        stack.reset(create(component));
        QQuickItem *home = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        patients = home ? home->property("patients").value<QObject *>() : nullptr;
        if (!patients || !listed())
            error = QStringLiteral("no list");
    }
    // The list shows its entry and the stack is at rest.
    bool listed()
    {
        return waitUntil([this] {
            return !stack->property("busy").toBool() && !patients->property("loading").toBool()
                && findItem(stack.get(), QStringLiteral("entryLine"));
        }) && waitFrame();
    }
    QQuickItem *form() const
    {
        auto *top = stack->property("currentItem").value<QQuickItem *>();
        return top && top->objectName() == QLatin1String("diagnosticFormPage") ? top : nullptr;
    }
};

// A press and release in the middle of `item`, through the window as a mouse would.
void tap(QQuickItem *item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window()->mapToGlobal(at.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window(), &release);
}

// From the tap on the stored entry of the home list to the first frame that shows the form:
// the record read again from storage and decrypted, the form built and pushed.
void BM_OpenFromList(benchmark::State &state)
{
    HomeStack home;
    if (!home.error.isEmpty()) {
        state.SkipWithError(qPrintable(home.error));
        return;
    }
    for (auto _ : state) {
        QElapsedTimer t;
        qint64 shown = 0;
        auto c = QObject::connect(window(), &QQuickWindow::frameSwapped, [&] {
            if (!shown && home.form())
                shown = t.nsecsElapsed();
        });
        t.start();
        tap(findItem(home.stack.get(), QStringLiteral("entryLine")));
        const bool done = waitUntil([&] { return shown > 0; });
        QObject::disconnect(c);
        if (!done) {
            state.SkipWithError("no form");
            return;
        }
        record(state, "openFromList", shown);
        QQuickItem *form = home.form();
        waitUntil([&] { return pageReady(form); });
        QMetaObject::invokeMethod(form, "requestClose");
        if (!waitUntil([&] { return !home.form(); }) || !home.listed()) {
            state.SkipWithError("the form did not close");
            return;
        }
    }
}

// Each page from the one before it, to its first frame; each iteration walks all nine.
void BM_Switch(benchmark::State &state, bool full)
{
    std::unique_ptr<QQuickItem> form = openForm(state, full);
    if (!form)
        return;
    const std::string prefix = full ? "switchFull" : "switchEmpty";
    for (auto _ : state) {
        for (int page = 0; page < kPages; ++page) {
            if (!showSettled(form.get(), (page + kPages - 1) % kPages)) {
                state.SkipWithError("page not ready");
                return;
            }
            QElapsedTimer t;
            t.start();
            form->setProperty("currentPage", page);
            if (!waitFrame()) {
                state.SkipWithError("no frame");
                return;
            }
            record(state, prefix + std::to_string(page), t.nsecsElapsed());
        }
    }
}

// One dropdown of each page of the full record changed to another option, to the next frame;
// on the summary, one diagnostic code chip.
void BM_Change(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openForm(state, true);
    if (!form)
        return;
    for (auto _ : state) {
        for (int page = 0; page < kPages; ++page) {
            if (!showSettled(form.get(), page)) {
                state.SkipWithError("page not ready");
                return;
            }
            QElapsedTimer t;
            if (page == kSummary) {
                QQuickItem *view = findItem(pageItem(form.get()), QStringLiteral("summaryView"));
                QObject *controller = view ? view->property("controller").value<QObject *>() : nullptr;
                if (!controller) {
                    state.SkipWithError("no summary");
                    return;
                }
                const bool on
                    = !controller->property("selectedDiagnosticCodes").toMap().value("SI_DEF").toBool();
                t.start();
                QMetaObject::invokeMethod(
                    controller, "setCodeSelected", Q_ARG(QString, QStringLiteral("SI_DEF")), Q_ARG(bool, on));
            } else {
                QQuickItem *choice = visibleChoice(pageItem(form.get()));
                if (!choice) {
                    state.SkipWithError("a page without a dropdown");
                    return;
                }
                const int count = choice->property("items").toList().size();
                const int next = (choice->property("selectedIndex").toInt() + 1) % count;
                t.start();
                QMetaObject::invokeMethod(choice, "choose", Q_ARG(QVariant, next));
            }
            if (!waitFrame()) {
                state.SkipWithError("no frame");
                return;
            }
            record(state, "change" + std::to_string(page), t.nsecsElapsed());
        }
    }
}

SummaryController *summaryController(QQuickItem *form)
{
    if (!showSettled(form, kSummary))
        return nullptr;
    QQuickItem *view = findItem(pageItem(form), QStringLiteral("summaryView"));
    return view ? view->property("controller").value<SummaryController *>() : nullptr;
}

// "Zapisz w Bazie" on the full record: from the press to the stored row.
void BM_Save(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openForm(state, true);
    SummaryController *controller = form ? summaryController(form.get()) : nullptr;
    if (!controller) {
        state.SkipWithError("no summary");
        return;
    }
    for (auto _ : state) {
        bool saved = false;
        auto c = QObject::connect(controller, &SummaryController::saved, [&] { saved = true; });
        QElapsedTimer t;
        t.start();
        controller->zapiszWBazie();
        const bool done = waitUntil([&] { return saved; });
        QObject::disconnect(c);
        if (!done) {
            state.SkipWithError("not saved");
            return;
        }
        record(state, "save", t.nsecsElapsed());
        waitUntil([controller] { return !controller->property("saving").toBool(); });
    }
}

// The PDF report of the full record with its hypotheses, from the chosen file to the written file.
void BM_Pdf(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openForm(state, true);
    SummaryController *controller = form ? summaryController(form.get()) : nullptr;
    QTemporaryDir dir;
    if (!controller || !dir.isValid()) {
        state.SkipWithError("no summary");
        return;
    }
    const QUrl target = QUrl::fromLocalFile(dir.filePath(QStringLiteral("raport.pdf")));
    for (auto _ : state) {
        bool written = false;
        auto c = QObject::connect(controller, &SummaryController::pdfWritten, [&] { written = true; });
        QElapsedTimer t;
        t.start();
        controller->exportPdfTo(QVariant(target));
        const bool done = waitUntil([&] { return written; }, 10000);
        QObject::disconnect(c);
        if (!done) {
            state.SkipWithError("no PDF");
            return;
        }
        record(state, "pdf", t.nsecsElapsed());
    }
}

// A child run: opens the form (empty or full), visits its pages and prints its peak memory.
int peakRun(const QString &mode)
{
    QQmlComponent component(engine(), kFormPage);
    QVariantMap properties;
    if (mode.startsWith(QLatin1String("full")))
        properties.insert(QStringLiteral("initialRecord"), decoded(fullRecordJson()));
    std::unique_ptr<QQuickItem> form(create(component, properties));
    if (!form || !waitFrame())
        return 1;
    const int last = mode.endsWith(QLatin1String("Open")) ? 0 : kSummary;
    for (int page = 0; page <= last; ++page) {
        if (!showSettled(form.get(), page))
            return 1;
    }
    std::printf("%.1f\n", peakResidentMb());
    return 0;
}

double childPeak(const QString &mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--peak=") + mode });
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().split('\n').last().toDouble();
}

void printTable()
{
    std::vector<Figure> rows { { "openEmpty", "open empty record", "minimalOpen", 300 },
        { "openFull", "open full record", "minimalOpen", 300 },
        { "openFromList", "open full record from the list", "minimalOpen", 300 } };
    for (int p = 0; p < kPages; ++p)
        rows.push_back({ "switchEmpty" + std::to_string(p),
            "switch to page " + std::to_string(p) + " (empty)", "minimalOpen", 50 });
    for (int p = 0; p < kPages; ++p)
        rows.push_back({ "switchFull" + std::to_string(p), "switch to page " + std::to_string(p) + " (full)",
            "minimalOpen", 50 });
    for (int p = 0; p < kPages; ++p)
        rows.push_back({ "change" + std::to_string(p), "change on page " + std::to_string(p) + " (full)",
            "minimalChange", 16 });
    rows.push_back({ "save", "save full record", "minimalChange", 100 });
    rows.push_back({ "pdf", "PDF of full record", "minimalChange", 150 });
    printFigures(rows, 34, "");
    const double emptyOpen = childPeak(QStringLiteral("emptyOpen"));
    const double emptyAll = childPeak(QStringLiteral("emptyAll"));
    const double fullAll = childPeak(QStringLiteral("fullAll"));
    std::printf("\n%-34s %10s\n", "peak resident memory", "MB");
    std::printf("%-34s %10.1f\n", "empty record, page 0", emptyOpen);
    std::printf("%-34s %10.1f\n", "empty record, all nine pages", emptyAll);
    std::printf("%-34s %10.1f  +%.1f over empty form (goal +60) %s\n", "full record, all nine pages", fullAll,
        fullAll - emptyOpen, fullAll >= 0 && emptyOpen >= 0 && fullAll - emptyOpen <= 60 ? "ok" : "OVER");
    std::printf(
        "floor: a minimal window (a label and a button) created to its first frame, or a change of its\n"
        "label to the next frame, in the same run; memory: one child process per line\n");
}

} // namespace

BENCHMARK(minimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(minimalWindowChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, empty, false)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, full, true)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromList)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Switch, empty, false)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Switch, full, true)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Change)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    korvena::bench::FigureRun figures(argc, argv);
    // Saves go to a database of their own, never to the user's, under a record key of its own.
    QTemporaryDir data;
    korvena::AppConfig::setDataDirectory(data.path());
    if (qEnvironmentVariableIsEmpty("KORVENA_RECORD_KEY"))
        qputenv("KORVENA_RECORD_KEY", "Figures-own-record-key-012345678");
    const QString peak = QStringLiteral("--peak=");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(peak))
            return peakRun(arg.mid(peak.size()));
    }
    return figures.run(argc, argv, printTable);
}
