import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 700

    Component {
        id: formComponent
        FormState {}
    }
    Component { id: postureComponent; ClinicalPostureSection { width: 760 } }
    Component { id: romComponent; ClinicalRomSection { width: 760 } }
    Component { id: lovettComponent; ClinicalLovettSection { width: 760 } }
    Component { id: painComponent; ClinicalPainDiagnosticsSection { width: 760 } }
    Component { id: neurologyComponent; ClinicalNeurologySection { width: 760 } }
    Component { id: gaitComponent; ClinicalGaitObservationSection { width: 760 } }
    Component { id: balanceComponent; ClinicalBalanceObservationSection { width: 760 } }

    // Stand-ins for the gait defect cards in the section's slot: one box per defect id.
    Component {
        id: defectCardsStandIn
        Column {
            width: parent ? parent.width : 0
            Repeater {
                model: ["chod_na_palcach", "chod_marynarski", "brak_naprzemiennosci"]
                delegate: PhysioCheckRow {
                    required property string modelData
                    key: "observedGaitDefects"
                    entry: modelData
                    label: modelData
                }
            }
        }
    }

    TestCase {
        name: "PhysiotherapySections"
        when: windowShown

        readonly property var sections: ({
            posture: postureComponent, rom: romComponent, lovett: lovettComponent, pain: painComponent,
            neurology: neurologyComponent, gait: gaitComponent, balance: balanceComponent
        })

        function find(item, name) { return Utils.findByName(item, name) }

        // A section on its own form, its body opened when it folds.
        function make(section, properties) {
            const form = createTemporaryObject(formComponent, root)
            const props = Object.assign({ x: 20, y: 10, form: form }, properties || {})
            const item = createTemporaryObject(sections[section], root, props)
            verify(item)
            if (item.folding) {
                mouseClick(find(item, item.objectName + "BodyHeader"))
                tryVerify(function() { return item.fold.contentItem !== null })
            }
            waitForRendering(item)
            return { form: form, section: item }
        }

        // Brings an item of the section into the window, as scrolling would.
        function bringIntoView(section, item) {
            section.y = 10
            const top = item.mapToItem(root, 0, 0).y
            if (top + item.height > root.height - 20)
                section.y -= top + item.height - (root.height - 20)
            waitForRendering(section)
        }

        function choose(section, choice, index) {
            bringIntoView(section, choice)
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            const entry = choice.combo.popup.contentItem.itemAtIndex(index)
            verify(entry, "option " + index)
            mouseClick(entry)
            tryCompare(choice.combo.popup, "visible", false)
        }

        function test_new_diagnosis_shows_nothing_set() {
            const choices = {
                posture: ["spineShape", "pelvisTilt", "kneesAxis"], neurology: ["neuroDeepReflexes"],
                gait: ["movementGaitQuality", "movementDissociation"]
            }
            for (const section in choices) {
                const s = make(section)
                for (const key of choices[section]) {
                    const choice = find(s.section, "choice_" + key)
                    verify(choice, key)
                    compare(choice.selectedIndex, -1, key)
                    compare(choice.shownText, "", key)
                }
            }
            const posture = make("posture")
            for (const arch of ["Płaskostopie", "Stopa wydrążona", "Norma"])
                verify(!find(posture.section, "check_feetArch_" + arch).checked, arch)

            const rom = make("rom")
            compare(find(rom.section, "sliderHeading").text, "Skala Beightona (Hipermobilność): 0/9")
            compare(find(rom.section, "slider_beightonScore").slider.value, 0)
            for (const key of ["Kulszowo-goleniowe", "Czworogłowy", "Łydki", "Piersiowe"]) {
                const box = find(rom.section, "check_romContractures_" + key)
                verify(box && !box.checked && !box.box.checked, key)
            }

            const pain = make("pain")
            const vas = find(pain.section, "slider_painIntensityVas")
            compare(find(vas, "sliderHeading").text, "Intensywność bólu (Skala VAS): 0/10")
            compare(vas.slider.value, 0)
            compare(vas.activeColor, Qt.color("#4CAF50"))

            const gait = make("gait")
            compare(Object.keys(gait.form.values.observedGaitDefects || {}).length, 0)
        }

        function test_vas_colour_follows_its_band_data() {
            return [
                { tag: "3 light green", value: 3, color: "#8BC34A" },
                { tag: "4 orange", value: 4, color: "#FF9800" },
                { tag: "6 orange", value: 6, color: "#FF9800" },
                { tag: "7 deep orange", value: 7, color: "#FF5722" },
                { tag: "8 deep orange", value: 8, color: "#FF5722" },
                { tag: "9 red", value: 9, color: "#F44336" },
            ]
        }
        function test_vas_colour_follows_its_band(data) {
            const s = make("pain")
            const vas = find(s.section, "slider_painIntensityVas")
            bringIntoView(s.section, vas)
            const slider = vas.slider
            const x = slider.leftPadding + data.value / 10 * slider.availableWidth
            mousePress(slider, x, slider.height / 2)
            tryCompare(slider, "pressed", true)
            compare(find(vas, "sliderIndicator").color, Qt.color(data.color))
            mouseRelease(slider, x, slider.height / 2)
            compare(typeof s.form.values.painIntensityVas, "number")
            compare(s.form.values.painIntensityVas, data.value)
            compare(vas.activeColor, Qt.color(data.color))
            compare(find(vas, "sliderHeading").text, "Intensywność bólu (Skala VAS): " + data.value + "/10")
        }

        function test_beighton_heading_truncates_the_stored_score() {
            const s = make("rom")
            s.form.setValue("beightonScore", 6.8)
            compare(find(s.section, "sliderHeading").text, "Skala Beightona (Hipermobilność): 6/9")
            compare(find(s.section, "slider_beightonScore").slider.to, 9)
        }

        function test_contracture_stores_its_key_data() {
            return [
                { tag: "hamstrings", label: "Kulszowo-goleniowe", key: "Kulszowo-goleniowe" },
                { tag: "quadriceps", label: "Czworogłowy uda", key: "Czworogłowy" },
                { tag: "calves", label: "Łydki (m. trójgłowy łydki)", key: "Łydki" },
                { tag: "pectorals", label: "Piersiowe (zamknięta klatka)", key: "Piersiowe" },
            ]
        }
        function test_contracture_stores_its_key(data) {
            const s = make("rom")
            const row = find(s.section, "check_romContractures_" + data.key)
            verify(row)
            compare(find(row, "checkLabel").text, data.label)
            bringIntoView(s.section, row)
            mouseClick(row.box)
            compare(s.form.values.romContractures[data.key], true)
            compare(Object.keys(s.form.values.romContractures), [data.key])
            verify(row.box.checked)
            // A tap on the label clears it too; the key stays, with false.
            mouseClick(find(row, "checkLabel"))
            compare(s.form.values.romContractures[data.key], false)
            verify(!row.box.checked)
            compare(JSON.parse(s.form.serializeJson()).romContractures[data.key], false)
        }

        function test_foot_arch_boxes_are_independent() {
            const s = make("posture")
            function row(arch) { return find(s.section, "check_feetArch_" + arch) }
            for (const arch of ["Płaskostopie", "Stopa wydrążona", "Norma"]) {
                bringIntoView(s.section, row(arch))
                mouseClick(row(arch).box)
            }
            const map = s.form.values.feetArch
            compare(map["Płaskostopie"], true)
            compare(map["Stopa wydrążona"], true)
            compare(map["Norma"], true)
            // The box sits at the row's end, after the label.
            const r = row("Norma")
            verify(r.box.x > find(r, "checkLabel").x)
            fuzzyCompare(r.box.x + r.box.width, r.width, 1)
        }

        function test_choice_stores_its_code_data() {
            return [
                { tag: "spine scoliosis", section: "posture", key: "spineShape", index: 1, label: "Skolioza", value: "Skolioza" },
                { tag: "pelvis backward", section: "posture", key: "pelvisTilt", index: 2, label: "Tyłopochylenie", value: "Tyłopochylenie" },
                { tag: "knees varus", section: "posture", key: "kneesAxis", index: 2, label: "Szpotawe", value: "Szpotawe" },
                { tag: "reflexes 1+", section: "neurology", key: "neuroDeepReflexes", index: 1,
                  label: "1+ - Osłabione (hiporefleksja)", value: "1+" },
                { tag: "reflexes clonus", section: "neurology", key: "neuroDeepReflexes", index: 4,
                  label: "4+ - Wybitnie żywe z klonusami", value: "4+" },
                { tag: "gait toe walking", section: "gait", key: "movementGaitQuality", index: 1,
                  label: "Na palcach (toe walking)", value: "Na palcach" },
                { tag: "gait asymmetric", section: "gait", key: "movementGaitQuality", index: 2,
                  label: "Asymetryczny / utykanie / powłóczenie", value: "Asymetryczny" },
                { tag: "girdles blocked", section: "gait", key: "movementDissociation", index: 1,
                  label: "Chód zblokowany (brak dysocjacji obręczy)", value: "Zblokowany" },
            ]
        }
        function test_choice_stores_its_code(data) {
            const s = make(data.section)
            const choice = find(s.section, "choice_" + data.key)
            verify(choice)
            choose(s.section, choice, data.index)
            compare(s.form.values[data.key], data.value)
            compare(choice.shownText, data.label)
        }

        function test_lovett_keeps_what_is_typed_data() {
            return [
                { tag: "core 7, beyond the scale", key: "coreLovettController", typed: "7" },
                { tag: "limbs 4", key: "limbsLovettController", typed: "4" },
                { tag: "limbs letters", key: "limbsLovettController", typed: "4+/5" },
            ]
        }
        function test_lovett_keeps_what_is_typed(data) {
            const s = make("lovett")
            const field = find(s.section, "number_" + data.key)
            verify(field)
            mouseClick(field.field.input)
            TestSupport.typeText(field.field.input, data.typed)
            compare(s.form.values[data.key], data.typed)
            compare(typeof s.form.values[data.key], "string")
            compare(JSON.parse(s.form.serializeJson())[data.key], data.typed)
        }

        function test_lovett_fields_share_the_row() {
            const s = make("lovett")
            const core = find(s.section, "number_coreLovettController")
            const limbs = find(s.section, "number_limbsLovettController")
            compare(core.width, limbs.width)
            compare(limbs.x - core.x - core.width, 16)
            compare(core.field.label, "Siła Core (0-5)")
            compare(limbs.field.label, "Siła Kończyn (0-5)")
        }

        function test_gait_defect_keeps_one_selection() {
            const s = make("gait", { gaitDefectCards: defectCardsStandIn })
            const slot = find(s.section, "gaitDefectCards")
            verify(slot && slot.item)
            const first = find(slot, "check_observedGaitDefects_chod_na_palcach")
            const second = find(slot, "check_observedGaitDefects_chod_marynarski")
            bringIntoView(s.section, second)
            mouseClick(first.box)
            compare(JSON.stringify(s.form.values.observedGaitDefects), JSON.stringify({ chod_na_palcach: true }))
            // Selecting a second clears the first.
            mouseClick(second.box)
            compare(JSON.stringify(s.form.values.observedGaitDefects), JSON.stringify({ chod_marynarski: true }))
            verify(!first.checked)
            verify(second.checked)
            // Deselecting removes the id; nothing is kept as false.
            mouseClick(second.box)
            compare(JSON.stringify(s.form.values.observedGaitDefects), "{}")
            compare(JSON.stringify(JSON.parse(s.form.serializeJson()).observedGaitDefects), "{}")
            // The same rule straight through the form.
            s.form.setMapEntry("observedGaitDefects", "brak_naprzemiennosci", true)
            s.form.setMapEntry("observedGaitDefects", "chod_na_palcach", true)
            compare(JSON.stringify(s.form.values.observedGaitDefects), JSON.stringify({ chod_na_palcach: true }))
            s.form.setMapEntry("observedGaitDefects", "brak_naprzemiennosci", false)
            compare(JSON.stringify(s.form.values.observedGaitDefects), JSON.stringify({ chod_na_palcach: true }))
            s.form.setMapEntry("observedGaitDefects", "chod_na_palcach", false)
            compare(JSON.stringify(s.form.values.observedGaitDefects), "{}")
        }

        function test_gait_section_ends_with_the_defect_header() {
            const s = make("gait")
            compare(s.section.folding, false)
            compare(find(s.section, "sectionHeaderText").text, "IDENTYFIKACJA WAD CHODU")
            const slot = find(s.section, "gaitDefectCards")
            verify(slot)
            // The slot holds the gait defect cards.
            compare(slot.item.objectName, "gaitDefectCardList")
            compare(find(s.section, "instructionHeader").text, "KRYTYCZNA INSTRUKCJA PROWADZENIA BADANIA:")
            verify(find(s.section, "instructionText").text.indexOf("⚠️ WAŻNE (ZASADA PEDAGOGICZNA):\n") > 0)
            const b = make("balance")
            compare(find(b.section, "instructionHeader").text, "INSTRUKCJA PROWADZENIA PRÓB SPRAWNOŚCIOWYCH:")
            verify(find(b.section, "instructionText").text.indexOf("⚠️ METODYKA PEDAGOGICZNA:\n") > 0)
        }

        function test_info_icon_shows_the_meaning() {
            const s = make("balance")
            const field = find(s.section, "info_motorPlanning")
            verify(field)
            compare(field.field.fieldKey, "planowanie_motoryczne")
            compare(field.tipDuration, 6000)
            compare(field.iconSize, 26)
            bringIntoView(s.section, field)
            mouseClick(find(field, "infoIcon"))
            tryCompare(field.tip, "visible", true)
            verify(field.tip.text.startsWith("Dyspraksja (problemy z planowaniem)"))
        }

        function test_compendium_data() {
            return [
                { tag: "posture", section: "posture", caption: "Instrukcja Badania Postawy",
                  title: "Kliniczna Ocena Postawy",
                  subtitle: "Kluczowe obszary i technika pomiarowa badająca statykę ciała pacjenta.",
                  numbers: [1, 2, 3, 4, 1, 2, 3],
                  steps: ["Sprawdź ustawienie głowy (czy nie jest pochylona lub zrotowana).",
                          "Oceń symetrię barków (ustawienie wyżej/niżej) oraz ustawienie łopatek (odstawanie, rotacja).",
                          "Sprawdź linię kręgosłupa i zbadaj trójkąty talii (symetria).",
                          "Oceń kolce biodrowe tylne górne (KBTG) – czy miednica nie jest zrotowana lub skośna.",
                          "Oceń fizjologiczne krzywizny kręgosłupa (lordoza szyjna, kifoza piersiowa, lordoza lędźwiowa).",
                          "Sprawdź kąt przodopochylenia miednicy.",
                          "Przeprosty stawów kolanowych (przeprost, zgięcie)."],
                  sectionTitles: ["Ocena w płaszczyźnie czołowej (od tyłu)", "Ocena w płaszczyźnie strzałkowej (z boku)"],
                  boxes: { compendiumWarning: "Zawsze wykonaj test Adamsa (skłon w przód), aby wykluczyć skoliozę strukturalną. Jeśli asymetria znika w skłonie, mamy do czynienia z postawą skoliotyczną (asymetria funkcjonalna)." } },
                { tag: "ROM", section: "rom", caption: "Instrukcja Pomiarów ROM",
                  title: "Pomiary Goniometryczne (ROM)", subtitle: "Zasady badania zakresu ruchu (Range of Motion).",
                  numbers: [1, 2, 3],
                  steps: ["Zbadaj staw symetryczny (zdrowy) jako odniesienie.",
                          "Punkt osi goniometru umieść w osi obrotu stawu (zgodnie z repetytorium anatomicznym).",
                          "Zapisz ruch z użyciem zasady SFTR (Strzałkowa, Czołowa, Poprzeczna, Rotacja)."],
                  sectionTitles: ["Zasady pomiaru"],
                  boxes: { compendiumInterpretation: "• Ograniczenie czynne (A-ROM) i bierne (P-ROM) → Prawdopodobna przyczyna torebkowa lub kostna.\n• Ograniczenie czynne, ale pełne bierne → Przyczyna mięśniowa lub nerwowa (np. osłabienie siły).",
                           compendiumWarning: "W przypadku hipermobilności (np. Beighton Score) goniometr ukaże ujemne wyniki lub przeprosty, np. przeprost łokcia powyżej 10°." } },
                { tag: "Lovett, grades descending", section: "lovett", caption: "Skala Lovetta - Kompendium",
                  title: "Siła Mięśniowa (Skala Lovetta)", subtitle: "Sześciostopniowa skala (0-5) oceny klinicznej siły mięśni.",
                  numbers: [5, 4, 3, 2, 1, 0],
                  steps: ["Normalna (100% siły)", "Dobra (75% siły)", "Dostateczna (50% siły)", "Słaba (25% siły)",
                          "Ślad (10% siły)", "Brak siły (0%)"],
                  sectionTitles: ["Interpretacja Stopni"],
                  boxes: { compendiumWarning: "Badanie w pozycji odciążenia (dla stopnia 2) wymaga zmiany ułożenia pacjenta na takie, w którym ruch wykonywany jest równolegle do płaszczyzny ziemi." } },
                { tag: "pain", section: "pain", caption: "Instrukcja - Testy Bólowe",
                  title: "Diagnostyka Bólowa", subtitle: "Testy prowokacyjne i wywiad w różnicowaniu rodzaju bólu.",
                  numbers: [1, 2, 3, 1, 2],
                  steps: ["Ból przy skurczu z oporem", "Ból przy biernym rozciąganiu", "Ból przy kompresji (docisku)",
                          "Test Lasegue'a (SLR)", "Objaw Mackiewicza"],
                  sectionTitles: ["Różnicowanie rodzaju tkanki", "Przykładowe testy neurologiczne na uwięźnięcie"],
                  boxes: { compendiumWarning: "Zawsze oceniaj zjawisko promieniowania bólu (tzw. red flags) – drętwienie poniżej kolana/łokcia wymaga dalszej diagnostyki neurologicznej lub obrazowej." } },
                { tag: "neurology", section: "neurology", caption: "Instrukcja - Neurologia",
                  title: "Neurologia Funkcjonalna", subtitle: "Badanie napięcia, odruchów głębokich i patologicznych.",
                  numbers: [1, 2, 3, 1, 2, 3, 4, 1],
                  steps: ["Hipotonia", "Spastyczność (tzw. objaw scyzoryka)", "Sztywność (tzw. objaw rury ołowianej/koła zębatego)",
                          "Odruch z mięśnia dwugłowego ramienia (C5-C6).", "Odruch z mięśnia trójgłowego ramienia (C7-C8).",
                          "Odruch kolanowy (L3-L4).", "Odruch ze ścięgna Achillesa (S1-S2).", "Objaw Babińskiego"],
                  sectionTitles: ["Ocena napięcia mięśniowego", "Odruchy Ścięgniste (Głębokie)", "Objawy Patologiczne"],
                  boxes: { compendiumInterpretation: "• 0: Brak odruchu\n• 1+: Osłabiony\n• 2+: Normalny\n• 3+: Wygórowany\n• 4+: Klonus (bardzo wygórowany)" } },
            ]
        }
        function test_compendium(data) {
            const s = make(data.section)
            s.form.setValue("beightonScore", 5)
            s.form.setMapEntry("feetArch", "Norma", true)
            s.form.setValue("lovettController", "osłabienie mięśni brzucha 3/5")
            const before = s.form.serializeJson()
            const button = find(s.section.fold.contentItem, "instructionButton")
            compare(button.text, data.caption)
            bringIntoView(s.section, button)
            mouseClick(button.button)
            const sheet = button.sheet
            verify(sheet)
            tryCompare(sheet, "opened", true)
            const view = sheet.view
            compare(find(view, "compendiumTitle").text, data.title)
            compare(find(view, "compendiumSubtitle").text, data.subtitle)
            function items(name) {
                return Array.prototype.filter.call(view.children, function(c) { return c.item && c.item.objectName === name })
                                      .map(function(c) { return c.item })
            }
            const steps = items("compendiumStep")
            compare(steps.map(function(st) { return st.number }), data.numbers)
            compare(steps.length, data.steps.length)
            for (let i = 0; i < steps.length; ++i) {
                verify(steps[i].text.startsWith(data.steps[i]), steps[i].text)
                compare(find(steps[i], "stepNumber").text, String(data.numbers[i]))
            }
            compare(items("compendiumSection").map(function(t) { return t.text }), data.sectionTitles)
            for (const box in data.boxes)
                compare(find(view, box).text, data.boxes[box], box)
            mouseClick(sheet.closeButton)
            tryCompare(button, "sheet", null)
            compare(s.form.serializeJson(), before)
            verify(s.section.fold.expanded)
        }
    }
}
