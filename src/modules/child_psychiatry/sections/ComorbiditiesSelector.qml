pragma ComponentBehavior: Bound
import QtQuick
import Korvena

// The heading and one row per disease of the medical base, built once with the selector. The
// list never changes, so each row stays the same item for its disease while the page is shown.
Column {
    id: selector
    objectName: "comorbiditiesSelector"
    width: parent ? parent.width : implicitWidth

    readonly property var diseases: base.getMedicalBase()
    readonly property ComorbidityModel base: ComorbidityModel { id: base }

    // The row of a disease by its id, or null.
    function rowOf(diseaseId) {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.disease.id === diseaseId)
                return row
        }
        return null
    }

    Text {
        width: selector.width
        text: "Rozpoznane choroby i zaburzenia współistniejące:"
        wrapMode: Text.Wrap
        font.pixelSize: Theme.titleSmall.pixelSize
        font.weight: Font.Bold
        color: Theme.onSurface
    }
    Item { width: 1; height: 12 }

    Repeater {
        id: rows
        model: selector.diseases
        delegate: DiseaseItem {
            required property var modelData
            disease: modelData
            base: selector.base
        }
    }
}
