/*
 * Builds the five-chapter diagnostic report as a PdfDocument from a record view. Each chapter
 * function turns record keys into label–value rows, grouped in framed sections under a chapter
 * heading. buildReport then adds each chapter as a separate flow, with the same margins and
 * footer. Labels are fixed Polish texts paired with record keys, and an empty value prints as an
 * em dash. Chapter five also adds comorbidity codes, automatic hypotheses read from a JSON list, a
 * legal disclaimer and a signature line.
 */
#include "core/reports/diagnostic_documents.h"

#include <QDate>

namespace korvena::documents {

using Json = nlohmann::ordered_json;
using namespace pdf;

namespace {

const QColor subtitleColor(0x61, 0x61, 0x61);
const QColor headerRuleColor(0x00, 0x96, 0x88);
const QColor hypothesisTitleColor(0xC6, 0x28, 0x28);
const QColor hypothesisCodesColor(0x37, 0x47, 0x4F);
const QColor disclaimerColor(0x75, 0x75, 0x75);
const QColor sectionFrameColor(0xB0, 0xBE, 0xC5);
// Printed by reportRow in place of any empty value, so a blank field still shows a visible mark.
const QString noValue = QStringLiteral("—");
// Left padding of the value box, which keeps a value from touching a label that fills its whole
// 140-wide column.
constexpr double labelValueGap = 6;

// The text form of a hypothesis value: texts as they are, everything else as compact JSON.
QString textOf(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString hypothesisText(const Json &hypothesis, const char *key)
{
    // A missing key and a null value both give an empty text. The hypothesis lines still print
    // their separators around it, for example "Autyzm ()" when riskLevel is absent.
    auto it = hypothesis.find(key);
    return it == hypothesis.end() || it->is_null() ? QString() : textOf(*it);
}

BlockPtr reportRow(const QString &label, const QString &value)
{
    BoxStyle pad;
    pad.padding = QMarginsF(0, 2, 0, 2);
    // The longest labels fill their column: the value keeps a gap from them.
    BoxStyle gap;
    gap.padding = QMarginsF(labelValueGap, 0, 0, 0);
    // The label gets a colon and a fixed 140-wide column, and the value takes the remaining width.
    // A 2-unit padding above and below separates consecutive rows.
    return box(row({ RowItem::fixed(text(label + QStringLiteral(":"), style(9, true)), 140),
                   RowItem::flex(box(text(value.isEmpty() ? noValue : value, style(9)), gap)) }),
        pad);
}

BlockPtr recordRow(const RecordView &record, const QString &label, const char *key)
{
    // The value comes from textAt, so whatever it returns for a missing key is what reportRow
    // receives. An empty result prints as noValue.
    return reportRow(label, textAt(record, key));
}

BlockPtr section(const QString &title, BlockList rows)
{
    // The frame has 8-unit padding on every side, a half-unit border and 4-unit rounded corners.
    // The title and the 4-unit gap sit outside the frame, above it.
    BoxStyle frame;
    frame.padding = QMarginsF(8, 8, 8, 8);
    frame.borderWidth = 0.5;
    frame.borderColor = sectionFrameColor;
    frame.radius = 4;
    return column({ keep(text(title, style(11, true, sectionTitleColor))), keep(space(4)),
        box(column(std::move(rows)), frame) });
}

BlockList rows(const RecordView &record, std::initializer_list<RowSpec> specs)
{
    // Rows keep the order of the specs. Labels are narrow UTF-8 literals with Polish diacritics,
    // hence fromUtf8 rather than a Latin-1 conversion.
    BlockList out;
    for (const auto &[label, key] : specs)
        out.push_back(recordRow(record, QString::fromUtf8(label), key));
    return out;
}

BlockList chapter(const QString &title, std::vector<BlockPtr> sections)
{
    // The heading, rule and 8-unit gap come first. The sections follow, with an 8-unit gap only
    // between neighbours. Three sections therefore give 3 + 3 + 2 = 8 blocks.
    BlockList blocks { keep(text(title, style(14, true))), keep(rule(1, Qt::black)), keep(space(8)) };
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i > 0)
            blocks.push_back(space(8));
        blocks.push_back(sections[i]);
    }
    return blocks;
}

QString scalePair(const RecordView &record, const char *first, const char *second)
{
    // Each side falls back to "-" on its own. A record with only the first key therefore prints,
    // for example, "2 / -".
    return textOr(record, first, QStringLiteral("-")) + QStringLiteral(" / ")
        + textOr(record, second, QStringLiteral("-"));
}

// The first chapter does not use chapter(). It has its own title, a patient/date subtitle and a
// teal rule, and it joins its sections with explicit 8-unit gaps.
BlockList chapterOne(const RecordView &record)
{
    // The date is the build date, not a value from the record. The same record rendered on
    // different days gives different PDFs.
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
    // Visit type defaults to "Diagnoza pierwszorazowa" and is added first, so it stays above the
    // rows copied in below.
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

BlockList chapterTwo(const RecordView &record)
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

BlockList chapterThree(const RecordView &record)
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

BlockList chapterFour(const RecordView &record)
{
    // These rows are assembled by hand. Three rows pair two scale keys each through scalePair. The
    // fourth row prints a fixed sentence whatever the record holds.
    BlockList reflexes {
        reportRow(QStringLiteral("ATOS lewo / prawo"), scalePair(record, "atosLeftScale", "atosRightScale")),
        reportRow(QStringLiteral("STOS fleksja / ekstensja"),
            scalePair(record, "stosFlexionScale", "stosExtensionScale")),
        reportRow(QStringLiteral("TOB fleksja / ekstensja"),
            scalePair(record, "tobFlexionScale", "tobExtensionScale")),
        reportRow(QStringLiteral("Galant / Moro / Palmar"), QStringLiteral("Zapisane szczegóły w bazie.")),
    };
    // The chapter has four sections. The last one uses the hand-built reflex rows instead of
    // rows().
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

// An identifiedSymptoms array contributes one item per element, each passed through textOf. A
// single non-array value becomes one item. An absent key leaves the list empty, so the flags line
// ends after its colon. For example, ["drażliwość","echolalia"] prints "drażliwość, echolalia".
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
    // Every field of the entry is read through hypothesisText, so a missing or null field prints
    // as nothing rather than failing.
    auto field = [&](const char *key) { return hypothesisText(h, key); };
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

BlockList chapterFive(const RecordView &record)
{
    // The psycho-emotional profile starts with three note rows. A diagnostic-codes row is appended
    // only when selectedComorbidities returns at least one id.
    BlockList profile = rows(record,
        { { "Funkcje wykonawcze", "executiveController" }, { "Regulacja emocji", "emotionalController" },
            { "Interakcje społeczne", "socialController" } });
    if (const QStringList ids = selectedComorbidities(record); !ids.isEmpty()) {
        QStringList codes;
        // Codes keep the order of the returned ids and are joined with ", ".
        for (const QString &id : ids)
            codes << comorbidityCode(id);
        profile.push_back(reportRow(QStringLiteral("Kody Diagnostyczne"), codes.join(QStringLiteral(", "))));
    }
    std::vector<BlockPtr> sections { section(
        QStringLiteral("Profil Psycho-Emocjonalny"), std::move(profile)) };
    // The speech therapy, cognitive and biomedical pages print their stored codes, not the labels.
    sections.push_back(section(QStringLiteral("Logopedia i Komunikacja"),
        rows(record,
            { { "Aparat artykulacyjny", "articulationApparatus" },
                { "Słownictwo i zdania", "vocabularyLevel" }, { "Pragmatyka języka", "languagePragmatics" },
                { "Płynność mowy", "stuttering" },
                { "Obserwacje logopedyczne", "speechObservationsController" } })));
    sections.push_back(section(QStringLiteral("Funkcje Poznawcze"),
        rows(record,
            { { "Pamięć", "memoryLevel" }, { "Percepcja wzrokowa", "visualPerception" },
                { "Percepcja słuchowa", "auditoryPerception" },
                { "Poziom intelektualny", "intelligenceAssessment" },
                { "Obserwacje poznawcze", "cognitiveObservationsController" } })));
    sections.push_back(section(QStringLiteral("Profil Biomedyczny"),
        rows(record,
            { { "Dieta i wybiórczość pokarmowa", "dietaryIssues" }, { "Jakość snu", "sleepQuality" },
                { "Odporność i infekcje", "immunityAndInfections" },
                { "Problemy gastryczne", "gastrointestinalIssues" },
                { "Obserwacje biomedyczne", "biomedicalObservationsController" } })));

    // The hypotheses section appears only when the list exists, is non-empty and has at least one
    // object element. Non-object elements are skipped, so a list holding only strings adds no
    // section.
    if (const Json *list = record.list("diagnosticHypotheses"); list && !list->empty()) {
        BlockList entries;
        for (const auto &h : *list)
            if (h.is_object())
                entries.push_back(hypothesisEntry(h));
        if (!entries.empty())
            sections.push_back(
                section(QStringLiteral("Automatyczne Hipotezy Diagnostyczne (ICD/DSM)"), std::move(entries)));
    }
    // The therapist notes, disclaimer and signature are appended after the chapter's own blocks.
    // chapter() has no say in their spacing, hence the explicit 8-unit gap.
    BlockList blocks = chapter(QStringLiteral("Psychiatria Dziecięca i Wnioski"), std::move(sections));
    blocks.push_back(space(8));
    blocks.push_back(section(QStringLiteral("Notatnik Terapeuty (Podsumowanie)"),
        rows(record,
            { { "Wnioski kliniczne", "clinicalConclusions" }, { "Cele terapeutyczne", "therapeuticGoals" },
                { "Plan interwencji", "interventionPlan" },
                { "Zalecenia dla rodziców", "parentRecommendations" } })));
    // A 40-unit gap separates the notes from the disclaimer.
    blocks.push_back(space(40));
    blocks.push_back(keep(text(
        QStringLiteral(
            "Zastrzeżenie prawne: Niniejszy dokument stanowi cyfrowe podsumowanie obserwacji klinicznych. "
            "Ostateczna odpowiedzialność za weryfikację objawów, proces diagnostyczny oraz wdrożony plan "
            "terapii spoczywa na diagnoście podpisującym ten raport."),
        style(8, false, disclaimerColor, true, Align::Justify))));
    // A 60-unit kept gap leaves room for a handwritten signature above the line.
    blocks.push_back(keep(space(60)));
    // The signature block is a single fixed 180-wide column pushed to the end of the row. It holds
    // a 180-long black rule with a centred caption below it.
    blocks.push_back(row({ RowItem::fixed(column({ rule(1, Qt::black, 180), space(4),
                                              text(QStringLiteral("Podpis i pieczątka diagnosty SI"),
                                                  style(9, false, Qt::black, false, Align::Center)) }),
                             180) },
        MainAlign::End));
    return blocks;
}

BlockPtr reportFooter(int page, int count)
{
    // The page number and page count are passed through unchanged from the flow's footer callback.
    // Only the document label is fixed here.
    return pageFooter(QStringLiteral("raport diagnostyczny SI"), page, count);
}

} // namespace

PdfDocument buildReport(const RecordView &record)
{
    // The font family is set once for the whole document, before any flow is added.
    PdfDocument doc;
    doc.setFontFamily(fontFamilyName);
    // The five builders run in chapter order, and the flows are added in the same order. Each flow
    // gets 36-unit margins on every side and the same footer function.
    for (auto build : { chapterOne, chapterTwo, chapterThree, chapterFour, chapterFive }) {
        Flow flow;
        flow.margins = QMarginsF(36, 36, 36, 36);
        flow.blocks = build(record);
        flow.footer = reportFooter;
        doc.addFlow(std::move(flow));
    }
    return doc;
}

} // namespace korvena::documents
