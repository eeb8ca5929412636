import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvena

// The handbook is read in the system's browser; this page opens, prints or saves it.
Page {
    id: page
    objectName: "handbookReaderPage"
    title: "Pełny Podręcznik Diagnosty"

    // True until the handbook has been read once.
    property bool isLoading: true
    readonly property alias actions: handbookActions

    readonly property color blueAccent: "#448AFF"
    readonly property color redAccent: "#FF5252"

    background: Rectangle { color: Theme.surface }

    HandbookActions {
        id: handbookActions
        onLoaded: page.isLoading = false
        onMessageReady: function(text, error, durationMs) {
            // Failures in red accent, confirmations in teal, each for its own time.
            Notifier.show(text, error, error ? page.redAccent : "#009688", durationMs)
        }
    }

    Component.onCompleted: handbookActions.loadHandbook()

    header: ToolBar {
        objectName: "handbookAppBar"
        Material.background: Theme.surface
        Material.foreground: Theme.onSurface
        Material.elevation: 1

        RowLayout {
            anchors.fill: parent
            spacing: 0

            ToolButton {
                id: back
                objectName: "backButton"
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onSurface
                }
                onClicked: page.StackView.view.pop()
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                text: page.title
                font: Theme.titleLarge
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "downloadButton"
                ToolTip.visible: hovered
                ToolTip.text: "Pobierz Podręcznik"
                contentItem: Icon {
                    name: "download"
                    color: page.blueAccent
                }
                onClicked: handbookActions.generateAndDownload()
            }
            ToolButton {
                objectName: "printButton"
                ToolTip.visible: hovered
                ToolTip.text: "Drukuj / Zapisz jako PDF"
                contentItem: Icon {
                    name: "print"
                    color: page.redAccent
                }
                onClicked: handbookActions.generateAndPrint()
            }
        }
    }

    BusyIndicator {
        objectName: "handbookSpinner"
        anchors.centerIn: parent
        running: page.isLoading
        visible: page.isLoading
    }

    Flickable {
        anchors.fill: parent
        visible: !page.isLoading
        contentWidth: width
        contentHeight: Math.max(height, panel.implicitHeight + 64)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: panel
            objectName: "desktopPanel"
            width: Math.min(parent.width - 64, 640)
            anchors.centerIn: parent
            spacing: 0

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "open_in_browser"
                size: 100
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.5)
            }
            Label {
                Layout.topMargin: 24
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Wersja komputerowa (Desktop)"
                font.pixelSize: Theme.headlineSmall.pixelSize
                font.bold: true
                color: Theme.onSurface
                wrapMode: Text.Wrap
            }
            Label {
                Layout.topMargin: 16
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Interaktywny podręcznik zostanie otwarty w Twojej domyślnej przeglądarce internetowej (np. Chrome lub Edge), zapewniając najlepsze wrażenia z czytania."
                font: Theme.bodyLarge
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            Button {
                id: openButton
                objectName: "openInBrowserButton"
                Layout.topMargin: 32
                Layout.alignment: Qt.AlignHCenter
                leftPadding: 32
                rightPadding: 32
                topPadding: 16
                bottomPadding: 16
                text: "Otwórz Podręcznik w oknie"
                font.pixelSize: Theme.titleMedium.pixelSize
                font.bold: true
                font.capitalization: Font.MixedCase
                Material.background: Theme.primary
                Material.foreground: "#FFFFFF"
                background: Rectangle {
                    implicitHeight: 52
                    radius: 26
                    color: openButton.down ? Qt.darker(Theme.primary, 1.15) : Theme.primary
                }
                contentItem: Row {
                    spacing: 8
                    Icon {
                        name: "menu_book"
                        color: "#FFFFFF"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: openButton.text
                        font: openButton.font
                        color: "#FFFFFF"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                onClicked: handbookActions.openInBrowser()
            }
        }
    }
}
