#include "core/reports/diagnostic_pdf_generator.h"

#include "core/config/logging.h"
#include "core/reports/pdf_layout.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFontDatabase>
#include <QMutex>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace korvena {

using Json = nlohmann::ordered_json;
using namespace pdf;

namespace {

const QString fontFamilyName = QStringLiteral("Roboto");
const QColor cardTitleColor(0x00, 0x4D, 0x40);
const QColor sectionTitleColor(0x00, 0x69, 0x5C);
const QColor headerBackground(0xE0, 0xF2, 0xF1);
const QColor subtitleColor(0x61, 0x61, 0x61);
const QColor headerRuleColor(0x00, 0x96, 0x88);
const QColor hypothesisTitleColor(0xC6, 0x28, 0x28);
const QColor hypothesisCodesColor(0x37, 0x47, 0x4F);
const QColor footerColor(0x9E, 0x9E, 0x9E);
const QColor disclaimerColor(0x75, 0x75, 0x75);
const QColor sectionFrameColor(0xB0, 0xBE, 0xC5);
const QString noValue = QStringLiteral("—");

std::once_flag fontsOnce;
bool fontsLoaded = false;

QMutex printRunnerMutex;
DiagnosticPdfGenerator::PrintDialogRunner printRunner;

void ensureFonts()
{
    DiagnosticPdfGenerator::registerFonts();
    if (!fontsLoaded)
        throw ReportError(QStringLiteral("Nie można wczytać czcionek Roboto"));
}

// The text form of any record value: texts as they are, everything else as compact JSON.
QString textOf(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

const Json *find(const Json &record, const char *key)
{
    if (!record.is_object())
        return nullptr;
    auto it = record.find(key);
    return it == record.end() || it->is_null() ? nullptr : &*it;
}

QString textAt(const Json &record, const char *key)
{
    const Json *v = find(record, key);
    return v ? textOf(*v) : QString();
}

QString textOr(const Json &record, const char *key, const QString &fallback)
{
    const Json *v = find(record, key);
    return v ? textOf(*v) : fallback;
}

// Identifiers whose flag is true, in the map's order.
QStringList selectedDiseases(const Json &record)
{
    QStringList ids;
    if (const Json *map = find(record, "selectedDiseases"); map && map->is_object())
        for (auto it = map->begin(); it != map->end(); ++it)
            if (it.value().is_boolean() && it.value().get<bool>())
                ids << QString::fromStdString(it.key());
    return ids;
}

TextStyle style(
    double size, bool bold = false, QColor color = Qt::black, bool italic = false, Align align = Align::Left)
{
    return TextStyle { size, bold, italic, color, align };
}

// ---- report ----

BlockPtr reportRow(const QString &label, const QString &value)
{
    BoxStyle pad;
    pad.padding = QMarginsF(0, 2, 0, 2);
    return box(row({ RowItem::fixed(text(label + QStringLiteral(":"), style(9, true)), 140),
                   RowItem::flex(text(value.isEmpty() ? noValue : value, style(9))) }),
        pad);
}

BlockPtr recordRow(const Json &record, const QString &label, const char *key)
{
    return reportRow(label, textAt(record, key));
}

BlockPtr section(const QString &title, BlockList rows)
{
    BoxStyle frame;
    frame.padding = QMarginsF(8, 8, 8, 8);
    frame.borderWidth = 0.5;
    frame.borderColor = sectionFrameColor;
    frame.radius = 4;
    return column({ keep(text(title, style(11, true, sectionTitleColor))), keep(space(4)),
        box(column(std::move(rows)), frame) });
}

using RowSpec = std::pair<const char *, const char *>; // label, key

BlockList rows(const Json &record, std::initializer_list<RowSpec> specs)
{
    BlockList out;
    for (const auto &[label, key] : specs)
        out.push_back(recordRow(record, QString::fromUtf8(label), key));
    return out;
}

BlockList chapter(const QString &title, std::vector<BlockPtr> sections)
{
    BlockList blocks { keep(text(title, style(14, true))), keep(rule(1, Qt::black)), keep(space(8)) };
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i > 0)
            blocks.push_back(space(8));
        blocks.push_back(sections[i]);
    }
    return blocks;
}

QString scalePair(const Json &record, const char *first, const char *second)
{
    return textOr(record, first, QStringLiteral("-")) + QStringLiteral(" / ")
        + textOr(record, second, QStringLiteral("-"));
}

BlockList chapterOne(const Json &record)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    BlockList blocks {
        text(QStringLiteral("Karta Diagnostyczna SI"), style(14, true)),
        text(QStringLiteral("Pacjent: ") + textOr(record, "name", QStringLiteral("Brak danych"))
                + QStringLiteral("   |   Data: ") + today,
            style(10, false, subtitleColor)),
        rule(1.5, headerRuleColor),
        space(12),
    };
    BlockList patient;
    patient.push_back(reportRow(QStringLiteral("Typ wizyty"),
        textOr(record, "visitType", QStringLiteral("Diagnoza pierwszorazowa"))));
    for (auto &b : rows(record,
             { { "Imię i nazwisko", "name" }, { "Dokładny wiek", "age" },
                 { "Orzeczenie o niepełnosprawności", "disabilityLevel" }, { "Adopcja", "adoptionStatus" },
                 { "Wiek adopcji", "adoptAge" } }))
        patient.push_back(b);
    blocks.push_back(section(QStringLiteral("Dane Pacjenta"), std::move(patient)));
    blocks.push_back(space(8));
    blocks.push_back(section(QStringLiteral("Wywiad: Ciąża i Poród"),
        rows(record,
            { { "Przebieg ciąży", "pregnancy" }, { "Substancje w ciąży", "substances" },
                { "Przebieg porodu", "delivery" }, { "Stres matki", "stress" },
                { "Aktywność fizyczna", "activity" } })));
    blocks.push_back(space(8));
    blocks.push_back(section(QStringLiteral("Wywiad: Rozwój Dziecka"),
        rows(record,
            { { "Rozwój ruchowy", "motorDev" }, { "Rozwój mowy", "speechDev" },
                { "Wczesne zachowania", "earlyBehavior" }, { "Alergie", "allergies" },
                { "Leki / infekcje uszu", "medsEars" }, { "Napięcie mięśniowe", "muscleTone" },
                { "Asymetria", "asymmetry" }, { "Zachowania społeczne", "socialBehavior" },
                { "Propriocepcja oralna", "oralProprioception" }, { "Autoagresja", "autoaggression" },
                { "Faza oralna", "oralPhaseController" }, { "Faza analna", "analPhaseController" },
                { "Faza falliczna", "phallicPhaseController" }, { "Faza latencji", "latencyPhaseController" },
                { "Faza genitalna", "genitalPhaseController" } })));
    return blocks;
}

BlockList chapterTwo(const Json &record)
{
    return chapter(QStringLiteral("Fizjoterapia i Motoryka"),
        { section(QStringLiteral("Ocena Fizjoterapeutyczna"),
              rows(record,
                  { { "Postawa i statyka", "postureController" },
                      { "Zakresy ruchomości (ROM)", "romController" },
                      { "Siła mięśniowa (Lovett)", "lovettController" },
                      { "Diagnostyka bólowa", "painController" },
                      { "Neurologia funkcjonalna", "neurologyController" } })),
            section(QStringLiteral("Chód i Równowaga"),
                rows(record,
                    { { "Chód spontaniczny", "spontaneousGait" },
                        { "Fiksacja emocjonalna", "emotionalFixation" },
                        { "Reakcja na środowisko", "environmentalReaction" },
                        { "Równowaga statyczna", "staticBalance" },
                        { "Równowaga dynamiczna", "dynamicBalance" },
                        { "Planowanie motoryczne", "motorPlanning" } })) });
}

BlockList chapterThree(const Json &record)
{
    return chapter(QStringLiteral("Terapia Zajęciowa"),
        { section(QStringLiteral("Codzienne Funkcjonowanie"),
              rows(record,
                  { { "ADL / IADL (Notatki)", "adlController" }, { "Ocena ADL (Skala)", "adlScale" },
                      { "Praksja (Notatki)", "praxisController" }, { "Ocena Praksji (Skala)", "praxisScale" },
                      { "Zdolności Procesowe (AMPS)", "processController" } })),
            section(QStringLiteral("Terapia Ręki"),
                rows(record,
                    { { "Obserwacje dotykowe ręki", "tactileObservationsController" },
                        { "Zalecenia terapii ręki", "handTherapyController" } })),
            section(QStringLiteral("Lateralizacja"),
                rows(record,
                    { { "Pisanie", "handWritingScale" }, { "Rzucanie", "handThrowingScale" },
                        { "Oko – kalejdoskop", "eyeKalejdoskopScale" },
                        { "Oko – dziurka w papierze", "eyePaperHoleScale" },
                        { "Integracja obustronna", "bilateralIntegrationScale" },
                        { "Uwagi", "lateralizationController" } })) });
}

BlockList chapterFour(const Json &record)
{
    BlockList reflexes {
        reportRow(QStringLiteral("ATOS lewo / prawo"), scalePair(record, "atosLeftScale", "atosRightScale")),
        reportRow(QStringLiteral("STOS fleksja / ekstensja"),
            scalePair(record, "stosFlexionScale", "stosExtensionScale")),
        reportRow(QStringLiteral("TOB fleksja / ekstensja"),
            scalePair(record, "tobFlexionScale", "tobExtensionScale")),
        reportRow(QStringLiteral("Galant / Moro / Palmar"), QStringLiteral("Zapisane szczegóły w bazie.")),
    };
    return chapter(QStringLiteral("Przetwarzanie Sensoryczne (ASI)"),
        { section(QStringLiteral("Układ Przedsionkowy"),
              rows(record,
                  { { "Oczopląs poobrotowy", "postRotaryNystagmusScale" },
                      { "Niepewność grawitacyjna", "gravitationalInsecurityScale" },
                      { "Ekstensja przeciw grawitacji", "extensionAgainstGravityScale" },
                      { "Modulacja siły", "forceModulationScale" },
                      { "Taranizm przestrzenny", "spatialTaranismScale" },
                      { "Schemat ciała (Somatognozja)", "somatognosisScale" },
                      { "Uwagi vestibularne", "vestibularController" } })),
            section(QStringLiteral("Układ Dotykowy"),
                rows(record,
                    { { "Nadwrażliwość dotykowa", "tactileDefensivenessScale" },
                        { "Dyskryminacja dotykowa", "tactileDiscriminationScale" },
                        { "Lokalizacja dotyku", "localizationScale" },
                        { "Tolerancja tekstury", "textureToleranceScale" },
                        { "Uwagi dotykowe", "tactileController" } })),
            section(QStringLiteral("Receptory Odległościowe"),
                rows(record,
                    { { "Nadwrażliwość słuchowa", "auditoryDefensivenessScale" },
                        { "Tło słuchowe", "auditoryBackgroundScale" },
                        { "Nadwrażliwość wzrokowa", "visualHypersensitivityScale" },
                        { "Śledzenie wzrokowe", "visualTrackingScale" },
                        { "Węch i smak", "olfactoryGustatoryScale" },
                        { "Uwagi słuchowo-wzrokowe", "auditoryVisualController" } })),
            section(QStringLiteral("Odruchy Posturalne i Pierwotne"), std::move(reflexes)) });
}

BlockPtr hypothesisEntry(const Json &h)
{
    QStringList symptoms;
    if (auto it = h.find("identifiedSymptoms"); it != h.end()) {
        if (it->is_array())
            for (const auto &s : *it)
                symptoms << textOf(s);
        else
            symptoms << textOf(*it);
    }
    auto field = [&](const char *key) { return textAt(h, key); };
    return column({
        text(field("conditionName") + QStringLiteral(" (") + field("riskLevel") + QStringLiteral(")"),
            style(10, true, hypothesisTitleColor)),
        text(QStringLiteral("ICD-11: ") + field("icd11Code") + QStringLiteral("  |  DSM-5: ")
                + field("dsm5Code"),
            style(9, false, hypothesisCodesColor)),
        text(QStringLiteral("Zidentyfikowane flagi: ") + symptoms.join(QStringLiteral(", ")),
            style(9, false, Qt::black, true)),
        space(6),
    });
}

BlockList chapterFive(const Json &record)
{
    BlockList profile = rows(record,
        { { "Funkcje wykonawcze", "executiveController" }, { "Regulacja emocji", "emotionalController" },
            { "Interakcje społeczne", "socialController" } });
    if (const QStringList codes = selectedDiseases(record); !codes.isEmpty())
        profile.push_back(reportRow(QStringLiteral("Kody Diagnostyczne"), codes.join(QStringLiteral(", "))));
    std::vector<BlockPtr> sections { section(
        QStringLiteral("Profil Psycho-Emocjonalny"), std::move(profile)) };

    if (const Json *list = find(record, "diagnosticHypotheses"); list && list->is_array() && !list->empty()) {
        BlockList entries;
        for (const auto &h : *list)
            if (h.is_object())
                entries.push_back(hypothesisEntry(h));
        if (!entries.empty())
            sections.push_back(
                section(QStringLiteral("Automatyczne Hipotezy Diagnostyczne (ICD/DSM)"), std::move(entries)));
    }
    BlockList blocks = chapter(QStringLiteral("Psychiatria Dziecięca i Wnioski"), std::move(sections));
    blocks.push_back(space(8));
    blocks.push_back(section(QStringLiteral("Notatnik Terapeuty (Podsumowanie)"),
        rows(record,
            { { "Wnioski kliniczne", "clinicalConclusions" }, { "Cele terapeutyczne", "therapeuticGoals" },
                { "Plan interwencji", "interventionPlan" },
                { "Zalecenia dla rodziców", "parentRecommendations" } })));
    blocks.push_back(space(40));
    blocks.push_back(keep(text(
        QStringLiteral(
            "Zastrzeżenie prawne: Niniejszy dokument stanowi cyfrowe podsumowanie obserwacji klinicznych. "
            "Ostateczna odpowiedzialność za weryfikację objawów, proces diagnostyczny oraz wdrożony plan "
            "terapii spoczywa na diagnoście podpisującym ten raport."),
        style(8, false, disclaimerColor, true, Align::Justify))));
    blocks.push_back(keep(space(60)));
    blocks.push_back(row({ RowItem::fixed(column({ rule(1, Qt::black, 180), space(4),
                                              text(QStringLiteral("Podpis i pieczątka diagnosty SI"),
                                                  style(9, false, Qt::black, false, Align::Center)) }),
                             180) },
        MainAlign::End));
    return blocks;
}

BlockPtr reportFooter(int page, int count)
{
    return column({ space(10),
        text(QStringLiteral("Korvena – raport diagnostyczny SI  |  Strona ") + QString::number(page)
                + QStringLiteral(" z ") + QString::number(count),
            style(8, false, footerColor, true, Align::Center)) });
}

PdfDocument buildReport(const Json &record)
{
    PdfDocument doc;
    doc.setFontFamily(fontFamilyName);
    for (auto build : { chapterOne, chapterTwo, chapterThree, chapterFour, chapterFive }) {
        Flow flow;
        flow.margins = QMarginsF(36, 36, 36, 36);
        flow.blocks = build(record);
        flow.footer = reportFooter;
        doc.addFlow(std::move(flow));
    }
    return doc;
}

// ---- card ----

QString orEmpty(const QString &v)
{
    return v.isEmpty() ? QStringLiteral("Brak wpisu") : v;
}

BlockPtr twoColumnTable(const std::vector<std::pair<QString, QString>> &pairs)
{
    std::vector<std::vector<TableCell>> cells;
    for (const auto &[label, value] : pairs)
        cells.push_back({ { label, style(8, true) }, { orEmpty(value), style(8) } });
    TableStyle ts;
    ts.padding = QMarginsF(5, 5, 5, 5);
    return makeTable(cells, ts);
}

BlockPtr cardTable(const Json &record, std::initializer_list<RowSpec> specs)
{
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto &[label, key] : specs)
        pairs.emplace_back(QString::fromUtf8(label), textAt(record, key));
    return twoColumnTable(pairs);
}

TableCell headerCell(const QString &s)
{
    return { s, style(8, true, cardTitleColor) };
}
TableCell bodyCell(const QString &s, bool centred = false)
{
    return { s, style(7, false, Qt::black, false, centred ? Align::Center : Align::Left) };
}

QString dashIfEmpty(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("-") : s;
}

BlockPtr reflexesTable(const Json &r)
{
    struct Spec {
        const char *name, *left, *right, *notes;
    };
    const Spec specs[] = {
        { "ATOS", "atosLeftScale", "atosRightScale", "atosController" },
        { "STOS", "stosFlexionScale", "stosExtensionScale", "stosController" },
        { "TOB", "tobFlexionScale", "tobExtensionScale", "tobController" },
        { "Galant", "galantLeftScale", "galantRightScale", "galantController" },
        { "Moro", nullptr, "moroScale", "moroController" },
        { "Ustno-twarzowe", "rootingScale", "suckingScale", "oralReflexesController" },
        { "Chwytny", "palmarLeftScale", "palmarRightScale", "palmarController" },
    };
    std::vector<std::vector<TableCell>> cells { { headerCell(QStringLiteral("Odruch")),
        headerCell(QStringLiteral("Lewa / Zgięcie")), headerCell(QStringLiteral("Prawa / Wyprost")),
        headerCell(QStringLiteral("Obserwacje")) } };
    for (const auto &s : specs)
        cells.push_back({ bodyCell(QString::fromUtf8(s.name)),
            bodyCell(s.left ? textOr(r, s.left, QStringLiteral("-")) : QStringLiteral("-"), true),
            bodyCell(textOr(r, s.right, QStringLiteral("-")), true),
            bodyCell(dashIfEmpty(textAt(r, s.notes))) });
    TableStyle ts;
    ts.columnWeights = { 2, 1, 1, 3 };
    ts.headerBackground = headerBackground;
    return makeTable(cells, ts);
}

BlockPtr sensoryTable(const Json &r)
{
    const std::pair<const char *, std::pair<const char *, const char *>> specs[] = {
        { "Postrotacyjny oczopląs", { "postRotaryNystagmusScale", "vestibularController" } },
        { "Niepewność grawitacyjna", { "gravitationalInsecurityScale", nullptr } },
        { "Ekstensja przeciw grawitacji", { "extensionAgainstGravityScale", nullptr } },
        { "Modulacja siły", { "forceModulationScale", nullptr } },
        { "Taranowanie przestrzenne", { "spatialTaranismScale", nullptr } },
        { "Obronność dotykowa", { "tactileDefensivenessScale", "tactileController" } },
        { "Dyskryminacja dotykowa", { "tactileDiscriminationScale", nullptr } },
        { "Lokalizacja bodźca", { "localizationScale", nullptr } },
        { "Tolerancja faktur", { "textureToleranceScale", nullptr } },
        { "Obronność słuchowa", { "auditoryDefensivenessScale", "auditoryVisualController" } },
        { "Tło słuchowe", { "auditoryBackgroundScale", nullptr } },
        { "Nadwrażliwość wzrokowa", { "visualHypersensitivityScale", nullptr } },
        { "Śledzenie wzrokowe", { "visualTrackingScale", nullptr } },
    };
    std::vector<std::vector<TableCell>> cells { { headerCell(QStringLiteral("Obszar / Próba kliniczna")),
        headerCell(QStringLiteral("Wynik")), headerCell(QStringLiteral("Obserwacje")) } };
    for (const auto &[name, keys] : specs)
        cells.push_back(
            { bodyCell(QString::fromUtf8(name)), bodyCell(textOr(r, keys.first, QStringLiteral("-")), true),
                bodyCell(keys.second ? dashIfEmpty(textAt(r, keys.second)) : QStringLiteral("-")) });
    TableStyle ts;
    ts.columnWeights = { 2, 2, 3 };
    ts.headerBackground = headerBackground;
    return makeTable(cells, ts);
}

BlockPtr comorbiditiesTable(const Json &r)
{
    const QStringList ids = selectedDiseases(r);
    if (ids.isEmpty())
        return text(QStringLiteral("Brak zdiagnozowanych chorób współistniejących."),
            style(8, false, Qt::black, true));
    const Json *levels = find(r, "selectedLevels");
    std::vector<std::vector<TableCell>> cells;
    for (const QString &id : ids) {
        QString value = QStringLiteral("Tak");
        if (levels && levels->is_object())
            if (auto it = levels->find(id.toStdString()); it != levels->end() && !it->is_null())
                value = QStringLiteral("Poziom: ") + textOf(*it);
        cells.push_back({ { id, style(8, true) }, { value, style(8) } });
    }
    return makeTable(cells, TableStyle {});
}

BlockList cardBlocks(const Json &r)
{
    const QString name = textOr(r, "name", QStringLiteral("Nieznane"));
    const QString age = textAt(r, "age");
    const QString adoptAge = textAt(r, "adoptAge");
    const QString disability = textOr(r, "disabilityLevel", QStringLiteral("brak"));
    const QString adoption = textOr(r, "adoptionStatus", QStringLiteral("nie"));
    const QString adopted = adoption == QStringLiteral("tak")
        ? QStringLiteral("Tak (wiek adopcji: ") + adoptAge + QStringLiteral(")")
        : adoption == QStringLiteral("nie") ? QStringLiteral("Nie")
                                            : QStringLiteral("Brak danych");
    const QString today = QDateTime::currentDateTime().toString(Qt::ISODate).left(10);

    BlockList blocks {
        std::make_shared<HeadingBlock>(0,
            row({ RowItem::natural(text(QStringLiteral("KARTA DIAGNOSTYCZNA INTEGRACJI SENSORYCZNEJ (SI)"),
                      style(14, true, cardTitleColor))),
                    RowItem::natural(text(today, style(9))) },
                MainAlign::SpaceBetween, CrossAlign::Center)),
        space(10),
    };
    auto add = [&](const QString &title, BlockPtr body, bool last = false) {
        blocks.push_back(keep(text(title, style(11, true, sectionTitleColor))));
        blocks.push_back(keep(space(5)));
        blocks.push_back(std::move(body));
        if (!last)
            blocks.push_back(space(12));
    };
    add(QStringLiteral("1. DANE PACJENTA"),
        twoColumnTable(
            { { QStringLiteral("Imię i nazwisko dziecka"), name }, { QStringLiteral("Wiek dziecka"), age },
                { QStringLiteral("Stopień niepełnosprawności"), disability },
                { QStringLiteral("Czy adoptowane?"), adopted } }));
    add(QStringLiteral("CHOROBY WSPÓŁISTNIEJĄCE"), comorbiditiesTable(r));
    add(QStringLiteral("2. WYWIAD OKOŁOPORODOWY"),
        cardTable(r,
            { { "Przebieg ciąży", "pregnancy" }, { "Używki w ciąży", "substances" },
                { "Poród (tydzień, czas, powikłania)", "delivery" }, { "Czynniki stresogenne", "stress" },
                { "Aktywność matki", "activity" } }));
    add(QStringLiteral("3. ROZWÓJ I ZDROWIE"),
        cardTable(r,
            { { "Rozwój motorczny", "motorDev" }, { "Rozwój mowy", "speechDev" },
                { "Wczesne zachowanie", "earlyBehavior" }, { "Alergie i nietolerancje", "allergies" },
                { "Leki i infekcje uszu", "medsEars" }, { "Napięcie mięśniowe", "muscleTone" },
                { "Asymetria", "asymmetry" }, { "Zachowania społeczne", "socialBehavior" },
                { "Propriocepcja ustna", "oralProprioception" },
                { "Autoagresja / Stymulacje", "autoaggression" },
                { "Rozwój psychoseksualny", "psychosexualDev" } }));
    add(QStringLiteral("4. POSTAWA I RUCH (CHÓD, RÓWNOWAGA)"),
        cardTable(r,
            { { "Spontaniczna obserwacja chodu", "spontaneousGait" },
                { "Fiksacja emocjonalna chodu", "emotionalFixation" },
                { "Reakcja na środowisko", "environmentalReaction" },
                { "Równowaga statyczna", "staticBalance" }, { "Równowaga dynamiczna", "dynamicBalance" },
                { "Planowanie motoryczne (praksja)", "motorPlanning" } }));
    add(QStringLiteral("5. ODRUCHY POSTURALNE"), reflexesTable(r));
    add(QStringLiteral("6. PROFIL SENSORYCZNY"), sensoryTable(r));
    add(QStringLiteral("7. INTEGRACJA DOTYKOWA I TERAPIA RĘKI"),
        cardTable(r,
            { { "Uwagi dot. dotyku", "tactileObservationsController" },
                { "Uwagi dot. terapii ręki", "handTherapyController" } }),
        true);
    return blocks;
}

PdfDocument buildCard(const Json &record)
{
    PdfDocument doc;
    // The facility's default font has no Polish letters; the card uses the report's Roboto too.
    doc.setFontFamily(fontFamilyName);
    Flow flow;
    flow.margins = QMarginsF(32, 32, 32, 32);
    flow.blocks = cardBlocks(record);
    doc.addFlow(std::move(flow));
    return doc;
}

QString saveAtomically(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("nie można utworzyć pliku %1: %2").arg(path, file.errorString());
    try {
        write(file);
    } catch (const std::exception &e) {
        file.cancelWriting();
        return QString::fromUtf8(e.what());
    }
    if (!file.commit())
        return QStringLiteral("nie można zapisać pliku %1: %2").arg(path, file.errorString());
    return {};
}

void preparePrinter(QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

bool DiagnosticPdfGenerator::registerFonts()
{
    std::call_once(fontsOnce, [] {
        // A face registered before the system fonts are listed loses to a system face of the
        // same name (Debian's Roboto, or a WOFF2 Material Icons that is slow to decode);
        // registered after them, it replaces it.
        (void)QFontDatabase::families();
        const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Regular.ttf"));
        const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Bold.ttf"));
        fontsLoaded = regular >= 0 && bold >= 0
            && QFontDatabase::applicationFontFamilies(regular).contains(fontFamilyName)
            && QFontDatabase::applicationFontFamilies(bold).contains(fontFamilyName);
        if (!fontsLoaded)
            qCWarning(lcReports, "Błąd czcionek: nie można wczytać Roboto z zasobów");
    });
    return fontsLoaded;
}

QByteArray DiagnosticPdfGenerator::generateBytes(const Json &record)
{
    ensureFonts();
    try {
        PdfDocument doc = buildReport(record);
        return doc.toPdf(QStringLiteral("Karta Diagnostyczna SI"));
    } catch (const ReportError &) {
        throw;
    } catch (const std::exception &e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

QFuture<QByteArray> DiagnosticPdfGenerator::generateBytesAsync(const Json &record)
{
    registerFonts(); // on the caller's thread, normally the UI thread
    return QtConcurrent::run([record] { return generateBytes(record); });
}

QString DiagnosticPdfGenerator::writeReportPdf(const Json &record, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = generateBytes(record);
    } catch (const ReportError &e) {
        return e.message();
    }
    return saveAtomically(path, [&](QIODevice &out) {
        if (out.write(bytes) != bytes.size())
            throw std::runtime_error(out.errorString().toStdString());
    });
}

QString DiagnosticPdfGenerator::documentName(const Json &record)
{
    QString name = textOr(record, "name", QStringLiteral("Nieznane"));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("Diagnoza_SI_") + name + QStringLiteral(".pdf");
}

void DiagnosticPdfGenerator::paintCard(const Json &record, QPagedPaintDevice *device)
{
    ensureFonts();
    try {
        PdfDocument doc = buildCard(record);
        doc.paint(device);
    } catch (const ReportError &) {
        throw;
    } catch (const std::exception &e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

QString DiagnosticPdfGenerator::generateCardPdf(const Json &record, const QString &path)
{
    return saveAtomically(path, [&](QIODevice &out) {
        QPdfWriter writer(&out);
        setupA4(&writer);
        writer.setCreator(QStringLiteral("Korvena"));
        writer.setTitle(documentName(record));
        paintCard(record, &writer);
    });
}

void DiagnosticPdfGenerator::setPrintDialogRunner(PrintDialogRunner runner)
{
    QMutexLocker lock(&printRunnerMutex);
    printRunner = std::move(runner);
}

QString DiagnosticPdfGenerator::generateAndPrint(const Json &record, QWidget *parent)
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(documentName(record));
        setupA4(&printer);
        PrintDialogRunner runner;
        {
            QMutexLocker lock(&printRunnerMutex);
            runner = printRunner;
        }
        bool accepted = false;
        if (runner) {
            accepted = runner(printer, parent);
        } else {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                throw ReportError(QStringLiteral("okno drukowania wymaga QApplication"));
            QPrintDialog dialog(&printer, parent);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        if (!accepted)
            return {};
        preparePrinter(printer);
        paintCard(record, &printer);
        return {};
    } catch (const std::exception &e) {
        return QStringLiteral("Błąd generowania PDF: ") + QString::fromUtf8(e.what());
    }
}

} // namespace korvena
