pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvena

// The child's stored visits, oldest first; unticking one (another child of the same name) leaves
// it out of the comparison.
ColumnLayout {
    id: list

    property var visits: []
    signal toggled(int index, bool included)

    spacing: 0

    Label {
        text: "Wizyty (" + list.visits.length + ")"
        font: Theme.titleMedium
        color: Theme.onSurface
    }
    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: "Odznacz wizyty, które należą do innego dziecka o tym samym imieniu."
        font: Theme.bodySmall
        color: Theme.onSurfaceVariant
    }
    Flow {
        id: ticks
        Layout.fillWidth: true
        Layout.preferredHeight: ticks.childrenRect.height
        Layout.topMargin: Theme.spacingXS
        spacing: Theme.spacingS
        // By count, so that a tick keeps its box (and the focus) when the list comes back changed.
        Repeater {
            model: list.visits.length
            CheckBox {
                objectName: "visitCheck_" + index
                required property int index
                readonly property var visit: list.visits[index]
                checked: visit.included
                text: (visit.date.length > 0 ? visit.date : visit.label)
                      + (visit.visitType.length > 0 ? " – " + visit.visitType : "")
                onToggled: list.toggled(index, checked)
            }
        }
    }
}
