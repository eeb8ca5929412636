import QtQuick
import QtQuick.Controls
import Korvena

// A round icon button with a tooltip, as the entries and the list heading use it.
ToolButton {
    id: button
    property string iconName
    property color iconColor: Theme.onSurfaceVariant
    property string tip

    implicitWidth: 44
    implicitHeight: 44
    padding: 10
    contentItem: Icon {
        name: button.iconName
        color: button.iconColor
    }
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.delay: 500
    ToolTip.text: tip
    Accessible.name: tip
    FocusRing { radius: 22; outset: 0 }
}
