import QtQuick
import Korvena

// The folding body of a section card: a bold primary title that opens and closes the rows below
// it. Folded when first built; the rows are built on the first opening and kept, so a value change
// never folds it again while it stays on screen.
Column {
    id: root
    property string title
    property bool expanded: false
    property Component contentComponent
    readonly property Item contentItem: loader.item as Item
    property bool _built: expanded
    onExpandedChanged: if (expanded) _built = true

    width: parent ? parent.width : implicitWidth

    Item {
        id: header
        objectName: root.objectName.length > 0 ? root.objectName + "Header" : "collapsibleHeader"
        width: root.width
        height: Math.max(56, titleText.implicitHeight + 16)

        Text {
            id: titleText
            width: parent.width - arrow.width - Theme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            wrapMode: Text.Wrap
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Bold
            color: Theme.primary
        }
        Icon {
            id: arrow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            color: Theme.primary
            rotation: root.expanded ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: Theme.animationDuration } }
        }
        TapHandler { onTapped: root.expanded = !root.expanded }
        activeFocusOnTab: true
        Keys.onSpacePressed: root.expanded = !root.expanded
        Keys.onReturnPressed: root.expanded = !root.expanded
        Keys.onEnterPressed: root.expanded = !root.expanded
        Accessible.role: Accessible.Button
        Accessible.name: root.title
        Accessible.onPressAction: root.expanded = !root.expanded
        FocusRing { radius: 12; outset: 0 }
    }

    Loader {
        id: loader
        objectName: "collapsibleContent"
        width: root.width
        active: root._built && root.contentComponent !== null
        visible: root.expanded
        sourceComponent: root.contentComponent
    }
}
