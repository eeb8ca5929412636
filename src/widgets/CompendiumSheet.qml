import QtQuick
import QtQuick.Controls
import Korvena
import "Tint.js" as Tint

// The sheet every compendium opens in: slides up over the form at 0.85 of the window's height,
// can be dragged by its top between 0.5 and 0.95 and scrolls its content. The close button, a tap
// above it or Escape closes it; the form underneath is never touched.
Popup {
    id: sheet
    objectName: "compendiumSheet"

    // The compendium view, built when the sheet is.
    property Component contentComponent
    property real fraction: 0.85
    readonly property real minFraction: 0.5
    readonly property real maxFraction: 0.95
    readonly property alias panel: panel
    readonly property alias list: list
    readonly property alias closeButton: closeButton
    readonly property alias dragHandle: dragArea
    readonly property Item view: viewLoader.item as Item
    // 1 while below the window, 0 when fully up.
    property real slide: 0

    function dragTo(newFraction) {
        fraction = Math.max(minFraction, Math.min(maxFraction, newFraction))
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: null
    // The barrier of a modal sheet is dark in both themes.
    Overlay.modal: Rectangle { color: "#8A000000"; opacity: 1 - sheet.slide } // qmllint disable unqualified

    enter: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; from: 0; to: 1; duration: 200; easing.type: Easing.InCubic }
    }

    contentItem: Item {
        id: area
        // The arrows and page keys scroll the compendium.
        Keys.onPressed: function(event) {
            const step = event.key === Qt.Key_Down ? 48 : event.key === Qt.Key_Up ? -48
                       : event.key === Qt.Key_PageDown ? list.height * 0.9
                       : event.key === Qt.Key_PageUp ? -list.height * 0.9 : 0
            if (step === 0)
                return
            list.contentY = Math.max(0, Math.min(Math.max(0, list.contentHeight - list.height), list.contentY + step))
            event.accepted = true
        }

        // A tap above the sheet closes it, as on the form behind.
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.close()
        }

        Item {
            id: panel
            objectName: "compendiumPanel"
            width: area.width
            height: Math.round(area.height * sheet.fraction)
            y: area.height - height + sheet.slide * height

            // Takes every press, so a tap on the sheet never reaches the closing area.
            MouseArea { anchors.fill: parent }

            // Top corners rounded 28, bottom corners square.
            Rectangle {
                anchors.fill: parent
                radius: 28
                color: Theme.surface
            }
            Rectangle {
                width: parent.width
                height: 28
                anchors.bottom: parent.bottom
                color: Theme.surface
            }

            Flickable {
                id: list
                objectName: "compendiumList"
                anchors.fill: parent
                contentWidth: width
                contentHeight: viewLoader.y + viewLoader.height + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Loader {
                    id: viewLoader
                    x: 24
                    y: 48
                    width: list.width - 48
                    sourceComponent: sheet.contentComponent
                }
            }

            // The drag handle: the bar, and the top strip that moves the sheet's edge.
            MouseArea {
                id: dragArea
                objectName: "compendiumDragHandle"
                width: parent.width
                height: 40
                cursorShape: Qt.SizeVerCursor
                preventStealing: true
                property real startY
                property real startFraction
                onPressed: function(mouse) {
                    startY = mapToItem(area, mouse.x, mouse.y).y
                    startFraction = sheet.fraction
                }
                onPositionChanged: function(mouse) {
                    if (!pressed || area.height <= 0)
                        return
                    const dy = mapToItem(area, mouse.x, mouse.y).y - startY
                    sheet.dragTo(startFraction - dy / area.height)
                }

                Rectangle {
                    y: 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 4
                    radius: 4
                    color: Tint.alpha(Theme.onSurfaceVariant, 0.4)
                }
            }

            RoundButton {
                id: closeButton
                objectName: "compendiumCloseButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 16
                anchors.rightMargin: 16
                width: 40
                height: 40
                padding: 0
                topInset: 0
                bottomInset: 0
                leftInset: 0
                rightInset: 0
                flat: true
                background: Rectangle { radius: 20; color: Theme.surfaceContainerHighest }
                contentItem: Icon { name: "close"; size: 24; color: Theme.onSurface }
                onClicked: sheet.close()
                // Focused when the sheet opens: Enter or Escape closes it again.
                focus: true
                Keys.onReturnPressed: sheet.close()
                Keys.onEnterPressed: sheet.close()
                Accessible.name: "Zamknij"
                FocusRing { radius: 22 }
            }
        }
    }
}
