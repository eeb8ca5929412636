import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../widgets/KeyActivation.js" as KeyActivation

// "Anuluj" and one filled action at the foot of the backup dialogs; both wait while work runs.
Item {
    id: buttons

    property bool busy: false
    property string confirmText
    property bool confirmEnabled: true
    property bool cancelVisible: true

    signal cancelled()
    signal confirmed()

    implicitHeight: 64
    Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
    Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        BusyIndicator {
            visible: buttons.busy
            running: visible
            height: confirmButton.height
            width: height
        }
        Button {
            objectName: "dialogCancelButton"
            visible: buttons.cancelVisible
            enabled: !buttons.busy
            flat: true
            text: "Anuluj"
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.primary
            onClicked: buttons.cancelled()
            FocusRing { radius: 6; outset: 0 }
        }
        Button {
            id: confirmButton
            objectName: "dialogConfirmButton"
            enabled: buttons.confirmEnabled && !buttons.busy
            highlighted: true
            text: buttons.confirmText
            font.capitalization: Font.MixedCase
            Material.accent: Theme.primary
            onClicked: buttons.confirmed()
            FocusRing { radius: 22 }
        }
    }
}
