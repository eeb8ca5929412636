/*
 * Builds the side-by-side comparison of a child's visits. build sorts the visits, then turns each
 * entry of the key table into a row with one cell per visit, sums each discipline's grade keys
 * into one chart series, and runs the diagnostic engine on every visit to collect one risk series
 * per hypothesis, which also becomes a row. Every cell vector and every series is sized to the
 * visit count, so position i always means the i-th visit after sorting. numberAt is the one reader
 * of a key's value for rows and sums alike, and markChanges compares each cell only with the cell
 * just before it.
 */
#include "core/compare/visit_comparison.h"

#include "core/diagnostic_engine/diagnostic_engine.h"
#include "core/record/record_view.h"

#include <algorithm>
#include <cmath>

namespace korvena::compare {

namespace {

using enum Discipline;
using enum Better;

// Labels follow the report's where it has them.
constexpr ComparedKey keyTable[] = {
    { "atosLeftScale", "ATOS – lewa strona", AsiReflexes, Lower },
    { "atosRightScale", "ATOS – prawa strona", AsiReflexes, Lower },
    { "stosFlexionScale", "STOS – zgięcie", AsiReflexes, Lower },
    { "stosExtensionScale", "STOS – wyprost", AsiReflexes, Lower },
    { "tobFlexionScale", "TOB – zgięcie", AsiReflexes, Lower },
    { "tobExtensionScale", "TOB – wyprost", AsiReflexes, Lower },
    { "galantLeftScale", "Galant – lewa strona", AsiReflexes, Lower },
    { "galantRightScale", "Galant – prawa strona", AsiReflexes, Lower },
    { "moroScale", "Moro", AsiReflexes, Lower },
    { "rootingScale", "Odruch szukania (rooting)", AsiReflexes, Lower },
    { "suckingScale", "Odruch ssania", AsiReflexes, Lower },
    { "palmarLeftScale", "Odruch chwytny – lewa dłoń", AsiReflexes, Lower },
    { "palmarRightScale", "Odruch chwytny – prawa dłoń", AsiReflexes, Lower },
    { "bilateralIntegrationScale", "Integracja obustronna", AsiReflexes, Lower },
    { "postRotaryNystagmusScale", "Oczopląs poobrotowy", AsiSensory, Lower },
    { "gravitationalInsecurityScale", "Niepewność grawitacyjna", AsiSensory, Lower },
    { "extensionAgainstGravityScale", "Ekstensja przeciw grawitacji", AsiSensory, Lower },
    { "forceModulationScale", "Modulacja siły", AsiSensory, Lower },
    { "spatialTaranismScale", "Taranizm przestrzenny", AsiSensory, Lower },
    { "somatognosisScale", "Schemat ciała (Somatognozja)", AsiSensory, Lower },
    { "tactileDefensivenessScale", "Nadwrażliwość dotykowa", AsiSensory, Lower },
    { "tactileDiscriminationScale", "Dyskryminacja dotykowa", AsiSensory, Lower },
    { "localizationScale", "Lokalizacja dotyku", AsiSensory, Lower },
    { "textureToleranceScale", "Tolerancja tekstury", AsiSensory, Lower },
    { "auditoryDefensivenessScale", "Nadwrażliwość słuchowa", AsiSensory, Lower },
    { "auditoryBackgroundScale", "Tło słuchowe", AsiSensory, Lower },
    { "visualHypersensitivityScale", "Nadwrażliwość wzrokowa", AsiSensory, Lower },
    { "visualTrackingScale", "Śledzenie wzrokowe", AsiSensory, Lower },
    { "olfactoryGustatoryScale", "Węch i smak", AsiSensory, Lower },
    { "praxisScale", "Ocena Praksji (Skala)", OccupationalTherapy, Lower },
    { "adlScale", "Ocena ADL (Skala)", OccupationalTherapy, Lower },
    // Independence and frequency levels: 5 is full independence.
    { "adlEatingLevel", "Jedzenie (posługiwanie się sztućcami)", OccupationalTherapy, Higher },
    { "adlDressingLevel", "Ubieranie (guziki, sznurówki)", OccupationalTherapy, Higher },
    { "adlHygieneLevel", "Higiena (mycie, toaleta)", OccupationalTherapy, Higher },
    { "iadlChoresParticipation", "Udział w obowiązkach domowych", OccupationalTherapy, Higher },
    { "iadlTimeManagement", "Zarządzanie czasem i planowanie", OccupationalTherapy, Higher },
    { "processFrustrationTolerance", "Tolerancja frustracji", OccupationalTherapy, Higher },
    // Hypermobility and pain: less is better.
    { "beightonScore", "Skala Beightona (Hipermobilność)", Physiotherapy, Lower },
    { "painIntensityVas", "Intensywność bólu (Skala VAS)", Physiotherapy, Lower },
};

// The order here is the order of disciplineSums(); a discipline with no Grade key in the table
// gets no series at all.
constexpr Discipline disciplines[] = { AsiReflexes, AsiSensory, OccupationalTherapy, Physiotherapy };

// Text of every cell whose key is absent or unreadable, in key rows only; risk cells always carry
// a value.
const QString missingText = QStringLiteral("–");

// A key adds to its discipline's sum only when the record schema knows it and marks it Grade; a
// key the schema does not know is left out of the sums but still gets its table row.
bool isGrade(std::string_view key)
{
    const RecordField *field = findRecordField(key);
    return field && field->kind == FieldKind::Grade;
}

// Whole values print without decimals (4.0 gives "4"); anything else gets one decimal with a
// comma, so 3.46 gives "3,5". The 1e15 bound keeps the cast to qint64 in range; larger whole
// values take the one-decimal branch.
QString numberText(double value)
{
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Cell 0 keeps None. Each later cell compares only with its direct neighbour, so a gap breaks the
// chain: values 3, missing, 2 give None, None, None rather than a change from 3 to 2.
void markChanges(Row &row)
{
    for (std::size_t i = 1; i < row.cells.size(); ++i)
        row.cells[i].change = changeBetween(row.cells[i - 1].value, row.cells[i].value, row.better);
}

// Levels outside the three named ones give 0, the same value a visit gets when it did not produce
// the hypothesis at all.
int riskOf(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return 1;
    case RiskLevel::moderate:
        return 2;
    case RiskLevel::high:
        return 3;
    }
    return 0;
}

} // namespace

// A view over the static table, valid for the whole run; build walks the same table in the same
// order.
std::span<const ComparedKey> comparedKeys()
{
    return keyTable;
}

QString disciplineName(Discipline discipline)
{
    switch (discipline) {
    case AsiReflexes:
        return QStringLiteral("Odruchy (ASI)");
    case AsiSensory:
        return QStringLiteral("Przetwarzanie sensoryczne (ASI)");
    case OccupationalTherapy:
        return QStringLiteral("Terapia zajęciowa");
    case Physiotherapy:
        return QStringLiteral("Fizjoterapia");
    }
    return {};
}

QString betterText(Better better)
{
    return better == Lower ? QStringLiteral("niżej = lepiej") : QStringLiteral("wyżej = lepiej");
}

QString changeName(Change change)
{
    switch (change) {
    case Change::Better:
        return QStringLiteral("lepiej");
    case Change::Worse:
        return QStringLiteral("gorzej");
    case Change::Same:
        return QStringLiteral("bez zmian");
    case Change::None:
        break;
    }
    return {};
}

// Equal values give Same only on exact equality. Otherwise the direction of the move is compared
// with the good direction: Lower with 3 then 2 gives Better; Higher with 3 then 2 gives Worse.
Change changeBetween(std::optional<double> previous, std::optional<double> current, Better better)
{
    if (!previous || !current)
        return Change::None;
    if (*current == *previous)
        return Change::Same;
    const bool lower = *current < *previous;
    return lower == (better == Lower) ? Change::Better : Change::Worse;
}

// JSON numbers are returned as they are. Strings count only as an optional sign followed by 1 to
// 18 digits, and the element itself is then handed to recordLevel. Booleans, null, arrays, objects
// and a non-object record all give nothing.
std::optional<double> numberAt(const RecordJson &record, std::string_view key)
{
    if (!record.is_object())
        return std::nullopt;
    const auto it = record.find(key);
    if (it == record.end())
        return std::nullopt;
    if (it->is_number())
        return it->get<double>();
    if (!it->is_string())
        return std::nullopt;
    // A grade's code: only a whole number counts, so "" or "abc" stays missing instead of reading as 0.
    std::string_view digits = *it->get_ptr<const std::string *>();
    // The sign is stripped only for this check, so "+5" and "-5" pass; recordLevel still receives
    // the original text.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 18
        || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return static_cast<double>(recordLevel(*it));
}

// index is 0-based, so the first visit without a date is labelled "Wizyta 1".
QString visitLabel(const Visit &visit, int index)
{
    if (visit.date.isValid())
        return visit.date.toString(QStringLiteral("dd.MM.yyyy"));
    return QStringLiteral("Wizyta %1").arg(index + 1);
}

QString visitTypeOf(const Visit &visit)
{
    return RecordView(visit.record).choice("visitType").value_or(QString());
}

// Tries ISO with milliseconds, then plain ISO, then cuts the fraction to three digits:
// "…T14:03:22.123456" becomes "…T14:03:22.123". dot > 0 skips a text that starts with a dot or has
// none.
QDateTime parseRowTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) {
        // Microseconds: Qt reads at most milliseconds.
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot > 0)
            time = QDateTime::fromString(
                text.left(std::min<qsizetype>(text.size(), dot + 4)), Qt::ISODateWithMs);
    }
    return time;
}

QString nameKey(const QString &name)
{
    return name.toLower().trimmed();
}

// Only Better and Worse count: a row that is all Same or None is unchanged.
bool Row::changed() const
{
    return std::any_of(cells.begin(), cells.end(),
        [](const Cell &cell) { return cell.change == Change::Better || cell.change == Change::Worse; });
}

// 0 and any other level outside 1 to 3 read as "brak", which matches the 0 that build stores for a
// visit without the hypothesis.
QString riskText(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("niskie");
    case 2:
        return QStringLiteral("umiarkowane");
    case 3:
        return QStringLiteral("wysokie");
    default:
        return QStringLiteral("brak");
    }
}

// Walks from the newest sorted visit back, so a name entered at the latest visit wins; the result
// is empty when no visit has a non-blank name.
QString VisitComparison::childName() const
{
    for (auto it = _visits.rbegin(); it != _visits.rend(); ++it) {
        const QString name = RecordView(it->record).text("name").trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

VisitComparison VisitComparison::build(std::vector<Visit> visits)
{
    // Visits with a valid date come before those without. Undated visits compare equal, so the
    // stable sort keeps them in the order given. Equal dates fall back to the lower id first.
    std::stable_sort(visits.begin(), visits.end(), [](const Visit &a, const Visit &b) {
        if (a.date.isValid() != b.date.isValid())
            return a.date.isValid();
        if (!a.date.isValid())
            return false;
        // Rows stored within the same millisecond: the older row first.
        return a.date < b.date || (a.date == b.date && a.id < b.id);
    });

    VisitComparison result;
    result._visits = std::move(visits);
    const std::size_t n = result._visits.size();

    // Every table key gets a row, even when no visit stores it (all cells "–"), so the table's
    // shape never depends on the data.
    for (const ComparedKey &key : keyTable) {
        // Fields in order: key, label, group, direction, risk flag, cells.
        Row row { QString::fromUtf8(key.key.data(), qsizetype(key.key.size())), QString::fromUtf8(key.label),
            disciplineName(key.discipline), key.better, false, {} };
        row.cells.reserve(n);
        for (const Visit &visit : result._visits) {
            const std::optional<double> value = numberAt(visit.record, key.key);
            row.cells.push_back({ value, value ? numberText(*value) : missingText, Change::None });
        }
        markChanges(row);
        result._rows.push_back(std::move(row));
    }

    for (Discipline discipline : disciplines) {
        // Points start empty, and a visit gets a value only once one of its grade keys is present.
        // Grades 2 and missing give 2; a visit with no grade key at all stays missing, not 0.
        Series sum { disciplineName(discipline), std::vector<std::optional<double>>(n) };
        bool any = false;
        for (const ComparedKey &key : keyTable) {
            if (key.discipline != discipline || !isGrade(key.key))
                continue;
            any = true;
            for (std::size_t i = 0; i < n; ++i) {
                if (const auto value = numberAt(result._visits[i].record, key.key))
                    sum.points[i] = sum.points[i].value_or(0) + *value;
            }
        }
        // any is set by the key table alone, not by the data, so a discipline with grade keys
        // always gets a series, even one that is missing at every point.
        if (any)
            result._sums.push_back(std::move(sum));
    }

    // Hypotheses in the engine's order, as they appear over the visits.
    std::vector<std::vector<int>> levels; // per hypothesis, per visit
    for (std::size_t i = 0; i < n; ++i) {
        // Keeps each visit's hypotheses in the engine's order. With visit 1 giving A, B and visit
        // 2 giving A, C, B: A is found and after becomes 1, C is inserted at 1 (A, C, B), after
        // becomes 2, and B is found.
        std::size_t after = 0; // the row the next new hypothesis of this visit follows
        for (const DiagnosticHypothesis &h : DiagnosticEngine::analyze(result._visits[i].record)) {
            const QString name = QString::fromStdString(h.conditionName());
            auto found = std::find_if(
                result._risks.begin(), result._risks.end(), [&](const Series &s) { return s.name == name; });
            if (found == result._risks.end()) {
                // A new series starts at 0.0 for every visit, so a visit that did not produce the
                // hypothesis reads as risk 0 ("brak") rather than missing.
                found = result._risks.insert(result._risks.begin() + std::ptrdiff_t(after),
                    Series { name, std::vector<std::optional<double>>(n, 0.0) });
            }
            // If one visit yields the same condition name twice, the later one's level overwrites
            // the earlier one.
            found->points[i] = riskOf(h.riskLevel());
            after = std::size_t(found - result._risks.begin()) + 1;
        }
    }
    // Risk rows follow all key rows. Lower is better because falling risk is improvement, and the
    // risk flag marks them for the table.
    for (const Series &risk : result._risks) {
        Row row { risk.name, risk.name, QStringLiteral("Ryzyko hipotez"), Lower, true, {} };
        for (const auto &point : risk.points)
            row.cells.push_back({ point, riskText(int(point.value_or(0))), Change::None });
        markChanges(row);
        result._rows.push_back(std::move(row));
    }
    return result;
}

} // namespace korvena::compare
