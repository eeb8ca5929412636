/*
 * Takes one examination through the real window from start to finish. everySection opens pages 0
 * to 7 of the form page's table and applies the plan() steps of each listed section: perform types
 * or chooses the values and records dictated texts in m_dictated; verifyShown later checks that
 * the reopened controls show them again. Between those runs the slots check the summary's four
 * hypotheses and then read the exported PDF report, using each step's pdf text. They decrypt the
 * stored SQLite row with OpenSSL and compare it key by key with the form's JSON. Slots run in
 * declaration order and pass m_dictated, m_formJson and m_row forward, so none can run alone.
 */
#include "e2e/form_journey_steps.h"

#include "app/form_state.h"
#include "app/notifier.h"
#include "app/report_actions.h"
#include "app/stt_simulator.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/record/record_schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <memory>

// Links the statically built QML plugin so its QML types are registered before the window loads.
Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::SummaryController;
using namespace form_journey;

namespace {

// What the journey does in one section, and what the report must print for it afterwards.
enum class Act {
    Type, // types `arg` into the key's text field
    Choose, // picks the option whose code is `arg`
    Check, // ticks the box of entry `arg` of the key's flag map
    Slide, // presses the key's slider in the middle of its track; `arg` is the value there
    Dictate, // fills the key's field through the dictation sheet
    Disease, // ticks disease `key` and picks its level `arg`
    Gait, // marks gait defect `key`
    Open, // opens the tile `key` of the section
};

// Built in plan() in field order act, key, arg, pdf; an empty pdf means the report is not searched
// for this step.
struct Step {
    Act act;
    QString key;
    QString arg;
    // Text the report shows for this value (white space ignored); "*" is the dictated text.
    QString pdf;
};

// One plan per section file of the form's page table: a section the table lists and this plan
// misses fails the journey, so a new section cannot be forgotten here.
const QHash<QString, QList<Step>> &plan()
{
    // Built once on first call and keyed by the section file's base name. For example, the
    // lateralization step chooses code "L" for handWritingScale and then expects "Pisanie: L" in
    // the report. Dictate steps carry no arg, because the text comes from the simulator; the
    // palmar one has an empty pdf, and the card test checks its text instead.
    static const QHash<QString, QList<Step>> steps {
        { "PatientDataSection",
            { { Act::Type, "name", "Zośka Wróbel", "Zośka Wróbel" },
                { Act::Choose, "visitType", "Wizyta kontrolna", "Wizyta kontrolna" },
                { Act::Choose, "disabilityLevel", "lekkie", "" } } },
        { "PregnancySection",
            { { Act::Type, "pregnancy", "Ciąża zagrożona od 30. tygodnia", "Ciąża zagrożona" } } },
        { "DevelopmentSection",
            { { Act::Type, "socialBehavior", "Wycofanie z zabawy w grupie",
                "Wycofanie z zabawy w grupie" } } },
        { "ClinicalPsychosexualDevelopmentSection",
            { { Act::Open, "psychosexualTileHeader", "", "" },
                { Act::Type, "oralPhaseController", "Długo ssała smoczek", "Długo ssała smoczek" } } },
        { "ClinicalLateralizationSection",
            { { Act::Choose, "handWritingScale", "L", "Pisanie: L" },
                { Act::Choose, "eyePaperHoleScale", "Obie", "" } } },
        { "ClinicalTobSection",
            { { Act::Choose, "tobFlexionScale", "2", "TOB fleksja / ekstensja: 2 / -" } } },
        { "ClinicalAtosSection", { { Act::Choose, "atosRightScale", "3", "ATOS lewo / prawo: - / 3" } } },
        { "ClinicalStosSection",
            { { Act::Choose, "stosFlexionScale", "1", "STOS fleksja / ekstensja: 1 / -" } } },
        { "ClinicalGalantSection", { { Act::Choose, "galantLeftScale", "2", "" } } },
        { "ClinicalMoroSection", { { Act::Choose, "moroScale", "2", "" } } },
        { "ClinicalOralReflexesSection", { { Act::Choose, "suckingScale", "1", "" } } },
        { "ClinicalPalmarSection",
            { { Act::Choose, "palmarLeftScale", "1", "" }, { Act::Dictate, "palmarController", "", "" } } },
        { "ClinicalVestibularSection",
            { { Act::Choose, "postRotaryNystagmusScale", "3", "Oczopląs poobrotowy: 3" },
                { Act::Type, "vestibularController", "Szuka huśtania", "Szuka huśtania" } } },
        { "ClinicalTactileSection",
            { { Act::Choose, "tactileDefensivenessScale", "4", "Nadwrażliwość dotykowa: 4" },
                { Act::Choose, "tactileReactivity", "Nadwrażliwość", "" } } },
        { "ClinicalAuditoryVisualSection",
            { { Act::Choose, "olfactoryGustatoryScale", "3", "Węch i smak: 3" },
                { Act::Choose, "auditoryReactivity", "Poszukiwanie", "" } } },
        { "ClinicalAdlIadlSection", { { Act::Choose, "adlScale", "2", "Ocena ADL (Skala): 2" } } },
        { "ClinicalPraxisSection",
            { { Act::Choose, "praxisScale", "3", "Ocena Praksji (Skala): 3" },
                { Act::Type, "praxisController", "Gubi kolejność kroków", "Gubi kolejność kroków" } } },
        { "ClinicalProcessSkillsSection",
            { { Act::Slide, "processFrustrationTolerance", "3", "" },
                { Act::Type, "processController", "Szybko się rozprasza", "Szybko się rozprasza" } } },
        { "ClinicalTactileHandSection",
            { { Act::Type, "tactileObservationsController", "Unika plasteliny", "Unika plasteliny" } } },
        { "ClinicalEnvironmentSection", { { Act::Check, "envAdaptations", "Gryzaki terapeutyczne", "" } } },
        { "ClinicalPostureSection",
            { { Act::Type, "postureController", "Plecy okrągłe", "Plecy okrągłe" } } },
        { "ClinicalRomSection", { { Act::Check, "romContractures", "Czworogłowy", "" } } },
        { "ClinicalLovettSection",
            { { Act::Type, "lovettController", "Słaby pośladkowy", "Słaby pośladkowy" } } },
        { "ClinicalPainDiagnosticsSection",
            { { Act::Slide, "painIntensityVas", "5", "" },
                { Act::Type, "painController", "Ból kolan", "Ból kolan" } } },
        { "ClinicalNeurologySection",
            { { Act::Type, "neurologyController", "Odruchy żywe", "Odruchy żywe" } } },
        { "ClinicalGaitObservationSection",
            { { Act::Gait, "brak_naprzemiennosci", "", "" },
                { Act::Type, "spontaneousGait", "Brak naprzemienności ruchów rąk",
                    "Brak naprzemienności ruchów rąk" },
                { Act::Type, "emotionalFixation", "Tak, fiksuje się na zadaniu",
                    "Tak, fiksuje się na zadaniu" } } },
        { "ClinicalBalanceObservationSection",
            { { Act::Type, "motorPlanning", "Trudności z sekwencją ruchów",
                "Trudności z sekwencją ruchów" } } },
        { "ComorbiditiesSection", { { Act::Disease, "asd", "asd_2", "" } } },
        { "ClinicalExecutiveFunctionsSection",
            { { Act::Type, "executiveController", "uwaga rozproszona", "uwaga rozproszona" },
                { Act::Choose, "attentionSpan", "Skrócony", "" } } },
        { "ClinicalEmotionalRegulationSection",
            { { Act::Type, "emotionalController", "Wybuchy przy zmianie", "Wybuchy przy zmianie" } } },
        { "ClinicalSocialInteractionsSection", { { Act::Dictate, "socialController", "", "*" } } },
        { "ClinicalSpeechTherapySection",
            { { Act::Type, "speechObservationsController", "Seplenienie międzyzębowe",
                "Seplenienie międzyzębowe" } } },
        { "ClinicalCognitiveSection",
            { { Act::Type, "cognitiveObservationsController", "Myli strony", "Myli strony" } } },
        { "ClinicalBiomedicalSection", { { Act::Dictate, "biomedicalObservationsController", "", "*" } } },
    };
    // Returns the static table itself, so repeated calls cost nothing.
    return steps;
}

// Index i of this list and the three lists below all describe the i-th hypothesis card in the
// summary's order.
const QStringList kHypotheses {
    QStringLiteral("Zaburzenia Modulacji Sensorycznej (SMD / SPD)"),
    QStringLiteral("Rozwojowe Zaburzenie Koordynacji (DCD / Dyspraksja)"),
    QStringLiteral("Spektrum Autyzmu (ASD) - Cechy towarzyszące"),
    QStringLiteral("Zespół Nadpobudliwości Psychoruchowej z Deficytem Uwagi (ADHD)"),
};
// tactile 4 + smell 3; four motor findings; four autism findings; nystagmus and attention.
const QStringList kRisks { "high", "high", "high", "moderate" };
// Badge text per card, in the same order as kRisks.
const QStringList kBadges { "WYSOKIE PRAWDOPOD.", "WYSOKIE PRAWDOPOD.", "WYSOKIE PRAWDOPOD.", "MODEROWANE" };
// ICD-11 and DSM-5 codes per hypothesis; both appear together on one report line in
// reportShowsHypothesesAndEveryChapter.
const QStringList kIcd { "Kategoria zastępcza (np. w F89, 6A02)", "6A04", "6A02", "6A05" };
const QStringList kDsm { "Brak specyficznego kodu (często diagnozowane w ramach innych zaburzeń)",
    "315.4 (F82)", "299.00 (F84.0)", "314.0x (F90.x)" };

// Collects loaders depth-first in item-tree order, including item itself; the search is by class
// name, so loaders at any depth count.
void loadersIn(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (item->inherits("QQuickLoader"))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        loadersIn(child, out);
}

// "qrc:/a/ClinicalTobSection.qml" gives "ClinicalTobSection"; a name with no dot comes back whole,
// since left(-1) returns the entire string.
QString fileBase(const QString &path)
{
    const QString file = path.section(QLatin1Char('/'), -1);
    return file.left(file.lastIndexOf(QLatin1Char('.')));
}

// Maps a step to the objectName of its control. Check envAdaptations with "Gryzaki terapeutyczne"
// gives "check_envAdaptations_Gryzaki terapeutyczne"; every typed or dictated key other than name
// gives "speech_" plus the key.
QString controlName(const Step &step)
{
    switch (step.act) {
    case Act::Type:
    case Act::Dictate:
        return step.key == QLatin1String("name") ? QStringLiteral("nameField")
                                                 : QStringLiteral("speech_") + step.key;
    case Act::Choose:
        return QStringLiteral("choice_") + step.key;
    case Act::Check:
        return QStringLiteral("check_") + step.key + QLatin1Char('_') + step.arg;
    case Act::Slide:
        return QStringLiteral("slider_") + step.key;
    case Act::Disease:
        return QStringLiteral("diseaseCheck_") + step.key;
    case Act::Gait:
        return QStringLiteral("gaitDefectCard_") + step.key;
    case Act::Open:
        return step.key;
    }
    // Reached only for a value outside the enum; the empty name finds no control.
    return {};
}

// The stored record read straight from the database file and opened with OpenSSL, as anyone
// holding the key file could: "v2:" and Base64 of nonce, AES-256-GCM ciphertext and tag, with the
// prefix and the row ("patients.data_json:<id>") as associated data.
struct StoredRow {
    // Stays -1 only if the row was never read.
    qint64 id = -1;
    QString createdAt;
    // The decrypted record; left empty whenever error is set.
    QByteArray json;
    QString error;
};

QList<StoredRow> readRows(const QString &dbPath, const QByteArray &key)
{
    QList<StoredRow> rows;
    sqlite3 *db = nullptr;
    // Opened read-only beside the running application, reading the file the application wrote.
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and sqlite3_close also
        // accepts null.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *stmt = nullptr;
    // A failed prepare leaves stmt null, so the loop does not run and the list comes back empty.
    sqlite3_prepare_v2(db, "SELECT id, created_at, data_json FROM patients ORDER BY id", -1, &stmt, nullptr);
    const QByteArray prefix("v2:");
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        StoredRow row;
        row.id = sqlite3_column_int64(stmt, 0);
        row.createdAt = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        const QByteArray stored(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)), sqlite3_column_bytes(stmt, 2));
        // Decodes only what follows the three-character prefix; any bad Base64 makes the result
        // test false.
        const auto decoded = QByteArray::fromBase64Encoding(
            stored.mid(prefix.size()), QByteArray::AbortOnBase64DecodingErrors);
        QByteArray bytes = decoded.decoded;
        // 28 is the 12-byte nonce plus the 16-byte tag, the smallest decoded size that can hold an
        // empty record; AES-256 needs a 32-byte key, so an empty key marks every row an error.
        if (!stored.startsWith(prefix) || !decoded || bytes.size() < 28 || key.size() != 32) {
            // At most the first 40 characters of the stored text go into the message.
            row.error = QStringLiteral("not an encrypted record: ") + QString::fromUtf8(stored.left(40));
            rows.append(row);
            continue;
        }
        // The unique_ptr frees the cipher context on every path, including each continue.
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
            EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        // For id 7 this is "v2:patients.data_json:7", so a ciphertext copied into another row
        // fails its tag check.
        const QByteArray associated = prefix + "patients.data_json:" + QByteArray::number(row.id);
        // GCM ciphertext is as long as the plaintext: 40 decoded bytes give 40 − 28 = 12 bytes of
        // record.
        QByteArray plain(bytes.size() - 28, Qt::Uninitialized);
        int written = 0;
        int last = 0;
        const auto *nonce = reinterpret_cast<const unsigned char *>(bytes.constData());
        // The first 12 bytes are the nonce, which matches GCM's default IV length, so no length is
        // set.
        if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                reinterpret_cast<const unsigned char *>(key.constData()), nonce)
                != 1
            || EVP_DecryptUpdate(ctx.get(), nullptr, &written,
                   reinterpret_cast<const unsigned char *>(associated.constData()), int(associated.size()))
                != 1
            || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &written,
                   nonce + 12, int(plain.size()))
                != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, bytes.data() + 12 + plain.size()) != 1
            || EVP_DecryptFinal_ex(
                   ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + written, &last)
                != 1) {
            row.error = QStringLiteral("decryption failed");
            rows.append(row);
            continue;
        }
        row.json = plain;
        rows.append(row);
    }
    // sqlite3_finalize also accepts a null statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

// One examination as a therapist makes it, in the real window: every section of pages 0 to 7
// gets a value, the summary, report and stored row show all of them, and reopening finds them
// in their controls. KORVENA_E2E_SHOTS=<folder> saves the report's pages as images.
class WholeExaminationJourney : public QObject {
    Q_OBJECT

    korvena::FormState *form() const { return form_journey::form(m_app); }
    // Both helpers look the object up in the window again on each call, so they see the current
    // page's instance.
    SummaryController *summary() const { return form_journey::summary(m_app); }

    // The page table the form page shows: sections of pages 0 to 7, by page.
    QList<QStringList> pageSections() const
    {
        // Empty when the form page or its table is missing; everySection's check for 8 pages then
        // fails.
        QList<QStringList> pages;
        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        auto *table = page ? page->property("table").value<QObject *>() : nullptr;
        if (!table)
            return pages;
        const QVariantList all = table->property("pages").toList();
        // Stops one entry short of the table's end, leaving out its last page; 9 table entries
        // give the 8 pages everySection expects.
        for (int i = 0; i < all.size() - 1; ++i)
            pages.append(all[i].toMap().value(QStringLiteral("sections")).toStringList());
        return pages;
    }

    // Lets one frame render so layout and bindings catch up before the next lookup.
    void settle() { nextFrame(m_app); }

    // Returns the item loaded for the section whose loader source ends in "/" plus path; null when
    // the page or that loader is not there yet.
    QQuickItem *sectionItem(int pageIndex, const QString &path) const
    {
        QQuickItem *page = m_app.find(QStringLiteral("formPage%1").arg(pageIndex));
        if (!page)
            return nullptr;
        QList<QQuickItem *> loaders;
        loadersIn(page, loaders);
        for (QQuickItem *loader : loaders) {
            if (loader->property("source").toUrl().toString().endsWith(QLatin1Char('/') + path))
                return loader->property("item").value<QQuickItem *>();
        }
        return nullptr;
    }

    // The step's control inside its section; a folded section is opened first, as a user would.
    QQuickItem *control(QQuickItem *section, const Step &step)
    {
        const QString name = controlName(step);
        const auto found = [&] { return WindowDriver::findBelow(section, name); };
        // The page may still scroll to its first field as the press lands: a fold left shut is pressed again.
        for (int attempt = 0; attempt < 3 && !found(); ++attempt) {
            QQuickItem *header
                = WindowDriver::findBelow(section, section->objectName() + QStringLiteral("BodyHeader"));
            // A section without its BodyHeader item is not foldable, so there is nothing to open.
            if (!header)
                break;
            settle();
            // Pressing only when the fold is shut keeps a later attempt from closing a fold that
            // has just opened.
            if (!header->parentItem()->property("expanded").toBool())
                m_app.clickItem(header);
            // Waits up to 3 s for the control to appear.
            QTest::qWaitFor([&] { return found() != nullptr; }, 3000);
            settle();
        }
        return found();
    }

    void perform(QQuickItem *section, const Step &step)
    {
        // Prefix for failure messages, such as "ClinicalTobSection: choice_tobFlexionScale".
        const QString where = section->objectName() + QStringLiteral(": ") + controlName(step);
        QQuickItem *item = control(section, step);
        // A QVERIFY failure returns only from perform, which is why everySection checks
        // currentTestFailed after each visit.
        QVERIFY2(item, qPrintable(where + QStringLiteral(" not found")));
        switch (step.act) {
        case Act::Open:
            QVERIFY(m_app.clickItem(item));
            settle();
            break;
        case Act::Type:
            QVERIFY2(m_app.typeText(item, step.arg), qPrintable(where));
            // The step counts only once the form state holds the typed text, not merely the field.
            QTRY_COMPARE(form()->value(step.key).toString(), step.arg);
            break;
        case Act::Choose: {
            // indexOfCode maps an option code to its list position; −1 means the control has no
            // such option.
            const int index = indexOfCode(item, step.arg);
            QVERIFY2(index >= 0, qPrintable(where + QStringLiteral(" has no option ") + step.arg));
            QVERIFY2(m_app.chooseIn(item, index), qPrintable(where));
            QTRY_COMPARE(form()->value(step.key).toString(), step.arg);
            break;
        }
        case Act::Check:
            QVERIFY(m_app.clickItem(item));
            QTRY_VERIFY2(form()->value(step.key).toMap().value(step.arg).toBool(), qPrintable(where));
            break;
        case Act::Slide:
            // Presses the middle of the slider's track; arg is the value the middle gives.
            QVERIFY(m_app.clickItem(item->property("slider").value<QQuickItem *>()));
            QTRY_COMPARE(form()->value(step.key).toDouble(), step.arg.toDouble());
            break;
        case Act::Dictate: {
            // The dictation sheet opens from the mic button inside the field.
            QVERIFY(m_app.clickItem(WindowDriver::findBelow(item, QStringLiteral("micButton"))));
            QTRY_VERIFY(SttSimulator::instance()->activeSheet());
            QObject *sheet = SttSimulator::instance()->activeSheet();
            // targetText is the text the simulator will dictate; it becomes the expected value.
            const QString target = sheet->property("targetText").toString();
            QVERIFY(!target.isEmpty());
            // A 15 s limit even with the time scale set in initTestCase, since the whole text must
            // arrive.
            QTRY_COMPARE_WITH_TIMEOUT(form()->value(step.key).toString(), target, 15000);
            QTRY_VERIFY_WITH_TIMEOUT(!SttSimulator::instance()->activeSheet()
                    || !SttSimulator::instance()->activeSheet()->property("visible").toBool(),
                5000);
            // Kept for the report, the card and the reopened-form checks.
            m_dictated[step.key] = target;
            break;
        }
        case Act::Disease: {
            QVERIFY(m_app.clickItem(item));
            QTRY_VERIFY(form()->value(QStringLiteral("selectedDiseases")).toMap().value(step.key).toBool());
            settle();
            QQuickItem *level = nullptr;
            // The level choice appears only after the disease is ticked, so its lookup is retried;
            // the double parentheses mark the assignment as meant.
            QTRY_VERIFY((level = m_app.find(QStringLiteral("levelChoice_") + step.key)));
            const int index = indexOfCode(level, step.arg);
            QVERIFY(index >= 0);
            QVERIFY(m_app.chooseIn(level, index));
            QTRY_COMPARE(
                form()->value(QStringLiteral("selectedLevels")).toMap().value(step.key).toString(), step.arg);
            break;
        }
        case Act::Gait:
            // The defect is marked through the radio inside the card, not by pressing the card.
            QVERIFY(m_app.clickItem(WindowDriver::findBelow(item, QStringLiteral("gaitDefectRadio"))));
            QTRY_VERIFY(
                form()->value(QStringLiteral("observedGaitDefects")).toMap().value(step.key).toBool());
            break;
        }
        // One more frame so the next step starts from a settled layout.
        settle();
    }

    QString expectedText(const Step &step) const
    {
        // Dictated fields are compared with the text the simulator produced, which is not in the
        // plan.
        return step.act == Act::Dictate ? m_dictated.value(step.key) : step.arg;
    }

    // What the control shows after the record was stored and opened again.
    void verifyShown(QQuickItem *section, const Step &step)
    {
        const QString where = section->objectName() + QStringLiteral(": ") + controlName(step);
        QQuickItem *item = control(section, step);
        QVERIFY2(item, qPrintable(where + QStringLiteral(" not found")));
        switch (step.act) {
        // The tile is pressed again after reopening, so the section's later steps can find their
        // controls.
        case Act::Open:
            QVERIFY(m_app.clickItem(item));
            settle();
            break;
        case Act::Type:
        case Act::Dictate:
            // Compares the text of the input inside the field, which is the text the user sees.
            QCOMPARE(WindowDriver::textInputIn(item)->property("text").toString(), expectedText(step));
            break;
        case Act::Choose:
            QCOMPARE(item->property("value").toString(), step.arg);
            // Besides holding the code, the control must show that option's label.
            QCOMPARE(item->property("shownText").toString(),
                item->property("items")
                    .toList()[indexOfCode(item, step.arg)]
                    .toMap()
                    .value("label")
                    .toString());
            break;
        case Act::Check:
            QVERIFY2(item->property("checked").toBool(), qPrintable(where));
            break;
        case Act::Slide:
            QCOMPARE(item->property("value").toDouble(), step.arg.toDouble());
            // Both the wrapper's value and its inner slider's value must hold the stored number.
            QCOMPARE(item->property("slider").value<QQuickItem *>()->property("value").toDouble(),
                step.arg.toDouble());
            break;
        case Act::Disease: {
            QVERIFY2(item->property("checked").toBool(), qPrintable(where));
            QQuickItem *level = m_app.find(QStringLiteral("levelChoice_") + step.key);
            QVERIFY(level);
            QCOMPARE(level->property("value").toString(), step.arg);
            break;
        }
        case Act::Gait:
            QVERIFY2(item->property("selected").toBool(), qPrintable(where));
            break;
        }
    }

    // Runs `visit` over every section of pages 0 to 7 with its plan; a section without one fails.
    template <typename Visit> void everySection(Visit visit)
    {
        const QList<QStringList> pages = pageSections();
        // The table must give exactly 8 pages (0 to 7).
        QCOMPARE(pages.size(), 8);
        int visited = 0;
        for (int p = 0; p < pages.size(); ++p) {
            // Opens the page before its loaders are searched.
            JOURNEY_STEP(openPage(m_app, p));
            for (const QString &path : pages[p]) {
                const QString name = fileBase(path);
                // A section in the table without a plan fails here by name.
                QVERIFY2(plan().contains(name), qPrintable(QStringLiteral("no step for section ") + name));
                QQuickItem *section = sectionItem(p, path);
                QVERIFY2(section, qPrintable(QStringLiteral("section not shown: ") + path));
                for (const Step &step : plan()[name]) {
                    visit(section, step);
                    // Stops the whole walk at the first failed step, since the failure returned
                    // only from visit.
                    if (QTest::currentTestFailed())
                        return;
                }
                ++visited;
            }
        }
        // Each plan entry must have been visited once, so a planned section missing from the table
        // also fails.
        QCOMPARE(visited, int(plan().size()));
    }

    QByteArray recordKey() const
    {
        // A configured value takes precedence over the record.key file in the data folder.
        const QString configured
            = korvena::AppConfig::value("KORVENA_RECORD_KEY", QStringLiteral("recordKey"));
        if (!configured.isEmpty())
            return configured.toUtf8();
        QFile file(m_dir.filePath(QStringLiteral("record.key")));
        // Empty when neither source gives a key.
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

    QList<StoredRow> storedRows() const
    {
        // Reads the database file in the data folder that startAndRegister was given.
        return readRows(m_dir.filePath(QStringLiteral("korvena.db")), recordKey());
    }

    // The stored record holds the form's record key for key in the table's order; `id` may differ
    // (null in a new form, the row's id once reopened); after the table only the notebook's keys.
    void compareWithForm(const StoredRow &row, const QString &formJson, bool sameId)
    {
        QVERIFY2(row.error.isEmpty(), qPrintable(row.error));
        // Parsing without exceptions yields a discarded value for bad JSON, which fails the
        // is_object check.
        const auto stored = nlohmann::ordered_json::parse(row.json.toStdString(), nullptr, false);
        const auto held = nlohmann::ordered_json::parse(formJson.toStdString(), nullptr, false);
        QVERIFY(stored.is_object() && held.is_object());
        // recordFields gives the table's order, and the stored object must begin with exactly
        // these keys in it.
        const auto fields = korvena::recordFields();
        QVERIFY(stored.size() >= fields.size());
        auto it = stored.begin();
        for (const auto &field : fields) {
            const std::string key(field.key);
            QVERIFY2(it.key() == key,
                qPrintable(QStringLiteral("at %1 stored %2")
                               .arg(QString::fromStdString(key), QString::fromStdString(it.key()))));
            QVERIFY2(held.contains(key), key.c_str());
            // id is compared only when sameId is set.
            if (key != "id" || sameId)
                QVERIFY2(it.value() == held.at(key),
                    qPrintable(QString::fromStdString(
                        key + ": " + it.value().dump() + " vs " + held.at(key).dump())));
            ++it;
        }
        // Keys after the table must either match the form's value or be notebook keys.
        for (; it != stored.end(); ++it) {
            if (held.contains(it.key()))
                QVERIFY2(it.value() == held.at(it.key()), it.key().c_str());
            else
                QVERIFY2(m_notebookKeys.contains(QString::fromStdString(it.key())), it.key().c_str());
        }
        // The stored id must be null unless sameId is set and the form holds an id. The first save
        // has sameId true with a null form id, so it expects null; the reopened form has sameId
        // false and also expects null; the update has sameId true with the row id set, so it
        // expects that id.
        QCOMPARE(stored.at("id").is_null(), !sameId || held.at("id").is_null());
    }

    void save(const QString &expectedBar)
    {
        JOURNEY_STEP(openSummary(m_app));
        // Qualified because this member hides the free save of the same name.
        form_journey::save(m_app, expectedBar);
    }

    QString exportPdf(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        // An empty result means the export failed; callers check isEmpty.
        if (!exportReport(summary(), path))
            return {};
        return pdfText(path);
    }

    // The PDF's text as pdftotext reads it; KORVENA_E2E_SHOTS=<folder> also keeps its pages as images.
    static QString pdfText(const QString &path)
    {
        const QString text = form_journey::pdfText(path);
        const QString shots = qEnvironmentVariable("KORVENA_E2E_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // Renders each page at 60 dpi into files named after the PDF's base name; the exit
            // code is ignored.
            QProcess::execute(QStringLiteral("pdftoppm"),
                { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), path,
                    QDir(shots).filePath(QFileInfo(path).completeBaseName()) });
        }
        return text;
    }

private slots:
    void initTestCase()
    {
        // Scales dictation time to 0.05, which keeps the dictation waits short.
        SttSimulator::instance()->setTimeScale(0.05);
        startAndRegister(m_app, m_dir, QStringLiteral("Ewa Nowak"), QStringLiteral("ewa@poradnia.pl"));
    }

    void everySectionTakesAValue()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        // perform fills every planned control of every section.
        everySection([this](QQuickItem *section, const Step &step) { perform(section, step); });
    }

    void summaryShowsTheFourHypotheses()
    {
        JOURNEY_STEP(openSummary(m_app));
        QList<QQuickItem *> cards;
        // The comma expression clears and gathers the cards again on each retry, until exactly 4
        // are shown.
        QTRY_VERIFY(
            (cards.clear(), collect(m_app.window()->contentItem(), QStringLiteral("hypothesisCard"), cards),
                cards.size() == 4));
        for (int i = 0; i < 4; ++i) {
            QList<QQuickItem *> names, badges;
            collect(cards[i], QStringLiteral("hypothesisName"), names);
            collect(cards[i], QStringLiteral("riskBadge"), badges);
            // Card i must show hypothesis i and its badge, in the order of kHypotheses.
            QCOMPARE(names.value(0)->property("text").toString(), kHypotheses[i]);
            QCOMPARE(badges.value(0)->property("text").toString(), kBadges[i]);
        }
        const QVariantList hypotheses = summary()->hypotheses();
        QCOMPARE(hypotheses.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const QVariantMap h = hypotheses[i].toMap();
            QCOMPARE(h.value(QStringLiteral("conditionName")).toString(), kHypotheses[i]);
            QCOMPARE(h.value(QStringLiteral("riskLevel")).toString(), kRisks[i]);
            QCOMPARE(h.value(QStringLiteral("icd11Code")).toString(), kIcd[i]);
            QCOMPARE(h.value(QStringLiteral("dsm5Code")).toString(), kDsm[i]);
        }
        // Set here so the report and the stored row can be checked for it later.
        summary()->setClinicalConclusions(QStringLiteral("Profil mieszany"));
    }

    void reportShowsHypothesesAndEveryChapter()
    {
        // squeezed drops white space on both sides of each comparison, so line breaks in the PDF
        // do not matter.
        const QString pdf = squeezed(exportPdf(QStringLiteral("raport.pdf")));
        QVERIFY(!pdf.isEmpty());
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(
                pdf.contains(squeezed(kHypotheses[i] + " (" + kRisks[i] + ")")), qPrintable(kHypotheses[i]));
            QVERIFY2(
                pdf.contains(squeezed("ICD-11: " + kIcd[i] + "  |  DSM-5: " + kDsm[i])), qPrintable(kIcd[i]));
        }
        int checked = 0;
        for (const auto &steps : plan()) {
            for (const Step &step : steps) {
                if (step.pdf.isEmpty())
                    continue;
                const QString want
                    = squeezed(step.pdf == QLatin1String("*") ? m_dictated.value(step.key) : step.pdf);
                QVERIFY2(!want.isEmpty() && pdf.contains(want),
                    qPrintable(step.key + QStringLiteral(": ") + want));
                ++checked;
            }
        }
        // Guards against most pdf entries being left empty without anyone noticing.
        QVERIFY(checked > 20);
        QVERIFY(pdf.contains(squeezed(QStringLiteral("Wnioski kliniczne: Profil mieszany"))));
    }

    void savedRowIsTheFormsRecord()
    {
        // Serialized before the save, so its id is still null.
        m_formJson = form()->serializeJson();
        save(QStringLiteral("Zapisano nową diagnozę w bazie!"));
        // The list entry shows the saved name once the window is back on the list.
        QTRY_COMPARE(m_app.find(QStringLiteral("entryName"))->property("text").toString(),
            QStringLiteral("Zośka Wróbel"));
        const auto rows = storedRows();
        // Exactly one row: the first save inserted one.
        QCOMPARE(rows.size(), 1);
        compareWithForm(rows[0], m_formJson, true);
        if (QTest::currentTestFailed())
            return;
        // Safe to parse with exceptions here, since compareWithForm already proved the JSON valid.
        const auto stored = nlohmann::ordered_json::parse(rows[0].json.toStdString());
        QCOMPARE(QString::fromStdString(stored.value("clinicalConclusions", "")),
            QStringLiteral("Profil mieszany"));
        // Kept so the reopen and update tests know the row's id and creation time.
        m_row = rows[0];
    }

    void reopenedFormShowsEveryValue()
    {
        JOURNEY_STEP(openEntry(m_app));
        // The reopened form carries the row's id.
        QCOMPARE(form()->value(QStringLiteral("id")).toLongLong(), m_row.id);
        // sameId is false because the stored id is null while the reopened form holds the row id.
        compareWithForm(m_row, form()->serializeJson(), false);
        everySection([this](QQuickItem *section, const Step &step) { verifyShown(section, step); });
    }

    void changedValueIsSavedInTheSameRow()
    {
        // The TOB choice is looked up after page 1 is open.
        JOURNEY_STEP(openPage(m_app, 1));
        QQuickItem *choice = m_app.find(QStringLiteral("choice_tobFlexionScale"));
        QVERIFY(choice);
        QVERIFY(m_app.chooseIn(choice, indexOfCode(choice, QStringLiteral("4"))));
        QTRY_COMPARE(form()->value(QStringLiteral("tobFlexionScale")).toString(), QStringLiteral("4"));
        const QString held = form()->serializeJson();
        QTest::qWait(5); // created_at moves on
        save(QStringLiteral("Zaktualizowano diagnozę w bazie!"));
        const auto rows = storedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].id, m_row.id);
        // Compared as strings.
        QVERIFY2(rows[0].createdAt > m_row.createdAt, qPrintable(rows[0].createdAt + " " + m_row.createdAt));
        compareWithForm(rows[0], held, true);
        const auto stored = nlohmann::ordered_json::parse(rows[0].json.toStdString());
        QCOMPARE(
            QString::fromStdString(stored.at("tobFlexionScale").get<std::string>()), QStringLiteral("4"));
        // After an update the stored record holds the row's own id.
        QCOMPARE(stored.at("id").get<qint64>(), m_row.id);
    }

    // The list entry's print action sends the diagnostic card of the stored row (here to a file):
    // the child, the comorbidity with its level, and the values of every chapter the card has.
    void cardPrintsTheExamination()
    {
        const QString path = m_dir.filePath(QStringLiteral("karta.pdf"));
        // Sends the print to this file instead of a printer; the empty path below switches that
        // back.
        korvena::ReportActions::instance()->printToFileForTesting(path);
        const int before = Notifier::instance()->count();
        QVERIFY(m_app.click(QStringLiteral("printButton")));
        QTRY_COMPARE_WITH_TIMEOUT(korvena::ReportActions::instance()->lastPrintedDocumentForTesting(),
            QStringLiteral("Diagnoza_SI_Zośka_Wróbel.pdf"), 10000);
        korvena::ReportActions::instance()->printToFileForTesting(QString());
        // No notification was raised, so printing reported no error.
        QCOMPARE(Notifier::instance()->count(), before);
        const QString card = squeezed(pdfText(path));
        QVERIFY(!card.isEmpty());
        const QStringList values {
            "KARTA DIAGNOSTYCZNA INTEGRACJI SENSORYCZNEJ (SI)",
            "Imię i nazwisko dziecka Zośka Wróbel",
            "Stopień niepełnosprawności lekkie",
            "Spektrum Autyzmu (ASD) — ICD-11: 6A02 Poziom: Stopień 2 (Wymagający znacznego wsparcia)",
            "Przebieg ciąży Ciąża zagrożona od 30. tygodnia",
            "Zachowania społeczne Wycofanie z zabawy w grupie",
            "Spontaniczna obserwacja chodu Brak naprzemienności ruchów rąk",
            "Fiksacja emocjonalna chodu Tak, fiksuje się na zadaniu",
            "Planowanie motoryczne (praksja) Trudności z sekwencją ruchów",
            // Reflexes: left / flexion, right / extension; TOB's flexion as changed on reopening.
            "ATOS - 3",
            "TOB 4 -",
            "STOS 1 -",
            "Galant 2 -",
            "Moro - 2",
            "Ustno-twarzowe - 1",
            "Chwytny 1 -",
            "Postrotacyjny oczopląs 3 Szuka huśtania",
            "Obronność dotykowa 4",
            "Uwagi dot. dotyku Unika plasteliny",
        };
        // A failure shows the missing value and the first 3000 characters of the card.
        for (const QString &value : values)
            QVERIFY2(
                card.contains(squeezed(value)), qPrintable(value + QStringLiteral("\n") + card.left(3000)));
        // The dictated grasp-reflex note is the card's observation for that row.
        QVERIFY2(
            card.contains(squeezed(QStringLiteral("Chwytny 1 - ") + m_dictated.value("palmarController"))),
            qPrintable(card.left(3000)));
    }

    // Comorbidities in the report: how they print is settled elsewhere, so they are checked here alone.
    void reportNamesTheComorbidity()
    {
        // Opens the stored entry again, so the report comes from the saved row.
        JOURNEY_STEP(openEntry(m_app));
        JOURNEY_STEP(openSummary(m_app));
        const QString pdf = squeezed(exportPdf(QStringLiteral("raport2.pdf")));
        // ASD, ticked at level 2 on page 4, printed by its code from the comorbidity base.
        QVERIFY2(pdf.contains(squeezed(QStringLiteral("Kody Diagnostyczne: ICD-11: 6A02"))),
            qPrintable(pdf.right(1500)));
        // The raw level code must not reach the report.
        QVERIFY(!pdf.contains(QStringLiteral("asd_2")));
        // The TOB flexion value changed in the update shows in this report.
        QVERIFY(pdf.contains(squeezed(QStringLiteral("TOB fleksja / ekstensja: 4 / -"))));
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        // Waits for the home page, so the window is on the list when cleanupTestCase stops it.
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
    }

    // Stops the window driver after the last slot.
    void cleanupTestCase() { m_app.stop(); }

private:
    // The data folder: it holds korvena.db, record.key and the exported PDFs.
    QTemporaryDir m_dir;
    WindowDriver m_app;
    // Dictated text per key, filled by perform and read by the report, card and reopen checks.
    QHash<QString, QString> m_dictated;
    // The form's JSON taken just before the first save.
    QString m_formJson;
    // The row from the first save, used by the reopen and update tests.
    StoredRow m_row;
    // The only keys allowed in the stored record after recordFields that the form's JSON lacks.
    const QStringList m_notebookKeys { "clinicalConclusions", "therapeuticGoals", "interventionPlan",
        "parentRecommendations", "selectedDiagnosticCodes" };
};

int main(int argc, char **argv)
{
    // The QApplication must exist before the QML style is set and any window is created.
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    WholeExaminationJourney test;
    // Runs the slots in declaration order, which the shared state between them requires.
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_whole_examination.moc"
