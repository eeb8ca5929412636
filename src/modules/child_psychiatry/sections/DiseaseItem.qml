import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../../widgets/Tint.js" as Tint

// One disease of the selector: a tick and an expanding tile that follow each other. Ticking opens
// the tile and clearing closes it; opening an unticked tile ticks it and closing a ticked one clears
// it. Open, it shows the level dropdown and the chosen level's implications, or a note when the
// disease has no levels. The tile's state is the row's own; the record keeps only the flag and level.
Item {
    id: row
    objectName: "disease_" + diseaseId

    property var disease
    readonly property string diseaseId: disease ? disease.id : ""
    property ComorbidityModel base
    readonly property bool selected: selection.checked
    readonly property var levelId: level.value
    // The level that `levelId` names, or null (none chosen, or an id the disease does not have).
    readonly property var chosenLevel: base ? base.levelOf(disease, levelId) : null
    property bool expanded: false
    readonly property alias box: box
    readonly property alias checkBox: check

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: box.height + 12

    FieldBinding { id: selection; key: "selectedDiseases"; entry: row.diseaseId }
    FieldBinding { id: level; key: "selectedLevels"; entry: row.diseaseId }

    Component.onCompleted: expanded = selected
    // A change of the flag from elsewhere (the tick, a loaded record) moves the tile once the
    // current frame is drawn.
    onSelectedChanged: Qt.callLater(row.follow) // qmllint disable type

    function follow() {
        if (selected !== expanded)
            expanded = selected
    }
    // The tile opened or closed by hand: the selection follows.
    function toggle() {
        expanded = !expanded
        if (expanded !== selected)
            selection.write(expanded)
    }

    Rectangle {
        id: box
        objectName: "diseaseBox"
        width: row.width
        height: header.height + children_.height
        radius: 16
        color: Theme.surfaceContainerLowest
        border.width: row.selected ? 1.5 : 1
        border.color: row.selected ? Tint.alpha(Theme.primary, 0.5) : Tint.alpha(Theme.outlineVariant, 0.5)

        Item {
            id: header
            objectName: "diseaseHeader_" + row.diseaseId
            width: box.width
            height: Math.max(64, titles.implicitHeight + 20)

            MouseArea {
                anchors.fill: parent
                onClicked: row.toggle()
            }
            CheckBox {
                id: check
                objectName: "diseaseCheck_" + row.diseaseId
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                checked: row.selected
                Material.accent: Theme.primary
                Accessible.name: row.disease ? row.disease.name : row.diseaseId
                onToggled: {
                    selection.write(checked === true)
                    checked = Qt.binding(function() { return row.selected })
                }
            }
            Column {
                id: titles
                x: check.x + check.width + 4
                width: arrow.x - x - 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "diseaseName"
                    width: parent.width
                    text: row.disease ? row.disease.name : ""
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    font.weight: row.selected ? Font.Bold : Font.Normal
                    color: Theme.onSurface
                }
                Text {
                    objectName: "diseaseCode"
                    width: parent.width
                    text: row.disease ? row.disease.icdCode : ""
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
            Icon {
                id: arrow
                x: header.width - width - 16
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                color: row.expanded ? Theme.primary : Theme.onSurfaceVariant
                rotation: row.expanded ? 180 : 0
            }
        }

        // Built with the row and kept while the tile is closed.
        Item {
            id: children_
            objectName: "diseaseChildren"
            y: header.height
            width: box.width
            visible: row.expanded
            height: visible ? (row.disease && row.disease.hasLevels ? levels.height : note.height) + 16 : 0

            Column {
                id: levels
                objectName: "diseaseLevels"
                x: 16
                width: parent.width - 32
                visible: row.disease ? row.disease.hasLevels : false

                Rectangle { width: parent.width; height: 1; color: Tint.alpha(Theme.outlineVariant, 0.5) }
                Item { width: 1; height: 8 }
                Text {
                    width: parent.width
                    text: "Wybierz stopień / poziom zaawansowania klinicznego:"
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.bodySmall.pixelSize
                    font.weight: Font.Bold
                    color: Theme.onSurface
                }
                Item { width: 1; height: 12 }
                ChoiceField {
                    id: levelChoice
                    objectName: "levelChoice_" + row.diseaseId
                    key: "selectedLevels"
                    entry: row.diseaseId
                    hint: "Wybierz klasyfikację..."
                    options: row.disease ? row.disease.levels.map(function(l) { return [l.label, l.id] }) : []
                    spaceBelow: 0
                }
                Column {
                    width: parent.width
                    visible: row.chosenLevel !== null

                    Text {
                        objectName: "levelDescription"
                        width: parent.width
                        topPadding: 8
                        text: row.chosenLevel ? row.chosenLevel.functionalDescription : ""
                        wrapMode: Text.Wrap
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                    Item { width: 1; height: 12 }
                    Rectangle {
                        id: implications
                        objectName: "levelImplications"
                        width: parent.width
                        height: implicationsColumn.height + 24
                        radius: 12
                        color: Tint.alpha(Theme.primary, 0.05)
                        border.width: 1
                        border.color: Tint.alpha(Theme.primary, 0.2)

                        Column {
                            id: implicationsColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            Text {
                                width: parent.width
                                text: "Implikacje dla Integracji Sensorycznej:"
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.bodySmall.pixelSize
                                font.weight: Font.Bold
                                color: Theme.primary
                            }
                            Item { width: 1; height: 4 }
                            Text {
                                objectName: "levelImplicationsText"
                                width: parent.width
                                text: row.chosenLevel ? row.chosenLevel.siImplications : ""
                                wrapMode: Text.Wrap
                                font: Theme.bodySmall
                                lineHeight: 1.3
                                color: Theme.onSurface
                            }
                        }
                    }
                }
            }

            Text {
                id: note
                objectName: "diseaseNote"
                x: 24
                width: parent.width - 48
                visible: row.disease ? !row.disease.hasLevels : false
                text: "Jednostka chorobowa o jednolitym profilu diagnostycznym (brak dodatkowych stopni w klasyfikacji głównej dla tego formularza)."
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySmall.pixelSize
                font.italic: true
                color: Theme.onSurfaceVariant
            }
        }
    }
}
