import QtQuick
import QtQuick.Controls
import Korvena

// The compendium of the psychosexual phases in a bottom sheet; shows the compendium view when
// the module has one, otherwise a short note.
Drawer {
    id: sheet
    objectName: "psychosexualCompendiumSheet"
    edge: Qt.BottomEdge
    modal: true
    parent: Overlay.overlay
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.85 : 0

    property Item view: null

    onAboutToShow: {
        if (view)
            return
        try {
            view = Qt.createQmlObject("import Korvena; CompendiumPsychosexual {}", holder)
        } catch (e) {
            view = null
        }
    }

    background: Rectangle { color: Theme.surface; radius: 24 }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: 16
        Text {
            visible: sheet.view === null
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Kompendium faz psychorozwoju"
            font: Theme.bodyLarge
            color: Theme.onSurface
        }
    }
}
