import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 900

    Component { id: formComponent; FormState {} }
    Component {
        id: holderComponent
        Flickable {
            property alias section: section
            property alias form: section.form
            anchors.fill: parent
            contentHeight: section.height
            ClinicalLateralizationSection { id: section; x: 20; width: 760 }
        }
    }

    TestCase {
        name: "AsiLateralization"
        when: windowShown

        function find(item, name) { return Utils.findByName(item, name) }

        function make() {
            const form = createTemporaryObject(formComponent, root)
            const holder = createTemporaryObject(holderComponent, root, { form: form })
            waitForRendering(holder)
            return { form: form, section: holder.section, holder: holder }
        }

        // Scrolls the dropdown into view and picks the item at `index` through its popup.
        function choose(holder, choice, index) {
            holder.contentY = Math.max(0, Math.min(choice.mapToItem(holder.contentItem, 0, 0).y - 200,
                                                   holder.contentHeight - holder.height))
            waitForRendering(holder)
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            mouseClick(choice.combo.popup.contentItem.itemAtIndex(index))
            tryCompare(choice.combo.popup, "visible", false)
        }

        function test_side_choice_stores_code_data() {
            const rows = []
            for (const key of ["handWritingScale", "handThrowingScale", "eyeKalejdoskopScale", "eyePaperHoleScale"]) {
                rows.push({ tag: key + " both", key: key, index: 2, value: "Obie",
                            label: "Ambi / Obustronnie (Brak ustalonej dominacji / Dwuręczność)" })
            }
            rows.push({ tag: "writing right", key: "handWritingScale", index: 0, value: "P",
                        label: "P - Wyraźna dominacja PRAWEJ strony" })
            rows.push({ tag: "paper hole left", key: "eyePaperHoleScale", index: 1, value: "L",
                        label: "L - Wyraźna dominacja LEWEJ strony" })
            return rows
        }
        function test_side_choice_stores_code(data) {
            const s = make()
            const choice = find(s.section, "choice_" + data.key)
            // No label, no hint: nothing shows before a choice.
            compare(choice.label, "")
            compare(choice.hint, "")
            compare(find(choice, "choiceText").text, "")
            choose(s.holder, choice, data.index)
            compare(s.form.values[data.key], data.value)
            compare(find(choice, "choiceText").text, data.label)
            for (const other of ["handWritingScale", "handThrowingScale", "eyeKalejdoskopScale", "eyePaperHoleScale"]) {
                if (other !== data.key)
                    compare(s.form.values[other], null, other)
            }
        }

        function test_coordination_choice_stores_code_data() {
            return [
                { tag: "midline avoided", key: "midlineCrossing", index: 1, value: "Unika",
                  label: "Unika (przekłada do drugiej ręki, obraca tułów)" },
                { tag: "midline crossed", key: "midlineCrossing", index: 0, value: "Przekracza płynnie",
                  label: "Przekracza płynnie" },
                { tag: "diadochokinesis smooth", key: "diadochokinesis", index: 0, value: "Płynna",
                  label: "Płynna i symetryczna" },
                { tag: "diadochokinesis interrupted", key: "diadochokinesis", index: 2, value: "Przerywana",
                  label: "Przerywana / Niemożność wykonania" },
                { tag: "bilateral grade 3", key: "bilateralIntegrationScale", index: 3, value: "3",
                  label: "3 - Całkowite unikanie przekraczania osi: podczas rysowania obraca tułów" },
            ]
        }
        function test_coordination_choice_stores_code(data) {
            const s = make()
            const choice = find(s.section, "choice_" + data.key)
            choose(s.holder, choice, data.index)
            compare(s.form.values[data.key], data.value)
            compare(find(choice, "choiceText").text, data.label)
        }

        function test_labels_hints_and_icons() {
            const s = make()
            compare(find(s.section, "cardTitle").text, "OBSERWACJA KLINICZNA: LATERALIZACJA (PREFERENCJA OKO / RĘKA)")
            compare(s.section.iconName, "alt_route")
            compare(find(find(s.section, "methodPanel"), "instructionTitle").text,
                    "📋 Metodyka Badania — Lateralizacja Czynnościowa")
            const expected = [
                ["diadochokinesis", "Diadochokineza (naprzemienne ruchy)", "", "sync"],
                ["midlineCrossing", "Przekraczanie linii środka ciała", "", "swap_horiz"],
                ["handWritingScale", "", "", "edit_note"],
                ["handThrowingScale", "", "", "sports_baseball"],
                ["eyeKalejdoskopScale", "", "", "biotech"],
                ["eyePaperHoleScale", "", "", "visibility"],
                ["bilateralIntegrationScale", "", "Oceń współpracę obustronną...", "compare_arrows"],
            ]
            for (const [key, label, hint, icon] of expected) {
                const choice = find(s.section, "choice_" + key)
                verify(choice, key)
                compare(choice.label, label, key)
                compare(choice.hint, hint, key)
                compare(choice.iconName, icon, key)
                compare(choice.radius, 12, key)
            }
            // Labelled dropdowns without a hint show only their label.
            verify(find(find(s.section, "choice_diadochokinesis"), "choiceLabel").visible)
            compare(find(find(s.section, "choice_bilateralIntegrationScale"), "choiceText").text,
                    "Oceń współpracę obustronną...")
            const notes = find(s.section, "speech_lateralizationController")
            compare(notes.label, "Podsumowanie profilu lateralizacji i wnioski")
            compare(notes.hint, "np. Lateralizacja skrzyżowana (Oko Lewe, Ręka Prawa)...")
            compare(notes.fieldKey, "lateralizacja_obserwacje")
            compare(find(s.section, "info_lateralizationController"), null)
        }

        // Group headings in the secondary colour, test headings 16 above and 8 below.
        function test_headings() {
            const s = make()
            const texts = []
            const walk = function(item) {
                if (item instanceof Text && item.visible && item.text.length > 0)
                    texts.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(s.section.body)
            const byText = function(t) { return texts.find(function(x) { return x.text === t }) }
            for (const g of ["PRZEKRACZANIE LINII ŚRODKA I OBUSTRONNA KOORDYNACJA", "✍️ DOMINACJA RĘKI (MANUALNA)",
                             "👁️ DOMINACJA OKA (OKULARNA)", "🤝 INTEGRACJA OBUSTRONNA (BILATERALNA)"]) {
                const h = byText(g)
                verify(h, g)
                compare(h.color, Theme.secondary)
                compare(h.font.bold, true)
                compare(h.font.pixelSize, Theme.titleMedium.pixelSize)
            }
            const order = ["PRÓBA 1: Grafomotoryka (Pisanie / Rysowanie)", "PRÓBA 2: Dynamiczna koordynacja ruchowa (Rzut)",
                           "PRÓBA 3: Test Kalejdoskopu", "PRÓBA 4: Fiksacja jednooczna (Dziurka w kartce)",
                           "PRÓBA 5: Przekraczanie linii środkowej i współpraca oburęczna"]
            let lastY = -1
            for (const t of order) {
                const h = byText(t)
                verify(h, t)
                compare(h.topPadding, 16)
                compare(h.bottomPadding, 8)
                const y = h.mapToItem(s.section, 0, 0).y
                verify(y > lastY, t)
                lastY = y
            }
            // The dropdown sits right under its test heading.
            const h1 = byText(order[0])
            const c1 = find(s.section, "choice_handWritingScale")
            compare(c1.mapToItem(s.section, 0, 0).y, h1.mapToItem(s.section, 0, 0).y + h1.height)
        }
    }
}
