import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvena

// Shown once, right after the data folder's first slots were made: the code that opens the records
// when every password is forgotten.
GateCard {
    id: page
    objectName: "recoveryCodePage"

    iconName: "key"
    heading: "Kod odzyskiwania"
    detail: AuthState.email

    RecoveryCodePrinter { id: printer }

    Text {
        objectName: "recoveryInstruction"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: "Wydrukuj ten kod albo przepisz go na papier i schowaj w bezpiecznym miejscu. "
              + "Tylko nim otworzysz diagnozy, gdy wszyscy terapeuci zapomną haseł. "
              + "Program pokazuje go tylko teraz i nigdzie go nie zapisuje."
        font: Theme.bodyMedium
        lineHeight: Theme.bodyLineHeight
        color: Theme.onSurface
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: codeText.implicitHeight + 32
        radius: 12
        color: Theme.surfaceVariant
        Text {
            id: codeText
            objectName: "recoveryCodeText"
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: AuthState.recoveryCode
            font: Theme.titleLarge
            color: Theme.onSurface
        }
    }
    Button {
        objectName: "printRecoveryCode"
        Layout.fillWidth: true
        text: "Drukuj kod"
        font.capitalization: Font.MixedCase
        onClicked: {
            const error = printer.print(AuthState.recoveryCode, AuthState.displayName, AuthState.email)
            if (error !== "")
                Notifier.showError(error)
        }
    }
    CheckBox {
        id: written
        objectName: "recoveryWritten"
        Layout.fillWidth: true
        text: "Zapisałem lub wydrukowałem kod"
    }
    GateButton {
        objectName: "recoveryDone"
        enabled: written.checked
        text: "Przejdź do diagnoz"
        onClicked: AuthState.acknowledgeRecoveryCode()
    }
}
