import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvena

// The text button under the sign-in card's main button.
Item {
    id: root
    property alias text: button.text
    property alias button: button
    signal clicked()

    Layout.fillWidth: true
    implicitHeight: button.implicitHeight
    Button {
        id: button
        objectName: root.objectName + "Button"
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        font.capitalization: Font.MixedCase
        Material.foreground: Theme.primary
        onClicked: root.clicked()
        FocusRing { radius: 6; outset: 0 }
    }
}
