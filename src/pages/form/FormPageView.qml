import QtQuick
import QtQuick.Controls
import Korvena

// One clinical page of the form: its instruction, then its sections, in one scrolling list.
// Built anew each time the page is entered, so it starts at the top.
Flickable {
    id: view
    property int pageIndex: 0
    property var page: ({})
    property var sectionUrls: []

    objectName: "formPage" + pageIndex
    contentWidth: width
    contentHeight: column.height + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        x: 16
        y: 24
        width: view.width - 32

        PageInstruction { page: view.page }
        Item { width: 1; height: 16 }
        Repeater {
            model: view.sectionUrls
            Loader {
                width: column.width
                source: modelData
            }
        }
    }
}
