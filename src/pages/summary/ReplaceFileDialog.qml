import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../widgets/KeyActivation.js" as KeyActivation

// Asks before an existing file is replaced by the saved PDF. Only "Zastąp" answers yes; any other way
// out goes back to choosing a file.
Dialog {
    id: dialog
    objectName: "replaceFileDialog"

    property url file
    property string fileName

    signal replace(url file)
    signal chooseAgain()

    function ask(target, name) {
        file = target
        fileName = name
        open()
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 460
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Plik już istnieje"

    Label {
        objectName: "replaceFileDialogText"
        width: Math.max(0, dialog.width - dialog.leftPadding - dialog.rightPadding)
        wrapMode: Text.Wrap
        text: "Plik „" + dialog.fileName + "” już istnieje w tym folderze. Czy chcesz go zastąpić?"
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    property bool replacing: false
    onOpened: {
        replacing = false
        cancelButton.forceActiveFocus(Qt.TabFocusReason)
    }
    onClosed: replacing ? dialog.replace(dialog.file) : dialog.chooseAgain()

    footer: Item {
        implicitHeight: 64
        Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
        Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                id: cancelButton
                objectName: "replaceCancelButton"
                flat: true
                text: "Anuluj"
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.primary
                onClicked: dialog.close()
                FocusRing { radius: 6; outset: 0 }
            }
            Button {
                id: confirmButton
                objectName: "replaceConfirmButton"
                text: "Zastąp"
                font.capitalization: Font.MixedCase
                font.bold: true
                highlighted: true
                Material.accent: Theme.primary
                FocusRing { radius: 22 }
                onClicked: {
                    dialog.replacing = true
                    dialog.close()
                }
            }
        }
    }
}
