import QtQuick
import Korvena

// One tab of the form's strip: white when selected, translucent on the gradient otherwise.
Rectangle {
    id: tab
    property int tabIndex
    property string label
    property string iconName
    property bool selected: false
    signal clicked()

    objectName: "tab" + tabIndex
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: 20
    color: selected ? "#FFFFFF" : "#1FFFFFFF"
    border.width: 1
    border.color: selected ? "#FFFFFF" : "#4DFFFFFF"
    Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }
    Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }

    SoftShadow {
        z: -1
        anchors.fill: parent
        radius: tab.radius
        offsetY: 4
        blur: 10
        color: "#26000000"
        opacity: tab.selected ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: tab.iconName
            size: 16
            color: tab.selected ? "#00796B" : "#FFFFFF"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: tab.label
            font.pixelSize: Theme.labelMedium.pixelSize
            font.weight: tab.selected ? Font.Bold : Font.Medium
            color: tab.selected ? "#00796B" : "#FFFFFF"
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tab.clicked()
    }

    activeFocusOnTab: true
    Keys.onSpacePressed: tab.clicked()
    Keys.onReturnPressed: tab.clicked()
    Keys.onEnterPressed: tab.clicked()
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.onPressAction: tab.clicked()
    FocusRing { radius: tab.radius + 3; border.color: "#FFFFFF" }
}
