#pragma once

#include "e2e/window_driver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

class QTemporaryDir;

namespace korvena {
class FormState;
class SummaryController;
struct PatientRow;
} // namespace korvena

// A shared step reports its failure through QTest; this ends the calling test function as a failed
// check of its own would.
#define JOURNEY_STEP(step)                                                                                   \
    do {                                                                                                     \
        step;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

// Steps the form journeys share: signing up, opening forms and pages, typing, saving, the report.
namespace form_journey {

// From the sign-in page, once shown, to the submitted registration.
void submitRegistration(
    WindowDriver &app, const QString &name, const QString &email, const QString &password);
// From the sign-in page to the home page of a newly registered therapist.
void registerFromSignInPage(WindowDriver &app, const QString &name, const QString &email);
// The program started on `dir` as its data folder, and a therapist registered there.
void startAndRegister(WindowDriver &app, const QTemporaryDir &dir, const QString &name, const QString &email);

korvena::FormState *form(const WindowDriver &app);
korvena::SummaryController *summary(const WindowDriver &app);
// The "text" of the visible item so named, or empty.
QString textOf(const WindowDriver &app, const QString &objectName);
// The stored list of diagnoses.
QList<korvena::PatientRow> storedRows();

// The list's "new diagnosis" button, up to the interview's first section.
void openNewDiagnosis(WindowDriver &app);
// The list entry's edit button, up to the interview's first section.
void openEntry(WindowDriver &app);
// The form's page `index` by its tab, once it has built its sections.
void openPage(WindowDriver &app, int index);
// The summary by its tab.
void openSummary(WindowDriver &app);
// After a save: the message bar says `expectedBar` and the list is back without the form.
void expectSavedToTheList(WindowDriver &app, const QString &expectedBar);
// The summary's save button, then as expectSavedToTheList.
void save(WindowDriver &app, const QString &expectedBar);

// Types into the empty text field so named; Polish letters go as the event's text.
void typeInto(WindowDriver &app, const QString &objectName, const QString &text);
// A row that opened moves the rows below it only when the next frame is laid out.
void nextFrame(const WindowDriver &app);
// KORVENA_E2E_SHOTS=<folder> keeps the window as `name`.png there.
void shot(const WindowDriver &app, const QString &name);

// Every visible item named `name` at or below `item`, depth first.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out);
// The summary's card of the hypothesis `condition`, or null.
QQuickItem *hypothesisCard(const WindowDriver &app, const QString &condition);
// The texts of a card's risk badges.
QStringList riskBadges(QQuickItem *card);
// The summary's hypotheses named `condition`.
QList<QVariantMap> hypothesesNamed(korvena::SummaryController *summary, const QString &condition);
// The option of a dropdown that stores `code`, or -1.
int indexOfCode(QQuickItem *choice, const QString &code);

// The summary's report written to `path`, as the save dialog's accept does; false if it never came.
bool exportReport(korvena::SummaryController *summary, const QString &path);
// The text pdftotext reads from `path` (`options` go before it); empty when it does not finish.
QString pdfText(const QString &path, const QStringList &options = {});
// The text without any white space, as a PDF's line breaks fall anywhere.
QString squeezed(QString text);

} // namespace form_journey
