pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvena

// The therapists of this data folder: a colleague waiting for access is approved with one click
// (the records' key is sealed to that account's own key; no password is shared), and access is
// taken back the same way.
Dialog {
    id: dialog
    objectName: "accessDialog"
    title: "Dostęp terapeutów"
    modal: true
    standardButtons: Dialog.Close
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 48)

    property var accounts: []
    property bool busy: false

    onAboutToShow: auth.loadAccounts()

    AuthController {
        id: auth
        onAccountsLoaded: function(list) {
            dialog.accounts = list
            dialog.busy = false
        }
        onAccessChanged: function(uid, error) {
            if (error !== "")
                Notifier.showError("Błąd zmiany dostępu: " + error)
            auth.loadAccounts()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Nowe konto widzi diagnozy dopiero po zatwierdzeniu przez terapeutę z dostępem."
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Repeater {
            model: dialog.accounts
            delegate: RowLayout {
                id: row
                required property var modelData
                objectName: "accessRow_" + modelData.email
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: row.modelData.displayName !== "" ? row.modelData.displayName : row.modelData.email
                        font: Theme.titleSmall
                        color: Theme.onSurface
                    }
                    Text {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: row.modelData.email + " · " + (row.modelData.hasAccess ? "ma dostęp" : "czeka na zatwierdzenie")
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                }
                Button {
                    objectName: row.modelData.hasAccess ? "revokeButton" : "grantButton"
                    visible: row.modelData.uid !== AuthState.uid
                    enabled: !dialog.busy
                    text: row.modelData.hasAccess ? "Odbierz dostęp" : "Zatwierdź"
                    highlighted: !row.modelData.hasAccess
                    font.capitalization: Font.MixedCase
                    onClicked: {
                        dialog.busy = true
                        if (row.modelData.hasAccess)
                            auth.revokeAccess(row.modelData.uid)
                        else
                            auth.grantAccess(row.modelData.uid)
                    }
                }
            }
        }
    }
}
