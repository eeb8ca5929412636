import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../widgets/KeyActivation.js" as KeyActivation

// Before a draft whose diagnosis was changed or deleted since is restored: it will be saved as
// a new diagnosis, the stored one is left as it is.
Dialog {
    id: dialog
    objectName: "draftRestoreDialog"

    property var draft: null

    signal confirmed(var draft)

    function ask(entry) {
        draft = entry
        open()
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 460
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Diagnoza zmieniona po utworzeniu szkicu"

    contentItem: Label {
        objectName: "draftRestoreText"
        wrapMode: Text.Wrap
        text: "Zapisana diagnoza" + (dialog.draft ? " „" + dialog.draft.title + "”" : "")
              + " została zmieniona lub usunięta po utworzeniu szkicu. Przywrócony szkic zostanie "
              + "zapisany jako nowa diagnoza, a zapisana pozostanie bez zmian."
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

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
                objectName: "draftRestoreCancel"
                flat: true
                text: "Anuluj"
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.primary
                onClicked: dialog.close()
                FocusRing { radius: 6; outset: 0 }
            }
            Button {
                id: confirmButton
                objectName: "draftRestoreConfirm"
                text: "Przywróć"
                font.capitalization: Font.MixedCase
                font.bold: true
                background: Rectangle {
                    implicitWidth: 96
                    implicitHeight: 40
                    radius: 20
                    color: confirmButton.down ? Qt.darker(Theme.primary, 1.15) : Theme.primary
                }
                contentItem: Text {
                    text: confirmButton.text
                    font: confirmButton.font
                    color: Theme.onPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    const entry = dialog.draft
                    dialog.close()
                    dialog.confirmed(entry)
                }
                FocusRing { radius: 22 }
            }
        }
    }
}
