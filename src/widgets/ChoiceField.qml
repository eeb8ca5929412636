pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T
import Korvena
import "Tint.js" as Tint
import "FormLookup.js" as FormLookup

// The single-choice dropdown of the sections: shows the form's value for `key`, stores the
// chosen option's code (not its label). Nothing chosen: the hint, or else only the label.
Item {
    id: root
    objectName: key.length > 0 ? "choice_" + key : ""

    // The form whose `key` is shown; found through the ancestors unless handed in.
    property alias form: binding.form
    property string key
    // One entry of a text map key instead of the whole value (a disease's level).
    property alias entry: binding.entry
    property string label
    property string hint
    property string iconName
    // [{ label: "Stopień lekki", value: "lekkie" }, ...]; ["label", "code"] pairs or plain texts also do.
    property var options: []
    property int radius: 12
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: 16
    // What assistive technology reads: the label, else the hint, else the heading above the field.
    property string accessibleName: label.length > 0 ? label
                                    : hint.length > 0 ? hint : FormLookup.headingBefore(root)

    readonly property var items: FormLookup.normalize(options)
    readonly property var value: binding.value
    readonly property int selectedIndex: FormLookup.indexOfValue(items, value)
    readonly property string shownText: selectedIndex >= 0 ? items[selectedIndex].label : hint
    readonly property alias combo: combo

    width: parent ? parent.width : implicitWidth
    implicitWidth: 280
    implicitHeight: 56 + spaceBelow

    FieldBinding { id: binding; key: root.key }

    function choose(index) {
        if (index < 0 || index >= items.length)
            return
        binding.write(items[index].value)
        // The form may refuse a value; show what it holds.
        combo.currentIndex = Qt.binding(function() { return root.selectedIndex })
    }

    // The list is made on the first opening: a page holds up to twenty of these dropdowns.
    function ensurePopup() {
        if (!combo.popup)
            combo.popup = popupComponent.createObject(combo)
        return combo.popup
    }
    function openPopup() {
        ensurePopup().open()
    }

    ComboBox {
        id: combo
        width: root.width
        height: 56
        topInset: 0
        bottomInset: 0
        model: root.items
        textRole: "label"
        valueRole: "value"
        currentIndex: root.selectedIndex
        displayText: root.shownText
        font: Theme.bodyMedium
        popup: null
        onActivated: function(index) { root.choose(index) }
        // A press (mouse or Space) opens the list on release: it must exist by then.
        onPressedChanged: if (pressed) root.ensurePopup()
        Keys.onPressed: function(event) {
            if ((event.key === Qt.Key_Down || event.key === Qt.Key_Up) && (event.modifiers & Qt.AltModifier)
                    && !(combo.popup && combo.popup.visible)) {
                root.openPopup()
                event.accepted = true
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                       && !combo.popup) {
                root.ensurePopup()
                event.accepted = false
            }
        }
        Accessible.name: root.accessibleName
        Accessible.description: root.selectedIndex >= 0 ? root.shownText : root.hint

        readonly property bool labelUp: root.label.length > 0 && (root.selectedIndex >= 0 || root.hint.length > 0)
        readonly property real textX: root.iconName.length > 0 ? 48 : 16

        background: Rectangle {
            radius: root.radius
            color: "transparent"
            readonly property bool marked: combo.activeFocus || (combo.popup !== null && combo.popup.visible)
            border.width: marked ? 2 : 1
            border.color: marked ? Theme.primary : Tint.alpha(Theme.outlineVariant, 0.7)
        }

        contentItem: Item {
            Icon {
                visible: root.iconName.length > 0
                name: root.iconName
                size: 22
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.onSurfaceVariant
            }
            Text {
                objectName: "choiceLabel"
                visible: root.label.length > 0
                text: root.label
                x: combo.textX
                width: combo.width - x - 44
                elide: Text.ElideRight
                y: combo.labelUp ? 6 : (combo.height - height) / 2
                font.pixelSize: combo.labelUp ? Theme.bodySmall.pixelSize : Theme.bodyLarge.pixelSize
                font.weight: combo.labelUp ? Font.Bold : Font.Normal
                color: combo.labelUp ? Theme.primary : Theme.onSurfaceVariant
            }
            Text {
                objectName: "choiceText"
                text: combo.displayText
                x: combo.textX
                width: combo.width - x - 44
                y: root.label.length > 0 ? 26 : (combo.height - height) / 2
                elide: Text.ElideRight
                font: combo.font
                color: root.selectedIndex >= 0 ? Theme.onSurface : Tint.alpha(Theme.onSurfaceVariant, 0.7)
            }
        }

        delegate: MenuItem {
            required property int index
            required property var modelData
            width: ListView.view ? ListView.view.width : implicitWidth
            text: modelData.label
            font.pixelSize: Theme.bodyMedium.pixelSize
            font.weight: index === root.selectedIndex ? Font.Bold : Font.Normal
            highlighted: combo.highlightedIndex === index
        }
    }

    // The style's own dropdown list, unchanged, made only when first needed.
    Component {
        id: popupComponent
        T.Popup {
            y: 0
            width: combo.width
            height: Math.min(contentItem.implicitHeight, combo.Window.height - topMargin - bottomMargin)
            transformOrigin: Item.Top
            topMargin: 12
            bottomMargin: 12

            Material.theme: combo.Material.theme
            Material.accent: combo.Material.accent
            Material.primary: combo.Material.primary

            enter: Transition {
                NumberAnimation { property: "scale"; from: 0.9; easing.type: Easing.OutQuint; duration: 220 }
                NumberAnimation { property: "opacity"; from: 0.0; easing.type: Easing.OutCubic; duration: 150 }
            }
            exit: Transition {
                NumberAnimation { property: "scale"; to: 0.9; easing.type: Easing.OutQuint; duration: 220 }
                NumberAnimation { property: "opacity"; to: 0.0; easing.type: Easing.OutCubic; duration: 150 }
            }

            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: combo.delegateModel
                currentIndex: combo.highlightedIndex
                highlightMoveDuration: 0
                T.ScrollIndicator.vertical: ScrollIndicator { }
            }

            background: Rectangle {
                radius: 2
                color: parent.Material.dialogColor
                layer.enabled: combo.enabled
                layer.effect: ElevationEffect { elevation: 8 }
            }
        }
    }
}
