pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../../widgets/Tint.js" as Tint

// One gait defect of the catalogue: the radio marks it as observed, a tap anywhere else (or on
// the play button) opens its details sheet and leaves the selection as it is. Holds no state:
// `selected` comes from the form and a change goes out through toggled().
Item {
    id: card
    objectName: defect && defect.id ? "gaitDefectCard_" + defect.id : "gaitDefectCard"

    // {id, name, icon, description, causes, clinicalMeaning, steps}
    property var defect: ({})
    property bool selected: false
    // The sheet opened last, while it is open.
    property GaitDetailsSheet sheet: null

    readonly property alias radio: radio
    readonly property alias playButton: playButton
    readonly property alias descriptionText: descriptionText
    readonly property alias clinicalBox: clinicalBox
    readonly property alias box: box

    signal toggled(bool selected)

    function defectIcon() {
        return GaitDefects.icon(defect && defect.id ? defect.id : "")
    }

    function showDetails() {
        if (sheet)
            return sheet
        sheet = sheetComponent.createObject(card, { defect: card.defect })
        sheet.open()
        return sheet
    }

    implicitWidth: 560
    implicitHeight: box.height + 10

    Component {
        id: sheetComponent
        GaitDetailsSheet {
            // Closing releases the ticker; the next opening starts at step 1.
            onClosed: {
                card.sheet = null
                destroy()
            }
        }
    }

    Rectangle {
        id: box
        width: parent.width
        height: content.implicitHeight + 20
        radius: 16
        color: card.selected ? Tint.alpha(Theme.errorContainer, 0.15)
                             : Tint.alpha(Theme.surfaceContainerHighest, 0.3)
        border.width: card.selected ? 1.5 : 1
        border.color: card.selected ? Tint.alpha(Theme.error, 0.4) : Tint.alpha(Theme.outlineVariant, 0.5)
        clip: true

        Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on border.width { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

        // The card's surface: a tap opens the details, the press shows as a soft ink.
        MouseArea {
            id: surface
            objectName: "gaitDefectCardSurface"
            anchors.fill: parent
            onClicked: card.showDetails()
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.onSurface
            opacity: surface.pressed ? 0.08 : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }

        Row {
            id: content
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 0

            Item {
                width: 36
                height: 36
                RadioButton {
                    id: radio
                    objectName: "gaitDefectRadio"
                    anchors.centerIn: parent
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    // The card decides: on reports true, off reports no value, which is false.
                    checkable: false
                    checked: card.selected
                    Material.accent: Theme.error
                    Accessible.name: card.defect && card.defect.name ? card.defect.name : "Wada chodu"
                    onClicked: card.toggled(!card.selected)
                }
            }
            Item { width: 8; height: 1 }
            Rectangle {
                width: 40
                height: 40
                radius: 12
                color: card.selected ? Tint.alpha(Theme.error, 0.12) : Tint.alpha(Theme.primary, 0.08)
                Icon {
                    objectName: "gaitDefectIcon"
                    anchors.centerIn: parent
                    name: card.defectIcon()
                    size: 22
                    color: card.selected ? Theme.error : Theme.primary
                }
            }
            Item { width: 12; height: 1 }
            Column {
                id: texts
                width: content.width - 36 - 8 - 40 - 12 - 8 - playButton.width
                Text {
                    objectName: "gaitDefectName"
                    width: parent.width
                    text: card.defect.name || ""
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.titleSmall.pixelSize
                    font.weight: Font.Bold
                    color: card.selected ? Theme.error : Theme.onSurface
                }
                Item { width: 1; height: 2 }
                Text {
                    id: descriptionText
                    objectName: "gaitDefectDescription"
                    width: parent.width
                    text: card.defect.description || ""
                    wrapMode: Text.Wrap
                    maximumLineCount: card.selected ? 8 : 4
                    elide: Text.ElideRight
                    font: Theme.bodySmall
                    lineHeight: 1.3
                    color: Theme.onSurfaceVariant
                }
                Item { width: 1; height: 12; visible: clinicalBox.visible }
                Rectangle {
                    id: clinicalBox
                    objectName: "gaitDefectClinicalBox"
                    visible: card.selected
                    width: parent.width
                    height: visible ? clinicalColumn.implicitHeight + 24 : 0
                    radius: 12
                    color: Tint.alpha(Theme.error, 0.08)
                    border.width: 1
                    border.color: Tint.alpha(Theme.error, 0.3)
                    Column {
                        id: clinicalColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        Row {
                            spacing: 6
                            Icon { name: "lightbulb"; size: 16; color: Theme.error }
                            Text {
                                text: "Znaczenie kliniczne (SI / Neurologia):"
                                font.pixelSize: Theme.bodySmall.pixelSize
                                font.weight: Font.Bold
                                color: Theme.error
                            }
                        }
                        Text {
                            objectName: "gaitDefectClinicalMeaning"
                            width: parent.width
                            text: card.defect.clinicalMeaning || ""
                            wrapMode: Text.Wrap
                            font: Theme.bodySmall
                            lineHeight: 1.4
                            color: Theme.onSurface
                        }
                    }
                }
            }
            Item { width: 8; height: 1 }
            RoundButton {
                id: playButton
                objectName: "gaitDefectPlayButton"
                width: 44
                height: 44
                padding: 0
                topInset: 0
                bottomInset: 0
                leftInset: 0
                rightInset: 0
                flat: true
                background: Rectangle { radius: 22; color: Tint.alpha(Theme.primary, 0.08) }
                contentItem: Icon { name: "play_circle"; size: 28; color: Theme.primary }
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "Pokaż wizualizację faz chodu"
                Accessible.name: ToolTip.text
                onClicked: card.showDetails()
            }
        }
    }
}
