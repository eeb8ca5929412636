import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvena

// The main button of the sign-in card: filled, round, a spinner instead of the text while busy.
Button {
    id: button
    property bool busy: false

    Layout.fillWidth: true
    topPadding: 16
    bottomPadding: 16
    highlighted: true
    enabled: !busy
    font.pixelSize: Theme.buttonLarge.pixelSize
    font.bold: true
    font.capitalization: Font.MixedCase
    background: Rectangle {
        implicitHeight: 52
        radius: height / 2
        color: button.enabled ? Theme.primary
                              : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
    }
    contentItem: Item {
        implicitHeight: 20
        implicitWidth: label.implicitWidth
        Loader {
            anchors.centerIn: parent
            active: button.busy
            sourceComponent: BusyIndicator {
                width: 20
                height: 20
                padding: 0
                running: true
            }
        }
        Text {
            id: label
            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            font: button.font
            color: Theme.onPrimary
        }
    }
    FocusRing { radius: height / 2 }
}
