.pragma library

// The digest of the summary page: section title, icon, then [label, record key] rows.
var sections = [
    { title: "0. Dane Pacjenta i Wywiad", icon: "person", rows: [
        ["Typ wizyty", "visitType"], ["Imię i nazwisko", "name"], ["Wiek", "age"],
        ["Niepełnosprawność", "disabilityLevel"], ["Przebieg ciąży", "pregnancy"], ["Poród", "delivery"],
        ["Rozwój ruchowy", "motorDev"], ["Rozwój mowy", "speechDev"], ["Alergie", "allergies"],
        ["Leki / Uszy", "medsEars"] ] },
    { title: "1. ASI (Integracja Sensoryczna)", icon: "explore", rows: [
        ["Uwagi ATOS", "atosController"], ["Uwagi STOS", "stosController"], ["Uwagi TOB", "tobController"],
        ["Odruchy oralne", "oralReflexesController"], ["Lateralizacja", "lateralizationController"],
        ["Układ Przedsionkowy", "vestibularController"], ["Układ Dotykowy", "tactileController"],
        ["Wzrok / Słuch", "auditoryVisualController"] ] },
    { title: "2. Terapia Zajęciowa", icon: "home", rows: [
        ["Samoobsługa (ADL)", "adlController"], ["Poziom ADL (jedzenie)", "adlEatingLevel"],
        ["Poziom ADL (ubieranie)", "adlDressingLevel"], ["Praksja", "praxisController"],
        ["Zdolności Procesowe", "processController"], ["Motoryka Mała", "handTherapyController"],
        ["Chwyt narzędzia", "fineMotorPencilGrip"] ] },
    { title: "3. Fizjoterapia", icon: "directions_walk", rows: [
        ["Postawa i statyka", "postureController"], ["Kształt kręgosłupa", "spineShape"],
        ["Zakresy ruchomości", "romController"], ["Siła mięśniowa", "lovettController"],
        ["Neurologia funkcjonalna", "neurologyController"], ["Obserwacja chodu", "spontaneousGait"] ] },
    { title: "4. Psychiatria Dziecięca", icon: "psychology", rows: [
        ["Funkcje wykonawcze", "executiveController"], ["Uwaga", "attentionSpan"],
        ["Hiperaktywność", "hyperactivityLevel"], ["Regulacja emocji", "emotionalController"],
        ["Częstotliwość Meltdown", "emotionalOutburstsFrequency"], ["Interakcje społeczne", "socialController"],
        ["Kontakt wzrokowy", "eyeContactQuality"], ["Choroby współistniejące", "selectedDiseases"] ] },
    { title: "5. Logopedia", icon: "record_voice_over", rows: [
        ["Aparat artykulacyjny", "articulationApparatus"], ["Zasób słownictwa", "vocabularyLevel"],
        ["Pragmatyka języka", "languagePragmatics"], ["Płynność mowy", "stuttering"],
        ["Uwagi logopedyczne", "speechObservationsController"] ] },
    { title: "6. Funkcje Poznawcze", icon: "lightbulb_outline", rows: [
        ["Pamięć", "memoryLevel"], ["Percepcja wzrokowa", "visualPerception"],
        ["Percepcja słuchowa", "auditoryPerception"], ["Poziom intelektualny", "intelligenceAssessment"],
        ["Uwagi poznawcze", "cognitiveObservationsController"] ] },
    { title: "7. Profil Biomedyczny", icon: "science", rows: [
        ["Dieta i wybiórczość", "dietaryIssues"], ["Jakość snu", "sleepQuality"],
        ["Odporność/Infekcje", "immunityAndInfections"], ["Problemy gastryczne", "gastrointestinalIssues"],
        ["Uwagi biomedyczne", "biomedicalObservationsController"] ] }
]

// Rows whose text the controller derives from the record: the selected diseases read by name and
// code, never by the ids the record stores.
var derived = { selectedDiseases: "comorbidities" }

// The value a digest row shows for `key`.
function valueOf(key, values, controller) {
    const property = derived[key]
    if (property)
        return controller ? controller[property] : ""
    return values[key]
}

// A value is shown unless it is absent, null or blank after trimming.
function shown(value) {
    if (value === null || value === undefined)
        return false
    return String(value).trim().length > 0
}

function pad(n) { return n < 10 ? "0" + n : "" + n }

// "05.03.2025"
function formatToday(d) {
    return pad(d.getDate()) + "." + pad(d.getMonth() + 1) + "." + d.getFullYear()
}

// The badge of a risk level: only a high risk reads differently.
function riskLabel(level) {
    return level === "high" ? "WYSOKIE PRAWDOPOD." : "MODEROWANE"
}
