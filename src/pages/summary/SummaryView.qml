import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Korvena
import "SummaryRows.js" as Rows
import "../../widgets/Tint.js" as Tint
import "../../widgets/FocusScroll.js" as FocusScroll

// The last page of the form: the digest of the record, the engine's hypotheses, the notebook,
// and the save and PDF buttons. The notebook lives in `controller`; a host that rebuilds this
// view can hand in its own controller to keep it.
Item {
    id: view
    objectName: "summaryView"

    property FormState form
    property bool isExistingPatient: false
    property SummaryController controller: ownController
    readonly property alias saveDialog: saveDialog
    readonly property alias replaceDialog: replaceDialog

    // The diagnosis is stored: the form closes with the result true.
    signal saved()

    readonly property var values: form ? form.values : ({})

    // Set by a host that wants the first frame soon (the form's last page): the digest sections
    // that fill the first screen are built with the view, the others, the hypotheses and the
    // notebook one after the other in the frames that follow. Every part exists once `ready`.
    property bool buildsInSteps: false
    readonly property bool ready: _settled === Rows.sections.length + 2
    property int _settled: 0
    // The parts built later begin once the first frame is being made, so no slice of their
    // building holds that frame back. Without a window they begin at once.
    property bool _restMayStart: false
    Connections {
        target: view.Window.window
        enabled: view.buildsInSteps && !view._restMayStart
        ignoreUnknownSignals: true
        function onAfterAnimating() { view._restMayStart = true }
    }
    Component.onCompleted: if (!Window.window) _restMayStart = true

    function partSettled(status) {
        if (status === Loader.Ready || status === Loader.Error)
            ++_settled
    }

    // Whether digest section `index` starts below the view's height, counting only the rows
    // the record fills (an empty row takes no room).
    function startsBelowFirstScreen(index) {
        let top = 0
        for (let i = 0; i < index; ++i) {
            top += 60
            for (const row of Rows.sections[i].rows) {
                if (Rows.shown(Rows.valueOf(row[1], values, controller)))
                    top += 28
            }
        }
        return top > height
    }

    SummaryController {
        id: ownController
        form: view.form
        isExistingPatient: view.isExistingPatient
    }

    Connections {
        target: view.controller
        function onSaved() { view.saved() }
        function onSaveDialogRequested(name) { view.openSaveDialog(name) }
    }

    // A control reached with Tab is scrolled into view.
    Connections {
        target: view.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() { FocusScroll.reveal(scroller, view.Window.activeFocusItem) }
    }

    // Starts in the documents folder, later in the folder last saved to, with the proposed name.
    function openSaveDialog(name) {
        const folder = SaveFolder.initialFolder()
        saveDialog.currentFolder = folder
        saveDialog.selectedFile = String(folder).replace(/\/$/, "") + "/" + name
        saveDialog.open()
    }

    // An existing file is replaced only after the user said so.
    function pdfFileChosen(chosen) {
        const file = SaveFolder.withSuffix(chosen, saveDialog.defaultSuffix)
        if (SaveFolder.exists(file))
            replaceDialog.ask(file, SaveFolder.fileName(file))
        else
            view.savePdfTo(file)
    }

    function savePdfTo(file) {
        SaveFolder.remember(file)
        view.controller.exportPdfTo(file)
    }

    // The dialog Qt draws here asks nothing before replacing a file (and the native one is told not
    // to), so the question is always this program's own.
    FileDialog {
        id: saveDialog
        objectName: "pdfSaveDialog"
        title: "Zapisz raport PDF"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Zapisz"
        rejectLabel: "Anuluj"
        currentFolder: SaveFolder.documentsFolder()
        options: FileDialog.DontConfirmOverwrite // qmllint disable type
        nameFilters: ["Dokument PDF (*.pdf)"]
        defaultSuffix: "pdf"
        onAccepted: view.pdfFileChosen(selectedFile)
        onRejected: view.controller.cancelPdf()
        onVisibleChanged: if (visible) Qt.callLater(view.focusFileName) // qmllint disable type
    }

    // Qt's dialog opens with the focus on its file list, where Enter does nothing: as in every
    // save dialog, the name field takes the focus with the name selected, and Enter there saves.
    property var _enterField: null
    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function focusFileName() {
        const field = findNamed(Overlay.overlay, "fileNameTextField")
        if (!field || !field.visible)
            return
        if (view._enterField !== field) {
            let box = null
            for (let p = field.parent; p && !box; p = p.parent) {
                for (let i = 0; i < p.children.length && !box; ++i) {
                    if (typeof p.children[i].standardButton === "function")
                        box = p.children[i]
                }
            }
            field.accepted.connect(function() {
                const save = box ? box.standardButton(Dialog.Open) || box.standardButton(Dialog.Save) : null
                if (save)
                    save.clicked()
            })
            view._enterField = field
        }
        field.forceActiveFocus(Qt.TabFocusReason)
        const dot = field.text.lastIndexOf(".")
        field.select(0, dot > 0 ? dot : field.text.length)
    }

    ReplaceFileDialog {
        id: replaceDialog
        onReplace: function(file) { view.savePdfTo(file) }
        onChooseAgain: {
            saveDialog.currentFolder = String(replaceDialog.file).replace(/\/[^\/]*$/, "")
            saveDialog.selectedFile = replaceDialog.file
            saveDialog.open()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: name, age and today's date.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: headerColumn.implicitHeight + 28
            color: Tint.alpha(Theme.primary, 0.06)
            Column {
                id: headerColumn
                x: 20
                y: 14
                width: parent.width - 40
                spacing: 2
                Text {
                    objectName: "summaryName"
                    width: parent.width
                    elide: Text.ElideRight
                    text: view.values.name === null || view.values.name === undefined ? "—" : view.values.name
                    font.pixelSize: Theme.titleLarge.pixelSize
                    font.bold: true
                    color: Theme.primary
                }
                Text {
                    objectName: "summaryAgeLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Wiek: " + (view.values.age === null || view.values.age === undefined ? "—" : view.values.age)
                          + "  •  Data: " + Rows.formatToday(new Date())
                    font: Theme.bodySmall
                    color: Theme.onSurface
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "summaryScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 16
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: content
                x: 16
                y: 8
                // The view's width, not the scroller's: known as the rows are made, so their texts
                // are laid out once.
                width: view.width - 32

                // qmllint disable unqualified
                Repeater {
                    model: Rows.sections
                    delegate: Loader {
                        id: summarySection
                        required property var modelData
                        required property int index
                        width: content.width
                        asynchronous: view.buildsInSteps && index > 0 && view.startsBelowFirstScreen(index)
                        active: !asynchronous || view._restMayStart
                        visible: status === Loader.Ready
                        onStatusChanged: view.partSettled(status)
                        sourceComponent: Column {
                            width: content.width
                            SummarySectionHeader { title: summarySection.modelData.title; iconName: summarySection.modelData.icon }
                            Repeater {
                                model: summarySection.modelData.rows
                                delegate: SummaryDataRow {
                                    required property var modelData
                                    label: modelData[0]
                                    recordKey: modelData[1]
                                    value: Rows.valueOf(modelData[1], view.values, view.controller)
                                }
                            }
                        }
                    }
                }

                Loader {
                    width: content.width
                    asynchronous: view.buildsInSteps
                    active: !asynchronous || view._restMayStart
                    visible: status === Loader.Ready
                    onStatusChanged: view.partSettled(status)
                    sourceComponent: Column {
                        width: content.width
                        SummarySectionHeader { title: "Automatyczne Hipotezy Diagnostyczne (ICD/DSM)"; iconName: "memory" }
                        Text {
                            objectName: "noHypothesesText"
                            visible: view.controller.hypotheses.length === 0
                            width: content.width
                            wrapMode: Text.Wrap
                            text: "Brak wystarczających danych do wygenerowania hipotez."
                            font.pixelSize: Theme.bodyMedium.pixelSize
                            font.italic: true
                            color: Theme.onSurface
                        }
                        Repeater {
                            model: view.controller.hypotheses
                            delegate: HypothesisCard {
                                required property var modelData
                                width: content.width
                                hypothesis: modelData
                            }
                        }
                    }
                }

                Loader {
                    width: content.width
                    asynchronous: view.buildsInSteps
                    active: !asynchronous || view._restMayStart
                    visible: status === Loader.Ready
                    onStatusChanged: view.partSettled(status)
                    sourceComponent: Column {
                        width: content.width
                        SummarySectionHeader { title: "Notatnik Terapeuty i Wnioski"; iconName: "assignment" }
                        Item { width: 1; height: 12 }
                        TherapistNotesSection {
                            notebook: view.controller
                        }
                        Item { width: 1; height: 32 }
                    }
                }
                // qmllint enable unqualified
            }
        }

        // Bottom bar: PDF (one part) and save (two parts), 12 apart.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 48 + 20
            color: Theme.surface
            Row {
                id: buttons
                x: 16
                y: 10
                width: parent.width - 32
                spacing: 12
                readonly property real unit: (width - 12) / 3

                Button {
                    objectName: "pdfButton"
                    width: buttons.unit
                    height: 48
                    flat: true
                    enabled: !view.controller.generatingPdf
                    onClicked: view.controller.pobierzPdf()
                    Accessible.name: "Pobierz PDF"
                    FocusRing { radius: 22 }
                    background: Rectangle {
                        radius: 20
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.primary
                        opacity: parent.enabled ? 1 : 0.5
                    }
                    contentItem: Row {
                        spacing: 8
                        anchors.centerIn: parent
                        BusyIndicator {
                            objectName: "pdfSpinner"
                            visible: view.controller.generatingPdf
                            running: visible
                            width: 16; height: 16
                            padding: 0
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Icon {
                            visible: !view.controller.generatingPdf
                            name: "download"; size: 18; color: Theme.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: "Pobierz PDF"
                            anchors.verticalCenter: parent.verticalCenter
                            font: Theme.labelLarge
                            color: Theme.primary
                        }
                    }
                }

                Button {
                    objectName: "saveButton"
                    width: buttons.unit * 2
                    height: 48
                    enabled: !view.controller.saving
                    onClicked: view.controller.zapiszWBazie()
                    readonly property string label: view.controller.isExistingPatient ? "Aktualizuj Diagnozę" : "Zapisz w Bazie"
                    Accessible.name: label
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: label + " (Ctrl+S)"
                    FocusRing { radius: 22 }
                    background: Rectangle {
                        radius: 20
                        color: Theme.primary
                        opacity: parent.enabled ? 1 : 0.6
                    }
                    contentItem: Row {
                        spacing: 8
                        anchors.centerIn: parent
                        BusyIndicator {
                            objectName: "saveSpinner"
                            visible: view.controller.saving
                            running: visible
                            width: 16; height: 16
                            padding: 0
                            Material.accent: "white"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Icon {
                            visible: !view.controller.saving
                            name: "save"; size: 18; color: "white"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "saveButtonText"
                            text: view.controller.isExistingPatient ? "Aktualizuj Diagnozę" : "Zapisz w Bazie"
                            anchors.verticalCenter: parent.verticalCenter
                            font: Theme.labelLarge
                            color: "white"
                        }
                    }
                }
            }
        }
    }
}
