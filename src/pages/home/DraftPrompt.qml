pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The drafts a crash or a kill left behind, one question each: the child (or "Nowa diagnoza")
// and the draft's time, with "Przywróć" and "Odrzuć". An unreadable draft can only be discarded.
Column {
    id: prompt
    objectName: "draftPrompt"

    property var drafts: []

    signal restoreRequested(var draft)
    signal discardRequested(var draft)

    spacing: 8
    visible: drafts.length > 0

    Repeater {
        model: prompt.drafts

        Rectangle {
            id: card
            objectName: "draftCard"
            required property var modelData
            readonly property bool readable: modelData.readable
            width: prompt.width
            height: content.implicitHeight + 24
            radius: 16
            color: readable ? Theme.tertiaryContainer : Theme.errorContainer
            Accessible.role: Accessible.Grouping
            Accessible.name: titleText.text + ". " + detailText.text

            Row {
                id: content
                x: 16
                y: 12
                width: card.width - 32
                spacing: 12

                Icon {
                    id: icon
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.readable ? "restore" : "error_outline"
                    size: 24
                    color: card.readable ? Theme.onTertiaryContainer : Theme.onErrorContainer
                }

                Column {
                    width: content.width - icon.width - buttons.width - 2 * content.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        id: titleText
                        objectName: "draftTitle"
                        width: parent.width
                        elide: Text.ElideRight
                        text: card.modelData.title
                        font: Theme.titleSmall
                        color: card.readable ? Theme.onTertiaryContainer : Theme.onErrorContainer
                    }
                    Text {
                        id: detailText
                        objectName: "draftDetail"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: card.readable
                              ? "Niezapisany szkic z " + card.modelData.savedAt + ". Przywrócić go?"
                              : "Szkic z " + card.modelData.savedAt
                                + " nie da się odczytać (uszkodzony lub zapisany innym kluczem)."
                        font: Theme.bodySmall
                        color: card.readable ? Theme.onTertiaryContainer : Theme.onErrorContainer
                    }
                }

                Row {
                    id: buttons
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Button {
                        objectName: "draftDiscardButton"
                        text: "Odrzuć"
                        flat: true
                        font.capitalization: Font.MixedCase
                        Material.foreground: card.readable ? Theme.onTertiaryContainer : Theme.onErrorContainer
                        Accessible.name: "Odrzuć szkic: " + card.modelData.title
                        onClicked: prompt.discardRequested(card.modelData)
                        FocusRing { radius: 6; outset: 0 }
                    }
                    Button {
                        id: restoreButton
                        objectName: "draftRestoreButton"
                        visible: card.readable
                        text: "Przywróć"
                        font.capitalization: Font.MixedCase
                        background: Rectangle {
                            implicitWidth: 88
                            implicitHeight: 40
                            radius: 20
                            color: restoreButton.down ? Qt.darker(Theme.tertiary, 1.15) : Theme.tertiary
                        }
                        contentItem: Text {
                            text: restoreButton.text
                            font: restoreButton.font
                            color: Theme.onTertiary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        Accessible.name: "Przywróć szkic: " + card.modelData.title
                        onClicked: prompt.restoreRequested(card.modelData)
                        FocusRing { radius: 22 }
                    }
                }
            }
        }
    }
}
