import QtQuick
import QtQuick.Controls
import Korvena
import "Tint.js" as Tint

// A collapsed panel of method and purpose above a section or page. Content is given as children,
// or as `contentComponent`, which is built only on the first expansion (heavy instruction views).
Item {
    id: root
    property string title
    property bool expanded: false
    property Component contentComponent
    default property alias content: contentColumn.data
    property bool _built: expanded
    onExpandedChanged: if (expanded) _built = true
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: 16
    // The header, which takes the focus and opens the panel with Space or Enter.
    readonly property alias headerItem: header

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: frame.height + spaceBelow

    Rectangle {
        id: frame
        width: root.width
        height: header.height + drawer.height
        radius: 16
        color: Tint.alpha(Theme.primary, 0.04)
        border.width: 1.5
        border.color: Tint.alpha(Theme.primary, 0.25)
        clip: true

        Item {
            id: header
            objectName: "instructionHeader"
            width: parent.width
            height: Math.max(56, titles.implicitHeight + 16)

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.expanded = !root.expanded
            }
            activeFocusOnTab: true
            Keys.onSpacePressed: root.expanded = !root.expanded
            Keys.onReturnPressed: root.expanded = !root.expanded
            Keys.onEnterPressed: root.expanded = !root.expanded
            Accessible.role: Accessible.Button
            Accessible.name: root.title
            Accessible.description: "Kliknij aby rozwinąć metodykę i cel badania"
            Accessible.onPressAction: root.expanded = !root.expanded
            // Inside the frame, which clips.
            FocusRing { outset: -2; radius: 14 }

            Rectangle {
                id: tile
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                radius: 10
                color: Tint.alpha(Theme.primary, 0.10)
                Icon { anchors.centerIn: parent; name: "menu_book"; size: 20; color: Theme.primary }
            }
            Column {
                id: titles
                x: tile.x + tile.width + 16
                width: header.width - x - 56
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "instructionTitle"
                    width: parent.width
                    text: root.title
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.titleSmall.pixelSize
                    font.weight: Font.Bold
                    color: Theme.primary
                }
                Text {
                    width: parent.width
                    text: "Kliknij aby rozwinąć metodykę i cel badania"
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.labelSmall.pixelSize
                    color: Theme.onSurfaceVariant
                }
            }
            Icon {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                size: 24
                color: Theme.primary
                rotation: root.expanded ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: 200 } }
            }
        }

        Item {
            id: drawer
            objectName: "instructionDrawer"
            y: header.height
            width: parent.width
            height: root.expanded ? inner.height : 0
            visible: height > 0
            clip: true
            Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            // Announced as it opens, read with its texts.
            Accessible.role: Accessible.Notification
            Accessible.name: root.title
            Accessible.ignored: !root.expanded

            Column {
                id: inner
                width: parent.width
                spacing: 12
                bottomPadding: 16
                Rectangle { width: parent.width; height: 1; color: Tint.alpha(Theme.primary, 0.15) }
                Column {
                    id: contentColumn
                    objectName: "instructionContent"
                    x: 16
                    width: parent.width - 32
                    Loader {
                        width: parent.width
                        active: root.contentComponent !== null && root._built
                        sourceComponent: root.contentComponent
                    }
                }
            }
        }
    }
}
