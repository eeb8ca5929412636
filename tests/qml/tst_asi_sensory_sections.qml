import QtQuick
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 900

    Component { id: formComponent; FormState {} }
    Component { id: vestibularComponent; ClinicalVestibularSection { width: 760 } }
    Component { id: tactileComponent; ClinicalTactileSection { width: 760 } }
    Component { id: auditoryComponent; ClinicalAuditoryVisualSection { width: 760 } }
    Component { id: vestibularView; CompendiumVestibularWidget { width: 700 } }
    Component { id: nystagmusView; CompendiumNystagmusWidget { width: 700 } }
    Component { id: tactileView; CompendiumTactileWidget { width: 700 } }

    TestCase {
        name: "AsiSensorySections"
        when: windowShown

        readonly property var sections: ({
            vestibular: vestibularComponent, tactile: tactileComponent, auditory: auditoryComponent
        })

        function find(item, name) { return Utils.findByName(item, name) }

        // Items under `item` whose objectName passes `test`, depth first, in layout order.
        function collect(item, test, out) {
            out = out || []
            if (item.objectName && test(item.objectName))
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                collect(item.children[i], test, out)
            return out
        }

        function make(section) {
            const form = createTemporaryObject(formComponent, root)
            const item = createTemporaryObject(sections[section], root, { x: 20, y: 10, form: form })
            verify(item)
            waitForRendering(item)
            return { form: form, section: item }
        }

        // Scrolls nothing: the section is moved up so that `item` lies inside the window.
        function bringIntoView(section, item) {
            section.y = 10
            const y = item.mapToItem(root, 0, 0).y
            if (y > root.height - 100)
                section.y -= y - 200
        }

        function choose(s, key, index) {
            const choice = find(s.section, "choice_" + key)
            verify(choice, key)
            bringIntoView(s.section, choice)
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            const option = choice.combo.popup.contentItem.itemAtIndex(index)
            verify(option, key + " option " + index)
            mouseClick(option)
            tryCompare(choice.combo.popup, "visible", false)
            return choice
        }

        function stored(form, key) {
            const record = JSON.parse(form.serializeJson())
            return record[key] === undefined ? null : record[key]
        }

        function test_card_data() {
            return [
                { tag: "vestibular", section: "vestibular", icon: "explore",
                  title: "PROFIL ZMYSŁOWY: UKŁAD PRZEDSIONKOWY I PROPRIOCEPCJA",
                  panels: ["📋 Metodyka Badania — Profil Przedsionkowy",
                           "📋 Metodyka Badania — Oczopląs Poobrotowy (PRN Test)"],
                  groups: [],
                  tests: ["PRÓBA 1: Ocena Oczopląsu Poobrotowego (Test Post-Rotary)",
                          "PRÓBA 2: Reakcja na Niestabilne Podłoże i Brak Kontaktu z Ziemią",
                          "PRÓBA 3: Wyprost przeciwko sile grawitacji (Pozycja Samolotu w zawieszeniu)",
                          "PRÓBA 4: Regulacja i czucie siły chwytu / nacisku",
                          "PRÓBA 5: Taranowanie przestrzenne i głód bodźca (Szukanie oporu)",
                          "PRÓBA 6: Schemat Ciała i Somatognozja (Czucie własnego ciała)"],
                  choices: [["postRotaryNystagmusScale", "loop", "Oceń czas trwania oczopląsu..."],
                            ["gravitationalInsecurityScale", "arrow_downward", "Oceń stopień lęku grawitacyjnego..."],
                            ["extensionAgainstGravityScale", "flight", "Oceń utrzymanie pozycji w powietrzu..."],
                            ["forceModulationScale", "pan_tool", "Oceń modulację siły chwytu..."],
                            ["proprioceptiveSeeking", "fitness_center", ""],
                            ["spatialTaranismScale", "sports_kabaddi", "Oceń poziom poszukiwania docisku..."],
                            ["somatognosisScale", "accessibility_new", "Oceń czucie ułożenia ciała (somatognozję)..."]] },
                { tag: "tactile", section: "tactile", icon: "back_hand",
                  title: "PROFIL ZMYSŁOWY: UKŁAD DOTYKOWY",
                  panels: ["📋 Metodyka Badania — Profil Dotykowy (Tactile)"],
                  groups: [],
                  tests: ["OGÓLNA REAKTYWNOŚĆ DOTYKOWA",
                          "PRÓBA 1: Reakcja na Lekki Dotyk (System Protopatyczny)",
                          "PRÓBA 2: Różnicowanie Dotykowe i Rozpoznawanie Przedmiotów bez Wzroku",
                          "PRÓBA 3: Lokalizacja Bodźca Dotykowego",
                          "PRÓBA 4: Reakcja na substancje lepkie, mokre i brudzące"],
                  choices: [["tactileReactivity", "back_hand", ""],
                            ["tactileDefensivenessScale", "camera", "Oceń obronność dotykową..."],
                            ["tactileDiscriminationScale", "extension", "Oceń różnicowanie dotykowe..."],
                            ["localizationScale", "gps_fixed", "Oceń precyzję lokalizacji bodźca..."],
                            ["textureToleranceScale", "water_drop", "Oceń tolerancję brudzących faktur..."]] },
                { tag: "auditory-visual", section: "auditory", icon: "hearing",
                  title: "PROFIL ZMYSŁOWY: RECEPTORY ODLEGŁOŚCIOWE (Słuch, Wzrok, Węch, Smak)",
                  panels: ["📋 Metodyka Badania — Profil Słuchowo-Wzrokowy"],
                  groups: ["👂 PROFIL SŁUCHOWY", "👁️ PROFIL WZROKOWY", "👃👅 PROFIL WĘCHOWY I SMAKOWY"],
                  tests: ["Ogólna reaktywność słuchowa",
                          "PRÓBA 1: Reakcja na Nieoczekiwany Dźwięk w Gabinecie",
                          "PRÓBA 2: Wybiórczość Słuchowa (Figura-Tło)",
                          "Ogólna reaktywność wzrokowa",
                          "PRÓBA 3: Nadwrażliwość Wzrokowa (Światło, Złożoność)",
                          "PRÓBA 4: Śledzenie wzrokowe i Konwergencja",
                          "Ogólna reaktywność węchowo-smakowa",
                          "PRÓBA 5: Reaktywność Węchowa i Smakowa (Wybiórczość Pokarmowa)"],
                  choices: [["auditoryReactivity", "volume_up", ""],
                            ["auditoryDefensivenessScale", "volume_up", "Oceń obronność słuchową..."],
                            ["auditoryBackgroundScale", "hearing_disabled", "Oceń wybiórczość słuchową..."],
                            ["visualReactivity", "visibility", ""],
                            ["visualHypersensitivityScale", "wb_sunny", "Oceń nadwrażliwość wzrokową..."],
                            ["visualTrackingScale", "visibility", "Oceń śledzenie wzrokowe..."],
                            ["olfactoryGustatoryReactivity", "restaurant", ""],
                            ["olfactoryGustatoryScale", "restaurant", "Oceń tolerancję na zapachy i smaki..."]] },
            ]
        }
        function test_card(data) {
            const s = make(data.section)
            compare(find(s.section, "cardTitle").text, data.title)
            compare(s.section.iconName, data.icon)
            const panels = collect(s.section, function(n) { return n.endsWith("Panel") })
            compare(panels.map(function(p) { return find(p, "instructionTitle").text }), data.panels)
            const texts = function(name) {
                return collect(s.section, function(n) { return n === name }).map(function(t) { return t.text })
            }
            compare(texts("groupHeading"), data.groups)
            compare(texts("testHeading"), data.tests)
            const heading = collect(s.section, function(n) { return n === "testHeading" })[0]
            compare(heading.topPadding, 8)
            compare(heading.bottomPadding, 6)
            compare(heading.font.bold, true)
            compare(heading.color, Theme.primary)

            const choices = collect(s.section, function(n) { return n.indexOf("choice_") === 0 })
            compare(choices.map(function(c) { return c.key }), data.choices.map(function(c) { return c[0] }))
            for (let i = 0; i < choices.length; ++i) {
                const [key, icon, hint] = data.choices[i]
                const choice = choices[i]
                compare(choice.iconName, icon, key)
                compare(choice.hint, hint, key)
                compare(choice.radius, 12)
                // Nothing chosen: the hint, or an empty field for the reactivity lists.
                compare(find(choice, "choiceText").text, hint, key)
                compare(stored(s.form, key), null)
                if (key.endsWith("Scale")) {
                    compare(choice.items.length, 5, key)
                    for (let k = 0; k < 5; ++k) {
                        compare(choice.items[k].value, String(k))
                        verify(choice.items[k].label.startsWith(k + " - "), choice.items[k].label)
                    }
                }
            }
        }

        function test_grade_stores_code_data() {
            return [
                { tag: "nystagmus 3", section: "vestibular", key: "postRotaryNystagmusScale", index: 3,
                  label: "3 - Oczopląs skrócony (podwrażliwość, < 5 sek)" },
                { tag: "gravitational 0", section: "vestibular", key: "gravitationalInsecurityScale", index: 0,
                  label: "0 - Pełna akceptacja, brak lęku, swobodny balans ciele" },
                { tag: "somatognosis 4", section: "vestibular", key: "somatognosisScale", index: 4,
                  label: "4 - Całkowita dezorientacja proprioreceptywna: nie czuje ułożenia ciała w przestrzeni" },
                { tag: "tactile defensiveness 3", section: "tactile", key: "tactileDefensivenessScale", index: 3,
                  label: "3 - Silna reakcja negatywna: protest słowny, gwałtowna ucieczka przed bodźcem" },
                { tag: "texture tolerance 2", section: "tactile", key: "textureToleranceScale", index: 2,
                  label: "2 - Dotyka wyłącznie jednym palcem/opuszkami, silna potrzeba kontroli czystości" },
                { tag: "auditory background 1", section: "auditory", key: "auditoryBackgroundScale", index: 1,
                  label: "1 - Prosi o powtórzenie jednego elementu, lekka dekoncentracja" },
                { tag: "visual tracking 3", section: "auditory", key: "visualTrackingScale", index: 3,
                  label: "3 - Brak zbieżności - oko ucieka przy zbliżaniu bodźca" },
                // Sensory seeking, not the most severe avoidance, yet stored as the top grade.
                { tag: "olfactory-gustatory 4 is seeking", section: "auditory", key: "olfactoryGustatoryScale", index: 4,
                  label: "4 - Głód sensoryczny: oblizywanie niejadalnych przedmiotów, wąchanie ludzi" },
            ]
        }
        function test_grade_stores_code(data) {
            const s = make(data.section)
            const choice = choose(s, data.key, data.index)
            compare(s.form.values[data.key], String(data.index))
            compare(stored(s.form, data.key), String(data.index))
            compare(find(choice, "choiceText").text, data.label)
        }

        function test_reactivity_stores_code_data() {
            const values = [
                ["Nadwrażliwość (niski próg tolerancji)", "Nadwrażliwość"],
                ["Podwrażliwość (wysoki próg rejestracji)", "Podwrażliwość"],
                ["Poszukiwanie bodźców (aktywne dążenie)", "Poszukiwanie"],
                ["Norma (prawidłowa modulacja)", "Norma"]
            ]
            const keys = [["tactile", "tactileReactivity"], ["auditory", "auditoryReactivity"],
                          ["auditory", "visualReactivity"], ["auditory", "olfactoryGustatoryReactivity"]]
            const rows = []
            for (const [section, key] of keys) {
                for (let i = 0; i < values.length; ++i)
                    rows.push({ tag: key + " " + values[i][1], section: section, key: key, index: i,
                                label: values[i][0], code: values[i][1] })
            }
            return rows
        }
        function test_reactivity_stores_code(data) {
            const s = make(data.section)
            const choice = choose(s, data.key, data.index)
            compare(stored(s.form, data.key), data.code)
            compare(find(choice, "choiceText").text, data.label)
        }

        function test_proprioceptive_seeking_data() {
            return [
                { tag: "none", index: 0, label: "Brak nadmiernego poszukiwania", code: "Brak" },
                { tag: "slash without spaces", index: 1, label: "Celowe zderzanie się / docisk",
                  code: "Celowe zderzanie się/docisk" },
            ]
        }
        function test_proprioceptive_seeking(data) {
            const s = make("vestibular")
            const choice = find(s.section, "choice_proprioceptiveSeeking")
            compare(choice.label, "Poszukiwanie bodźców proprioceptywnych")
            compare(find(choice, "choiceText").text, "")
            choose(s, "proprioceptiveSeeking", data.index)
            compare(stored(s.form, "proprioceptiveSeeking"), data.code)
            compare(find(choice, "choiceText").text, data.label)
        }

        function test_timed_fields() {
            const s = make("vestibular")
            const fields = collect(s.section, function(n) { return n.indexOf("number_") === 0 })
            compare(fields.map(function(f) { return [f.key, f.label] }), [
                ["prnTimeLeftController", "Czas PRN Lewo (s)"],
                ["prnTimeRightController", "Czas PRN Prawo (s)"],
                ["proneExtensionTimeController", "Czas samolotu - Prone Extension (s)"],
                ["supineFlexionTimeController", "Czas kulki - Supine Flexion (s)"],
                ["rombergEyesClosedController", "Romberg - oczy zamknięte (s)"]
            ])
            for (const f of fields)
                compare(f.iconName, "timer", f.key)
            // Pairs share the row: equal widths, 8 apart; Romberg takes the whole width.
            const body = s.section.body.width
            compare(fields[0].width, fields[1].width)
            compare(fields[1].mapToItem(s.section, 0, 0).x - fields[0].mapToItem(s.section, 0, 0).x - fields[0].width, 8)
            compare(fields[0].width * 2 + 8, body)
            compare(fields[2].width, fields[3].width)
            compare(fields[4].width, body)
        }

        function test_timed_field_keeps_typed_text_data() {
            return [
                { tag: "decimal comma", keys: ["9", ",", "5"], text: "9,5" },
                { tag: "letters", keys: ["a", "b", "c"], text: "abc" },
                { tag: "digits then letters", keys: ["1", "2", "s", "e", "k"], text: "12sek" },
            ]
        }
        function test_timed_field_keeps_typed_text(data) {
            const s = make("vestibular")
            const field = find(s.section, "number_prnTimeLeftController")
            bringIntoView(s.section, field)
            mouseClick(field.field.input)
            tryCompare(field.field.input, "activeFocus", true)
            for (const k of data.keys)
                keyClick(k)
            compare(field.field.text, data.text)
            compare(s.form.values.prnTimeLeftController, data.text)
            compare(stored(s.form, "prnTimeLeftController"), data.text)
        }

        // The column's gaps as the table spells them.
        function test_gaps() {
            const s = make("vestibular")
            const y = function(item) { return item.mapToItem(s.section, 0, 0).y }
            const methods = find(s.section, "methodPanel")
            const nystagmus = find(s.section, "nystagmusPanel")
            compare(y(nystagmus) - (y(methods) + methods.height), 8)
            const heading = collect(s.section, function(n) { return n === "testHeading" })[0]
            compare(y(heading) - (y(nystagmus) + nystagmus.height), 24)
            const grade = find(s.section, "choice_postRotaryNystagmusScale")
            compare(y(grade) - (y(heading) + heading.height), 8)
            const left = find(s.section, "number_prnTimeLeftController")
            compare(y(left) - (y(grade) + grade.height), 12)
            const second = collect(s.section, function(n) { return n === "testHeading" })[1]
            compare(y(second) - (y(left) + left.height), 40)
            const romberg = find(s.section, "number_rombergEyesClosedController")
            const row = find(s.section, "info_vestibularController")
            compare(y(row) - (y(romberg) + romberg.height), 24)
        }

        function test_observation_row_data() {
            return [
                { tag: "vestibular", section: "vestibular", key: "vestibularController",
                  fieldKey: "przedsionek_propriocepcja_obserwacje",
                  label: "Kliniczne notatki podsumowujące (Profil Przedsionkowo-Proprioceptywny)",
                  hint: "np. W teście poobrotowym stwierdzono całkowity brak oczopląsu (hiporeaktywność 3). Dziecko kompensuje to potężnym głodem proprioceptywnym - stopień 3 w taranowaniu przeszkód. Pozycja samolotu niestabilna...",
                  info: "KORELACJA SENSORYCZNA:\n\nGdy pień mózgu słabo rejestruje ruch obrotowy (brak oczopląsu), dziecko nie wie, gdzie znajduje się w przestrzeni. Aby nie stracić orientacji, uruchamia kompensację proprioceptywną – zaczyna celowo i z ogromną siłą taranować ściany oraz przedmioty, bo tylko tak potężny bodziec mechaniczny dociera do jego kory mózgowej." },
                { tag: "tactile", section: "tactile", key: "tactileController", fieldKey: "uklad_dotykowy_obserwacje",
                  label: "Kliniczne notatki podsumowujące (Profil Dotykowy)",
                  hint: "np. Stwierdzono ostrą obronność dotykową w próbie 1 (stopień 3) - gwałtowny odskok przy lekkim dotknięciu przedramienia. Współwystępuje niska tolerancja faktur lepkich (stopień 2). Różnicowanie bez zakłóceń...",
                  lead: "MECHANIZM OBRONNOŚCI DOTYKOWEJ:\n\n" },
            ]
        }
        function test_observation_row(data) {
            const s = make(data.section)
            const row = find(s.section, "info_" + data.key)
            verify(row)
            compare(row.label, data.label)
            compare(row.hint, data.hint)
            compare(row.field.fieldKey, data.fieldKey)
            compare(row.iconSize, 22)
            compare(row.tipPadding, 16)
            compare(row.tipDuration, 12000)
            if (data.info)
                compare(row.info, data.info)
            else
                verify(row.info.startsWith(data.lead) && row.info.indexOf("\n", data.lead.length) < 0
                       && row.info.length > data.lead.length + 200, row.info)
            bringIntoView(s.section, row)
            mouseClick(find(row, "infoIcon"))
            tryCompare(row.tip, "visible", true)
            compare(row.tip.timeout, 12000)
            compare(row.tip.padding, 16)
            row.tip.close()
        }

        function test_auditory_visual_notes_have_no_info() {
            const s = make("auditory")
            compare(find(s.section, "info_auditoryVisualController"), null)
            const notes = find(s.section, "speech_auditoryVisualController")
            verify(notes)
            compare(notes.label, "Kliniczne notatki podsumowujące (Słuch i Wzrok)")
            compare(notes.hint, "Wpisz tutaj swoje obserwacje...")
            compare(notes.fieldKey, "sluch_wzrok_obserwacje")
        }

        function test_method_built_on_first_expansion_data() {
            return [
                { tag: "vestibular", section: "vestibular", panel: "methodPanel", view: "compendiumVestibular", steps: 5 },
                { tag: "nystagmus", section: "vestibular", panel: "nystagmusPanel", view: "compendiumNystagmus", steps: 5 },
                { tag: "tactile", section: "tactile", panel: "methodPanel", view: "compendiumTactile", steps: 5 },
                { tag: "auditory-visual, inline", section: "auditory", panel: "methodPanel", view: "auditoryVisualMethod",
                  steps: 6 },
            ]
        }
        function test_method_built_on_first_expansion(data) {
            const s = make(data.section)
            const panel = find(s.section, data.panel)
            compare(panel.expanded, false)
            compare(find(panel, data.view), null)
            mouseClick(find(panel, "instructionHeader"))
            tryVerify(function() { return find(panel, data.view) !== null })
            const view = find(panel, data.view)
            compare(collect(view, function(n) { return n === "step" }).length, data.steps)
        }

        function test_auditory_visual_method_blocks() {
            const s = make("auditory")
            const panel = find(s.section, "methodPanel")
            panel.expanded = true
            tryVerify(function() { return find(panel, "auditoryVisualMethod") !== null })
            const b = find(panel, "auditoryVisualMethod").children
            compare(b.length, 11)
            compare([b[0].text, b[0].iconName], ["Cel Badania", "flag"])
            compare(b[1].text, "Ocena przetwarzania sensorycznego kanałów słuchowych i wzrokowych — nadwrażliwość, współpraca międzyzmysłowa.")
            compare([b[2].text, b[2].iconName], ["Profil Słuchowy", "hearing"])
            compare([b[6].text, b[6].iconName], ["Profil Wzrokowy", "visibility"])
            compare([b[3].number, b[4].number, b[5].number, b[7].number, b[8].number, b[9].number], [1, 2, 3, 1, 2, 3])
            compare(b[5].text, "Oceń zdolność separacji dźwięku figury od tła (rozumienie w hałasie).")
            compare(b[9].text, "Zapytaj o reakcje w supermarkecie, pełnej sali lekcyjnej.")
            // Two sentences on one line: a plain paragraph, no bullet.
            const box = b[10]
            compare(box.bulleted.plain, true)
            compare(box.bulleted.rowCount, 0)
            compare(find(box, "plainText").text, "Nadwrażliwość słuchowa: przekrywanie uszu, lęk przed hałasem, trudności z koncentracją przy tle dźwiękowym. Nadwrażliwość wzrokowa: mruganie, unikanie jasnego światła, trudności ze śledzeniem tekstu.")
            tryVerify(function() { return find(box, "plainText").visible })
        }

        readonly property var order: [
            "purposeTitle", "purposeText", "space1", "positionTitle", "positionText", "space1", "drawing", "space1",
            "procedureTitle", "step", "step", "step", "step", "step", "space1", "interpretation", "space2", "warnings"
        ]

        function test_view_data() {
            return [
                { tag: "vestibular", view: vestibularView, icon: "sync", image: "vestibular.png", height: 220,
                  titles: ["PRÓBA RÓWNOWAGI ROMBERGA:", "PRÓBA DYSKU SENSORYCZNEGO:", "PRÓBA WYSOKOŚCI:",
                           "TOR PRZESZKÓD:", "REAKCJE WEGETATYWNE:"],
                  heads: ["HIPOREAKTYWNOŚĆ PRZEDSIONKOWA:", "HIPERREAKTYWNOŚĆ PRZEDSIONKOWA:"], warnings: 4 },
                { tag: "nystagmus", view: nystagmusView, icon: "timer", image: "nystagmus.png", height: 240,
                  titles: [], warnings: 4,
                  heads: ["NORMA:", "PONIŻEJ 3 SEKUND (hiporeaktywność):", "POWYŻEJ 20 SEKUND (hiperreaktywność):",
                          "ASYMETRIA L/P (różnica >3 s):"],
                  firstWarning: "⚠ ⏱ STOPER JEST WYMAGANY – pomiar czasu decyduje o interpretacji wyników!" },
                { tag: "tactile", view: tactileView, icon: "touch_app", image: "tactile.png", height: 200,
                  titles: ["", "", "", "TEST DYSKRYMINACJI (2-punktowej):", "TEST TOLERANCJI FAKTURY:"], warnings: 4,
                  heads: ["NADWRAŻLIWOŚĆ TAKTYLNA (obronność dotykowa):", "PODWRAŻLIWOŚĆ TAKTYLNA:",
                          "ZABURZENIA DYSKRYMINACJI:"] },
            ]
        }
        function test_view(data) {
            const v = createTemporaryObject(data.view, root)
            verify(v)
            const b = v.children
            const blocks = []
            for (let i = 0; i < b.length; ++i)
                blocks.push(b[i].objectName)
            compare(blocks, order)
            // Layout B: default text, S1 = 12, S2 = 8, a plain list icon.
            compare(v.layout, "B")
            for (const i of [2, 5, 7, 14])
                compare(b[i].height, 12, "S1 at " + i)
            compare(b[16].height, 8)
            compare(b[1].lineHeight, 1.0)
            compare(b[8].iconName, "list")
            compare(b[0].text, "CEL BADANIA")
            compare(b[0].iconName, data.icon)
            compare(b[3].iconName, "accessibility_new")
            verify(b[1].text.length > 60 && b[4].text.length > 40)

            for (let n = 0; n < 5; ++n) {
                compare(b[9 + n].number, n + 1)
                verify(b[9 + n].text.length > 20)
                if (data.titles[n])
                    verify(b[9 + n].text.startsWith(data.titles[n] + " "), b[9 + n].text)
            }
            const lines = b[15].bulleted.shownLines
            compare(lines.length, data.heads.length)
            for (let i = 0; i < lines.length; ++i)
                verify(lines[i].startsWith(data.heads[i] + " "), lines[i])
            compare(b[17].bulleted.rowCount, data.warnings)
            if (data.firstWarning) {
                compare(b[17].text.split("\n")[0], data.firstWarning)
                verify(b[17].bulleted.shownLines[0].startsWith("⏱ STOPER"))
            }

            compare(b[6].source, "assets/images/" + data.image)
            compare(b[6].canvasHeight, data.height)
            tryCompare(b[6].image, "status", Image.Ready)
            compare(b[6].image.paintedHeight, data.height)
        }
    }
}
