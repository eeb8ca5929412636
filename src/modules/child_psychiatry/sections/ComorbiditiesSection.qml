import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// Diagnosed diseases and co-occurring disorders, each with its classification level where it has one.
DiagnosticCard {
    id: section
    objectName: "comorbiditiesSection"
    title: "DIAGNOZY I CHOROBY WSPÓŁISTNIEJĄCE"
    iconName: "assignment_turned_in"

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)
    readonly property alias selector: selector

    ComorbiditiesSelector { id: selector }
}
