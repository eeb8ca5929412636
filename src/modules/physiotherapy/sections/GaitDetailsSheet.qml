pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Korvena
import "../../../widgets/Tint.js" as Tint

// A gait defect explained: description, causes, the looping four-phase drawing and the stepper
// naming what each phase shows. One 6 s ticker drives it (four steps of 1.5 s); pausing freezes
// step and phase, playing continues from there. Only as tall as its content, at most 0.85 of the
// window, scrolling beyond that. Closing leaves the record as it was.
Popup {
    id: sheet
    objectName: "gaitDetailsSheet"

    property var defect: ({})
    property bool playing: true
    // The ticker's value, 0 to 1 over one loop.
    property real value: 0
    readonly property real loopDuration: 6000
    readonly property int stepIndex: Math.max(0, Math.min(3, Math.floor(value * 4)))
    readonly property real phase: value * 4 - Math.floor(value * 4)
    readonly property real maxFraction: 0.85

    readonly property alias animationController: controller
    readonly property alias panel: panel
    readonly property alias list: list
    readonly property alias playButton: playButton
    readonly property alias closeButton: closeButton
    readonly property alias visualizer: visualizer
    readonly property alias stepRepeater: stepRepeater

    function togglePlay() {
        playing = !playing
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: null
    Overlay.modal: Rectangle { color: "#8A000000" }

    // Moves the loop on by ms milliseconds, wrapping at its end.
    function advance(ms) {
        value = (value + ms / loopDuration) % 1
    }

    // The ticker: one step per displayed frame while the sheet is open; a long stall counts as
    // at most a quarter of a second.
    FrameAnimation {
        id: controller
        running: sheet.visible
        paused: !sheet.playing
        onTriggered: sheet.advance(Math.min(frameTime, 0.25) * 1000)
    }

    contentItem: Item {
        id: area

        // A tap above the sheet closes it.
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.close()
        }

        Item {
            id: panel
            objectName: "gaitDetailsPanel"
            width: area.width
            height: Math.min(column.implicitHeight + 40, Math.round(area.height * sheet.maxFraction))
            y: area.height - height

            // Takes every press, so a tap on the sheet never reaches the closing area.
            MouseArea { anchors.fill: parent }

            // Top corners rounded 28, bottom corners square.
            Rectangle { anchors.fill: parent; radius: 28; color: Theme.surface }
            Rectangle { width: parent.width; height: 28; anchors.bottom: parent.bottom; color: Theme.surface }

            Flickable {
                id: list
                objectName: "gaitDetailsList"
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 20
                anchors.bottomMargin: 20
                contentWidth: width
                contentHeight: column.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: column
                    width: list.width

                    // Handle.
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 40
                        height: 4
                        radius: 2
                        color: Tint.alpha(Theme.onSurfaceVariant, 0.3)
                    }
                    Item { width: 1; height: 16 }
                    Text {
                        width: parent.width
                        text: "Dyktowanie głosowe (Speech-to-Text) - szybki dostęp:"
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.bodySmall.pixelSize
                        font.weight: Font.Bold
                        color: Theme.onSurface
                    }
                    Item { width: 1; height: 24 }

                    // Header.
                    Item {
                        width: parent.width
                        height: Math.max(headerTexts.implicitHeight, closeButton.height)
                        Column {
                            id: headerTexts
                            width: parent.width - closeButton.width - 8
                            spacing: 4
                            Text {
                                text: "Szczegóły wady chodu"
                                font.pixelSize: Theme.bodySmall.pixelSize
                                font.weight: Font.Bold
                                font.letterSpacing: 1.1
                                color: Theme.primary
                            }
                            Text {
                                objectName: "gaitDetailsName"
                                width: parent.width
                                text: sheet.defect.name || ""
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.headlineSmall.pixelSize
                                font.weight: Font.Bold
                                color: Theme.onSurface
                            }
                        }
                        RoundButton {
                            id: closeButton
                            objectName: "gaitDetailsCloseButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40
                            height: 40
                            padding: 0
                            topInset: 0
                            bottomInset: 0
                            leftInset: 0
                            rightInset: 0
                            flat: true
                            background: Rectangle {
                                radius: 20
                                color: Tint.alpha(Theme.surfaceContainerHighest, 0.5)
                            }
                            contentItem: Icon { name: "close"; size: 24; color: Theme.onSurface }
                            onClicked: sheet.close()
                        }
                    }
                    Item {
                        width: parent.width
                        height: 32
                        Rectangle { width: parent.width; height: 1; anchors.centerIn: parent; color: Theme.outlineVariant }
                    }

                    // Clinical description.
                    Text {
                        text: "Opis kliniczny:"
                        font.pixelSize: Theme.titleMedium.pixelSize
                        font.weight: Font.Bold
                        color: Theme.onSurface
                    }
                    Item { width: 1; height: 8 }
                    Text {
                        objectName: "gaitDetailsDescription"
                        width: parent.width
                        text: sheet.defect.description || ""
                        wrapMode: Text.Wrap
                        font: Theme.bodyMedium
                        lineHeight: 1.5
                        color: Theme.onSurfaceVariant
                    }
                    Item { width: 1; height: 16 }

                    // Causes.
                    Rectangle {
                        width: parent.width
                        height: causes.implicitHeight + 32
                        radius: 16
                        color: Tint.alpha(Theme.primaryContainer, 0.25)
                        border.width: 1
                        border.color: Tint.alpha(Theme.primary, 0.15)
                        Column {
                            id: causes
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 8
                            Row {
                                spacing: 8
                                Icon { name: "healing"; size: 18; color: Theme.primary }
                                Text {
                                    text: "Najczęstsze przyczyny kliniczne:"
                                    font.pixelSize: Theme.titleSmall.pixelSize
                                    font.weight: Font.Bold
                                    color: Theme.primary
                                }
                            }
                            Text {
                                objectName: "gaitDetailsCauses"
                                width: parent.width
                                text: sheet.defect.causes || ""
                                wrapMode: Text.Wrap
                                font: Theme.bodyMedium
                                lineHeight: 1.4
                                color: Theme.onPrimaryContainer
                            }
                        }
                    }
                    Item { width: 1; height: 24 }

                    // Visualiser.
                    Item {
                        width: parent.width
                        height: playButton.height
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Sekwencyjna wizualizacja chodu:"
                            font.pixelSize: Theme.titleMedium.pixelSize
                            font.weight: Font.Bold
                            color: Theme.onSurface
                        }
                        RoundButton {
                            id: playButton
                            objectName: "gaitDetailsPlayButton"
                            anchors.right: parent.right
                            width: 40
                            height: 40
                            padding: 0
                            topInset: 0
                            bottomInset: 0
                            leftInset: 0
                            rightInset: 0
                            flat: true
                            readonly property string toolTipText: sheet.playing ? "Zatrzymaj animację"
                                                                                : "Uruchom animację"
                            background: Rectangle { radius: 20; color: Tint.alpha(Theme.primary, 0.1) }
                            contentItem: Icon {
                                name: sheet.playing ? "pause" : "play_arrow"
                                size: 24
                                color: Theme.primary
                            }
                            ToolTip.visible: hovered
                            ToolTip.delay: 500
                            ToolTip.text: toolTipText
                            onClicked: sheet.togglePlay()
                        }
                    }
                    Item { width: 1; height: 12 }
                    Item {
                        width: parent.width
                        height: 200
                        SoftShadow {
                            anchors.fill: parent
                            radius: 24
                            offsetY: 4
                            blur: 10
                            color: Qt.rgba(0, 0, 0, 0.02)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 24
                            color: Theme.surfaceContainerLowest
                        }
                        GaitVisualizer {
                            id: visualizer
                            objectName: "gaitVisualizer"
                            anchors.fill: parent
                            cornerRadius: 24
                            defectId: sheet.defect.id || ""
                            step: sheet.stepIndex
                            phase: sheet.phase
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 24
                            color: "transparent"
                            border.width: 1
                            border.color: Tint.alpha(Theme.outlineVariant, 0.5)
                        }
                    }
                    Item { width: 1; height: 24 }

                    // Stepper.
                    Text {
                        text: "Fazy ruchu i objawy (krok po kroku):"
                        font.pixelSize: Theme.titleMedium.pixelSize
                        font.weight: Font.Bold
                        color: Theme.onSurface
                    }
                    Item { width: 1; height: 12 }
                    Repeater {
                        id: stepRepeater
                        model: sheet.defect.steps || []
                        delegate: GaitStepRow {
                            required property int index
                            required property string modelData
                            width: column.width
                            stepNumber: index + 1
                            text: modelData
                            active: index === sheet.stepIndex
                            playing: sheet.playing
                            phase: sheet.phase
                        }
                    }
                }
            }
        }
    }
}
