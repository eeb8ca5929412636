import QtQuick
import Korvena
import "SummaryRows.js" as Rows

// One digest row: the label on two fifths, the stored value as it is on three; blank rows are not shown.
Item {
    id: root
    property string label
    property string recordKey
    property var value
    readonly property bool shown: Rows.shown(value)

    objectName: "row_" + recordKey
    visible: shown
    width: parent ? parent.width : 0
    height: shown ? Math.max(labelText.implicitHeight, valueText.implicitHeight) + 8 : 0

    Text {
        id: labelText
        width: root.width * 2 / 5
        wrapMode: Text.Wrap
        text: root.label
        font.pixelSize: Theme.titleSmall.pixelSize
        font.weight: Font.DemiBold
        color: Theme.dark ? "#E0E0E0" : "#424242"
    }
    Text {
        id: valueText
        objectName: "rowValue"
        x: root.width * 2 / 5
        width: root.width * 3 / 5
        wrapMode: Text.Wrap
        text: root.shown ? String(root.value) : ""
        font: Theme.bodyMedium
        color: Theme.dark ? "#BDBDBD" : "#757575"
    }
}
