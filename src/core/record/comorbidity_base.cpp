/*
 * Keeps a fixed table of comorbidities, each with an ICD code and optional severity levels, and
 * resolves the ids a record stores against it. Ids match by exact text. An unknown disease or
 * level id falls back to its raw text, so nothing selected disappears from the output.
 * comorbidityDigest walks a record's selected diseases and builds one line per disease, adding the
 * level label when a level was chosen.
 */
#include "core/record/comorbidity_base.h"

#include "core/record/record_view.h"

namespace korvena {

namespace {

// Each level carries an id, a label and two descriptive texts. The id is what a record stores
// under selectedLevels and what findDiseaseLevel matches; the label is what comorbidityLevelLabel
// shows.
constexpr DiseaseLevel levels_asd[] = {
    { "asd_1", "Stopień 1 (Wymagający wsparcia)",
        "Występuje selektywna nadwrażliwość (np. słuchowa lub dotykowa). Pacjent zazwyczaj kompensuje "
        "deficyty w znanych warunkach.",
        "Bez wsparcia trudności w komunikacji społecznej są zauważalne: dziecko rzadko samo nawiązuje "
        "kontakt, a sztywność zachowań utrudnia mu przechodzenie między aktywnościami." },
    { "asd_2", "Stopień 2 (Wymagający znacznego wsparcia)",
        "Umiarkowana do ciężkiej dysregulacja. Częsta obronność dotykowa, poszukiwanie silnych bodźców "
        "przedsionkowych jako mechanizm samoregulacji.",
        "Wyraźne deficyty komunikacji werbalnej i niewerbalnej widać nawet przy wsparciu, a powtarzalne "
        "zachowania pojawiają się na tyle często, że dostrzega je przypadkowy obserwator." },
    { "asd_3", "Stopień 3 (Wymagający bardzo znacznego wsparcia)",
        "Krytyczne zaburzenia modulacji sensorycznej. Przebodźcowanie (sensory overload) prowadzi "
        "bezpośrednio do zachowań agresywnych lub autoagresywnych (meltdown).",
        "Głębokie deficyty komunikacji poważnie ograniczają codzienne funkcjonowanie: dziecko prawie nie "
        "inicjuje kontaktu, a każda zmiana rutyny wywołuje u niego silny dystres." },
};
constexpr DiseaseLevel levels_mpd[] = {
    { "gmfcs_1", "Poziom GMFCS I",
        "Subtelne zaburzenia dyspraksyjne i planowania motorycznego. Lekkie zaburzenia propriocepcji.",
        "Chodzi bez ograniczeń; trudności ujawniają się dopiero w bardziej złożonych czynnościach ruchowych, "
        "takich jak bieg, skoki czy utrzymanie równowagi." },
    { "gmfcs_2", "Poziom GMFCS II", "Zaburzenia przetwarzania bodźców grawitacyjnych, niepewność posturalna.",
        "Chodzi bez pomocy, ale z ograniczeniami na nierównym podłożu, w tłumie i na schodach, gdzie "
        "potrzebuje poręczy." },
    { "gmfcs_3", "Poziom GMFCS III",
        "Znaczne deficyty czucia głębokiego. Układ nerwowy ma problem z mapowaniem pozycji kończyn dolnych.",
        "Chodzi z ręcznym sprzętem wspomagającym (balkonik, kule), a na dłuższych odcinkach korzysta z "
        "wózka." },
    { "gmfcs_4", "Poziom GMFCS IV",
        "Ciężkie dysfunkcje układu przedsionkowego, silny lęk grawitacyjny przy zmianie pozycji.",
        "Samodzielne poruszanie się jest ograniczone: dziecko przemieszcza się głównie na wózku, często "
        "elektrycznym, lub jest przewożone przez opiekuna." },
    { "gmfcs_5", "Poziom GMFCS V",
        "Głębokie zaburzenie schematu własnego ciała. Wskazana wyłącznie stymulacja bazalna.",
        "We wszystkich sytuacjach jest przewożone na wózku; kontrola głowy i tułowia przeciw grawitacji jest "
        "bardzo ograniczona." },
};
constexpr DiseaseLevel levels_dcd[] = {
    { "dcd_lekkie", "Postać łagodna",
        "Zaburzenia planowania motorycznego (praksji) wynikające z niedostatecznej integracji bodźców "
        "dotykowych i proprioceptywnych.",
        "Trudności dotyczą głównie tempa i precyzji ruchu (pisanie, zapinanie guzików, gry z piłką); "
        "samoobsługa jest zachowana, choć zajmuje więcej czasu." },
    { "dcd_ciezkie", "Postać głęboka",
        "Głęboka dyspraksja. Całkowite zaburzenie integracji obustronnej, trudności z przekraczaniem linii "
        "środka ciała oraz poważne wady percepcji przestrzennej.",
        "Zaburzenia koordynacji wyraźnie utrudniają samoobsługę, naukę szkolną i zabawę; dziecko potrzebuje "
        "stałego wsparcia i przystosowania otoczenia." },
};
constexpr DiseaseLevel levels_odd[] = {
    { "odd_wspol", "Reakcja na przebodźcowanie (Wtórne ODD)",
        "Bunt i agresja nie są cechą charakteru, lecz mechanizmem obronnym (ucieczka/walka) przed "
        "biologicznym przeciążeniem sensorycznym.",
        "Zachowania opozycyjne nasilają się w hałaśliwym, nieprzewidywalnym otoczeniu i słabną, gdy bodźców "
        "jest mniej, a dzień ma stały rytm." },
};

// comorbidityBase returns the diseases in this order. Entries with {} have no levels, so
// findDiseaseLevel finds nothing for them and the raw level id is shown instead.
constexpr Comorbidity diseaseTable[] = {
    { "asd", "Spektrum Autyzmu (ASD)", "ICD-11: 6A02", levels_asd },
    { "mpd", "Mózgowe Porażenie Dziecięce (MPD)", "ICD-10: G80", levels_mpd },
    { "dcd", "Rozwojowe Zaburzenie Koordynacji / Dyspraksja (DCD)", "ICD-11: 6A04", levels_dcd },
    { "odd", "Zaburzenia Opozycyjno-Buntownicze (ODD)", "ICD-11: 6C91", levels_odd },
    { "adhd", "Zespół ADHD / Hiperkinetyczny", "ICD-11: 6A05", {} },
    { "down", "Zespół Downa", "ICD-10: Q90", {} },
    { "fased", "Spektrum Płodowych Zaburzeń Alkoholowych (FAS/FASD)", "ICD-11: 5C44", {} },
    { "wczesniactwo", "Skrajne wcześniactwo", "ICD-10: P07.2", {} },
};

} // namespace

// Returns a view of the static table, which lives for the whole program, so callers may keep the
// pointers and spans it yields.
std::span<const Comorbidity> comorbidityBase()
{
    return diseaseTable;
}

// Linear search by exact, case-sensitive id, so "ASD" does not find "asd"; an unknown id returns
// null.
const Comorbidity *findComorbidity(QStringView id)
{
    for (const Comorbidity &disease : diseaseTable)
        if (id == QLatin1StringView(disease.id))
            return &disease;
    return nullptr;
}

// Searches only the given disease's own levels, so a level id taken from another disease returns
// null.
const DiseaseLevel *findDiseaseLevel(const Comorbidity &disease, QStringView levelId)
{
    for (const DiseaseLevel &level : disease.levels)
        if (levelId == QLatin1StringView(level.id))
            return &level;
    return nullptr;
}

// An unknown id comes back unchanged, e.g. "xyz" stays "xyz", while "mpd" becomes the name
// followed by " — ICD-10: G80".
QString comorbidityTitle(const QString &id)
{
    const Comorbidity *disease = findComorbidity(id);
    return disease
        ? QString::fromUtf8(disease->name) + QStringLiteral(" — ") + QString::fromUtf8(disease->icdCode)
        : id;
}

QString comorbidityCode(const QString &id)
{
    const Comorbidity *disease = findComorbidity(id);
    return disease ? QString::fromUtf8(disease->icdCode) : id;
}

// Falls back to the level id when either the disease or the level is unknown.
QString comorbidityLevelLabel(const QString &diseaseId, const QString &levelId)
{
    const Comorbidity *disease = findComorbidity(diseaseId);
    const DiseaseLevel *level = disease ? findDiseaseLevel(*disease, levelId) : nullptr;
    return level ? QString::fromUtf8(level->label) : levelId;
}

QStringList selectedComorbidities(const RecordView &record)
{
    QStringList ids;
    for (const auto &[id, selected] : record.flags("selectedDiseases"))
        if (selected && !id.trimmed().isEmpty()) // a blank id names nothing a reader could use
            ids << id;
    return ids;
}

std::optional<QString> selectedLevel(const RecordView &record, const QString &diseaseId)
{
    // The disease id is looked up as a key under selectedLevels.
    auto level = record.entry("selectedLevels", diseaseId.toStdString());
    // A missing or blank entry means no level was chosen. The returned text is not trimmed.
    if (!level || level->trimmed().isEmpty())
        return std::nullopt;
    return level;
}

// For example, asd with level asd_2 yields "Spektrum Autyzmu (ASD) — ICD-11: 6A02, Poziom: Stopień
// 2 (Wymagający znacznego wsparcia)"; without a level, the line is only the title.
QStringList comorbidityDigest(const RecordView &record)
{
    QStringList lines;
    for (const QString &id : selectedComorbidities(record)) {
        QString line = comorbidityTitle(id);
        if (const auto level = selectedLevel(record, id))
            line += QStringLiteral(", Poziom: ") + comorbidityLevelLabel(id, *level);
        lines << line;
    }
    return lines;
}

} // namespace korvena
