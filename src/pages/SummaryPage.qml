import QtQuick
import QtQuick.Controls
import Korvena

// The form's last page. Placeholder until the digest, engine and saving arrive: it receives the
// live form (serialize it when shown) and whether the record is a stored one.
Item {
    id: root
    objectName: "summaryPage"
    property FormState form
    property bool isExistingPatient: false

    Text {
        anchors.centerIn: parent
        text: "Podsumowanie"
        font: Theme.titleLarge
        color: Theme.onSurface
    }
}
