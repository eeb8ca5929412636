import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvena
import "Tint.js" as Tint
import "KeyActivation.js" as KeyActivation

// A modal date picker on MonthGrid: only days between `minimumDate` and `maximumDate` can be
// picked; "OK" hands the chosen day to `picked`, "Anuluj" changes nothing.
Dialog {
    id: dialog
    objectName: "datePickerDialog"

    property date initialDate: new Date()
    property date minimumDate: new Date(2000, 0, 1)
    property date maximumDate: new Date()
    // The day shown as chosen (local midnight).
    property date selectedDate: initialDate
    property int shownYear: selectedDate.getFullYear()
    property int shownMonth: selectedDate.getMonth()

    signal picked(date date)

    modal: true
    focus: true
    padding: 16
    anchors.centerIn: parent ? Overlay.overlay : undefined
    parent: Overlay.overlay
    width: 340

    function dayNumber(d) { return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate() }
    function isSelectable(d) {
        const n = dayNumber(d)
        return n >= dayNumber(minimumDate) && n <= dayNumber(maximumDate)
    }
    function clamp(d) {
        if (dayNumber(d) < dayNumber(minimumDate)) return new Date(minimumDate.getFullYear(), minimumDate.getMonth(), minimumDate.getDate())
        if (dayNumber(d) > dayNumber(maximumDate)) return new Date(maximumDate.getFullYear(), maximumDate.getMonth(), maximumDate.getDate())
        return new Date(d.getFullYear(), d.getMonth(), d.getDate())
    }
    function showMonth(year, month) {
        const first = minimumDate.getFullYear() * 12 + minimumDate.getMonth()
        const last = maximumDate.getFullYear() * 12 + maximumDate.getMonth()
        const m = Math.max(first, Math.min(last, year * 12 + month))
        shownYear = Math.floor(m / 12)
        shownMonth = m % 12
    }
    // A tap on a day: refused outside the limits.
    function choose(year, month, day) {
        const d = new Date(year, month, day)
        if (!isSelectable(d))
            return false
        selectedDate = d
        return true
    }
    function pad(n) { return n < 10 ? "0" + n : "" + n }
    // The arrows move the chosen day (a week up or down); days outside the limits are skipped.
    function moveBy(days) {
        const d = clamp(new Date(selectedDate.getFullYear(), selectedDate.getMonth(), selectedDate.getDate() + days))
        selectedDate = d
        showMonth(d.getFullYear(), d.getMonth())
    }

    // Focus goes back to the control that opened the picker.
    property Item _focusBefore: null
    onClosed: if (_focusBefore) _focusBefore.forceActiveFocus(Qt.TabFocusReason)
    onAboutToShow: {
        _focusBefore = parent ? parent.Window.activeFocusItem : null
        selectedDate = clamp(initialDate)
        showMonth(selectedDate.getFullYear(), selectedDate.getMonth())
    }

    header: Label {
        padding: 16
        text: dialog.pad(dialog.selectedDate.getDate()) + "-" + dialog.pad(dialog.selectedDate.getMonth() + 1)
              + "-" + dialog.selectedDate.getFullYear()
        objectName: "pickerSelectedText"
        font.pixelSize: Theme.headlineSmall.pixelSize
        font.bold: true
        color: Theme.primary
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "pickerPrevMonth"
                enabled: dialog.shownYear * 12 + dialog.shownMonth
                         > dialog.minimumDate.getFullYear() * 12 + dialog.minimumDate.getMonth()
                contentItem: Icon { name: "chevron_left"; color: Theme.onSurface; opacity: parent.enabled ? 1 : 0.3 }
                onClicked: dialog.showMonth(dialog.shownYear, dialog.shownMonth - 1)
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: grid.title
                font.pixelSize: Theme.buttonLarge.pixelSize
                font.bold: true
                color: Theme.onSurface
            }
            ComboBox {
                id: yearBox
                objectName: "pickerYear"
                Layout.preferredWidth: 100
                model: {
                    const years = []
                    for (let y = dialog.maximumDate.getFullYear(); y >= dialog.minimumDate.getFullYear(); --y)
                        years.push(y)
                    return years
                }
                currentIndex: dialog.maximumDate.getFullYear() - dialog.shownYear
                onActivated: function(index) { dialog.showMonth(model[index], dialog.shownMonth) }
            }
            ToolButton {
                objectName: "pickerNextMonth"
                enabled: dialog.shownYear * 12 + dialog.shownMonth
                         < dialog.maximumDate.getFullYear() * 12 + dialog.maximumDate.getMonth()
                contentItem: Icon { name: "chevron_right"; color: Theme.onSurface; opacity: parent.enabled ? 1 : 0.3 }
                onClicked: dialog.showMonth(dialog.shownYear, dialog.shownMonth + 1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            locale: grid.locale // qmllint disable type
            delegate: Label {
                required property var model
                text: model.shortName
                horizontalAlignment: Text.AlignHCenter
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }

        MonthGrid {
            id: grid
            objectName: "pickerGrid"
            Layout.fillWidth: true
            month: dialog.shownMonth
            year: dialog.shownYear
            locale: Qt.locale("pl_PL") // qmllint disable type
            // The days take the focus when the dialog opens: arrows choose, Enter confirms.
            focus: true
            activeFocusOnTab: true
            Keys.onLeftPressed: dialog.moveBy(-1)
            Keys.onRightPressed: dialog.moveBy(1)
            Keys.onUpPressed: dialog.moveBy(-7)
            Keys.onDownPressed: dialog.moveBy(7)
            Keys.onReturnPressed: dialog.accept()
            Keys.onEnterPressed: dialog.accept()
            Accessible.role: Accessible.Table
            Accessible.name: "Data urodzenia: " + dialog.pad(dialog.selectedDate.getDate()) + "-"
                             + dialog.pad(dialog.selectedDate.getMonth() + 1) + "-" + dialog.selectedDate.getFullYear()
            FocusRing { radius: 8 }

            // MonthGrid hands its days to the delegate as context properties, which Qt 6.4.2
            // refuses to a bound delegate, so the cells reach the dialog's ids unqualified.
            // qmllint disable unqualified
            delegate: Rectangle {
                id: cell
                required property var model
                readonly property int day: model.day
                readonly property int month: model.month
                readonly property int year: model.year
                readonly property bool inMonth: month === grid.month
                readonly property bool selectable: dialog.isSelectable(new Date(year, month, day))
                readonly property bool selected: year === dialog.selectedDate.getFullYear()
                                                 && month === dialog.selectedDate.getMonth()
                                                 && day === dialog.selectedDate.getDate()
                objectName: inMonth ? "pickerDay_" + day : ""
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: selected ? Theme.primary : "transparent"
                opacity: inMonth ? (selectable ? 1 : 0.3) : 0
                Text {
                    anchors.centerIn: parent
                    text: cell.day
                    font: Theme.bodyMedium
                    color: cell.selected ? Theme.onPrimary : Theme.onSurface
                }
                TapHandler {
                    enabled: cell.inMonth && cell.selectable
                    onTapped: dialog.choose(cell.year, cell.month, cell.day)
                }
            }
            // qmllint enable unqualified
        }
    }

    footer: DialogButtonBox {
        Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
        Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
        Button {
            objectName: "pickerCancel"
            text: "Anuluj"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        Button {
            objectName: "pickerOk"
            text: "OK"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    onAccepted: picked(new Date(selectedDate.getFullYear(), selectedDate.getMonth(), selectedDate.getDate()))
}
