import QtQuick
import QtQuick.Controls
import Korvena
import "SummaryRows.js" as Rows
import "../../widgets/Tint.js" as Tint

// One hypothesis of the engine: name, risk badge, justification and the findings as chips.
Item {
    id: root
    property var hypothesis: ({})
    readonly property bool high: hypothesis.riskLevel === "high"

    objectName: "hypothesisCard"
    implicitHeight: card.height + 12

    Rectangle {
        id: card
        width: root.width
        height: body.implicitHeight + 32
        radius: 12
        color: Tint.alpha(Theme.tertiaryContainer, 0.3)
        border.width: 1
        border.color: Tint.alpha(Theme.tertiary, 0.3)

        Column {
            id: body
            x: 16
            y: 16
            width: card.width - 32

            Item {
                width: body.width
                height: Math.max(name.implicitHeight, badge.height)
                Text {
                    id: name
                    objectName: "hypothesisName"
                    width: parent.width - badge.width - 8
                    wrapMode: Text.Wrap
                    text: root.hypothesis.conditionName || ""
                    font.pixelSize: Theme.titleMedium.pixelSize
                    font.bold: true
                    color: Theme.primary
                }
                Rectangle {
                    id: badge
                    anchors.right: parent.right
                    width: badgeText.implicitWidth + 16
                    height: badgeText.implicitHeight + 8
                    radius: 8
                    color: root.high ? "#FFCDD2" : "#FFE0B2"
                    Text {
                        id: badgeText
                        objectName: "riskBadge"
                        anchors.centerIn: parent
                        text: Rows.riskLabel(root.hypothesis.riskLevel)
                        font.pixelSize: Theme.labelMedium.pixelSize
                        font.bold: true
                        color: root.high ? "#B71C1C" : "#E65100"
                    }
                }
            }
            Item { width: 1; height: 8 }
            Text {
                width: body.width
                wrapMode: Text.Wrap
                text: root.hypothesis.justification || ""
                font: Theme.bodyMedium
                color: Theme.onSurface
            }
            Item { width: 1; height: 8 }
            Text {
                text: "Kluczowe objawy:"
                font.pixelSize: Theme.labelMedium.pixelSize
                font.bold: true
                color: Theme.onSurface
            }
            Item { width: 1; height: 4; visible: symptoms.count > 0 }
            Flow {
                width: body.width
                spacing: 4
                Repeater {
                    id: symptoms
                    model: root.hypothesis.identifiedSymptoms || []
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "symptomChip"
                        width: chipText.implicitWidth + 12
                        height: chipText.implicitHeight + 8
                        radius: 8
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.outlineVariant
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: parent.modelData
                            font: Theme.chipLabel
                            color: Theme.onSurface
                        }
                    }
                }
            }
            Item { width: 1; height: 8 }
        }
    }
}
