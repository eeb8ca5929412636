pragma ComponentBehavior: Bound
import QtQuick
import Korvena

// The gait defect cards in catalogue order. Each card shows whether its id is stored in
// observedGaitDefects and hands a toggle to the form, whose rule keeps a single entry.
Column {
    id: list
    objectName: "gaitDefectCardList"
    width: parent ? parent.width : implicitWidth

    Repeater {
        model: GaitDefects.defects
        delegate: GaitDefectCard {
            id: card
            required property var modelData
            width: list.width
            defect: modelData
            selected: binding.checked
            onToggled: function(on) { binding.write(on) }

            FieldBinding { id: binding; key: "observedGaitDefects"; entry: card.modelData.id }
        }
    }
}
