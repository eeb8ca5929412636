import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import "TestUtils.js" as Utils

// Every section of every page of the table, loaded in the real form page: any warning fails,
// a QML one or one of the form's own (an unknown key, a block without its form).
Item {
    id: root
    width: 900
    height: 700

    FormPageTable { id: table }
    Component {
        id: stackComponent
        StackView { anchors.fill: parent; initialItem: Item {} }
    }

    TestCase {
        name: "EverySection"
        when: windowShown

        function open() {
            const stack = createTemporaryObject(stackComponent, root)
            const page = stack.push("qrc:/Korvena/pages/DiagnosticFormPage.qml", { initialRecord: null },
                                    StackView.Immediate)
            tryCompare(page, "visible", true)
            return page
        }

        // Folded parts are built on opening: open every one.
        function unfold(item) {
            if (!item)
                return
            if (typeof item.expanded === "boolean")
                item.expanded = true
            for (let i = 0; i < item.children.length; ++i)
                unfold(item.children[i])
        }

        function test_page_loads_without_a_warning_data() {
            return table.pages.map(function(p, i) { return { tag: p.label, index: i, sections: p.sections.length } })
        }
        function test_page_loads_without_a_warning(data) {
            failOnWarning(/.*/)
            const page = open()
            page.currentPage = data.index
            if (data.index === table.summaryIndex) {
                tryVerify(function() { return Utils.findByName(page.pageItem, "summaryView") !== null })
                tryVerify(function() { return page.pageItem.ready }, 10000)
            } else {
                const view = page.pageItem
                compare(view.sectionUrls.length, data.sections)
                tryVerify(function() { return view.ready }, 10000)
            }
            unfold(page.pageItem)
            wait(300) // lazy parts and their bindings
        }

        // The blocks in a section built on their own warn when nothing holds their form.
        Component { id: lonelyChoice; ChoiceField { key: "moroScale" } }
        Component { id: misspelt; Item { property FormState form: FormState {}; ChoiceField { key: "moroScal" } } }
        Component {
            id: inPopup
            Item {
                property FormState form: FormState {}
                property alias popup: popup
                Popup {
                    id: popup
                    property alias choice: choice
                    ChoiceField { id: choice; key: "moroScale"; width: 300 }
                }
            }
        }
        Component {
            id: inOverlayDialog
            Item {
                property FormState form: FormState {}
                property alias dialog: dialog
                Dialog {
                    id: dialog
                    parent: Overlay.overlay
                    property alias field: field
                    contentItem: Column { NumberField { id: field; key: "apgarScore"; width: 200 } }
                }
            }
        }

        function test_block_without_form_warns() {
            ignoreWarning(/korvena\.form.*moroScale|moroScale.*nie znalazło formularza/)
            createTemporaryObject(lonelyChoice, root)
        }

        function test_unknown_key_warns() {
            ignoreWarning(/nieznany klucz rekordu "moroScal"/)
            createTemporaryObject(misspelt, root)
        }

        function test_form_reaches_into_popups_data() {
            return [ { tag: "popup content", component: inPopup, path: ["popup", "choice"] },
                     { tag: "dialog shown in the overlay", component: inOverlayDialog, path: ["dialog", "field"] } ]
        }
        function test_form_reaches_into_popups(data) {
            failOnWarning(/.*/)
            const host = createTemporaryObject(data.component, root)
            const block = host[data.path[0]][data.path[1]]
            compare(block.form, host.form)
        }
    }
}
