import QtQuick
import Korvena

// The form's last page: the summary view over the live form. The form page hands in its own
// controller so the notebook outlives this page; saving closes the form through it.
Item {
    id: root
    objectName: "summaryPage"
    property FormState form
    property bool isExistingPatient: false
    property SummaryController controller: null
    // Every part of the summary is built (the first screen comes first, the rest in later frames).
    readonly property bool ready: view.ready

    SummaryView {
        id: view
        anchors.fill: parent
        form: root.form
        isExistingPatient: root.isExistingPatient
        buildsInSteps: true
    }
    Binding {
        target: view
        property: "controller"
        value: root.controller
        when: root.controller !== null
    }
}
