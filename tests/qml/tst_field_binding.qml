import QtQuick
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

// The one way every key-bound block meets the form: it shows the form's value, an edit goes
// through the form once, and the echo of an edit changes nothing on screen.
Item {
    id: root
    width: 800
    height: 600

    Component {
        id: host
        Item {
            property FormState form: FormState {}
            width: 600
            height: 500
        }
    }
    Component { id: speech; SpeechTextFormField { key: "pregnancy"; label: "Przebieg ciąży" } }
    Component { id: number; NumberField { key: "apgarScore"; label: "Apgar" } }
    Component { id: slider; IndicatorSlider { key: "painIntensityVas"; heading: "Ból (VAS): "; from: 0; to: 10 } }
    Component {
        id: gaitBoxes
        Column {
            property alias first: first
            property alias second: second
            CheckField { id: first; key: "observedGaitDefects"; entry: "chod_na_palcach"; label: "Chód na palcach" }
            CheckField { id: second; key: "observedGaitDefects"; entry: "chod_marynarski"; label: "Chód marynarski" }
        }
    }
    Component { id: flag; CheckField { key: "feetArch"; entry: "Płaskostopie"; label: "Płaskostopie" } }
    Component {
        id: notebookField
        Item {
            property alias controller: controller
            property alias note: note
            SummaryController { id: controller }
            TherapistNoteField { id: note; width: 600; notebook: controller; noteKey: "therapeuticGoals"; title: "Cele" }
        }
    }
    Component {
        id: changes
        Connections {
            property var keys: []
            function onRecordChanged(key) { keys.push(key) }
        }
    }

    TestCase {
        name: "FieldBinding"
        when: windowShown

        function hosted(component, props) {
            const h = createTemporaryObject(host, root)
            const w = component.createObject(h, props || {})
            const spy = createTemporaryObject(changes, root, { target: h.form })
            return { form: h.form, widget: w, changes: spy }
        }

        function test_typing_writes_each_key_once_and_keeps_the_cursor_data() {
            return [ { tag: "dictation field", component: speech, key: "pregnancy" },
                     { tag: "number field", component: number, key: "apgarScore" } ]
        }
        function test_typing_writes_each_key_once_and_keeps_the_cursor(data) {
            const t = hosted(data.component)
            t.form.setValue(data.key, "ab")
            t.changes.keys = []
            const input = t.widget.field.input
            input.forceActiveFocus()
            input.cursorPosition = 1
            TestSupport.typeText(input, "ż")
            compare(t.form.value(data.key), "ażb")
            compare(input.cursorPosition, 2)
            compare(t.changes.keys, [data.key])
            // A value from elsewhere (a dictation, another block) is shown as it is.
            t.form.setValue(data.key, "nowy")
            compare(input.text, "nowy")
        }

        function test_slider_stores_a_real() {
            const t = hosted(slider)
            compare(t.widget.value, 0)
            t.widget.slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(t.form.value("painIntensityVas"), 1)
            compare(t.form.kindOf("painIntensityVas"), "real")
            t.form.setValue("painIntensityVas", 7)
            compare(t.widget.slider.value, 7)
            compare(Utils.findByName(t.widget, "sliderHeading").text, "Ból (VAS): 7")
        }

        function test_check_box_follows_its_map_entry() {
            const t = hosted(flag)
            compare(t.widget.checked, false)
            mouseClick(t.widget)
            compare(t.form.value("feetArch")["Płaskostopie"], true)
            t.form.setMapEntry("feetArch", "Płaskostopie", false)
            compare(t.widget.checked, false)
        }

        function test_gait_boxes_keep_one_defect() {
            const t = hosted(gaitBoxes)
            mouseClick(t.widget.first)
            verify(t.widget.first.checked)
            mouseClick(t.widget.second)
            verify(t.widget.second.checked)
            verify(!t.widget.first.checked)
            compare(Object.keys(t.form.value("observedGaitDefects")), ["chod_marynarski"])
        }

        function test_note_follows_the_notebook_both_ways() {
            const t = createTemporaryObject(notebookField, root)
            t.controller.setNote("therapeuticGoals", "Cel 1")
            compare(t.note.area.text, "Cel 1")
            t.note.area.forceActiveFocus()
            t.note.area.cursorPosition = 3
            TestSupport.typeText(t.note.area, "ł")
            compare(t.controller.therapeuticGoals, "Celł 1")
            compare(t.note.area.cursorPosition, 4)
            t.note.takeDictation("Cel 2")
            compare(t.note.area.text, "Celł 1\nCel 2")
        }
    }
}
