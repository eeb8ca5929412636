import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvena

// The sign-in card's look for the other pages of the gate: a centred card with an icon, a title
// and a subtitle, then the page's own content.
Page {
    id: page
    default property alias content: body.data
    property string iconName: "lock"
    property string heading: "Korvena"
    property string detail: ""

    background: Rectangle { color: Theme.surfaceVariant }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        SoftShadow {
            x: card.x
            y: card.y
            width: card.width
            height: card.height
            radius: card.radius
        }

        Rectangle {
            id: card
            objectName: "gateCard"
            width: Math.min(440, scroller.width - 48)
            height: column.implicitHeight + 64
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.contentHeight - height) / 2)
            radius: 16
            color: Theme.surface

            ColumnLayout {
                id: column
                x: 32
                y: 32
                width: card.width - 64
                spacing: 0

                Icon {
                    name: page.iconName
                    size: 64
                    color: Theme.primary
                    Layout.fillWidth: true
                }
                Item { implicitHeight: 16 }
                Text {
                    objectName: "gateTitle"
                    text: page.heading
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.headlineSmall.pixelSize
                    font.bold: true
                    color: Theme.onSurface
                }
                Item { implicitHeight: 8; visible: page.detail !== "" }
                Text {
                    objectName: "gateSubtitle"
                    visible: page.detail !== ""
                    text: page.detail
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium
                    lineHeight: Theme.bodyLineHeight
                    color: Theme.dark ? "#BDBDBD" : "#757575"
                }
                Item { implicitHeight: 24 }
                ColumnLayout {
                    id: body
                    Layout.fillWidth: true
                    spacing: 16
                }
            }
        }
    }
}
