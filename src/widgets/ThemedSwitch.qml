import QtQuick
import QtQuick.Controls
import Korvena

// A switch in the theme's colours: teal thumb and translucent teal track when on.
Switch {
    id: control
    Keys.onReturnPressed: toggle(), toggled()
    Keys.onEnterPressed: toggle(), toggled()

    indicator: Item {
        implicitWidth: 44
        implicitHeight: 28
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2

        Rectangle {
            objectName: "switchTrack"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 16
            radius: 8
            color: control.checked ? Theme.switchTrackOn : Theme.switchTrackOff
        }
        Rectangle {
            objectName: "switchThumb"
            width: 24
            height: 24
            radius: 12
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width : 0
            color: control.checked ? Theme.switchThumbOn : Theme.switchThumbOff
            border.width: control.visualFocus ? 2 : 0
            border.color: Theme.primary
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
