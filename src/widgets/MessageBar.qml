import QtQuick
import QtQuick.Controls
import Korvena

// The window's floating message bar: red for failures, green for completed saves.
Rectangle {
    id: bar
    objectName: "messageBar"
    property alias text: label.text
    property bool error: false

    width: Math.min(label.implicitWidth + 48, (parent ? parent.width : 600) - 48)
    height: label.implicitHeight + 28
    radius: 8
    property color customColor: "transparent"
    color: customColor.a > 0 ? customColor : (error ? Theme.errorBar : Theme.successBar)
    opacity: 0
    visible: opacity > 0
    z: 1000

    Behavior on opacity { NumberAnimation { duration: 150 } }
    // An alert: read out as it appears, without taking the focus.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text
    Accessible.ignored: !visible

    Text {
        id: label
        objectName: "messageBarText"
        anchors.fill: parent
        anchors.margins: 14
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        color: "#FFFFFF"
        font: Theme.bodyMedium
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: bar.opacity = 0
    }

    Connections {
        target: Notifier
        function onPosted(text, error) {
            bar.text = text
            bar.error = error
            bar.customColor = Notifier.hasColor ? Notifier.color : "transparent"
            hideTimer.interval = Notifier.duration
            bar.opacity = 1
            hideTimer.restart()
        }
    }
}
