import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../widgets/KeyActivation.js" as KeyActivation

// The stored diagnoses, newest first, searchable by the child's name; from here a diagnosis is
// printed, opened, deleted or started.
Page {
    id: page
    objectName: "homePage"
    title: "Korvena"
    padding: 0
    background: Rectangle { color: Theme.surface }

    readonly property alias patients: patients
    readonly property alias deleteDialog: deleteDialog
    readonly property alias drafts: draftList
    readonly property alias draftRestoreDialog: draftRestoreDialog
    readonly property alias backupDialog: backupDialog
    readonly property alias restoreDialog: restoreDialog
    readonly property alias exportDialog: exportDialog
    property string searchText: ""
    // The stack this page pushes onto, and the item it pushed from while the form is open.
    property StackView stack: null
    property Item formOpenedFrom: null
    // An entry's record is being read for the form; a second tap waits for it.
    property bool openingRecord: false
    // The search field of the list's header, once built.
    property PatientSearchField searchField: null
    // The window's message bar when the page is in the program's window: the floating button
    // rises above it while a message shows. The window is the program's Main, which qmllint cannot
    // tell from here.
    // qmllint disable type
    readonly property MessageBar messageBar: ApplicationWindow.window && ApplicationWindow.window.messageBar
                                             ? ApplicationWindow.window.messageBar : null
    // qmllint enable type

    // The search takes the focus when the page shows, after the form closes and on Ctrl+F.
    function focusSearch() {
        if (searchField)
            searchField.input.forceActiveFocus(Qt.ShortcutFocusReason)
    }
    // Shown again (the form closed over it): the search has the focus once more.
    onVisibleChanged: if (visible) Qt.callLater(page.focusSearch) // qmllint disable type
    Shortcut {
        sequence: "Ctrl+F"
        enabled: page.visible && !deleteDialog.visible
        onActivated: page.focusSearch()
    }
    Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }

    function refreshPatients() {
        patients.refreshPatients()
    }

    function findStack() {
        for (let p = page.parent; p; p = p.parent) {
            if (p instanceof StackView)
                return p
        }
        return null
    }

    // Opens the form with a record, or empty for a new diagnosis; the list is read again
    // when the form closes.
    function openDiagnosisForm(initialData, draft) {
        page.stack = findStack()
        if (!page.stack)
            return
        const from = page.stack.currentItem
        const form = page.stack.push(Qt.resolvedUrl("DiagnosticFormPage.qml"),
                                     { initialRecord: initialData === undefined ? null : initialData,
                                       draft: draft === undefined ? null : draft })
        if (form)
            page.formOpenedFrom = from
    }

    function openHandbook() {
        const stack = findStack()
        if (stack)
            stack.push(Qt.resolvedUrl("HandbookReaderPage.qml"))
    }

    // The record is read again from storage: the list keeps only what it shows.
    function editEntry(row) {
        if (page.openingRecord)
            return
        page.openingRecord = true
        patients.recordJson(row, function(json) {
            page.openingRecord = false
            page.openDiagnosisForm(JSON.parse(json))
        })
    }

    // A draft whose diagnosis changed or went away since is restored as a new one, after saying so.
    function restoreDraft(draft) {
        if (draft.rowChanged)
            draftRestoreDialog.ask(draft)
        else
            openDraft(draft)
    }
    function openDraft(draft) {
        page.openDiagnosisForm(JSON.parse(draft.json), draft)
    }

    function printEntry(row) {
        patients.recordJson(row, function(json) {
            const error = ReportActions.printCard(json)
            if (error.length > 0)
                Notifier.showError(error)
        })
    }

    function deletePatient(id, name) {
        deleteDialog.ask(id, name)
    }

    // The child's visits side by side: every diagnosis stored under the entry's name.
    function compareVisits(row) {
        const stack = page.findStack()
        if (stack)
            stack.push(Qt.resolvedUrl("compare/ComparePage.qml"),
                       { childName: patients.data(patients.index(row, 0), PatientListModel.NameRole) })
    }

    // Everything stored of the child in one file.
    function exportChild(row) {
        const at = patients.index(row, 0)
        exportDialog.ask(patients.data(at, PatientListModel.PatientIdRole),
                         patients.data(at, PatientListModel.NameRole))
    }

    function startBackup() {
        backupDialog.start()
    }

    function startRestore() {
        restoreDialog.start()
    }

    function signOut() {
        AuthState.signOut()
    }

    Component.onCompleted: {
        patients.refreshPatients()
        draftList.refresh()
    }

    DraftList {
        id: draftList
        onLoadFailed: function(error) { Notifier.showError("Błąd ładowania szkiców: " + error) }
        onDiscardFailed: function(error) { Notifier.showError("Błąd usuwania szkicu: " + error) }
    }

    PatientListModel {
        id: patients
        onLoadFailed: function(error) {
            Notifier.showError("Błąd ładowania danych: " + error)
        }
        onPatientDeleted: {
            Notifier.showSuccess("Diagnoza została usunięta.")
            patients.refreshPatients()
            page.focusSearch()
        }
        onDeleteFailed: function(error) {
            Notifier.showError("Błąd usuwania diagnozy: " + error)
        }
        onRecordFailed: function(error) {
            page.openingRecord = false
            Notifier.showError("Błąd ładowania danych: " + error)
            patients.refreshPatients()
        }
    }

    // The list makes its first entry current when rows arrive, which takes the focus from the
    // search; a control the user tabbed to keeps it.
    Connections {
        target: patients
        function onLoadingChanged() {
            if (!patients.loading)
                Qt.callLater(function() { // qmllint disable type
                    const f = page.Window.activeFocusItem
                    if (page.visible && (!f || !f.activeFocusOnTab))
                        page.focusSearch()
                })
        }
    }

    Connections {
        target: page.stack
        enabled: page.formOpenedFrom !== null
        function onCurrentItemChanged() {
            if (page.stack.currentItem === page.formOpenedFrom) {
                page.formOpenedFrom = null
                patients.refreshPatients()
                draftList.refresh()
                page.focusSearch()
            }
        }
    }

    // Declared before the list so that Tab reaches its button first; z keeps it on top.
    HomeHeaderBar {
        id: headerBar
        width: parent.width
        z: 2
        scrollOffset: list.contentY - list.originY
        onHandbookRequested: page.openHandbook()
        onBackupRequested: page.startBackup()
        onRestoreRequested: page.startRestore()
        onSignOutRequested: page.signOut()
        onAccessRequested: accessDialog.open()
        onChangePasswordRequested: {
            const stack = page.findStack()
            if (stack)
                stack.push(Qt.resolvedUrl("access/ChangePasswordPage.qml"))
        }
    }

    AccessDialog { id: accessDialog }

    function moveEntryFocus(index, forward) {
        const target = index + (forward ? 1 : -1)
        if (target >= list.count) {
            newButton.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        list.positionViewAtIndex(target, ListView.Contain)
        const next = list.itemAtIndex(target) as PatientEntryCard
        if (next)
            next.focusControl(!forward)
    }

    // An entry reached with Tab scrolls into the part of the list the header bar leaves free.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            let entry = page.Window.activeFocusItem
            while (entry && entry.parent !== list.contentItem)
                entry = entry.parent
            if (!entry)
                return
            // Scrolling resizes the header bar, so settle in a few steps.
            for (let step = 0; step < 3; ++step) {
                const top = entry.mapToItem(list, 0, 0).y
                const covered = headerBar.y + headerBar.height
                const shift = top < covered ? top - covered
                            : Math.max(0, top + entry.height - list.height)
                if (Math.abs(shift) < 1)
                    break
                const maxY = list.originY + Math.max(0, list.contentHeight - list.height)
                list.contentY = Math.max(list.originY, Math.min(maxY, list.contentY + shift))
            }
        }
    }

    ListView {
        id: list
        objectName: "patientList"
        anchors.fill: parent
        clip: true
        reuseItems: true
        cacheBuffer: 320
        model: patients.loading ? null : patients
        // No current entry: a current item would take the focus from the search field on
        // every keystroke that changes the rows.
        currentIndex: -1
        keyNavigationEnabled: false
        onCountChanged: currentIndex = -1
        ScrollBar.vertical: ScrollBar {
            topPadding: headerBar.height
        }

        // The header, entries and footer are components of the list that use the page's ids: binding
        // them (ComponentBehavior: Bound) leaves Qt 6.4.2 unable to create them in a pushed page.
        // qmllint disable unqualified
        header: Column {
            id: top
            width: list.width
            Item {
                width: 1
                height: headerBar.expandedHeight
            }
            Column {
                x: 16
                width: top.width - 32
                topPadding: 16
                bottomPadding: 10
                DraftPrompt {
                    width: parent.width
                    bottomPadding: visible ? 16 : 0
                    drafts: draftList.drafts
                    onRestoreRequested: function(draft) { page.restoreDraft(draft) }
                    onDiscardRequested: function(draft) { draftList.discard(draft.key) }
                }
                PatientSearchField {
                    id: search
                    width: parent.width
                    Component.onCompleted: {
                        page.searchField = search
                        page.focusSearch()
                    }
                    onTextChanged: {
                        if (page.searchText !== text) {
                            page.searchText = text
                            patients.filterPatients(text)
                        }
                    }
                }
                Item { width: 1; height: 16 }
                Item {
                    width: parent.width
                    height: 44
                    // The number is shown only once it is certain: while rows still arrive a search
                    // may find more.
                    Text {
                        id: listHeading
                        objectName: "listHeading"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Lista diagnoz (" + (patients.headingCount >= 0 ? patients.headingCount : "…") + ")"
                        font.pixelSize: Theme.titleMedium.pixelSize
                        font.bold: true
                        color: Theme.onSurface
                    }
                    // Beside the heading, so that the rows do not move when it goes.
                    Text {
                        objectName: "listProgress"
                        visible: patients.streaming
                        anchors.left: listHeading.right
                        anchors.leftMargin: 12
                        anchors.right: refreshButton.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: patients.storedCount < 0 ? "Wczytywanie listy…"
                              : patients.searching
                                ? "Przeszukano " + patients.totalCount + " z " + patients.storedCount + " diagnoz, wyszukiwanie trwa…"
                                : "Wczytano " + patients.totalCount + " z " + patients.storedCount + " diagnoz…"
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                    EntryIconButton {
                        id: refreshButton
                        objectName: "refreshButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "refresh"
                        tip: "Odśwież listę"
                        onClicked: patients.refreshPatients()
                    }
                }
            }
        }

        delegate: PatientEntryCard {
            id: entryCard
            width: ListView.view.width
            onPrintRequested: page.printEntry(entryCard.index)
            onEditRequested: page.editEntry(entryCard.index)
            onDeleteRequested: page.deletePatient(entryCard.patientId, entryCard.name)
            onCompareRequested: page.compareVisits(entryCard.index)
            onExportRequested: page.exportChild(entryCard.index)
            onTabbedPast: (forward) => page.moveEntryFocus(entryCard.index, forward)
        }

        footer: Item {
            readonly property bool showsState: patients.loading || patients.count === 0
            width: list.width
            height: showsState ? Math.max(emptyState.implicitHeight + 64,
                                          list.height - (list.headerItem ? list.headerItem.height : 0))
                               : 88

            // Also at the end of the rows while more are arriving.
            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: patients.loading || patients.streaming
                running: visible
            }

            Column {
                id: emptyState
                objectName: "emptyState"
                visible: !patients.loading && !patients.streaming && patients.count === 0
                x: 32
                width: parent.width - 64
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0
                Icon {
                    name: "folder_open"
                    size: 80
                    color: Theme.outlineVariant
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Item { width: 1; height: 16 }
                Text {
                    objectName: "emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.searchText.length > 0 ? "Brak wyników wyszukiwania" : "Brak diagnoz w bazie urządzeniu"
                    font: Theme.titleMedium
                    color: Theme.onSurfaceVariant
                }
                Item { width: 1; height: 8 }
                Text {
                    objectName: "emptyText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.searchText.length > 0 ? "Spróbuj wpisać inne imię lub nazwisko."
                                                     : "Kliknij przycisk poniżej, aby rozpocząć nową diagnozę pacjenta."
                    font: Theme.bodyMedium
                    color: Theme.onSurface
                    opacity: 0.7
                }
            }
        }
    }

    // qmllint enable unqualified

    // Visible from the first frame that shows entries: what the memory and start-up figures wait
    // for (KORVENA_EXIT_ON_FIRST_FRAME=patientRowsShown).
    Item {
        objectName: "patientRowsShown"
        visible: !patients.loading && list.count > 0
    }

    RoundButton {
        id: newButton
        objectName: "newDiagnosisButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 16 + (page.messageBar ? page.messageBar.occupiedHeight : 0)
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        z: 3
        radius: 16
        leftPadding: 16
        rightPadding: 20
        topPadding: 16
        bottomPadding: 16
        Material.elevation: 6
        text: "Nowa Diagnoza"
        Accessible.name: text
        font.pixelSize: Theme.labelLarge.pixelSize
        font.weight: Font.Medium
        font.capitalization: Font.MixedCase
        background: Rectangle {
            implicitHeight: 56
            radius: 16
            color: newButton.down ? Qt.darker(Theme.primary, 1.15) : Theme.primary
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 3
                z: -1
                radius: parent.radius
                color: "#33000000"
            }
        }
        contentItem: Row {
            spacing: 12
            Icon {
                name: "add"
                color: "#FFFFFF"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: newButton.text
                font: newButton.font
                color: "#FFFFFF"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: page.openDiagnosisForm()
        FocusRing { radius: 19 }
    }

    DraftRestoreDialog {
        id: draftRestoreDialog
        parent: Overlay.overlay
        onConfirmed: function(draft) { page.openDraft(draft) }
    }

    BackupController { id: backupController }

    BackupDialog {
        id: backupDialog
        parent: Overlay.overlay
        controller: backupController
        onFinished: function(ok, message) {
            if (ok)
                Notifier.showSuccess("Kopia zapasowa została zapisana (" + message + ").")
            else
                Notifier.showError("Błąd kopii zapasowej: " + message)
        }
    }

    RestoreDialog {
        id: restoreDialog
        parent: Overlay.overlay
        controller: backupController
    }

    ExportDialog {
        id: exportDialog
        parent: Overlay.overlay
        controller: backupController
        onFinished: function(ok, message) {
            if (ok)
                Notifier.showSuccess("Dane dziecka zostały zapisane.")
            else
                Notifier.showError("Błąd eksportu: " + message)
        }
    }

    DeletePatientDialog {
        id: deleteDialog
        parent: Overlay.overlay
        onConfirmed: function(id) {
            patients.deletePatient(id)
        }
    }
}
