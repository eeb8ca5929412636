#include "core/reports/diagnostic_documents.h"

#include <QDateTime>

namespace korvena::documents {

using namespace pdf;

namespace {

const QColor cardTitleColor(0x00, 0x4D, 0x40);
const QColor headerBackground(0xE0, 0xF2, 0xF1);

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

BlockPtr cardTable(const RecordView &record, std::initializer_list<RowSpec> specs)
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

BlockPtr reflexesTable(const RecordView &r)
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

BlockPtr sensoryTable(const RecordView &r)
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

// The disease's name and code, and its level's label; what the base does not know prints as stored.
BlockPtr comorbiditiesTable(const RecordView &r)
{
    const QStringList ids = selectedComorbidities(r);
    if (ids.isEmpty())
        return text(QStringLiteral("Brak zdiagnozowanych chorób współistniejących."),
            style(8, false, Qt::black, true));
    std::vector<std::vector<TableCell>> cells;
    for (const QString &id : ids) {
        const auto level = selectedLevel(r, id);
        const QString value
            = level ? QStringLiteral("Poziom: ") + comorbidityLevelLabel(id, *level) : QStringLiteral("Tak");
        cells.push_back({ { comorbidityTitle(id), style(8, true) }, { value, style(8) } });
    }
    return makeTable(cells, TableStyle {});
}

BlockList cardBlocks(const RecordView &r)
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

} // namespace

PdfDocument buildCard(const RecordView &record)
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

} // namespace korvena::documents
