import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// A score from 0 to `to` in whole steps bound to a real key of the record: the heading ends in
// the whole part of the value and "/to"; while the thumb is held a bubble shows the whole number.
// `colorFor(value)`, when given, picks the active colour from the value.
Item {
    id: root
    objectName: key.length > 0 ? "slider_" + key : ""

    property alias form: binding.form
    property string key
    property string heading
    property int to: 10
    property var colorFor: null

    readonly property real value: binding.value === null || binding.value === undefined ? 0 : Number(binding.value)
    readonly property string headingText: heading + Math.trunc(value) + "/" + to
    // colorFor is a function handed in with the row; the linter takes every call of a var as a
    // call of a property, so the call is marked.
    readonly property color activeColor: typeof colorFor === "function" ? colorFor(value) : Theme.primary // qmllint disable type
    readonly property alias slider: slider

    width: parent ? parent.width : implicitWidth
    implicitWidth: 280
    implicitHeight: slider.y + slider.height + Theme.spacingS

    FieldBinding { id: binding; key: root.key }

    Text {
        id: headingLine
        objectName: "sliderHeading"
        width: root.width
        text: root.headingText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.titleSmall.pixelSize
        font.weight: Font.Bold
        color: Theme.onSurface
    }

    Slider {
        id: slider
        y: headingLine.height + Theme.spacingXS
        width: root.width
        from: 0
        to: root.to
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: root.value
        Material.accent: root.activeColor
        Accessible.name: root.headingText
        onMoved: binding.write(value)
        FocusRing { radius: 8; outset: 0 }
    }

    // The value indicator, over the thumb while it is held.
    Rectangle {
        objectName: "sliderIndicator"
        z: 2
        visible: slider.pressed
        width: Math.max(height, bubbleText.implicitWidth + 2 * Theme.spacingM)
        height: bubbleText.implicitHeight + Theme.spacingS
        radius: height / 2
        color: root.activeColor
        x: Math.max(0, Math.min(root.width - width,
                                slider.x + slider.leftPadding + slider.visualPosition * slider.availableWidth - width / 2))
        y: slider.y - height + Theme.spacingXS
        Text {
            id: bubbleText
            anchors.centerIn: parent
            text: String(Math.trunc(slider.value))
            font: Theme.labelLarge
            color: "#FFFFFF"
        }
    }
}
