import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 700

    Component { id: formComponent; FormState {} }
    Component { id: gaitComponent; ClinicalGaitObservationSection { width: 760 } }
    Component { id: cardComponent; GaitDefectCard {} }

    TestCase {
        name: "GaitDefects"
        when: windowShown

        function find(item, name) { return Utils.findByName(item, name) }

        function makeSection() {
            const form = createTemporaryObject(formComponent, root)
            const section = createTemporaryObject(gaitComponent, root, { x: 20, y: 10, form: form })
            verify(section)
            waitForRendering(section)
            return { form: form, section: section }
        }

        function cardOf(section, id) {
            const card = find(section, "gaitDefectCard_" + id)
            verify(card, id)
            return card
        }

        // Brings an item of the section into the window, as scrolling would.
        function bringIntoView(section, item) {
            section.y = 10
            const top = item.mapToItem(root, 0, 0).y
            if (top + item.height > root.height - 20)
                section.y -= top + item.height - (root.height - 20)
            waitForRendering(section)
        }

        function defectsOf(form) { return JSON.stringify(form.values.observedGaitDefects) }

        function openSheet(defectIndex) {
            const card = createTemporaryObject(cardComponent, root, { width: 700, defect: GaitDefects.defects[defectIndex || 0] })
            const sheet = card.showDetails()
            tryCompare(sheet, "opened", true)
            return { card: card, sheet: sheet }
        }

        function stepRow(sheet, index) {
            const row = sheet.stepRepeater.itemAt(index)
            verify(row, "step " + index)
            return row
        }

        function test_catalogue_builds_five_cards_in_order() {
            const s = makeSection()
            const list = find(s.section, "gaitDefectCardList")
            verify(list)
            const ids = ["chod_na_palcach", "chod_marynarski", "chod_z_rotacja", "chod_krawedzie", "brak_naprzemiennosci"]
            const icons = ["height", "swap_horiz", "rotate_left", "align_horizontal_left", "sync_disabled"]
            let previousY = -1
            for (let i = 0; i < ids.length; ++i) {
                const card = cardOf(s.section, ids[i])
                compare(find(card, "gaitDefectIcon").name, icons[i])
                verify(card.y > previousY, ids[i])
                previousY = card.y
                verify(!card.selected)
            }
            compare(GaitDefects.icon("chod_nieznany"), "directions_walk")
            compare(Object.keys(GaitDefects.defect("chod_nieznany")).length, 0)
        }

        function test_radio_keeps_a_single_selection() {
            const s = makeSection()
            const toe = cardOf(s.section, "chod_na_palcach")
            const waddle = cardOf(s.section, "chod_marynarski")
            bringIntoView(s.section, waddle)
            mouseClick(toe.radio)
            compare(defectsOf(s.form), JSON.stringify({ chod_na_palcach: true }))
            verify(toe.selected && toe.radio.checked)
            // A second selection clears the first.
            bringIntoView(s.section, waddle)
            mouseClick(waddle.radio)
            compare(defectsOf(s.form), JSON.stringify({ chod_marynarski: true }))
            verify(!toe.selected && !toe.radio.checked)
            verify(waddle.selected)
            // The radio of the selected card empties the map.
            bringIntoView(s.section, waddle)
            mouseClick(waddle.radio)
            compare(defectsOf(s.form), "{}")
            verify(!waddle.selected && !waddle.radio.checked)
            compare(JSON.stringify(JSON.parse(s.form.serializeJson()).observedGaitDefects), "{}")
        }

        function test_selected_card_shows_the_clinical_box_and_eight_lines() {
            const card = createTemporaryObject(cardComponent, root, { width: 320, defect: GaitDefects.defects[1] })
            waitForRendering(card)
            verify(!card.clinicalBox.visible)
            compare(card.descriptionText.maximumLineCount, 4)
            // The narrow card cuts the description with an ellipsis.
            verify(card.descriptionText.truncated)
            compare(card.descriptionText.lineCount, 4)
            compare(card.box.border.width, 1)
            const foldedHeight = card.height

            card.selected = true
            verify(card.clinicalBox.visible)
            compare(card.descriptionText.maximumLineCount, 8)
            verify(card.descriptionText.lineCount > 4)
            verify(card.descriptionText.lineCount <= 8)
            compare(find(card, "gaitDefectClinicalMeaning").text, GaitDefects.defects[1].clinicalMeaning)
            // The change animates over 250 ms.
            verify(card.box.border.width < 1.5)
            tryCompare(card.box.border, "width", 1.5, 1000)
            tryVerify(function() { return card.height > foldedHeight + 60 }, 1000)

            card.selected = false
            verify(!card.clinicalBox.visible)
            compare(card.descriptionText.lineCount, 4)
            tryCompare(card, "height", foldedHeight, 1000)
        }

        function test_tapping_the_card_or_play_opens_the_sheet_and_keeps_the_selection() {
            const s = makeSection()
            s.form.setMapEntry("observedGaitDefects", "chod_marynarski", true)
            const toe = cardOf(s.section, "chod_na_palcach")
            bringIntoView(s.section, toe)
            mouseClick(find(toe, "gaitDefectName"))
            verify(toe.sheet)
            tryCompare(toe.sheet, "opened", true)
            compare(find(toe.sheet.contentItem, "gaitDetailsName").text, "Chód na palcach")
            compare(defectsOf(s.form), JSON.stringify({ chod_marynarski: true }))
            toe.sheet.closeButton.clicked()
            tryVerify(function() { return toe.sheet === null })

            const waddle = cardOf(s.section, "chod_marynarski")
            bringIntoView(s.section, waddle)
            mouseClick(waddle.playButton)
            verify(waddle.sheet)
            tryCompare(waddle.sheet, "opened", true)
            compare(waddle.playButton.ToolTip.text, "Pokaż wizualizację faz chodu")
            waddle.sheet.close()
            tryVerify(function() { return waddle.sheet === null })
            compare(defectsOf(s.form), JSON.stringify({ chod_marynarski: true }))
        }

        function test_sheet_fits_and_scrolls() {
            const o = openSheet(0)
            verify(o.sheet.panel.height <= Math.round(root.height * 0.85))
            verify(o.sheet.list.contentHeight > o.sheet.list.height, "longer content scrolls")
            compare(find(o.sheet.contentItem, "gaitDetailsDescription").text, GaitDefects.defects[0].description)
            compare(find(o.sheet.contentItem, "gaitDetailsCauses").text, GaitDefects.defects[0].causes)
            for (let i = 0; i < 4; ++i)
                compare(stepRow(o.sheet, i).stepText.text, GaitDefects.defects[0].steps[i])
            o.sheet.close()
        }

        function test_steps_last_a_second_and_a_half_and_loop_at_six() {
            const o = openSheet(0)
            const sheet = o.sheet
            // The ticker runs on its own once the sheet is open.
            tryVerify(function() { return sheet.value > 0 }, 2000)
            sheet.playing = false
            sheet.value = 0
            compare(sheet.stepIndex, 0)
            verify(stepRow(sheet, 0).active)
            sheet.playing = true
            verify(stepRow(sheet, 0).showsRing, "a progress ring while step 1 plays")
            verify(!stepRow(sheet, 0).numberText.visible)
            verify(!stepRow(sheet, 1).showsRing)
            compare(stepRow(sheet, 1).numberText.text, "2")

            sheet.playing = false
            const rows = [
                { ms: 1499, step: 0 }, { ms: 1, step: 1 }, { ms: 1500, step: 2 }, { ms: 1500, step: 3 },
                { ms: 1499, step: 3 }, { ms: 1, step: 0 }
            ]
            let at = 0
            for (const row of rows) {
                sheet.advance(row.ms)
                at += row.ms
                compare(sheet.stepIndex, row.step, "at " + at + " ms")
                compare(sheet.visualizer.step, row.step)
                for (let i = 0; i < 4; ++i)
                    compare(stepRow(sheet, i).active, i === row.step, "row " + i + " at " + at + " ms")
            }
            verify(Math.abs(sheet.value) < 1e-9, "back at the start after 6 s")
            sheet.close()
        }

        function test_pause_at_four_seconds_freezes_step_three() {
            const o = openSheet(1)
            const sheet = o.sheet
            sheet.playing = false
            sheet.value = 0
            sheet.playing = true
            sheet.advance(4000)
            mouseClick(sheet.playButton)
            verify(!sheet.playing)
            const frozen = sheet.value
            compare(sheet.stepIndex, 2)
            const row = stepRow(sheet, 2)
            verify(row.active)
            verify(!row.showsRing)
            verify(row.numberText.visible)
            compare(row.numberText.text, "3")
            compare(sheet.visualizer.step, 2)
            verify(Math.abs(sheet.visualizer.phase - 2 / 3) < 0.02)
            compare(sheet.playButton.toolTipText, "Uruchom animację")
            wait(300)
            compare(sheet.value, frozen)
            // Resuming continues from the frozen point.
            mouseClick(sheet.playButton)
            verify(sheet.playing)
            compare(sheet.playButton.toolTipText, "Zatrzymaj animację")
            tryVerify(function() { return sheet.value > frozen }, 2000)
            verify(sheet.value < frozen + 0.2)
            verify(row.showsRing)
            sheet.close()
        }

        function test_reopening_starts_again_at_step_one() {
            const o = openSheet(2)
            o.sheet.advance(3200)
            compare(o.sheet.stepIndex, 2)
            o.sheet.close()
            tryVerify(function() { return o.card.sheet === null })
            const again = o.card.showDetails()
            tryCompare(again, "opened", true)
            verify(again.value < 0.1)
            compare(again.stepIndex, 0)
            verify(again.playing)
            again.close()
        }
    }
}
