import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Korvena

// "Przywróć z kopii": the file, then its passphrase. The whole file is checked first; only then are
// the current databases set aside (in a dated folder inside the data folder) and the program starts
// again on the restored ones.
Dialog {
    id: dialog
    objectName: "restoreDialog"

    required property BackupController controller
    // The controller may go first when the page closes.
    readonly property bool busy: controller ? controller.busy : false
    readonly property real progress: controller ? controller.progress : 0
    property url file
    // Verified and staged: only a restart is left.
    property bool ready: false
    property string failure: ""

    function start() {
        fileDialog.open()
    }
    function ask(target) {
        file = target
        passphrase.text = ""
        failure = ""
        ready = false
        open()
    }
    function restore() {
        if (passphrase.text.length > 0 && !dialog.busy) {
            failure = ""
            dialog.controller.startRestore(dialog.file, passphrase.text)
        }
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 480
    closePolicy: dialog.busy || dialog.ready ? Popup.NoAutoClose
                                                        : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    title: dialog.ready ? "Kopia gotowa do przywrócenia" : "Przywróć z kopii"

    onOpened: passphrase.forceActiveFocus(Qt.TabFocusReason)

    Column {
        width: Math.max(0, dialog.width - dialog.leftPadding - dialog.rightPadding)
        spacing: 12
        Label {
            objectName: "restoreDialogText"
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.ready
                  ? "Kopia została sprawdzona. Program uruchomi się ponownie i wczyta przywrócone dane; "
                    + "obecne bazy zostaną odłożone do folderu z datą w folderze danych. "
                    + "„Anuluj” zostawia obecne dane bez zmian."
                  : "Obecne diagnozy i konta zostaną zastąpione danymi z kopii. Nic nie zostanie usunięte: "
                    + "obecne bazy trafią do folderu z datą w folderze danych. Kopia zostanie najpierw "
                    + "w całości sprawdzona."
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Label {
            width: parent.width
            visible: !dialog.ready
            elide: Text.ElideMiddle
            text: "Plik: " + SaveFolder.fileName(dialog.file)
            font: Theme.bodySmall
            color: Theme.onSurfaceVariant
        }
        TextField {
            id: passphrase
            objectName: "restorePassphrase"
            width: parent.width
            visible: !dialog.ready
            enabled: !dialog.busy
            echoMode: TextInput.Password
            placeholderText: "Hasło kopii"
            onAccepted: dialog.restore()
        }
        Label {
            objectName: "restoreFailure"
            width: parent.width
            visible: dialog.failure.length > 0
            wrapMode: Text.Wrap
            text: "Błąd przywracania: " + dialog.failure
            font: Theme.bodySmall
            color: Theme.error
        }
        ProgressBar {
            objectName: "restoreProgress"
            width: parent.width
            visible: dialog.busy
            value: dialog.progress
        }
    }

    footer: DialogButtons {
        busy: dialog.busy
        confirmText: dialog.ready ? "Uruchom ponownie" : "Sprawdź i przywróć"
        confirmEnabled: dialog.ready || passphrase.text.length > 0
        onCancelled: {
            if (dialog.ready)
                dialog.controller.discardRestore()
            dialog.ready = false
            dialog.close()
        }
        onConfirmed: dialog.ready ? dialog.controller.restartProgram() : dialog.restore()
    }

    Connections {
        target: dialog.controller
        function onRestorePrepared(ok, message) {
            passphrase.text = ""
            if (ok)
                dialog.ready = true
            else
                dialog.failure = message
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "restoreFileDialog"
        title: "Wybierz kopię zapasową"
        fileMode: FileDialog.OpenFile
        acceptLabel: "Otwórz"
        rejectLabel: "Anuluj"
        currentFolder: SaveFolder.documentsFolder()
        nameFilters: ["Kopia zapasowa Korveny (*.kopia)", "Wszystkie pliki (*)"]
        onAccepted: dialog.ask(selectedFile)
    }
}
