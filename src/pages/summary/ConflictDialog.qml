import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../widgets/KeyActivation.js" as KeyActivation

// A save refused because someone saved the diagnosis after this form opened it. The therapist keeps
// theirs as a new diagnosis, or takes the stored version after being told that the typed changes
// go; any other way out keeps the form and its draft as they are.
Dialog {
    id: dialog
    objectName: "conflictDialog"

    property SummaryController controller: null
    // The second step: the stored version is about to replace what was typed.
    property bool confirmingReload: false

    // Who saved and when, kept as asked: the controller forgets them as the dialog closes.
    property string savedBy: ""
    property string savedAt: ""

    function ask() {
        confirmingReload = false
        savedBy = controller ? controller.conflictSavedBy : ""
        savedAt = controller ? controller.conflictSavedAt : ""
        open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 520
    closePolicy: Popup.CloseOnEscape
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.background: Theme.surface
    Material.accent: Theme.primary
    Material.foreground: Theme.onSurface
    title: confirmingReload ? "Wczytać zapisaną wersję?" : "Diagnoza została zmieniona"

    // Wrapped at the dialog's width, the text's height sizes the dialog.
    contentWidth: availableWidth
    contentHeight: question.implicitHeight
    readonly property alias text: question.text

    Label {
        id: question
        objectName: "conflictDialogText"
        width: dialog.availableWidth
        wrapMode: Text.Wrap
        text: dialog.confirmingReload
              ? "Zmiany wpisane w tym formularzu zostaną odrzucone, a formularz otworzy się ponownie "
                + "z diagnozą w wersji zapisanej w bazie."
              : (dialog.savedBy !== ""
                 ? "Od otwarcia formularza tę diagnozę zapisał(a) " + dialog.savedBy + " (" + dialog.savedAt + ")."
                 : "Od otwarcia formularza tę diagnozę zapisano ponownie (" + dialog.savedAt + ").")
                + " Twoje zmiany nie zostały zapisane, aby nie nadpisać tamtego zapisu. "
                + "Możesz zapisać je jako nową diagnozę albo wczytać zapisaną wersję."
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    // What the dialog closed with: "new", "reload" or nothing (cancel).
    property string choice: ""
    onOpened: {
        choice = ""
        cancelButton.forceActiveFocus(Qt.TabFocusReason)
    }
    onClosed: {
        if (!controller)
            return
        if (choice === "new")
            controller.saveConflictAsNew()
        else if (choice === "reload")
            controller.reloadStored()
        else
            controller.cancelConflict()
    }

    footer: Item {
        implicitHeight: 64
        Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
        Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(Window.activeFocusItem) }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                id: cancelButton
                objectName: "conflictCancelButton"
                flat: true
                text: "Anuluj"
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.primary
                onClicked: dialog.close()
                FocusRing { radius: 6; outset: 0 }
            }
            Button {
                objectName: "conflictReloadButton"
                flat: true
                text: dialog.confirmingReload ? "Odrzuć zmiany i wczytaj" : "Wczytaj zapisaną wersję"
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.primary
                FocusRing { radius: 6; outset: 0 }
                onClicked: {
                    if (!dialog.confirmingReload) {
                        dialog.confirmingReload = true
                        cancelButton.forceActiveFocus(Qt.TabFocusReason)
                        return
                    }
                    dialog.choice = "reload"
                    dialog.close()
                }
            }
            Button {
                objectName: "conflictSaveAsNewButton"
                visible: !dialog.confirmingReload
                text: "Zapisz jako nową diagnozę"
                font.capitalization: Font.MixedCase
                font.bold: true
                highlighted: true
                Material.accent: Theme.primary
                FocusRing { radius: 22 }
                onClicked: {
                    dialog.choice = "new"
                    dialog.close()
                }
            }
        }
    }
}
