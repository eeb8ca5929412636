pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Korvena

// A dictation field with an info icon whose tooltip shows on a tap for `tipDuration` ms. The
// tooltip is made on the first tap: a page holds dozens of these fields.
Item {
    id: root
    objectName: key.length > 0 ? "info_" + key : ""

    property alias form: speech.form
    property string key
    property string label
    property string hint
    property string fieldKey
    property string info
    property int iconSize: 26
    property int tipPadding: 14
    property int tipDuration: 6000
    readonly property alias field: speech
    // The tooltip once made; before the first tap a stand-in that reports it hidden.
    readonly property var tip: _tip ? _tip : ({ visible: false })
    property ToolTip _tip: null

    function toggleTip() {
        if (!_tip)
            _tip = tipComponent.createObject(infoIcon)
        if (_tip.visible)
            _tip.close()
        else
            _tip.open()
    }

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
        activeFocusOnTab: true
        Keys.onSpacePressed: root.toggleTip()
        Keys.onReturnPressed: root.toggleTip()
        Keys.onEnterPressed: root.toggleTip()
        Accessible.ignored: false
        Accessible.role: Accessible.Button
        Accessible.name: "Informacja: " + (root.label.length > 0 ? root.label : root.hint)
        Accessible.description: root.info
        Accessible.onPressAction: root.toggleTip()

        MouseArea {
            anchors.fill: parent
            onClicked: root.toggleTip()
        }
        FocusRing { radius: width / 2 }
    }

    Component {
        id: tipComponent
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
