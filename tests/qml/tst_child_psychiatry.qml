import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 1500

    Component { id: formComponent; FormState {} }
    Component { id: comorbiditiesComponent; ComorbiditiesSection { width: 760 } }
    Component { id: executiveComponent; ClinicalExecutiveFunctionsSection { width: 760 } }
    Component { id: emotionalComponent; ClinicalEmotionalRegulationSection { width: 760 } }
    Component { id: socialComponent; ClinicalSocialInteractionsSection { width: 760 } }
    Component { id: psychosexualComponent; ClinicalPsychosexualDevelopmentSection { width: 760 } }

    TestCase {
        name: "ChildPsychiatrySections"
        when: windowShown

        readonly property var sections: ({
            comorbidities: comorbiditiesComponent, executive: executiveComponent,
            emotional: emotionalComponent, social: socialComponent, psychosexual: psychosexualComponent
        })
        readonly property string note: "Jednostka chorobowa o jednolitym profilu diagnostycznym (brak dodatkowych stopni w klasyfikacji głównej dla tego formularza)."

        function find(item, name) { return Utils.findByName(item, name) }

        // A section on its own form; a folding section is opened.
        function make(section, form) {
            form = form || createTemporaryObject(formComponent, root)
            const item = createTemporaryObject(sections[section], root, { x: 20, y: 10, form: form })
            verify(item)
            if (item.folding) {
                mouseClick(find(item, item.objectName + "BodyHeader"))
                tryVerify(function() { return item.fold.contentItem !== null })
            }
            waitForRendering(item)
            return { form: form, section: item }
        }

        function choose(choice, index) {
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            const entry = choice.combo.popup.contentItem.itemAtIndex(index)
            verify(entry, "option " + index)
            mouseClick(entry)
            tryCompare(choice.combo.popup, "visible", false)
        }

        function rowOf(s, id) {
            const row = s.section.selector.rowOf(id)
            verify(row, id)
            return row
        }

        // What a hand does to a disease row.
        function act(s, row, action) {
            if (action === "tick" || action === "clear") {
                mouseClick(row.checkBox)
            } else if (action === "header") {
                const header = find(row, "diseaseHeader_" + row.diseaseId)
                mouseClick(header, header.width - 40, header.height / 2)
            } else if (action.startsWith("level ")) {
                tryCompare(row, "expanded", true)
                waitForRendering(row)
                choose(find(row, "levelChoice_" + row.diseaseId), Number(action.slice(6)))
            }
            waitForRendering(row)
        }

        function test_disease_row_data() {
            return [
                { tag: "ticking ASD selects and opens it", disease: "asd", actions: ["tick"],
                  stored: true, expanded: true, level: undefined, implications: "" },
                { tag: "ASD level 2 stores its id and shows its implications", disease: "asd", actions: ["tick", "level 1"],
                  stored: true, expanded: true, level: "asd_2",
                  implications: "Umiarkowana do ciężkiej dysregulacja. Częsta obronność dotykowa, poszukiwanie silnych bodźców przedsionkowych jako mechanizm samoregulacji." },
                { tag: "clearing ASD closes it and keeps its level", disease: "asd", actions: ["tick", "level 1", "clear"],
                  stored: false, expanded: false, level: "asd_2", implications: "" },
                { tag: "expanding Down syndrome selects it", disease: "down", actions: ["header"],
                  stored: true, expanded: true, level: undefined, implications: "", note: true },
                { tag: "collapsing Down syndrome deselects it", disease: "down", actions: ["header", "header"],
                  stored: false, expanded: false, level: undefined, implications: "" },
                { tag: "expanding cerebral palsy selects it and offers levels", disease: "mpd", actions: ["header"],
                  stored: true, expanded: true, level: undefined, implications: "" },
                { tag: "collapsing ticked dyspraxia deselects it", disease: "dcd", actions: ["tick", "header"],
                  stored: false, expanded: false, level: undefined, implications: "" },
                { tag: "ticking ADHD again after clearing opens it", disease: "adhd", actions: ["tick", "clear", "tick"],
                  stored: true, expanded: true, level: undefined, implications: "", note: true },
            ]
        }
        function test_disease_row(data) {
            const s = make("comorbidities")
            const row = rowOf(s, data.disease)
            for (const action of data.actions)
                act(s, row, action)
            compare(s.form.values.selectedDiseases[data.disease], data.stored)
            tryCompare(row, "expanded", data.expanded)
            compare(row.selected, data.stored)
            compare(row.checkBox.checked, data.stored)
            compare(row.box.border.width, data.stored ? 1.5 : 1)
            compare(find(row, "diseaseName").font.bold, data.stored)
            compare(find(row, "diseaseChildren").visible, data.expanded)
            compare(s.form.values.selectedLevels[data.disease], data.level)
            const box = find(row, "levelImplications")
            if (data.implications.length > 0) {
                verify(box.visible)
                compare(find(row, "levelImplicationsText").text, data.implications)
            } else if (box) {
                verify(!box.visible)
            }
            if (data.note && data.expanded) {
                verify(find(row, "diseaseNote").visible)
                compare(find(row, "diseaseNote").text, note)
                verify(!find(row, "diseaseLevels").visible)
                verify(!find(row, "levelChoice_" + row.diseaseId).visible)
            }
            // The other rows are untouched.
            compare(Object.keys(s.form.values.selectedDiseases), [data.disease])
        }

        function test_new_diagnosis_shows_eight_closed_unticked_rows() {
            const s = make("comorbidities")
            const expected = [
                ["asd", "Spektrum Autyzmu (ASD)", "ICD-11: 6A02"],
                ["mpd", "Mózgowe Porażenie Dziecięce (MPD)", "ICD-10: G80"],
                ["dcd", "Rozwojowe Zaburzenie Koordynacji / Dyspraksja (DCD)", "ICD-11: 6A04"],
                ["odd", "Zaburzenia Opozycyjno-Buntownicze (ODD)", "ICD-11: 6C91"],
                ["adhd", "Zespół ADHD / Hiperkinetyczny", "ICD-11: 6A05"],
                ["down", "Zespół Downa", "ICD-10: Q90"],
                ["fased", "Spektrum Płodowych Zaburzeń Alkoholowych (FAS/FASD)", "ICD-11: 5C44"],
                ["wczesniactwo", "Skrajne wcześniactwo", "ICD-10: P07.2"]
            ]
            const diseases = s.section.selector.diseases
            compare(diseases.length, 8)
            let previousY = -1
            for (let i = 0; i < expected.length; ++i) {
                const row = rowOf(s, expected[i][0])
                compare(diseases[i].id, expected[i][0])
                compare(find(row, "diseaseName").text, expected[i][1])
                compare(find(row, "diseaseCode").text, expected[i][2])
                compare(row.disease.hasLevels, i < 4, expected[i][0])
                verify(!row.checkBox.checked)
                verify(!row.expanded)
                verify(!find(row, "diseaseChildren").visible)
                compare(row.box.border.width, 1)
                verify(!find(row, "diseaseName").font.bold)
                verify(row.y > previousY, "rows in order")
                previousY = row.y
            }
            compare(s.form.values.selectedDiseases, ({}))
            compare(s.form.values.selectedLevels, ({}))
            for (const section of ["executive", "emotional", "social"]) {
                const c = make(section)
                for (const key of c.section.rows.filter(function(r) { return r.kind === "choice" }).map(function(r) { return r.key })) {
                    const choice = find(c.section, "choice_" + key)
                    verify(choice, key)
                    compare(choice.selectedIndex, -1, key)
                    compare(c.form.values[key], null, key)
                }
            }
        }

        // Every level of the medical base, chosen by hand, stores its id and shows its text.
        function test_levels_data() {
            return [
                { tag: "asd_1", disease: "asd", index: 0, label: "Stopień 1 (Wymagający wsparcia)",
                  si: "Występuje selektywna nadwrażliwość (np. słuchowa lub dotykowa). Pacjent zazwyczaj kompensuje deficyty w znanych warunkach." },
                { tag: "asd_2", disease: "asd", index: 1, label: "Stopień 2 (Wymagający znacznego wsparcia)",
                  si: "Umiarkowana do ciężkiej dysregulacja. Częsta obronność dotykowa, poszukiwanie silnych bodźców przedsionkowych jako mechanizm samoregulacji." },
                { tag: "asd_3", disease: "asd", index: 2, label: "Stopień 3 (Wymagający bardzo znacznego wsparcia)",
                  si: "Krytyczne zaburzenia modulacji sensorycznej. Przebodźcowanie (sensory overload) prowadzi bezpośrednio do zachowań agresywnych lub autoagresywnych (meltdown)." },
                { tag: "gmfcs_1", disease: "mpd", index: 0, label: "Poziom GMFCS I",
                  si: "Subtelne zaburzenia dyspraksyjne i planowania motorycznego. Lekkie zaburzenia propriocepcji." },
                { tag: "gmfcs_2", disease: "mpd", index: 1, label: "Poziom GMFCS II",
                  si: "Zaburzenia przetwarzania bodźców grawitacyjnych, niepewność posturalna." },
                { tag: "gmfcs_3", disease: "mpd", index: 2, label: "Poziom GMFCS III",
                  si: "Znaczne deficyty czucia głębokiego. Układ nerwowy ma problem z mapowaniem pozycji kończyn dolnych." },
                { tag: "gmfcs_4", disease: "mpd", index: 3, label: "Poziom GMFCS IV",
                  si: "Ciężkie dysfunkcje układu przedsionkowego, silny lęk grawitacyjny przy zmianie pozycji." },
                { tag: "gmfcs_5", disease: "mpd", index: 4, label: "Poziom GMFCS V",
                  si: "Głębokie zaburzenie schematu własnego ciała. Wskazana wyłącznie stymulacja bazalna." },
                { tag: "dcd_lekkie", disease: "dcd", index: 0, label: "Postać łagodna",
                  si: "Zaburzenia planowania motorycznego (praksji) wynikające z niedostatecznej integracji bodźców dotykowych i proprioceptywnych." },
                { tag: "dcd_ciezkie", disease: "dcd", index: 1, label: "Postać głęboka",
                  si: "Głęboka dyspraksja. Całkowite zaburzenie integracji obustronnej, trudności z przekraczaniem linii środka ciała oraz poważne wady percepcji przestrzennej." },
                { tag: "odd_wspol", disease: "odd", index: 0, label: "Reakcja na przebodźcowanie (Wtórne ODD)",
                  si: "Bunt i agresja nie są cechą charakteru, lecz mechanizmem obronnym (ucieczka/walka) przed biologicznym przeciążeniem sensorycznym." },
            ]
        }
        function test_levels(data) {
            const s = make("comorbidities")
            const row = rowOf(s, data.disease)
            act(s, row, "tick")
            const choice = find(row, "levelChoice_" + row.diseaseId)
            compare(choice.shownText, "Wybierz klasyfikację...")
            verify(!find(row, "levelImplications").visible)
            act(s, row, "level " + data.index)
            compare(s.form.values.selectedLevels[data.disease], data.tag)
            compare(choice.shownText, data.label)
            verify(find(row, "levelImplications").visible)
            compare(find(row, "levelImplicationsText").text, data.si)
            verify(find(row, "levelDescription").text.length > 20)
        }

        function test_unknown_level_shows_hint_and_no_box() {
            const form = createTemporaryObject(formComponent, root)
            form.loadJson(JSON.stringify({ selectedDiseases: { asd: true, mpd: false }, selectedLevels: { asd: "asd_9", mpd: "gmfcs_2" } }))
            const s = make("comorbidities", form)
            const asd = rowOf(s, "asd")
            // A loaded selection opens its row; a false flag leaves it closed, its level kept.
            tryCompare(asd, "expanded", true)
            verify(!rowOf(s, "mpd").expanded)
            const choice = find(asd, "levelChoice_asd")
            compare(choice.selectedIndex, -1)
            compare(choice.shownText, "Wybierz klasyfikację...")
            verify(!find(asd, "levelImplications").visible)
            compare(form.values.selectedLevels.asd, "asd_9")
            compare(form.values.selectedLevels.mpd, "gmfcs_2")
        }

        // Rows are the same items for their diseases across changes and a loaded record.
        function test_rows_stay_matched_by_id() {
            const s = make("comorbidities")
            const before = {}
            for (const d of s.section.selector.diseases)
                before[d.id] = rowOf(s, d.id)
            act(s, before.odd, "tick")
            act(s, before.odd, "level 0")
            s.form.loadJson(JSON.stringify({ selectedDiseases: { fased: true }, selectedLevels: { odd: "odd_wspol" } }))
            for (const d of s.section.selector.diseases)
                compare(rowOf(s, d.id), before[d.id], d.id)
            tryCompare(before.fased, "expanded", true)
            tryCompare(before.odd, "expanded", false)
            compare(find(before.odd, "levelChoice_odd").shownText, "Reakcja na przebodźcowanie (Wtórne ODD)")
            s.form.reset()
            tryCompare(before.fased, "expanded", false)
            verify(!before.fased.checkBox.checked)
        }

        function test_choice_stores_its_code_data() {
            return [
                { tag: "attention adequate", section: "executive", key: "attentionSpan", index: 0, label: "Adekwatny do wieku", value: "Adekwatny" },
                { tag: "attention shortened", section: "executive", key: "attentionSpan", index: 1, label: "Skrócony (szybko się rozprasza)", value: "Skrócony" },
                { tag: "attention none", section: "executive", key: "attentionSpan", index: 2, label: "Brak skupienia (nie kończy żadnej aktywności)", value: "Brak skupienia" },
                { tag: "hyperactivity norm", section: "executive", key: "hyperactivityLevel", index: 0, label: "W normie", value: "Norma" },
                { tag: "hyperactivity raised", section: "executive", key: "hyperactivityLevel", index: 1, label: "Wzmożony (często wstaje, biega)", value: "Wzmożony" },
                { tag: "hyperactivity marked", section: "executive", key: "hyperactivityLevel", index: 2, label: "Znaczny (w ciągłym ruchu, jak nakręcony)", value: "Znaczny" },
                { tag: "outbursts rare", section: "emotional", key: "emotionalOutburstsFrequency", index: 0, label: "Rzadko / Szybko mija", value: "Rzadko" },
                { tag: "outbursts weekly", section: "emotional", key: "emotionalOutburstsFrequency", index: 1, label: "Kilka razy w tygodniu", value: "Kilka razy w tyg" },
                { tag: "outbursts daily", section: "emotional", key: "emotionalOutburstsFrequency", index: 2, label: "Codziennie (silne afekty, trudne do opanowania)", value: "Codziennie" },
                { tag: "self-harm none", section: "emotional", key: "selfHarmBehaviors", index: 0, label: "Brak zachowań autoagresywnych", value: "Brak" },
                { tag: "self-harm head banging, no Polish letters", section: "emotional", key: "selfHarmBehaviors", index: 1, label: "Uderzanie głową, bicie się, gryzienie rąk", value: "Uderzanie glowa" },
                { tag: "self-harm skin picking", section: "emotional", key: "selfHarmBehaviors", index: 2, label: "Skubanie skóry, obgryzanie paznokci do krwi", value: "Skubanie" },
                { tag: "eye contact normal", section: "social", key: "eyeContactQuality", index: 0, label: "Prawidłowy (inicjuje i utrzymuje)", value: "Prawidłowy" },
                { tag: "eye contact fleeting", section: "social", key: "eyeContactQuality", index: 1, label: "Ulotny / Unika kontaktu", value: "Ulotny" },
                { tag: "eye contact piercing", section: "social", key: "eyeContactQuality", index: 2, label: "Przewiercający (nieadekwatny)", value: "Przewiercający" },
                { tag: "eye contact none", section: "social", key: "eyeContactQuality", index: 3, label: "Brak kontaktu wzrokowego", value: "Brak" },
                { tag: "peers normal", section: "social", key: "peerRelationships", index: 0, label: "Prawidłowe / Bawi się z innymi", value: "Prawidłowe" },
                { tag: "peers parallel", section: "social", key: "peerRelationships", index: 1, label: "Zabawa równoległa (bawi się obok)", value: "Obok" },
                { tag: "peers isolation", section: "social", key: "peerRelationships", index: 2, label: "Izoluje się / Brak zainteresowania", value: "Izolacja" },
                { tag: "peers conflicts", section: "social", key: "peerRelationships", index: 3, label: "Częste konflikty z rówieśnikami", value: "Konflikty" },
            ]
        }
        function test_choice_stores_its_code(data) {
            const s = make(data.section)
            const choice = find(s.section, "choice_" + data.key)
            verify(choice)
            choose(choice, data.index)
            compare(s.form.values[data.key], data.value)
            compare(choice.shownText, data.label)
            compare(JSON.parse(s.form.serializeJson())[data.key], data.value)
        }

        function test_section_texts_data() {
            return [
                { tag: "executive", title: "Funkcje Wykonawcze i Uwaga", fold: "Rozwiń ocenę kontroli poznawczej",
                  heading: "WSKAŹNIKI KLINICZNE: ADHD / FUNKCJE WYKONAWCZE", note: "executiveController",
                  labels: ["Czas skupienia uwagi", "Poziom hiperaktywności ruchowej"],
                  noteLabel: "Hamowanie, elastyczność poznawcza, pamięć robocza", fieldKey: "executive_obs" },
                { tag: "emotional", title: "Regulacja Emocji i Lęki", fold: "Rozwiń profil emocjonalno-behawioralny",
                  heading: "WSKAŹNIKI KLINICZNE: EMOCJE", note: "emotionalController",
                  labels: ["Częstotliwość wybuchów złości (Meltdowns)", "Zachowania autoagresywne w stresie"],
                  noteLabel: "Skłonność do afektu, lęk separacyjny, fobie, agresja", fieldKey: "emotional_obs" },
                { tag: "social", title: "Interakcje Społeczne i Komunikacja", fold: "Rozwiń ocenę relacji z otoczeniem",
                  heading: "WSKAŹNIKI KLINICZNE: SPEKTRUM AUTYZMU (ASD)", note: "socialController",
                  labels: ["Jakość kontaktu wzrokowego", "Relacje rówieśnicze"],
                  noteLabel: "Teoria umysłu, empatia, kontakt wzrokowy, zabawa wspólna", fieldKey: "social_obs" },
            ]
        }
        function test_section_texts(data) {
            const s = make(data.tag)
            compare(find(s.section, "cardTitle").text, data.title)
            compare(s.section.foldTitle, data.fold)
            const rows = s.section.rows
            compare(rows.map(function(r) { return r.kind }), ["instruction", "heading", "choice", "choice", "divider", "observation"])
            compare(rows[1].text, data.heading)
            compare([rows[2].label, rows[3].label], data.labels)
            compare(rows[5].key, data.note)
            compare(rows[5].label, data.noteLabel)
            compare(rows[5].fieldKey, data.fieldKey)
            verify(find(s.section, "speech_" + data.note))
        }

        function test_compendium_data() {
            return [
                { tag: "executive functions", section: "executive", caption: "Instrukcja - Funkcje Wykonawcze",
                  title: "Funkcje Wykonawcze", subtitle: "Zdolności mózgu do samokontroli i zarządzania działaniem celowym.",
                  sectionTitles: ["Kluczowe Obszary Funkcji Wykonawczych"],
                  steps: ["Hamowanie reakcji (Inhibicja)", "Pamięć Robocza (Working Memory)", "Elastyczność Poznawcza"],
                  box: "compendiumInterpretation",
                  boxText: "• Zaburzenia funkcji wykonawczych są rdzeniem ADHD oraz często współwystępują ze spektrum autyzmu (ASD).\n• Czasem słabe hamowanie jest mylone ze złym zachowaniem (niewychowaniem)." },
                { tag: "emotional regulation", section: "emotional", caption: "Instrukcja - Regulacja Emocji",
                  title: "Regulacja Emocji", subtitle: "Samoregulacja afektu i zachowania w odpowiedzi na stresory.",
                  sectionTitles: ["Wywiad i Obserwacja"],
                  steps: ["Tolerancja Frustracji", "Lęki i Fobie", "Przebodźcowanie (Sensory Meltdown)"],
                  box: "compendiumWarning",
                  boxText: "Rozróżnij Meltdown (wybuch sensoryczny, poza kontrolą dziecka) od Tantrum (wymuszanie, bunt – kończy się, gdy dziecko dostanie to, czego chce)." },
                { tag: "social interactions", section: "social", caption: "Instrukcja - Interakcje",
                  title: "Interakcje Społeczne", subtitle: "Ocena relacji z otoczeniem, teorii umysłu i empatii.",
                  sectionTitles: ["Ocena funkcjonowania w grupie"],
                  steps: ["Teoria Umysłu", "Komunikacja Niewerbalna", "Zabawa Społeczna"],
                  box: "compendiumInterpretation",
                  boxText: "• Deficyty z zakresu interakcji społecznych (słaby kontakt wzrokowy, schematyzm, dosłowność, brak empatii poznawczej) są silnymi wskaźnikami Zaburzeń ze Spektrum Autyzmu (ASD)." },
                { tag: "psychosexual phases", section: "psychosexual", caption: "Instrukcja - Fazy Psychorozwoju",
                  title: "Fazy Rozwoju Psychoseksualnego",
                  subtitle: "Rozwój osobowości poprzez stadia, których niezrealizowanie prowadzi do fiksacji zachowań.",
                  sectionTitles: ["Faza Oralna (0-1 rok)", "Faza Analna (1-3 lata)", "Faza Falliczna (3-6 lat)", "Faza Latencji (6-12 lat)", "Faza Genitalna (Od 12 roku)"],
                  steps: ["Główne źródło stymulacji:", "Znaczenie:", "Fiksacje:", "Główne źródło:", "Znaczenie:", "Fiksacje:",
                          "Główne źródło:", "Znaczenie:", "Masturbacja dziecięca:", "Cechy:", "Fiksacje:", "Zmiany hormonalne"],
                  numbers: [1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 1],
                  box: "compendiumWarning",
                  boxText: "Pamiętaj: Każda z tych faz ma kluczowe znaczenie. Jeśli dziecko nie mogło przejść np. treningu czystości (bo przebywało w szpitalu), może wykazywać silne zaburzenia kontroli w starszym wieku." },
            ]
        }
        function test_compendium(data) {
            const form = createTemporaryObject(formComponent, root)
            form.setMapEntry("selectedDiseases", "asd", true)
            form.setValue("executiveController", "uwaga rozproszona")
            let s
            if (data.section === "psychosexual") {
                s = make("psychosexual", form)
                mouseClick(find(s.section, "psychosexualTileHeader"))
            } else {
                s = make(data.section, form)
            }
            const button = find(s.section, data.section === "psychosexual" ? "psychosexualInstructionButton" : "instructionButton")
            verify(button)
            compare(button.text, data.caption)
            waitForRendering(s.section)
            const before = form.serializeJson()
            mouseClick(button.button)
            const sheet = button.sheet
            verify(sheet)
            tryCompare(sheet, "opened", true)
            compare(sheet.fraction, 0.85)
            const view = sheet.view
            compare(find(view, "compendiumTitle").text, data.title)
            compare(find(view, "compendiumSubtitle").text, data.subtitle)
            function blocks(name) {
                return Array.prototype.filter.call(view.children, function(c) { return c.item && c.item.objectName === name })
                                       .map(function(c) { return c.item })
            }
            compare(blocks("compendiumSection").map(function(b) { return b.text }), data.sectionTitles)
            const steps = blocks("compendiumStep")
            compare(steps.length, data.steps.length)
            for (let i = 0; i < steps.length; ++i) {
                verify(steps[i].text.startsWith(data.steps[i]), steps[i].text)
                compare(steps[i].number, data.numbers ? data.numbers[i] : i + 1)
            }
            compare(find(view, data.box).text, data.boxText)
            mouseClick(sheet.closeButton)
            tryCompare(button, "sheet", null)
            compare(form.serializeJson(), before)
        }
    }
}
