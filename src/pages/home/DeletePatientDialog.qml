import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../widgets/KeyActivation.js" as KeyActivation

// Asks before a diagnosis is deleted. Only "Usuń" answers yes; any other way out deletes nothing.
Dialog {
    id: dialog
    objectName: "deleteDialog"

    property var patientId: null
    property string patientName

    signal confirmed(var patientId)

    function ask(id, name) {
        patientId = id
        patientName = name
        open()
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 460
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Potwierdzenie usunięcia"

    Label {
        objectName: "deleteDialogText"
        width: Math.max(0, dialog.width - dialog.leftPadding - dialog.rightPadding)
        wrapMode: Text.Wrap
        text: "Czy na pewno chcesz usunąć diagnozę dla dziecka: " + dialog.patientName
              + "? Zmiana jest nieodwracalna."
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    // Focused when the question shows: Enter cancels, nothing is deleted by a slip.
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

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
            objectName: "deleteCancelButton"
            flat: true
            text: "Anuluj"
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.primary
            onClicked: dialog.close()
            FocusRing { radius: 6; outset: 0 }
        }
        Button {
            id: confirmButton
            objectName: "deleteConfirmButton"
            text: "Usuń"
            font.capitalization: Font.MixedCase
            font.bold: true
            background: Rectangle {
                implicitWidth: 72
                implicitHeight: 40
                radius: 20
                color: confirmButton.down ? Qt.darker("#FF5252", 1.15) : "#FF5252"
            }
            contentItem: Text {
                text: confirmButton.text
                font: confirmButton.font
                color: "#FFFFFF"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            FocusRing { radius: 22 }
            onClicked: {
                const id = dialog.patientId
                dialog.close()
                dialog.confirmed(id)
            }
        }
        }
    }
}
