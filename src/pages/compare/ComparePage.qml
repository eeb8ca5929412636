import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Korvena

// Every stored diagnosis of one child side by side: which visits are compared, the grade sums and
// risks over time, the keys that changed, and the same as a PDF.
Page {
    id: page
    objectName: "comparePage"
    title: "Porównanie wizyt"

    // The child's name as the list shows it; every diagnosis stored under it is read.
    property string childName: ""
    property bool showUnchanged: false
    readonly property alias controller: controller
    readonly property alias saveDialog: saveDialog

    background: Rectangle { color: Theme.surface }
    // Ticks and the switch follow the theme wherever the page is shown.
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    CompareController {
        id: controller
        onLoadFailed: function(error) { Notifier.showError("Błąd ładowania danych: " + error) }
    }
    Component.onCompleted: if (childName.length > 0) controller.load(childName)

    function colorOf(index) { return controller.seriesColor(index, Theme.dark) }

    function openSaveDialog() {
        const folder = SaveFolder.initialFolder()
        saveDialog.currentFolder = folder
        saveDialog.selectedFile = String(folder).replace(/\/$/, "") + "/" + controller.suggestedFileName
        saveDialog.open()
    }
    function pdfFileChosen(chosen) {
        const file = SaveFolder.withSuffix(chosen, saveDialog.defaultSuffix)
        if (SaveFolder.exists(file))
            replaceDialog.ask(file, SaveFolder.fileName(file))
        else
            savePdfTo(file)
    }
    function savePdfTo(file) {
        SaveFolder.remember(file)
        controller.exportPdfTo(file)
    }

    FileDialog {
        id: saveDialog
        objectName: "comparePdfSaveDialog"
        title: "Zapisz raport porównawczy"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Zapisz"
        rejectLabel: "Anuluj"
        options: FileDialog.DontConfirmOverwrite // qmllint disable type
        nameFilters: ["Dokument PDF (*.pdf)"]
        defaultSuffix: "pdf"
        onAccepted: page.pdfFileChosen(selectedFile)
    }
    ReplaceFileDialog {
        id: replaceDialog
        onReplace: function(file) { page.savePdfTo(file) }
        onChooseAgain: page.openSaveDialog()
    }

    header: ToolBar {
        objectName: "compareAppBar"
        Material.background: Theme.surface
        Material.foreground: Theme.onSurface
        Material.elevation: 1

        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                objectName: "backButton"
                contentItem: Icon { name: "arrow_back"; color: Theme.onSurface }
                onClicked: page.StackView.view.pop()
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingS
                text: page.title + (controller.childName.length > 0 ? ": " + controller.childName : "")
                font: Theme.titleLarge
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            BusyIndicator {
                visible: controller.generatingPdf
                running: visible
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
            }
            Button {
                objectName: "comparePdfButton"
                Layout.rightMargin: Theme.spacingS
                text: "Raport porównawczy"
                enabled: !controller.generatingPdf && controller.columns.length > 0
                icon.source: ""
                onClicked: page.openSaveDialog()
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: controller.loading
        running: visible
    }

    Label {
        objectName: "compareEmpty"
        anchors.centerIn: parent
        visible: !controller.loading && controller.visits.length === 0
        text: "Brak zapisanych wizyt tego dziecka."
        font: Theme.titleMedium
        color: Theme.onSurfaceVariant
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !controller.loading && controller.visits.length > 0
        contentHeight: content.height + Theme.spacingXXL
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: Theme.spacingL
            width: scroller.width - 2 * Theme.spacingL
            spacing: Theme.spacingM

            CompareVisitList {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingL
                visits: controller.visits
                onToggled: function(index, included) { controller.setIncluded(index, included) }
            }

            CompareChart {
                objectName: "sumChart"
                Layout.fillWidth: true
                Layout.preferredHeight: 300
                title: "Suma ocen w dyscyplinach"
                series: controller.disciplineSums
                visitCount: controller.columns.length
                maxValue: controller.sumMax
                colorOf: page.colorOf
            }
            CompareChart {
                objectName: "riskChart"
                Layout.fillWidth: true
                Layout.preferredHeight: 260
                visible: controller.risks.length > 0
                title: "Ryzyko hipotez"
                series: controller.risks
                visitCount: controller.columns.length
                maxValue: 3
                stepNames: ["brak", "niskie", "umiarkowane", "wysokie"]
                colorOf: page.colorOf
            }

            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Zmiany między wizytami (" + controller.changedCount + ")"
                    font: Theme.titleMedium
                    color: Theme.onSurface
                }
                Switch {
                    id: unchangedSwitch
                    objectName: "showUnchangedSwitch"
                    text: "Pokaż wiersze bez zmian"
                    checked: page.showUnchanged
                    onToggled: page.showUnchanged = checked
                }
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Oceny: niżej = lepiej, chyba że przy kluczu podano inaczej. „–” oznacza brak wartości w danej wizycie."
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
            Label {
                objectName: "noChanges"
                visible: controller.changedCount === 0 && !page.showUnchanged
                text: "Żadna ocena nie zmieniła się między wizytami."
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            CompareTable {
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                columns: controller.columns
                rows: controller.rows
                showUnchanged: page.showUnchanged
            }
        }
    }
}
