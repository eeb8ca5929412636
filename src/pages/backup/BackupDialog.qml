import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Korvena

// "Kopia zapasowa": where to write it, then the passphrase twice; the snapshot runs on a worker with
// its progress shown, and the page's message bar says how it ended.
Dialog {
    id: dialog
    objectName: "backupDialog"

    required property BackupController controller
    // The controller may go first when the page closes.
    readonly property bool busy: controller ? controller.busy : false
    readonly property real progress: controller ? controller.progress : 0
    property url file

    signal finished(bool ok, string message)

    // Starts with the file dialog; the passphrase is asked once a file is chosen.
    function start() {
        fileDialog.open()
    }
    function ask(target) {
        file = target
        first.text = ""
        second.text = ""
        open()
    }
    readonly property bool passphraseReady: first.text.length > 0 && first.text === second.text

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 480
    closePolicy: dialog.busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    title: "Kopia zapasowa"

    onOpened: first.forceActiveFocus(Qt.TabFocusReason)

    Column {
        width: Math.max(0, dialog.width - dialog.leftPadding - dialog.rightPadding)
        spacing: 12
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Kopia obejmie wszystkie diagnozy, konta i klucze dostępu. Zostanie zaszyfrowana hasłem "
                  + "kopii; bez niego nie da się jej odtworzyć."
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Label {
            width: parent.width
            elide: Text.ElideMiddle
            text: "Plik: " + SaveFolder.fileName(dialog.file)
            font: Theme.bodySmall
            color: Theme.onSurfaceVariant
        }
        TextField {
            id: first
            objectName: "backupPassphrase"
            width: parent.width
            enabled: !dialog.busy
            echoMode: TextInput.Password
            placeholderText: "Hasło kopii"
        }
        TextField {
            id: second
            objectName: "backupPassphraseAgain"
            width: parent.width
            enabled: !dialog.busy
            echoMode: TextInput.Password
            placeholderText: "Powtórz hasło"
            onAccepted: dialog.create()
        }
        Label {
            objectName: "backupMismatch"
            visible: second.text.length > 0 && first.text !== second.text
            text: "Hasła się różnią."
            font: Theme.bodySmall
            color: Theme.error
        }
        ProgressBar {
            objectName: "backupProgress"
            width: parent.width
            visible: dialog.busy
            value: dialog.progress
        }
    }

    footer: DialogButtons {
        busy: dialog.busy
        confirmText: "Utwórz kopię"
        confirmEnabled: dialog.passphraseReady
        onCancelled: dialog.close()
        onConfirmed: dialog.create()
    }
    function create() {
        if (dialog.passphraseReady && !dialog.busy)
            dialog.controller.startBackup(dialog.file, first.text)
    }

    Connections {
        target: dialog.controller
        function onBackupFinished(ok, message) {
            first.text = ""
            second.text = ""
            dialog.close()
            dialog.finished(ok, message)
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "backupFileDialog"
        title: "Zapisz kopię zapasową"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Zapisz"
        rejectLabel: "Anuluj"
        currentFolder: SaveFolder.documentsFolder()
        nameFilters: ["Kopia zapasowa Korveny (*.kopia)"]
        defaultSuffix: "kopia"
        onAccepted: dialog.ask(SaveFolder.withSuffix(selectedFile, "kopia"))
    }
}
