pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Korvena
import "../../widgets/FocusScroll.js" as FocusScroll

// One clinical page of the form: its instruction, then its sections, in one scrolling list.
// Built anew each time the page is entered, so it starts at the top. The first section is built
// with the page, so the first frame shows a filled screen; the others are built one after the
// other in the frames that follow, and every section exists once `ready`.
Flickable {
    id: view
    property int pageIndex: 0
    property var page: ({})
    property var sectionUrls: []
    property int _settled: 0
    readonly property bool ready: _settled === sectionUrls.length

    objectName: "formPage" + pageIndex
    contentWidth: width
    contentHeight: column.height + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    // The first field after the page's instruction takes the focus; false when there is none yet.
    function focusFirstField() {
        const header = instruction.headerItem
        const first = header.nextItemInFocusChain(true)
        if (!first || first === header || !FocusScroll.isInside(first, column))
            return false
        first.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    // The sections after the first begin once the page's first frame is being made, so no slice
    // of their building holds that frame back. Without a window they begin at once.
    property bool _restMayStart: false
    Connections {
        target: view.Window.window
        enabled: !view._restMayStart
        ignoreUnknownSignals: true
        function onAfterAnimating() { view._restMayStart = true }
    }
    Component.onCompleted: if (!Window.window) _restMayStart = true

    // A control reached with Tab is scrolled into view.
    Connections {
        target: view.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() { FocusScroll.reveal(view, view.Window.activeFocusItem) }
    }

    Column {
        id: column
        x: 16
        y: 24
        width: view.width - 32

        PageInstruction { id: instruction; page: view.page }
        Repeater {
            model: view.sectionUrls
            Loader {
                required property int index
                required property url modelData
                width: column.width
                asynchronous: index > 0
                active: index === 0 || view._restMayStart
                source: modelData
                // A section being built is already in the tree: hidden until it is complete.
                visible: status === Loader.Ready
                onStatusChanged: if (status === Loader.Ready || status === Loader.Error) view._settled++
            }
        }
    }
}
