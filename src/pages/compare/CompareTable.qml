import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The compared keys, one column per visit; a cell shows the value and, from the second visit on,
// whether it got better, worse or stayed the same. Rows that never changed are folded away unless
// `showUnchanged`.
Flickable {
    id: table
    objectName: "compareTable"

    property var columns: []
    property var rows: []
    property bool showUnchanged: false

    readonly property int labelWidth: 260
    readonly property int cellWidth: 112
    readonly property var shownRows: rows.filter(function(r) { return r.changed || table.showUnchanged })

    implicitHeight: body.height
    contentWidth: body.width
    contentHeight: body.height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.horizontal: ScrollBar { policy: table.contentWidth > table.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

    function markText(change) {
        return change === "better" ? "▼ lepiej" : change === "worse" ? "▲ gorzej" : change === "same" ? "= bez zmian" : ""
    }
    function markColor(change) {
        return change === "better" ? Theme.successBar : change === "worse" ? Theme.error : Theme.onSurfaceVariant
    }

    Column {
        id: body
        width: table.labelWidth + table.columns.length * table.cellWidth

        Row {
            objectName: "compareTableHeader"
            Label {
                width: table.labelWidth
                padding: Theme.spacingS
                text: "Klucz"
                font: Theme.labelLarge
                color: Theme.onSurface
            }
            // A file bound to its components would break the nested cell Repeater below in Qt 6.4.2,
            // so these delegates stay unbound and reach the table's id unqualified.
            // qmllint disable unqualified
            Repeater {
                model: table.columns
                Label {
                    required property var modelData
                    required property int index
                    width: table.cellWidth
                    padding: Theme.spacingS
                    text: (index + 1) + ". " + modelData.label
                    font: Theme.labelLarge
                    color: Theme.onSurface
                    elide: Text.ElideRight
                }
            }
            // qmllint enable unqualified
        }

        // Unbound for the same reason: the cells' Repeater sits inside this delegate.
        // qmllint disable unqualified
        Repeater {
            model: table.shownRows
            Rectangle {
                id: line
                objectName: "compareRow_" + modelData.key
                required property var modelData
                required property int index
                readonly property bool groupStart: index === 0 || table.shownRows[index - 1].group !== modelData.group
                width: body.width
                height: cells.height + (groupStart ? groupTitle.height : 0)
                color: index % 2 === 0 ? Theme.surface : Theme.surfaceVariant

                Label {
                    id: groupTitle
                    visible: line.groupStart
                    width: parent.width
                    topPadding: Theme.spacingM
                    leftPadding: Theme.spacingS
                    bottomPadding: Theme.spacingXS
                    text: line.modelData.group
                    font: Theme.titleSmall
                    color: Theme.primary
                }
                Row {
                    id: cells
                    y: line.groupStart ? groupTitle.height : 0
                    Label {
                        width: table.labelWidth
                        padding: Theme.spacingS
                        text: line.modelData.label + (line.modelData.higherIsBetter ? " (" + line.modelData.better + ")" : "")
                        wrapMode: Text.Wrap
                        font: Theme.bodyMedium
                        color: Theme.onSurface
                    }
                    Repeater {
                        model: line.modelData.cells
                        Column {
                            id: cell
                            required property var modelData
                            width: table.cellWidth
                            padding: Theme.spacingS
                            Label {
                                text: cell.modelData.text
                                font: Theme.bodyMedium
                                color: Theme.onSurface
                            }
                            Label {
                                visible: text.length > 0
                                text: table.markText(cell.modelData.change)
                                font: Theme.labelSmall
                                color: table.markColor(cell.modelData.change)
                            }
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
