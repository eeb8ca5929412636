import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "Tint.js" as Tint

// A slider over whole steps bound to a real key of the record. Its heading ends in the whole part
// of the value; while the thumb is held a bubble shows the value's label from `valueLabels`
// ([value, label] pairs, compared exactly), `otherLabel` for any other value, else the number.
Item {
    id: root
    objectName: key.length > 0 ? "slider_" + key : ""

    property alias form: binding.form
    property string key
    property string heading
    property string headingSuffix
    property real from: 0
    property real to: 10
    property real stepSize: 1
    // Shown while the record holds no number.
    property real defaultValue: from
    property var valueLabels: []
    property string otherLabel
    property color activeColor: Theme.primary
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: 0

    readonly property real value: binding.value === null || binding.value === undefined ? defaultValue
                                                                                          : Number(binding.value)
    readonly property string headingText: heading + Math.trunc(value) + headingSuffix
    readonly property string indicatorText: labelFor(slider.value)
    readonly property alias slider: slider

    function labelFor(v) {
        for (let i = 0; i < valueLabels.length; ++i) {
            if (valueLabels[i][0] === v)
                return valueLabels[i][1]
        }
        return otherLabel.length > 0 ? otherLabel : String(Math.trunc(v))
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: 280
    implicitHeight: slider.y + slider.height + spaceBelow

    FieldBinding { id: binding; key: root.key }

    Text {
        id: headingLine
        objectName: "sliderHeading"
        width: root.width
        text: root.headingText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurface
    }

    Slider {
        id: slider
        y: headingLine.height + Theme.spacingXS
        width: root.width
        from: root.from
        to: root.to
        stepSize: root.stepSize
        snapMode: Slider.SnapAlways
        value: root.value
        Material.accent: root.activeColor
        onMoved: binding.write(value)
        Accessible.name: root.headingText
        FocusRing { radius: 8; outset: 0 }
    }

    // The value indicator, over the thumb while it is held.
    Rectangle {
        id: bubble
        objectName: "sliderIndicator"
        z: 2
        visible: slider.pressed
        width: bubbleText.implicitWidth + 2 * Theme.spacingM
        height: bubbleText.implicitHeight + Theme.spacingS
        radius: height / 2
        color: root.activeColor
        x: Math.max(0, Math.min(root.width - width,
                                slider.x + slider.leftPadding + slider.visualPosition * slider.availableWidth - width / 2))
        y: slider.y - height + Theme.spacingXS
        Text {
            id: bubbleText
            anchors.centerIn: parent
            text: root.indicatorText
            font: Theme.labelLarge
            color: Theme.onPrimary
        }
    }
}
