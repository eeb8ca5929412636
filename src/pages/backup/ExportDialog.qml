pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Korvena

// "Eksportuj dane": every stored diagnosis under the child's name, the chosen one first, each with a
// tick (another child may share the name); then one ZIP where the therapist chooses.
Dialog {
    id: dialog
    objectName: "exportDialog"

    required property BackupController controller
    // The controller may go first when the page closes.
    readonly property bool busy: controller ? controller.busy : false
    readonly property real progress: controller ? controller.progress : 0
    property string childName
    property var candidates: []
    property var ticked: ({})
    property string failure: ""

    signal finished(bool ok, string message)

    function ask(patientId, name) {
        childName = name
        candidates = []
        ticked = {}
        failure = ""
        open()
        dialog.controller.findCandidates(patientId)
    }
    function chosenIds() {
        const ids = []
        for (let i = 0; i < candidates.length; ++i) {
            if (ticked[candidates[i].id] !== false)
                ids.push(candidates[i].id)
        }
        return ids
    }
    function setTicked(id, on) {
        const copy = Object.assign({}, ticked)
        copy[id] = on
        ticked = copy
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 520
    closePolicy: dialog.busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    title: "Eksportuj dane dziecka"

    Column {
        width: Math.max(0, dialog.width - dialog.leftPadding - dialog.rightPadding)
        spacing: 8
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Do pliku ZIP trafią raport PDF, karta PDF i pełne dane (JSON) każdej zaznaczonej diagnozy. "
                  + "Odznacz diagnozy innego dziecka o tym samym imieniu i nazwisku."
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        BusyIndicator {
            visible: dialog.candidates.length === 0 && dialog.failure.length === 0
            running: visible
        }
        ListView {
            id: rows
            objectName: "exportCandidates"
            width: parent.width
            height: Math.min(contentHeight, 240)
            clip: true
            model: dialog.candidates
            delegate: CheckBox {
                required property var modelData
                required property int index
                width: ListView.view.width
                objectName: "exportCandidate" + index
                text: modelData.name + " — " + modelData.createdAt.replace("T", " ").slice(0, 16)
                checked: dialog.ticked[modelData.id] !== false
                enabled: !dialog.busy
                onToggled: dialog.setTicked(modelData.id, checked)
            }
        }
        Label {
            objectName: "exportFailure"
            width: parent.width
            visible: dialog.failure.length > 0
            wrapMode: Text.Wrap
            text: dialog.failure
            font: Theme.bodySmall
            color: Theme.error
        }
        ProgressBar {
            objectName: "exportProgress"
            width: parent.width
            visible: dialog.busy
            value: dialog.progress
        }
    }

    footer: DialogButtons {
        busy: dialog.busy
        confirmText: "Zapisz ZIP"
        confirmEnabled: dialog.chosenIds().length > 0
        onCancelled: dialog.close()
        onConfirmed: fileDialog.open()
    }

    Connections {
        target: dialog.controller
        function onCandidatesReady(candidates, error) {
            if (!dialog.visible)
                return
            dialog.candidates = candidates
            dialog.failure = error.length > 0 ? "Błąd ładowania danych: " + error : ""
        }
        function onExportFinished(ok, message) {
            if (!dialog.visible)
                return
            dialog.close()
            dialog.finished(ok, message)
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "exportFileDialog"
        title: "Zapisz dane dziecka"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Zapisz"
        rejectLabel: "Anuluj"
        currentFolder: SaveFolder.documentsFolder()
        selectedFile: dialog.controller ? SaveFolder.documentsFolder() + "/"
                                          + dialog.controller.suggestedExportName(dialog.childName) : ""
        nameFilters: ["Archiwum ZIP (*.zip)"]
        defaultSuffix: "zip"
        onAccepted: dialog.controller.startExport(dialog.chosenIds(), SaveFolder.withSuffix(selectedFile, "zip"))
    }
}
