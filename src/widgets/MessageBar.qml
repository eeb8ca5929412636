import QtQuick
import QtQuick.Controls
import Korvena

// The window's floating message bar: red for failures, green for completed saves.
Rectangle {
    id: bar
    objectName: "messageBar"
    property alias text: label.text
    property bool error: false
    // True from a message's arrival until it starts to fade.
    property bool shown: false
    // Height taken from the bottom of the window while a message shows, its margin included:
    // floating buttons rise by this much so the bar never covers them.
    readonly property real occupiedHeight: shown ? height + anchors.bottomMargin : 0

    width: Math.min(label.implicitWidth + 48, (parent ? parent.width : 600) - 48)
    height: label.implicitHeight + 28
    radius: 8
    property color customColor: "transparent"
    color: customColor.a > 0 ? customColor : (error ? Theme.errorBar : Theme.successBar)
    opacity: shown ? 1 : 0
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
        onTriggered: bar.shown = false
    }

    Connections {
        target: Notifier
        function onPosted(text, error) {
            bar.text = text
            bar.error = error
            bar.customColor = Notifier.hasColor ? Notifier.color : "transparent"
            hideTimer.interval = Notifier.duration
            bar.shown = true
            hideTimer.restart()
        }
    }
}
