import QtQuick
import QtQuick.Controls
import Korvena
import "Tint.js" as Tint

// The outlined field of the form sections: label inside the box that floats up (primary, bold)
// on focus or text, hint while floating and empty, optional leading icon and trailing button.
Item {
    id: root
    property alias text: input.text
    property string label
    property string hint
    property string iconName
    property int radius: 12
    property color fillColor: "transparent"
    property alias inputMethodHints: input.inputMethodHints
    property alias input: input
    // Room kept free at the right edge for a trailing button.
    property int trailingWidth: 0
    readonly property bool floating: input.activeFocus || input.text.length > 0

    // Only typing and pasting: a bound text coming back from the form is not an edit.
    signal edited(string text)

    implicitWidth: 280
    implicitHeight: 56

    Rectangle {
        id: box
        anchors.fill: parent
        radius: root.radius
        color: root.fillColor
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? Theme.primary : Tint.alpha(Theme.outlineVariant, 0.7)
    }

    Icon {
        id: leading
        visible: root.iconName.length > 0
        name: root.iconName
        size: 22
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        color: input.activeFocus ? Theme.primary : Theme.onSurfaceVariant
    }

    Text {
        id: floatingLabel
        text: root.label
        x: input.x
        width: root.width - x - 12 - root.trailingWidth
        elide: Text.ElideRight
        y: root.floating ? 6 : (root.height - height) / 2
        font.pixelSize: root.floating ? Theme.bodySmall.pixelSize : Theme.bodyLarge.pixelSize
        font.weight: root.floating ? Font.Bold : Font.Normal
        color: root.floating ? Theme.primary : Theme.onSurfaceVariant
        Behavior on y { NumberAnimation { duration: 120 } }
        Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
    }

    TextField {
        id: input
        x: leading.visible ? leading.x + leading.width + 12 : 16
        width: root.width - x - 12 - root.trailingWidth
        y: root.label.length > 0 ? 22 : 0
        height: root.height - y - (root.label.length > 0 ? 4 : 0)
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        background: null
        // By size only: users of `input` set other attributes (a bold age).
        font.pixelSize: Theme.bodyMedium.pixelSize
        color: Theme.onSurface
        verticalAlignment: TextInput.AlignVCenter
        placeholderText: root.floating || root.label.length === 0 ? root.hint : ""
        placeholderTextColor: Tint.alpha(Theme.onSurfaceVariant, 0.5)
        selectByMouse: true
        onTextEdited: root.edited(text)
        Accessible.name: root.label.length > 0 ? root.label : root.hint
        Accessible.description: root.label.length > 0 ? root.hint : ""
    }
}
