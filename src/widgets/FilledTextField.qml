import QtQuick
import QtQuick.Controls
import Korvena

// The filled, outlined text field of both themes: floating label, leading icon, hint while
// focused and empty, and an error message under the field.
Item {
    id: root
    property alias text: input.text
    property string label
    property string hint
    property string iconName
    property string errorText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias readOnly: input.readOnly
    property alias input: input
    readonly property bool hasError: errorText.length > 0
    readonly property bool floating: input.activeFocus || input.text.length > 0

    signal accepted()

    implicitWidth: 280
    implicitHeight: box.height + (hasError ? errorLoader.implicitHeight + 6 : 0)

    Rectangle {
        id: box
        width: parent.width
        height: Math.max(56, input.implicitHeight + 2 * Theme.inputPadding)
        radius: Theme.inputRadius
        color: Theme.inputFill
        border.width: input.activeFocus ? 2 : 1
        border.color: root.hasError ? Theme.inputErrorBorder
                                    : (input.activeFocus ? Theme.inputFocusedBorder : Theme.inputBorder)

        Icon {
            id: leading
            visible: root.iconName.length > 0
            name: root.iconName
            size: 24
            x: Theme.inputPadding
            anchors.verticalCenter: parent.verticalCenter
            color: root.hasError ? Theme.inputErrorBorder
                                 : (input.activeFocus ? Theme.inputFocusedBorder : Theme.onSurfaceVariant)
        }

        Text {
            id: floatingLabel
            text: root.label
            x: input.x
            y: root.floating ? 6 : (box.height - height) / 2
            font.pixelSize: root.floating ? Theme.bodySmall.pixelSize : Theme.bodyLarge.pixelSize
            color: root.hasError ? Theme.inputErrorBorder
                                 : (input.activeFocus ? Theme.inputFocusedBorder : Theme.onSurfaceVariant)
            Behavior on y { NumberAnimation { duration: 120 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
        }

        TextField {
            id: input
            x: leading.visible ? leading.x + leading.width + 12 : Theme.inputPadding
            width: box.width - x - Theme.inputPadding
            y: root.label.length > 0 ? 18 : (box.height - height) / 2
            height: box.height - y - 4
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            background: null
            font.pixelSize: Theme.bodyLarge.pixelSize
            color: Theme.onSurface
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: input.activeFocus ? root.hint : ""
            placeholderTextColor: Theme.onSurfaceVariant
            selectByMouse: true
            onAccepted: root.accepted()
            Accessible.name: root.label.length > 0 ? root.label : root.hint
            Accessible.description: root.errorText
        }
    }

    // Made only when there is a message: an empty label would still lay out its font.
    Loader {
        id: errorLoader
        active: root.hasError
        anchors.top: box.bottom
        anchors.topMargin: 6
        x: Theme.inputPadding
        width: parent.width - 2 * Theme.inputPadding
        sourceComponent: Text {
            objectName: "errorLabel"
            text: root.errorText // qmllint disable unqualified
            wrapMode: Text.Wrap
            font: Theme.bodySmall
            color: Theme.inputErrorBorder
        }
    }
}
