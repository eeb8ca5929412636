import QtQuick
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 900

    Component { id: formComponent; FormState {} }
    Component { id: tobComponent; ClinicalTobSection { width: 760 } }
    Component { id: atosComponent; ClinicalAtosSection { width: 760 } }
    Component { id: stosComponent; ClinicalStosSection { width: 760 } }
    Component { id: galantComponent; ClinicalGalantSection { width: 760 } }
    Component { id: moroComponent; ClinicalMoroSection { width: 760 } }
    Component { id: oralComponent; ClinicalOralReflexesSection { width: 760 } }
    Component { id: palmarComponent; ClinicalPalmarSection { width: 760 } }

    TestCase {
        name: "AsiReflexSections"
        when: windowShown

        readonly property var sections: ({
            tob: tobComponent, atos: atosComponent, stos: stosComponent, galant: galantComponent,
            moro: moroComponent, oral: oralComponent, palmar: palmarComponent
        })

        function find(item, name) { return Utils.findByName(item, name) }

        // Every key-bound dropdown under `item`, depth first, in layout order.
        function choicesIn(item, out) {
            out = out || []
            if (item.objectName && item.objectName.indexOf("choice_") === 0)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                choicesIn(item.children[i], out)
            return out
        }

        function make(section) {
            const form = createTemporaryObject(formComponent, root)
            const item = createTemporaryObject(sections[section], root, { x: 20, y: 10, form: form })
            verify(item)
            waitForRendering(item)
            return { form: form, section: item }
        }

        function choose(choice, index) {
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            mouseClick(choice.combo.popup.contentItem.itemAtIndex(index))
            tryCompare(choice.combo.popup, "visible", false)
        }

        function stored(form, key) {
            const record = JSON.parse(form.serializeJson())
            return record[key] === undefined ? null : record[key]
        }

        // Which dropdowns each member shows, in order, with their icons, prompts and hint.
        function test_member_layout_data() {
            return [
                { tag: "TOB", section: "tob", hint: "Wybierz stopień nasilenia odruchu...",
                  title: "BADANIE ODRUCHÓW: TONICZNY ODRUCH BŁĘDNIKOWY (TOB)",
                  instruction: "📋 Metodyka Badania — TOB (Toniczny Odruch Błędnikowy)",
                  grades: [["tobFlexionScale", "airline_seat_flat", "Ocena TOB - Leżenie tyłem (pozycja embrionalna / kłębek):"],
                           ["tobExtensionScale", "flight", "Ocena TOB - Leżenie przodem (pozycja samolotu / superman):"]] },
                { tag: "ATOS", section: "atos", hint: "Wybierz stopień nasilenia odruchu...",
                  title: "BADANIE ODRUCHÓW: ASYMETRYCZNY TONICZNY ODRUCH SZYJNY (ATOS)",
                  instruction: "📋 Metodyka Badania — ATOS (Asymetryczny Toniczny Odruch Szyjny)",
                  grades: [["atosLeftScale", "turn_left", "Ocena przetrwania ATOS - Skręt głowy w LEWO:"],
                           ["atosRightScale", "turn_right", "Ocena przetrwania ATOS - Skręt głowy w PRAWO:"]] },
                { tag: "STOS", section: "stos", hint: "Wybierz stopień nasilenia odruchu...",
                  title: "BADANIE ODRUCHÓW: SYMETRYCZNY TONICZNY ODRUCH SZYJNY (STOS)",
                  instruction: "📋 Metodyka Badania — STOS (Symetryczny Toniczny Odruch Szyjny)",
                  grades: [["stosFlexionScale", "arrow_downward", "Ocena STOS - Przygięcie głowy W DÓŁ (Zgięcie):"],
                           ["stosExtensionScale", "arrow_upward", "Ocena STOS - Odgięcie głowy W GÓRĘ (Wyprost):"]] },
                { tag: "Galant", section: "galant", hint: "Wybierz stopień nasilenia...",
                  title: "BADANIE ODRUCHÓW: ODRUCH GALANTA",
                  instruction: "📋 Metodyka Badania — Odruch Galanta",
                  grades: [["galantLeftScale", "format_align_left", "Ocena odruchu Galanta - Stymulacja po LEWEJ stronie:"],
                           ["galantRightScale", "format_align_right", "Ocena odruchu Galanta - Stymulacja po PRAWEJ stronie:"]] },
                { tag: "Moro has one grade", section: "moro", hint: "Wybierz stopień nasilenia odruchu...",
                  title: "BADANIE ODRUCHÓW: ODRUCH MORO",
                  instruction: "📋 Metodyka Badania — Odruch Moro",
                  grades: [["moroScale", "warning_amber", "Ocena stopnia przetrwania odruchu Moro:"]] },
                { tag: "oral reflexes without icons", section: "oral", hint: "Wybierz stopień...",
                  title: "ODRUCHY USTNO-TWARZOWE: ROOTING (SZUKANIA) I SSANIA",
                  instruction: "📋 Metodyka Badania — Odruchy Oralne (Rooting i Ssanie)",
                  grades: [["rootingScale", "", "Ocena Odruchu Rootingu (Szukania):"],
                           ["suckingScale", "", "Ocena Odruchu Ssania:"]] },
                { tag: "palmar", section: "palmar", hint: "Wybierz stopień...",
                  title: "ODRUCH CHWYTNY DŁONI (PALMARNY) I SYNKINEZJE",
                  instruction: "📋 Metodyka Badania — Odruch Chwytny Dłoni (Palmar)",
                  grades: [["palmarLeftScale", "back_hand", "Ocena Odruchu Chwytnego - LEWA dłoń:"],
                           ["palmarRightScale", "front_hand", "Ocena Odruchu Chwytnego - PRAWA dłoń:"]] },
            ]
        }
        function test_member_layout(data) {
            const s = make(data.section)
            compare(find(s.section, "cardTitle").text, data.title)
            compare(find(find(s.section, "methodPanel"), "instructionTitle").text, data.instruction)
            const combos = choicesIn(s.section)
            compare(combos.length, data.grades.length)
            for (let i = 0; i < data.grades.length; ++i) {
                const [key, icon, prompt] = data.grades[i]
                const choice = combos[i]
                compare(choice.key, key)
                compare(choice.iconName, icon, key)
                compare(choice.label, "", key)
                compare(choice.radius, 12)
                compare(find(s.section, "prompt_" + key).text, prompt)
                compare(choice.items.length, 5)
                // The stored value is the leading digit of the label.
                for (let k = 0; k < 5; ++k) {
                    compare(choice.items[k].value, String(k))
                    verify(choice.items[k].label.startsWith(k + " - "), choice.items[k].label)
                }
                // Never chosen: the hint shows and the record holds no grade.
                compare(find(choice, "choiceText").text, data.hint)
                compare(stored(s.form, key), null)
            }
            // Both dropdowns of a two-sided member carry the same list.
            if (combos.length === 2)
                compare(JSON.stringify(combos[0].items), JSON.stringify(combos[1].items))
        }

        // The gaps of the family's column: panel, 24, prompt, 8, dropdown, 20, prompt, 8, dropdown, 24, row.
        function test_spacing_data() {
            return [
                { tag: "two grades", section: "atos", first: "atosLeftScale", second: "atosRightScale",
                  observation: "atosController" },
                { tag: "Moro, one grade", section: "moro", first: "moroScale", second: "", observation: "moroController" },
            ]
        }
        function test_spacing(data) {
            const s = make(data.section)
            const panel = find(s.section, "methodPanel")
            const y = function(item) { return item.mapToItem(s.section, 0, 0).y }
            const prompt1 = find(s.section, "prompt_" + data.first)
            const choice1 = find(s.section, "choice_" + data.first)
            compare(y(prompt1) - (y(panel) + panel.height), 24)
            compare(y(choice1) - (y(prompt1) + prompt1.height), 8)
            let last = choice1
            if (data.second) {
                const prompt2 = find(s.section, "prompt_" + data.second)
                const choice2 = find(s.section, "choice_" + data.second)
                compare(y(prompt2) - (y(choice1) + choice1.height), 20)
                compare(y(choice2) - (y(prompt2) + prompt2.height), 8)
                last = choice2
            }
            const row = find(s.section, "info_" + data.observation)
            compare(y(row) - (y(last) + last.height), 24)
            compare(prompt1.font.bold, true)
            compare(prompt1.font.pixelSize, Theme.bodyMedium.pixelSize)
        }

        function test_grade_stores_code_data() {
            return [
                { tag: "TOB flexion 0", section: "tob", key: "tobFlexionScale", other: "tobExtensionScale", index: 0,
                  label: "0 - Brak przetrwałego odruchu (Norma)" },
                { tag: "TOB extension 4", section: "tob", key: "tobExtensionScale", other: "tobFlexionScale", index: 4,
                  label: "4 - Całkowity brak możliwości przyjęcia pozycji (pełna blokada tonusu)" },
                { tag: "ATOS left 4", section: "atos", key: "atosLeftScale", other: "atosRightScale", index: 4,
                  label: "4 - Pełna dominacja odruchu (sztywny wzorzec niemowlęcy)" },
                { tag: "ATOS right 2", section: "atos", key: "atosRightScale", other: "atosLeftScale", index: 2,
                  label: "2 - Widoczny ruch w łokciu lub zmiana napięcia" },
                { tag: "STOS flexion 3", section: "stos", key: "stosFlexionScale", other: "stosExtensionScale", index: 3,
                  label: "3 - Głęboka zmiana postawy, dziecko prawie siada na piętach/upada" },
                { tag: "STOS extension 1", section: "stos", key: "stosExtensionScale", other: "stosFlexionScale", index: 1,
                  label: "1 - Subtelna zmiana pozycji rąk/nóg lub lekkie kołysanie" },
                { tag: "Galant left 1", section: "galant", key: "galantLeftScale", other: "galantRightScale", index: 1,
                  label: "1 - Subtelne, ledwo widoczne napięcie skóry" },
                { tag: "Galant right 4", section: "galant", key: "galantRightScale", other: "galantLeftScale", index: 4,
                  label: "4 - Ekstremalny ruch, gwałtowny odskok, dziecko ucieka przed dotykiem" },
                { tag: "Moro 3", section: "moro", key: "moroScale", other: "", index: 3,
                  label: "3 - Gwałtowne odwiedzenie rąk (Faza I), brak płynnego powrotu (Faza II)" },
                { tag: "rooting 2", section: "oral", key: "rootingScale", other: "suckingScale", index: 2,
                  label: "2 - Wyraźny ruch warg/języka w stronę bodźca" },
                { tag: "sucking 3", section: "oral", key: "suckingScale", other: "rootingScale", index: 3,
                  label: "3 - Otwarcia ust, silny odruch podążania za palcem" },
                { tag: "palmar left 0", section: "palmar", key: "palmarLeftScale", other: "palmarRightScale", index: 0,
                  label: "0 - Brak odruchu (Swobodna izolacja palców)" },
                { tag: "palmar right 4", section: "palmar", key: "palmarRightScale", other: "palmarLeftScale", index: 4,
                  label: "4 - Pełne odruchowe zamknięcie pięści przy dotyku wnętrza dłoni" },
            ]
        }
        function test_grade_stores_code(data) {
            const s = make(data.section)
            const choice = find(s.section, "choice_" + data.key)
            choose(choice, data.index)
            compare(s.form.values[data.key], String(data.index))
            compare(stored(s.form, data.key), String(data.index))
            compare(find(choice, "choiceText").text, data.label)
            if (data.other) {
                compare(s.form.values[data.other], null)
                compare(stored(s.form, data.other), null)
                compare(find(find(s.section, "choice_" + data.other), "choiceText").text, s.section.hint)
            }
        }

        function test_observation_row_data() {
            return [
                { tag: "TOB", section: "tob", key: "tobController", fieldKey: "tob_obserwacje", padding: 14, time: 6000,
                  label: "Dodatkowe obserwacje kliniczne (napięcie, drżenia, stabilność)" },
                { tag: "ATOS", section: "atos", key: "atosController", fieldKey: "atos_obserwacje", padding: 14, time: 6000,
                  label: "Dodatkowe obserwacje kliniczne (asymetria, biodra, zachowanie)",
                  info: "Przetrwały ATOS blokuje naturalne przekraczanie linii środka ciała, niszczy integrację obustronną i drastycznie utrudnia naukę pisania (dziecko stale walczy z prostującą się ręką przy skręcie wzroku na kartkę)." },
                { tag: "STOS", section: "stos", key: "stosController", fieldKey: "stos_obserwacje", padding: 14, time: 6000,
                  label: "Dodatkowe obserwacje kliniczne (drżenia, opór, zachowanie)" },
                { tag: "Galant", section: "galant", key: "galantController", fieldKey: "galant_obserwacje", padding: 14, time: 6000,
                  label: "Dodatkowe obserwacje (wiercenie się, reakcje emocjonalne, nadwrażliwość)" },
                { tag: "Moro", section: "moro", key: "moroController", fieldKey: "moro_obserwacje", padding: 14, time: 6000,
                  label: "Obserwacje wegetatywne i emocjonalne (rozszerzenie źrenic, tętno, strach)" },
                { tag: "oral", section: "oral", key: "oralReflexesController", fieldKey: "odruchy_ustne_obserwacje",
                  padding: 16, time: 10000, label: "Obserwacje (gryzienie przedmiotów, mowa, ślinienie)",
                  lead: "DLACZEGO TO JEST WAŻNE U DZIECKA 4-12 LAT?\n\n" },
                { tag: "palmar", section: "palmar", key: "palmarController", fieldKey: "odruch_chwytny_obserwacje",
                  padding: 16, time: 12000, label: "Analiza grafomotoryczna i synkinezje (chwyt narzędzia, ból dłoni)",
                  lead: "DLACZEGO TO JEST WAŻNE U DZIECKA 4-12 LAT?\n\n" },
            ]
        }
        function test_observation_row(data) {
            const s = make(data.section)
            const row = find(s.section, "info_" + data.key)
            verify(row)
            compare(row.label, data.label)
            compare(row.field.fieldKey, data.fieldKey)
            compare(row.iconSize, 22)
            compare(find(row, "infoIcon").width, 22)
            compare(row.tipPadding, data.padding)
            compare(row.tipDuration, data.time)
            if (data.info)
                compare(row.info, data.info)
            if (data.lead)
                verify(row.info.startsWith(data.lead) && row.info.length > data.lead.length + 80, row.info)
            else
                verify(row.info.length > 80 && row.info.indexOf("\n") < 0, row.info)
            mouseClick(find(row, "infoIcon"))
            tryCompare(row.tip, "visible", true)
            compare(row.tip.timeout, data.time)
            compare(row.tip.padding, data.padding)
            row.tip.close()
            s.form.setValue(data.key, "obserwacja")
            compare(row.field.text, "obserwacja")
        }

        function test_method_view_built_on_first_open_data() {
            return [
                { tag: "TOB", section: "tob", view: "compendiumTob" },
                { tag: "ATOS", section: "atos", view: "compendiumAtos" },
                { tag: "STOS", section: "stos", view: "compendiumStos" },
                { tag: "Galant", section: "galant", view: "compendiumGalant" },
                { tag: "Moro", section: "moro", view: "compendiumMoro" },
                { tag: "oral", section: "oral", view: "compendiumOral" },
                { tag: "palmar", section: "palmar", view: "compendiumPalmar" },
            ]
        }
        function test_method_view_built_on_first_open(data) {
            const s = make(data.section)
            const panel = find(s.section, "methodPanel")
            compare(panel.expanded, false)
            compare(Utils.findByName(panel, data.view), null)
            mouseClick(find(panel, "instructionHeader"))
            tryVerify(function() { return Utils.findByName(panel, data.view) !== null })
        }
    }
}
