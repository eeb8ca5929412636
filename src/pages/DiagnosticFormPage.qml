pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Shapes
import Korvena
import "../widgets/Tint.js" as Tint
import "../widgets/KeyActivation.js" as KeyActivation

// The diagnosis form: nine pages behind a strip of tabs. Opened with the stored record (with
// its "id") or null for a new one. The page owns the record as `form`; every key-bound widget
// below finds it through its ancestors (FormLookup.js), so sections pass nothing down.
Page {
    id: page
    objectName: "diagnosticFormPage"

    property var initialRecord: null
    // A draft being restored (an entry of DraftList): its key, page and base stamp; its record
    // comes as initialRecord.
    property var draft: null
    readonly property FormState form: formState
    property int currentPage: 0
    property bool showNavigation: true
    readonly property int pageCount: table.pages.length
    readonly property bool isExistingPatient: initialRecord !== null && initialRecord !== undefined
                                              && initialRecord.id !== undefined && initialRecord.id !== null
    readonly property alias pageItem: pageLoader.item
    readonly property alias exitDialog: exitDialog
    readonly property alias draftKeeper: draftKeeper
    readonly property alias conflictDialog: conflictDialog

    // Emitted as the page closes: saved is true after the summary page stored the record.
    signal finished(bool saved)

    property bool _leaving: false
    property bool _closeWindowAfterExit: false

    background: Rectangle { color: Theme.surface }

    // Keys no control took: Escape leaves as the back button does (asking when there are
    // changes), Enter presses the focused button.
    focus: true
    Keys.onEscapePressed: page.requestClose()
    Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }

    readonly property bool _onTop: page.visible && !exitDialog.visible && !conflictDialog.visible
    Shortcut {
        sequence: "Ctrl+S"
        enabled: page._onTop
        onActivated: page.save()
    }
    Shortcut {
        sequence: "Ctrl+PgDown"
        enabled: page._onTop
        onActivated: page.goTo(page.currentPage + 1)
    }
    Shortcut {
        sequence: "Ctrl+PgUp"
        enabled: page._onTop
        onActivated: page.goTo(page.currentPage - 1)
    }

    FormState { id: formState }
    // Lives with the form, not with the summary page: the notebook survives a visit to another page.
    SummaryController {
        id: summaryController
        form: formState
        isExistingPatient: page.isExistingPatient
        draftKey: draftKeeper.draftKey
        baseStamp: draftKeeper.baseStamp
    }
    // An encrypted draft in the database while the form differs from what is stored.
    DraftKeeper {
        id: draftKeeper
        form: formState
        summary: summaryController
        draftKey: page.draft ? page.draft.key : ""
        baseStamp: page.draft ? page.draft.baseStamp : ""
        therapist: AuthState.email
        page: page.currentPage
        suspended: summaryController.saving
    }
    // Written before the records lock, while the key is still there.
    Connections {
        target: AuthState
        function onAboutToLock() { draftKeeper.flush() }
    }
    // The pages and their sections; a bench hands in a table of its own.
    property FormPageTable table: FormPageTable {}

    Component.onCompleted: {
        if (initialRecord && !formState.loadJson(JSON.stringify(initialRecord)))
            console.warn("Formularz: nie można odczytać zapisanego rekordu")
        if (draft)
            formState.markChanged()
        // A restored draft opens where the therapist was; the change of page shows it.
        const start = draft ? Math.max(0, Math.min(pageCount - 1, draft.page)) : currentPage
        if (start !== currentPage)
            currentPage = start
        else
            showPage(currentPage)
    }
    onCurrentPageChanged: showPage(currentPage)

    function goTo(index) {
        currentPage = Math.max(0, Math.min(pageCount - 1, index))
    }

    // Ctrl+S on any page: what the summary's save button does.
    function save() {
        if (!summaryController.saving)
            summaryController.zapiszWBazie()
    }

    // A page that shows puts the focus on its first field; the summary leaves it on the page.
    function focusPage() {
        const item = pageLoader.item as FormPageView
        if (item && item.focusFirstField())
            return
        page.forceActiveFocus()
    }

    // The page is made at the loader's size: its texts are laid out once, not first at no width.
    function showPage(index) {
        const size = { width: pageLoader.width, height: pageLoader.height }
        if (index === table.summaryIndex)
            pageLoader.setSource(Qt.resolvedUrl("SummaryPage.qml"),
                                 Object.assign(size, { form: formState, isExistingPatient: page.isExistingPatient,
                                                       controller: summaryController }))
        else
            pageLoader.setSource(Qt.resolvedUrl("form/FormPageView.qml"),
                                 Object.assign(size, { pageIndex: index, page: table.pages[index],
                                                       sectionUrls: table.pages[index].sections.map(table.sectionUrl) }))
        Qt.callLater(page.focusPage) // qmllint disable type
    }

    // The back button: a long interview is not lost by one slip.
    function requestClose() {
        if (formState.dirty) {
            _closeWindowAfterExit = false
            exitDialog.open()
        } else {
            leave(false)
        }
    }

    // For the summary page once the record is stored: closes without the question.
    function closeAfterSave() {
        draftKeeper.stop() // the save removed the draft
        formState.markClean()
        leave(true)
    }

    // The stored version replaces what was typed (the therapist agreed): a fresh form on the same
    // page, and the draft of the dropped changes goes.
    function reopenWith(record) {
        const view = page.StackView.view
        if (!view || view.currentItem !== page)
            return
        draftKeeper.discard()
        _leaving = true
        view.replace(page, Qt.resolvedUrl("DiagnosticFormPage.qml"),
                     { initialRecord: record, currentPage: page.currentPage }, StackView.Immediate)
    }

    function leave(saved) {
        if (!saved)
            draftKeeper.discard()
        _leaving = true
        finished(saved)
        const view = page.StackView.view
        if (view && view.currentItem === page)
            view.pop()
    }

    function handleWindowClosing(close) {
        if (_leaving || !formState.dirty)
            return
        close.accepted = false
        _closeWindowAfterExit = true
        exitDialog.open()
    }

    Connections {
        target: page.Window.window
        ignoreUnknownSignals: true
        function onClosing(close) { page.handleWindowClosing(close) }
    }

    FontMetrics {
        id: tabMetrics
        font.pixelSize: Theme.labelMedium.pixelSize
        font.weight: Font.Bold
    }

    // Tabs wrap onto centred lines, 6 apart in a line and 8 between lines.
    function tabLayout(available) {
        const tabHeight = 28
        const widths = table.pages.map(function(p) { return Math.ceil(tabMetrics.advanceWidth(p.label)) + 46 })
        const lines = [[]]
        let lineWidth = 0
        for (let i = 0; i < widths.length; ++i) {
            const needed = lines[lines.length - 1].length === 0 ? widths[i] : lineWidth + 6 + widths[i]
            if (needed > available && lines[lines.length - 1].length > 0) {
                lines.push([i])
                lineWidth = widths[i]
            } else {
                lines[lines.length - 1].push(i)
                lineWidth = needed
            }
        }
        const boxes = []
        for (let l = 0; l < lines.length; ++l) {
            let total = -6
            for (const i of lines[l])
                total += widths[i] + 6
            let x = Math.max(0, (available - total) / 2)
            for (const i of lines[l]) {
                boxes[i] = { x: x, y: l * (tabHeight + 8), width: widths[i], height: tabHeight }
                x += widths[i] + 6
            }
        }
        return { boxes: boxes, height: lines.length * tabHeight + (lines.length - 1) * 8 }
    }

    Item {
        id: header
        objectName: "formHeader"
        z: 2
        width: parent.width
        height: headerColumn.height

        SoftShadow {
            anchors.fill: parent
            radius: 0
            offsetY: 4
            blur: 10
            color: "#42000000"
        }

        Item {
            id: band
            anchors.fill: parent
            clip: true

            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: -1
                    fillGradient: LinearGradient {
                        x1: 0; y1: 0; x2: band.width; y2: band.height
                        GradientStop { position: 0; color: "#26A69A" }
                        GradientStop { position: 1; color: "#FFB74D" }
                    }
                    startX: 0; startY: 0
                    PathLine { x: band.width; y: 0 }
                    PathLine { x: band.width; y: band.height }
                    PathLine { x: 0; y: band.height }
                    PathLine { x: 0; y: 0 }
                }
            }
            Icon {
                name: "sentiment_very_satisfied"
                size: 160
                width: 160
                height: 160
                x: band.width - 160 + 20
                y: -10
                color: "#0FFFFFFF"
            }
            Icon {
                name: "child_care"
                size: 120
                width: 120
                height: 120
                x: -10
                y: band.height - 120 + 20
                color: "#0AFFFFFF"
            }
        }

        Column {
            id: headerColumn
            width: parent.width

            Item {
                width: parent.width
                height: 12 + 48 + 4
                ToolButton {
                    id: backButton
                    objectName: "backButton"
                    x: 8
                    y: 12
                    width: 48
                    height: 48
                    contentItem: Icon { name: "arrow_back"; size: 24; color: "#FFFFFF" }
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "Wróć (Esc)"
                    onClicked: page.requestClose()
                    Accessible.name: "Wróć"
                    FocusRing { radius: 24; outset: 0; border.color: "#FFFFFF" }
                }
                Text {
                    objectName: "formTitle"
                    x: backButton.x + backButton.width
                    width: parent.width - 2 * x
                    anchors.verticalCenter: backButton.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: "Diagnoza Sensoryczno-Motoryczna"
                    font.pixelSize: Theme.titleLarge.pixelSize
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: "#FFFFFF"
                }
            }

            Item {
                width: parent.width
                height: toggle.height
                Rectangle {
                    id: toggle
                    objectName: "navigationToggle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: toggleRow.implicitWidth + 24
                    height: toggleRow.implicitHeight + 8
                    radius: 12
                    color: toggleArea.pressed ? "#26FFFFFF" : (toggleArea.containsMouse ? "#14FFFFFF" : "transparent")
                    Row {
                        id: toggleRow
                        anchors.centerIn: parent
                        spacing: 4
                        Text {
                            objectName: "navigationToggleText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.showNavigation ? "Ukryj nawigację" : "Pokaż nawigację"
                            font.pixelSize: Theme.labelMedium.pixelSize
                            font.weight: Font.DemiBold
                            color: "#FFFFFF"
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: page.showNavigation ? "keyboard_arrow_up" : "keyboard_arrow_down"
                            size: 16
                            color: "#FFFFFF"
                        }
                    }
                    MouseArea {
                        id: toggleArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.showNavigation = !page.showNavigation
                    }
                    activeFocusOnTab: true
                    Keys.onSpacePressed: page.showNavigation = !page.showNavigation
                    Keys.onReturnPressed: page.showNavigation = !page.showNavigation
                    Keys.onEnterPressed: page.showNavigation = !page.showNavigation
                    Accessible.role: Accessible.Button
                    Accessible.name: page.showNavigation ? "Ukryj nawigację" : "Pokaż nawigację"
                    Accessible.onPressAction: page.showNavigation = !page.showNavigation
                    FocusRing { radius: 14; outset: 2; border.color: "#FFFFFF" }
                }
            }

            Item {
                id: stripArea
                objectName: "tabStripArea"
                readonly property var layout: page.tabLayout(width - 32)
                width: parent.width
                height: page.showNavigation ? layout.height + 8 + 20 : 12
                clip: true
                Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

                Item {
                    id: strip
                    objectName: "tabStrip"
                    x: 16
                    y: 8
                    width: parent.width - 32
                    height: stripArea.layout.height
                    visible: stripArea.height > 12 || page.showNavigation
                    Repeater {
                        model: page.table.pages
                        FormTabButton {
                            required property int index
                            required property var modelData
                            readonly property var box: stripArea.layout.boxes[index]
                            tabIndex: index
                            x: box.x
                            y: box.y
                            width: box.width
                            height: box.height
                            label: modelData.label
                            iconName: modelData.icon
                            selected: page.currentPage === index
                            onClicked: page.goTo(index)
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.top: header.bottom
        anchors.bottom: bottomBar.top
        width: parent.width
    }
    Connections {
        target: summaryController
        function onSaved() { page.closeAfterSave() }
        function onConflictFound() { conflictDialog.ask() }
        function onReloadRequested(recordJson: string) { page.reopenWith(JSON.parse(recordJson)) }
    }
    ConflictDialog {
        id: conflictDialog
        controller: summaryController
    }

    Item {
        id: bottomBar
        objectName: "bottomBar"
        z: 2
        anchors.bottom: parent.bottom
        width: parent.width
        height: 48 + 32

        SoftShadow {
            anchors.fill: parent
            radius: 0
            offsetY: -5
            blur: 10
            color: "#0D000000"
        }
        Rectangle { anchors.fill: parent; color: Theme.surface }

        Button {
            id: previousButton
            objectName: "previousButton"
            visible: page.currentPage >= 1
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 24
            rightPadding: 24
            topPadding: 12
            bottomPadding: 12
            flat: true
            contentItem: Row {
                spacing: 8
                Icon { anchors.verticalCenter: parent.verticalCenter; name: "arrow_back"; size: 18; color: Theme.primary }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Wstecz"
                    font: Theme.labelLarge
                    color: Theme.primary
                }
            }
            background: Rectangle {
                implicitHeight: 44
                radius: height / 2
                color: previousButton.down ? Tint.alpha(Theme.primary, 0.12)
                                           : (previousButton.hovered ? Tint.alpha(Theme.primary, 0.06) : "transparent")
                border.width: 1
                border.color: Theme.outline
            }
            onClicked: page.goTo(page.currentPage - 1)
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: "Poprzednia strona (Ctrl+Page Up)"
            Accessible.name: "Wstecz"
            FocusRing { radius: height / 2 }
        }

        Button {
            id: nextButton
            objectName: "nextButton"
            visible: page.currentPage < page.pageCount - 1
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 24
            rightPadding: 24
            topPadding: 12
            bottomPadding: 12
            contentItem: Row {
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Dalej"
                    font: Theme.labelLarge
                    color: Theme.onPrimary
                }
                Icon { anchors.verticalCenter: parent.verticalCenter; name: "arrow_forward"; size: 18; color: Theme.onPrimary }
            }
            background: Rectangle {
                implicitHeight: 44
                radius: height / 2
                color: nextButton.down ? Qt.darker(Theme.primary, 1.15)
                                       : (nextButton.hovered ? Qt.lighter(Theme.primary, 1.08) : Theme.primary)
            }
            onClicked: page.goTo(page.currentPage + 1)
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: "Następna strona (Ctrl+Page Down)"
            Accessible.name: "Dalej"
            FocusRing { radius: height / 2 }
        }
    }

    Dialog {
        id: exitDialog
        objectName: "exitDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        width: Math.min(400, (parent ? parent.width : 400) - 48)
        Material.theme: Theme.dark ? Material.Dark : Material.Light
        Material.background: Theme.surface
        Material.accent: Theme.primary
        Material.foreground: Theme.onSurface
        contentItem: Text {
            objectName: "exitQuestion"
            text: "Czy na pewno chcesz wyjść bez zapisywania?"
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.onSurface
        }
        footer: DialogButtonBox {
            Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
            Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
            Button {
                id: exitCancelButton
                objectName: "exitCancel"
                text: "Anuluj"
                flat: true
                font.capitalization: Font.MixedCase
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
            Button {
                objectName: "exitConfirm"
                text: "Wyjdź"
                flat: true
                font.capitalization: Font.MixedCase
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
        // Focused when the question shows: Enter keeps the form.
        onOpened: exitCancelButton.forceActiveFocus(Qt.TabFocusReason)
        // Kept: focus goes back to where it was.
        property Item _focusBefore: null
        onAboutToShow: _focusBefore = page.Window.activeFocusItem
        onClosed: {
            if (_focusBefore && page.visible)
                _focusBefore.forceActiveFocus(Qt.TabFocusReason)
            else if (page.visible)
                page.focusPage()
        }
        onRejected: page._closeWindowAfterExit = false
        onAccepted: {
            if (page._closeWindowAfterExit) {
                draftKeeper.discard()
                page._leaving = true
                page.Window.window.close()
            } else {
                page.leave(false)
            }
        }
    }
}
