import QtQuick
import QtQuick.Controls
import Korvena
import "FormLookup.js" as FormLookup

// A dictation field with an info icon whose tooltip shows on a tap for `tipDuration` ms.
Item {
    id: root
    objectName: key.length > 0 ? "info_" + key : ""

    property FormState form: FormLookup.formOf(root)
    property string key
    property string label
    property string hint
    property string fieldKey
    property string info
    property int iconSize: 26
    property int tipPadding: 14
    property int tipDuration: 6000
    readonly property alias field: speech
    readonly property alias tip: tip

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(speech.implicitHeight + 4, 12 + iconSize)

    SpeechTextFormField {
        id: speech
        y: 4
        width: root.width - infoIcon.width - 8
        key: root.key
        label: root.label
        hint: root.hint
        fieldKey: root.fieldKey
    }

    Icon {
        id: infoIcon
        objectName: "infoIcon"
        anchors.right: parent.right
        y: 12
        name: "info_outline"
        size: root.iconSize
        width: root.iconSize
        height: root.iconSize
        color: Theme.primary

        MouseArea {
            anchors.fill: parent
            onClicked: tip.visible ? tip.close() : tip.open()
        }

        ToolTip {
            id: tip
            objectName: "infoTip"
            text: root.info
            timeout: root.tipDuration
            delay: 0
            padding: root.tipPadding
            leftMargin: 24
            rightMargin: 24
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            x: infoIcon.width - width
            y: infoIcon.height + 6
            width: Math.min(implicitWidth, 420)
            contentItem: Text {
                text: tip.text
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.onSecondary
            }
            background: Rectangle { radius: 12; color: Theme.secondary }
        }
    }
}
