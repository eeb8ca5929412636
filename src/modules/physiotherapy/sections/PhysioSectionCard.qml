import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// A physiotherapy section card fed by its table of rows (PhysioRows): in the card, or, with a
// `foldTitle`, folded in a collapsible body whose rows are built on its first opening.
DiagnosticCard {
    id: card

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(card)
    property string foldTitle
    property var rows: []
    readonly property bool folding: foldTitle.length > 0
    readonly property CollapsibleBody fold: folding ? foldLoader.item as CollapsibleBody : null

    // Both are built by Loaders, and Qt 6.4's Loader refuses bound components: the card's ids are
    // reached unqualified.
    // qmllint disable unqualified
    Loader {
        id: foldLoader
        width: parent.width
        active: card.folding
        sourceComponent: CollapsibleBody {
            objectName: card.objectName.length > 0 ? card.objectName + "Body" : ""
            title: card.foldTitle
            contentComponent: rowsComponent
        }
    }
    Loader {
        width: parent.width
        active: !card.folding
        sourceComponent: rowsComponent
    }

    Component {
        id: rowsComponent
        PhysioRows { rows: card.rows }
    }
    // qmllint enable unqualified
}
