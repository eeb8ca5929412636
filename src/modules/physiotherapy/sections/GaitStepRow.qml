import QtQuick
import QtQuick.Shapes
import Korvena
import "../../../widgets/Tint.js" as Tint

// One phase of the details sheet's stepper: its circle (a ring filling with the phase while
// this step plays, its number otherwise) and what the phase shows.
Item {
    id: row
    objectName: "gaitStep" + stepNumber

    property int stepNumber: 1
    property string text
    property bool active: false
    property bool playing: false
    property real phase: 0
    readonly property bool showsRing: active && playing
    readonly property alias circle: circle
    readonly property alias numberText: numberText
    readonly property alias stepText: stepText

    implicitHeight: box.height + 8

    Rectangle {
        id: box
        width: parent.width
        height: Math.max(circle.height, stepText.implicitHeight) + 24
        radius: 16
        color: row.active ? Tint.alpha(Theme.primary, 0.08) : "transparent"
        border.width: 1.5
        border.color: row.active ? Tint.alpha(Theme.primary, 0.4) : "transparent"
        Behavior on color { ColorAnimation { duration: 300 } }
        Behavior on border.color { ColorAnimation { duration: 300 } }

        Item {
            id: circleBox
            x: 12
            y: 12
            width: 28
            height: 28
            SoftShadow {
                anchors.fill: parent
                radius: 14
                offsetY: 2
                blur: 6
                color: Tint.alpha(Theme.primary, 0.4)
                opacity: row.active ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
            }
            Rectangle {
                id: circle
                objectName: "gaitStepCircle"
                anchors.fill: parent
                radius: 14
                color: row.active ? Theme.primary : Theme.surfaceContainerHighest
                Behavior on color { ColorAnimation { duration: 300 } }

                Shape {
                    id: ring
                    objectName: "gaitStepRing"
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    visible: row.showsRing
                    readonly property real progress: row.phase
                    ShapePath {
                        strokeColor: Theme.onPrimary
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.FlatCap
                        PathAngleArc {
                            centerX: 6
                            centerY: 6
                            radiusX: 5
                            radiusY: 5
                            startAngle: -90
                            sweepAngle: 360 * ring.progress
                        }
                    }
                }
                Text {
                    id: numberText
                    objectName: "gaitStepNumber"
                    anchors.centerIn: parent
                    visible: !row.showsRing
                    text: String(row.stepNumber)
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    font.weight: Font.Bold
                    color: row.active ? Theme.onPrimary : Theme.onSurfaceVariant
                }
            }
        }
        Text {
            id: stepText
            objectName: "gaitStepText"
            x: circleBox.x + circleBox.width + 16
            y: 12
            width: parent.width - x - 12
            text: row.text
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodyMedium.pixelSize
            font.weight: row.active ? Font.Bold : Font.Normal
            color: row.active ? Theme.primary : Theme.onSurface
        }
    }
}
